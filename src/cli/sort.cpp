// corvane-cli sort: copies the scan files of a folder into Cell/optics/
// wavelength folders below it, as the desktop program's sort utility does.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli.h"
#include "discovery/filetypes.h"
#include "fileutils/sortdir.h"
#include "text/displaytext.h"

namespace corvane::cli {

namespace {

// An empty patternsFile selects the pattern list from the home folder.
struct SortOptions {
  std::string directory;
  std::string patternsFile;
};

int RunSort(const SortOptions& options, Context& ctx) {
  namespace fs = std::filesystem;
  const fs::path directory(options.directory);
  std::error_code ec;
  // Passing ec keeps is_directory from throwing, so a missing or unreachable path is refused the
  // same way as a plain file.
  if (!fs::is_directory(directory, ec)) throw BadInput("not a folder: " + options.directory);

  std::vector<std::string> patterns;
  if (!options.patternsFile.empty()) {
    fileutils::SortPatterns loaded = fileutils::LoadSortPatterns(options.patternsFile);
    // A message from the loader stops the command before anything is copied.
    if (!loaded.message.empty()) throw BadInput(loaded.message);
    patterns = std::move(loaded.patterns);
  } else {
    // The same pattern list the desktop program keeps in its home folder.
    FiletypesLoad loaded = LoadFiletypes(ctx.home);
    // A failed home list is reported but does not stop the sort; it goes on with whatever patterns
    // the loader returned.
    if (!loaded.ok) ctx.err << "corvane-cli: " << loaded.error << "\n";
    patterns = std::move(loaded.patterns);
  }

  fileutils::SortResult result = fileutils::SortDirectory(directory, patterns);
  // Copies are listed before the result is checked, so even a failed sort shows what it had
  // already copied.
  for (const fs::path& copy : result.copied) {
    ctx.out << "Copied " << DisplayName(fs::path(copy).make_preferred().string()) << "\n";
  }
  if (!result.ok) {
    if (!result.errorText.empty())
      ctx.err << "corvane-cli: " << DisplayName(result.errorText) << "\n";
    ctx.err << "corvane-cli: " << DisplayName(result.failureText);
    if (!result.detail.empty()) ctx.err << " (" << DisplayName(result.detail) << ")";
    ctx.err << "\n";
    // An empty errorText maps to kBadInput, a non-empty one to kAnalysisFailed.
    return result.errorText.empty() ? kBadInput : kAnalysisFailed;
  }
  ctx.out << "Sorted " << DisplayName(result.directoryText) << ": " << result.copied.size()
          << " copied, " << result.alreadyPresent << " already present\n";
  return kOk;
}

CommandRunner SetupSort(CLI::App& app) {
  auto options = std::make_shared<SortOptions>();
  CLI::App* sub = app.add_subcommand(
      "sort", "Copy the scan files of DIR into Cell#/optical system/wavelength folders below it");
  sub->add_option("DIR", options->directory, "Folder holding scan files")->required();
  sub->add_option("--patterns", options->patternsFile,
                  "Pattern list, one per line (default: Filetypes.cfg in the home folder)");
  return [options](Context& ctx) { return RunSort(*options, ctx); };
}

const CommandRegistrar registrar("sort", SetupSort);

}  // namespace

}  // namespace corvane::cli
