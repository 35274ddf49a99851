#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "fileutils/filewrite.h"

namespace corvane::fileutils {

/// Sizes of one compression or decompression, in bytes (the dialog's "Size
/// in bytes" and "Size out bytes"), and why it failed.
struct TransferSizes {
  std::uintmax_t inBytes = 0;
  std::uintmax_t outBytes = 0;
  std::string error;
};

/// The compressed file's name: the extension replaced by ".Zlib"
/// (Report.RTF gives Report.Zlib, notes gives notes.Zlib).
std::filesystem::path CompressedFileName(const std::filesystem::path& path);
/// The decompressed file's name: the extension removed (Report.Zlib gives Report).
std::filesystem::path DecompressedFileName(const std::filesystem::path& path);

/// Compresses `path` at zlib's default level into one zlib stream in
/// `CompressedFileName(path)`, replacing a file of that name. The result is
/// written under a temporary name first, so a failure leaves any earlier
/// file of that name as it was. `sizes` (optional) is set on success only.
bool CompressFile(const std::filesystem::path& path, TransferSizes* sizes = nullptr);

/// Decompresses the zlib stream in `path` into `DecompressedFileName(path)`,
/// replacing a file of that name. A corrupt or truncated stream, or one that
/// would expand beyond `maxBytes`, returns false and leaves no file under
/// the final name (and an earlier file of that name untouched): the partial
/// output is removed. `sizes` (optional) is set on success only; its error
/// text on failure.
bool DecompressFile(const std::filesystem::path& path, TransferSizes* sizes = nullptr,
                    std::uint64_t maxBytes = kDefaultMaxDecompressedBytes);

/// Ceiling on what `DecompressToMemory` will hold (256 MiB).
inline constexpr std::uint64_t kDefaultMaxMemoryBytes = std::uint64_t{256} << 20;

/// Decompresses the zlib stream in `path` into memory. Nothing on any
/// failure, including a stream that would exceed `maxBytes`.
std::optional<std::string> DecompressToMemory(const std::filesystem::path& path,
                                              TransferSizes* sizes = nullptr,
                                              std::uint64_t maxBytes = kDefaultMaxMemoryBytes);

/// True when the file's first byte is 0x78 and its second 0x01, 0x9C or
/// 0xDA (zlib headers at the no, default and best compression levels).
/// False when the file cannot be read.
bool IsCompressedFile(const std::filesystem::path& path);

}  // namespace corvane::fileutils
