#include <cstdio>

int main() {
  std::fprintf(stderr, "ardeno-sim: not built yet\n");
  return 2;
}
