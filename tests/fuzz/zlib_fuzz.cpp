// zlib files: any bytes decompressed to a file and to memory (both under a
// ceiling, both agreeing, a failure leaving nothing behind), and any bytes
// compressed and decompressed again unchanged.

#include <cstdint>
#include <optional>
#include <string>

#include "fileutils/compress.h"
#include "fuzz/fuzzutil.h"

using namespace corvane;
using namespace corvane::fuzz;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static const fs::path dir = WorkFolder("zlib");
  // 4u << 20 is a 4 MiB output limit, used for both the file and the memory decompression.
  constexpr std::uint64_t kCeiling = 4u << 20;
  if (size < 1) return 0;
  std::error_code ec;
  // Emptying the folder first makes the entry count below reflect only this input.
  for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  const std::string_view rest = Bytes(data + 1, size - 1);

  // An odd first byte tests a compress-then-decompress round trip; an even one treats the rest as
  // a compressed file to decompress.
  if (data[0] & 1) {
    WriteFile(dir / "Report.RTF", rest);
    Require(fileutils::CompressFile(dir / "Report.RTF"), "any file compresses");
    // The check expects the compressed copy of Report.RTF at Report.Zlib.
    Require(fileutils::IsCompressedFile(dir / "Report.Zlib"), "a compressed file is recognised");
    const std::optional<std::string> back = fileutils::DecompressToMemory(dir / "Report.Zlib");
    Require(back && *back == rest, "compressing then decompressing gives the bytes back");
    return 0;
  }

  WriteFile(dir / "Report.Zlib", rest);
  (void)fileutils::IsCompressedFile(dir / "Report.Zlib");
  fileutils::TransferSizes sizes;
  const bool ok = fileutils::DecompressFile(dir / "Report.Zlib", &sizes, kCeiling);
  const std::optional<std::string> memory =
      fileutils::DecompressToMemory(dir / "Report.Zlib", nullptr, kCeiling);
  Require(ok == memory.has_value(), "file and memory decompression agree");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++entries;
  if (ok) {
    // Two entries means the input Report.Zlib plus the output Report.
    Require(entries == 2, "the output and nothing else");
    const std::string out = ReadFile(dir / "Report");
    Require(out == *memory, "the same bytes in the file and in memory");
    Require(out.size() == sizes.outBytes && out.size() <= kCeiling, "the output size is reported");
  } else {
    // One entry means only the input remains.
    Require(entries == 1, "a failure leaves no output and no temporary file");
  }
  return 0;
}
