/*
 * Collects the commands that register themselves during static initialisation, builds one CLI11
 * application from them and runs the single subcommand the user chose. Each CommandSetup adds its
 * subcommand and returns a runner, which Run pairs with that subcommand. After parsing, Run picks
 * the home folder, removes stale temporaries and calls the parsed command's runner, turning every
 * exception into one error line and an exit code.
 */
#include "cli.h"

#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "config/configuration.h"
#include "config/home.h"
#include "corvane_version.h"
#include "fileutils/leftovers.h"
#include "text/displaytext.h"

namespace corvane::cli {

namespace {
// A function-local static is built on first use, so registrars in other files that run during
// static initialisation find it constructed whatever order the files initialise in.
std::vector<std::pair<const char*, CommandSetup>>& Registry() {
  static std::vector<std::pair<const char*, CommandSetup>> commands;
  return commands;
}
}  // namespace

CommandRegistrar::CommandRegistrar(const char* name, CommandSetup setup) {
  Registry().emplace_back(name, setup);
}

void ReportConfigurationNotice(const Configuration& config, Context& ctx) {
  if (!config.LoadNotice().empty())
    ctx.err << "corvane-cli: warning: " << config.LoadNotice() << "\n";
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"Corvane command-line tool: scan files, analyses and file utilities", "corvane-cli"};
  app.set_version_flag("--version", std::string("corvane-cli ") + kBuild);
  app.require_subcommand(1);
  std::string homeOption;
  app.add_option("--home", homeOption,
                 "Folder of the configuration shared with the desktop program");

  std::vector<std::pair<CLI::App*, CommandRunner>> runners;
  for (const auto& [name, setup] : Registry()) {
    // A setup's subcommand is found by counting subcommands before and after the call; a setup
    // that adds none gets no runner.
    size_t before = app.get_subcommands({}).size();
    CommandRunner runner = setup(app);
    auto subs = app.get_subcommands({});
    if (subs.size() > before) runners.emplace_back(subs.back(), std::move(runner));
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version are "errors" with exit code 0 in CLI11.
    int code = app.exit(e, out, err);
    // Help and version give code 0 and exit kOk; any nonzero CLI11 code, a real parse error,
    // becomes kBadInput.
    return code == 0 ? kOk : kBadInput;
  }

  try {
    std::optional<std::filesystem::path> home;
    if (!homeOption.empty()) home = std::filesystem::path(homeOption);
    Context ctx{out, err, ChooseHomeFolder(home, ExecutableFolder(argc > 0 ? argv[0] : nullptr))};
    // What a killed run left half-written in the home folder goes first.
    fileutils::RemoveStaleTemporaries(ctx.home);
    for (auto& [sub, runner] : runners) {
      // require_subcommand(1) allows exactly one subcommand, so the first parsed one is the chosen
      // command.
      if (sub->parsed()) return runner(ctx);
    }
    err << "corvane-cli: no command given\n";
    return kBadInput;
  } catch (const BadInput& e) {
    // Messages name files: one line, whatever bytes the names hold.
    err << "corvane-cli: " << DisplayName(e.what()) << "\n";
    return kBadInput;
  } catch (const std::exception& e) {
    // BadInput is caught first because it derives from std::runtime_error; bad input exits 2 and
    // every other failure reaches this handler and exits 1.
    err << "corvane-cli: " << DisplayName(e.what()) << "\n";
    return kAnalysisFailed;
  }
}

}  // namespace corvane::cli
