// corvane-cli extract: unpacks an instrument tar.gz export into Cell/optics/
// wavelength folders beside it, as the desktop program's extractor does.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli.h"
#include "fileutils/tarhandler.h"
#include "text/displaytext.h"

namespace corvane::cli {

namespace {

// Held through a shared_ptr so CLI11 can parse into it before the runner reads it.
struct ExtractOptions {
  std::string archive;
  std::uint64_t maxBytes = fileutils::kDefaultMaxDecompressedBytes;
};

int RunExtract(const ExtractOptions& options, Context& ctx) {
  namespace fs = std::filesystem;
  const fs::path archive(options.archive);
  std::error_code ec;
  // The error_code overload turns any stat failure into "cannot read" instead of an exception.
  if (!fs::is_regular_file(archive, ec)) throw BadInput("cannot read " + options.archive);
  // The name is checked before the archive is opened, so a wrongly named file is refused without
  // being read.
  if (!fileutils::IsTarGzName(archive)) {
    throw BadInput(options.archive + ": only archives whose name ends in .gz are extracted");
  }

  fileutils::TarExtractOptions extract;
  extract.maxDecompressedBytes = options.maxBytes;
  // Progress goes to standard error through DisplayName, so standard output keeps only the final
  // summary.
  extract.progress = [&ctx](const std::string& line) { ctx.err << DisplayName(line) << "\n"; };
  ctx.err << "Extracting files from " << DisplayName(archive.filename().string()) << "\n";
  fileutils::TarExtractResult result = fileutils::ExtractBeckmanTarGz(archive, extract);

  // Ignored and skipped entries are reported whether or not the extraction as a whole succeeded.
  for (const std::string& line : result.ignored)
    ctx.err << "corvane-cli: " << DisplayName(line) << "\n";
  for (const std::string& line : result.skipped)
    ctx.err << "corvane-cli: " << DisplayName(line) << "\n";
  if (!result.ok) {
    ctx.err << "corvane-cli: " << DisplayName(result.errorText);
    if (!result.detail.empty()) ctx.err << " (" << DisplayName(result.detail) << ")";
    ctx.err << "\n";
    // A failure can come after some files were written; they are not removed, only reported with
    // the folder that holds them.
    if (result.written > 0) {
      ctx.err << "corvane-cli: " << result.written << " files written before the failure stay in "
              << DisplayName(result.baseDirectory.string()) << "\n";
    }
    // rfind with position 0 is a prefix test: an error in creating an output folder is a failure
    // at the destination (kAnalysisFailed), while any other failure is blamed on the archive
    // (kBadInput).
    return result.errorText.rfind("Failed to create path: ", 0) == 0 ? kAnalysisFailed : kBadInput;
  }
  ctx.out << DisplayName(result.countText) << "\n";
  ctx.out << result.written << " written, " << result.alreadyPresent << " already present, below "
          << DisplayName(result.baseDirectory.string()) << "\n";
  // Entries refused for their names make the archive partly unreadable input.
  return result.skipped.empty() ? kOk : kBadInput;
}

CommandRunner SetupExtract(CLI::App& app) {
  auto options = std::make_shared<ExtractOptions>();
  CLI::App* sub = app.add_subcommand(
      "extract",
      "Extract a tar.gz export of scan files into Cell#/optical system/wavelength "
      "folders beside it (progress on standard error)");
  sub->add_option("ARCHIVE", options->archive, "The .gz archive")->required();
  // PositiveNumber rejects a zero ceiling, which would stop every extraction.
  sub->add_option("--max-size", options->maxBytes,
                  "Ceiling on the decompressed size in bytes (default 2 GiB)")
      ->check(CLI::PositiveNumber);
  return [options](Context& ctx) { return RunExtract(*options, ctx); };
}

const CommandRegistrar registrar("extract", SetupExtract);

}  // namespace

}  // namespace corvane::cli
