#pragma once
// corvane-cli run inside the test's own process, with its two output streams.

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli.h"

namespace corvane::testing {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

/// corvane-cli with `args` (the program name is put in front).
inline CliResult RunCli(std::vector<std::string> args) {
  args.insert(args.begin(), "corvane-cli");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = corvane::cli::Run(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

/// The same with the home folder given first.
inline CliResult RunCli(const std::filesystem::path& home, std::vector<std::string> args) {
  args.insert(args.begin(), {"--home", home.string()});
  return RunCli(std::move(args));
}

}  // namespace corvane::testing
