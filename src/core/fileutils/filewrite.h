#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvane::fileutils {

/// Ceiling on what one archive or compressed file may expand to (2 GiB): a
/// run's scans and a report are a few megabytes, so anything near this is
/// damaged or hostile.
inline constexpr std::uint64_t kDefaultMaxDecompressedBytes = std::uint64_t{2} << 30;

/// A file being written under a temporary name beside its final name. Nothing
/// appears under the final name until `CommitNew` or `CommitReplace`
/// succeeds; a `PendingFile` destroyed before that removes its temporary file,
/// so a failed copy or decompression never leaves a half-written file behind.
class PendingFile {
 public:
  explicit PendingFile(std::filesystem::path finalPath);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  /// Creates the temporary file. False (see error()) when it cannot be created.
  bool Open();
  /// Appends bytes. False when the write fails.
  bool Write(const void* data, size_t size);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  /// Bytes written so far.
  std::uintmax_t Size() const { return size_; }

  enum class Commit { kWritten, kExists, kFailed };
  /// Gives the file its final name only when no file of that name exists
  /// (scan copies are never overwritten).
  Commit CommitNew();
  /// Gives the file its final name, replacing any file of that name.
  bool CommitReplace();

  const std::string& error() const { return error_; }

 private:
  bool Close();
  void Discard();

  std::filesystem::path finalPath_;
  std::filesystem::path tempPath_;
  std::FILE* file_ = nullptr;
  std::uintmax_t size_ = 0;
  bool committed_ = false;
  std::string error_;
};

/// Writes `bytes` as a new file at `path` unless a file of that name exists.
PendingFile::Commit WriteNewFile(const std::filesystem::path& path, std::string_view bytes,
                                 std::string* error = nullptr);

/// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);

/// The text of the second line (lines end in CR, LF or CR LF), or false when
/// the text has no second line.
bool SecondLine(std::string_view text, std::string_view& line);

/// True when `name` can be used as one component of a path below a base
/// folder without leaving it or naming something else: not empty, not made
/// only of dots and spaces, and free of path separators, drive colons and
/// control characters.
bool IsSafePathComponent(std::string_view name);

}  // namespace corvane::fileutils
