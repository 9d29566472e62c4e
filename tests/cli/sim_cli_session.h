#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "info_cli_runner.h"

namespace ardeno::test_support {

// The ardeno-sim arguments of one simulated logger: its type, model code and serial number, and
// each of `settings` as "--set KEY=VALUE".
inline std::vector<std::string> loggerSimArgs(int type, int model, const std::string& serial,
                                              const std::vector<std::string>& settings) {
  std::vector<std::string> args = {
      "--type", std::to_string(type), "--model", std::to_string(model), "--serial", serial};
  for (const std::string& s : settings) {
    args.push_back("--set");
    args.push_back(s);
  }
  return args;
}

// `config read --json` of the logger on `port`; an empty value (and a failed expectation) when
// the command failed.
inline nlohmann::json readConfigJson(const std::string& home, const std::string& port) {
  const CliRun run = runCli(home, {"config", "read", "--port", port, "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  return run.status == 0 ? nlohmann::json::parse(run.out) : nlohmann::json();
}

}  // namespace ardeno::test_support
