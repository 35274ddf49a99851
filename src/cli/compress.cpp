// corvane-cli compress / decompress: ".Zlib" report files, as the desktop
// program's compression dialog makes and reads them.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "cli.h"
#include "fileutils/compress.h"
#include "text/displaytext.h"

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;

// Shared by both subcommands: it checks the input, runs CompressFile or DecompressFile, which fill
// `sizes`, and on success prints the output name and both byte counts to standard output.
// `maxBytes` reaches only the decompress path; compress ignores it.
int RunTransfer(const std::string& file, bool compress, Context& ctx,
                std::uint64_t maxBytes = fileutils::kDefaultMaxDecompressedBytes) {
  const fs::path input(file);
  std::error_code ec;
  // The error_code overload keeps a missing or unreadable path from throwing filesystem_error, so
  // every such case becomes the same "cannot read" BadInput.
  if (!fs::is_regular_file(input, ec)) throw BadInput("cannot read " + file);
  fileutils::TransferSizes sizes;
  // This name is derived from the input name alone and is used only for the success message.
  const fs::path output =
      compress ? fileutils::CompressedFileName(input) : fileutils::DecompressedFileName(input);
  bool ok = compress ? fileutils::CompressFile(input, &sizes)
                     : fileutils::DecompressFile(input, &sizes, maxBytes);
  if (!ok) {
    // The reason from `sizes.error` is appended only when it is non-empty, e.g. "cannot decompress
    // a.Zlib: <reason>"; otherwise the message ends at the file name.
    throw BadInput((compress ? "cannot compress " : "cannot decompress ") + file +
                   (sizes.error.empty() ? std::string() : ": " + sizes.error));
  }
  ctx.out << DisplayName(output.string()) << "\n";
  ctx.out << "Size in bytes " << sizes.inBytes << "\n";
  ctx.out << "Size out bytes " << sizes.outBytes << "\n";
  return kOk;
}

CommandRunner SetupCompress(CLI::App& app) {
  // The string is shared with the returned runner, so the value CLI11 parses into is still alive
  // when the runner runs after parsing.
  auto file = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand(
      "compress", "Compress FILE into FILE's name with the extension replaced by .Zlib");
  sub->add_option("FILE", *file, "File to compress")->required();
  return [file](Context& ctx) { return RunTransfer(*file, true, ctx); };
}

CommandRunner SetupDecompress(CLI::App& app) {
  struct Options {
    std::string file;
    std::uint64_t maxBytes = fileutils::kDefaultMaxDecompressedBytes;
  };
  // One shared Options object holds both parsed values for the runner.
  auto o = std::make_shared<Options>();
  CLI::App* sub = app.add_subcommand(
      "decompress", "Decompress a .Zlib FILE into FILE's name without its extension");
  sub->add_option("FILE", o->file, "Compressed file")->required();
  // PositiveNumber rejects zero and negative ceilings, so a decompression always has a limit above
  // zero.
  sub->add_option("--max-size", o->maxBytes,
                  "Ceiling on the decompressed size in bytes (default 2 GiB); a larger output "
                  "is stopped and removed")
      ->check(CLI::PositiveNumber);
  return [o](Context& ctx) { return RunTransfer(o->file, false, ctx, o->maxBytes); };
}

const CommandRegistrar compressRegistrar("compress", SetupCompress);
const CommandRegistrar decompressRegistrar("decompress", SetupDecompress);

}  // namespace

}  // namespace corvane::cli
