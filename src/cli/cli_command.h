#pragma once

#include <string>
#include <vector>

namespace ardeno::cli {

// One sub-command of ardeno-cli: gets the arguments after its name, returns the exit status.
// Errors go to stderr with a non-zero status.
using CommandFn = int (*)(const std::vector<std::string>& args);

struct CliCommand {
  const char* name;
  const char* usage;
  CommandFn run;
};

}  // namespace ardeno::cli
