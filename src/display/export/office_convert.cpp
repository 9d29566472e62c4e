#include "display/export/office_convert.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace ardeno {

namespace {

// A whole log takes LibreOffice well under a minute; beyond this it is taken to hang.
constexpr auto kConversionTimeLimit = std::chrono::minutes(10);

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  // access with X_OK alone would also accept a searchable folder, so S_ISREG keeps only regular
  // files.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// file:// URL of an absolute path, every byte outside the unreserved set percent-encoded.
std::string fileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : path) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      // Each escaped byte becomes two hex digits, high nibble first, so a space (0x20) becomes
      // "%20".
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Runs `arguments` (no shell) with its output going to `logPath`; returns the exit status, or -1
// when it could not start or had to be stopped.
int runProgram(const std::vector<std::string>& arguments, const std::string& logPath, std::string& error) {
  std::vector<char*> argv;
  // execv takes non-const pointers; they point into `arguments`, which stays alive for the whole
  // run.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    error = "cannot start " + arguments[0];
    return -1;
  }
  if (child == 0) {
    setpgid(0, 0);  // LibreOffice starts helpers; a time-out stops them all
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Standard input reads /dev/null, so the program cannot wait for terminal input.
    const int nothing = open("/dev/null", O_RDONLY);
    if (log >= 0) {
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    // execv does not search PATH, so arguments[0] must be a path such as the one findOfficeProgram
    // returns. If execv fails, exit status 127 reaches convertToXls as a failed conversion.
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kConversionTimeLimit;
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, so the loop polls every 50 ms and can enforce the
    // deadline.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) {
      error = "lost track of " + arguments[0];
      return -1;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      // The negative pid signals the child's whole process group, helpers included; the wait after
      // it reaps the killed child.
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      error = arguments[0] + " did not finish the conversion in time";
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A child ended by a signal also yields -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string findOfficeProgram() {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty PATH entry means the current folder, so "/usr/bin::/bin" tries /usr/bin, . and /bin
    // in that order. A trailing ':' gives a last empty entry because the loop runs while start <=
    // size.
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/soffice";
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

std::string convertToXls(const std::string& xlsxPath, const std::string& outputFolder,
                         const std::string& profileFolder, std::string& error) {
  const std::string office = findOfficeProgram();
  if (office.empty()) {
    error = "LibreOffice (soffice) is not installed";
    return {};
  }
  const std::string logPath = outputFolder + "/soffice.log";
  const int status = runProgram({office, "--headless", "--norestore", "--nolockcheck",
                                 "-env:UserInstallation=" + fileUrl(profileFolder), "--convert-to",
                                 "xls:MS Excel 97", "--outdir", outputFolder, xlsxPath},
                                logPath, error);
  // runProgram has already set `error`.
  if (status < 0) return {};
  std::string name = xlsxPath.substr(xlsxPath.find_last_of('/') + 1);
  // The output keeps the input's base name with its last extension replaced, so ".../log.xlsx"
  // gives "log.xls".
  name = name.substr(0, name.find_last_of('.')) + ".xls";
  const std::string result = outputFolder + "/" + name;
  struct stat info {};
  // LibreOffice may end with status 0 without having written anything.
  if (status != 0 || stat(result.c_str(), &info) != 0 || info.st_size == 0) {
    const std::string said = fileText(logPath);
    error = "LibreOffice could not convert the workbook" + (said.empty() ? std::string() : ": " + said);
    return {};
  }
  return result;
}

}  // namespace ardeno
