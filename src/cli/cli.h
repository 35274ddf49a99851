#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace corvane {
class Configuration;
}

namespace corvane::cli {

/// Exit status of every command: 0 success, 1 the analysis failed, 2 bad
/// usage or unreadable input.
enum ExitCode : int { kOk = 0, kAnalysisFailed = 1, kBadInput = 2 };

/// What a running command may use: its streams and the home folder shared
/// with the desktop program (where the configuration lives).
struct Context {
  std::ostream& out;
  std::ostream& err;
  std::filesystem::path home;
};

/// A command adds its subcommand with its options to the application and
/// returns the function that runs it after parsing.
using CommandRunner = std::function<int(Context&)>;
using CommandSetup = CommandRunner (*)(CLI::App& app);

/// Registers a command; each command's file holds one static registrar.
struct CommandRegistrar {
  CommandRegistrar(const char* name, CommandSetup setup);
};

/// Parses the arguments, chooses the home folder and runs the chosen command.
/// Every error ends here as one line on `err` and an exit code.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Tells the user, on the error stream, when the configuration file had lines
/// that could not be read or was set aside (nothing when it read cleanly).
void ReportConfigurationNotice(const Configuration& config, Context& ctx);

/// Thrown by a command for bad input; Run prints the message and returns 2.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace corvane::cli
