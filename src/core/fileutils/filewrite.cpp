/*
 * Writes files under a hidden temporary name in the target folder and gives them their final name
 * only once every byte is written, plus helpers to read a whole file, take the second line of a
 * text and check a path component. A PendingFile goes through Open, any number of Write calls,
 * then CommitNew, which links the file into place only when no file has that name, or
 * CommitReplace, which renames over it; one destroyed before a commit deletes its temporary.
 * WriteNewFile runs that sequence for one buffer.
 */
#include "fileutils/filewrite.h"

#include <atomic>
#include <random>
#include <system_error>

#include "config/atomicfile.h"
#include "config/regularfile.h"

namespace corvane::fileutils {

namespace fs = std::filesystem;

namespace {

// Temporary names start with a dot and end in ".tmp" so that no scan-file
// pattern matches them while a poll runs over the folder; the process id in
// them lets a later run tell a crash's leftovers (RemoveStaleTemporaries).
fs::path TemporaryName(const fs::path& finalPath, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  // Every call takes a new counter value, and the per-process seed and the attempt number vary the
  // tag further, so retries and concurrent calls in one process ask for different names.
  unsigned tag = seed ^ (counter.fetch_add(1) * 2654435761u) ^ attempt;
  std::string name = "." + finalPath.filename().string() + "." +
                     std::to_string(CurrentProcessId()) + "." + std::to_string(tag) + ".tmp";
  return finalPath.parent_path() / name;
}

}  // namespace

PendingFile::PendingFile(fs::path finalPath) : finalPath_(std::move(finalPath)) {}

PendingFile::~PendingFile() {
  if (!committed_) Discard();
}

bool PendingFile::Open() {
  // At most 16 names are tried; a failure with no file at the candidate name points to the folder
  // itself, so retrying stops.
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    fs::path candidate = TemporaryName(finalPath_, attempt);
    // "x": never reuse a file someone else created under the same name.
    file_ = std::fopen(candidate.string().c_str(), "wbx");
    if (file_) {
      tempPath_ = candidate;
      return true;
    }
    std::error_code ec;
    if (!fs::exists(candidate, ec)) break;
  }
  error_ = "cannot create a file in " + finalPath_.parent_path().string();
  return false;
}

bool PendingFile::Write(const void* data, size_t size) {
  if (!file_) return false;
  if (size != 0 && std::fwrite(data, 1, size, file_) != size) {
    error_ = "cannot write " + finalPath_.string();
    return false;
  }
  size_ += size;
  return true;
}

bool PendingFile::Close() {
  // Succeeds without an open file only when Open once succeeded, so closing twice is not an error.
  if (!file_) return !tempPath_.empty();
  bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok) error_ = "cannot write " + finalPath_.string();
  return ok;
}

void PendingFile::Discard() {
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!tempPath_.empty()) {
    std::error_code ec;
    fs::remove(tempPath_, ec);
    tempPath_.clear();
  }
}

PendingFile::Commit PendingFile::CommitNew() {
  if (!Close()) {
    Discard();
    return Commit::kFailed;
  }
  std::error_code ec;
  // A hard link fails when the final name exists, so a file that appeared
  // meanwhile is never replaced.
  fs::create_hard_link(tempPath_, finalPath_, ec);
  if (!ec) {
    // After the link the data has two names; Discard removes only the temporary one.
    Discard();
    committed_ = true;
    return Commit::kWritten;
  }
  // A final name present now counts as taken even when the link failed for another reason.
  if (ec == std::errc::file_exists || fs::exists(finalPath_)) {
    Discard();
    return Commit::kExists;
  }
  // File systems without hard links: check, then rename.
  fs::rename(tempPath_, finalPath_, ec);
  if (ec) {
    error_ = "cannot create " + finalPath_.string() + ": " + ec.message();
    Discard();
    return Commit::kFailed;
  }
  tempPath_.clear();
  committed_ = true;
  return Commit::kWritten;
}

bool PendingFile::CommitReplace() {
  if (!Close()) {
    Discard();
    return false;
  }
  std::error_code ec;
  // std::filesystem::rename replaces an existing file at the final name.
  fs::rename(tempPath_, finalPath_, ec);
  if (ec) {
    error_ = "cannot create " + finalPath_.string() + ": " + ec.message();
    Discard();
    return false;
  }
  tempPath_.clear();
  committed_ = true;
  return true;
}

PendingFile::Commit WriteNewFile(const fs::path& path, std::string_view bytes, std::string* error) {
  std::error_code ec;
  // Skips writing altogether when the name is taken; CommitNew checks again, as the file may
  // appear meanwhile.
  if (fs::exists(path, ec)) return PendingFile::Commit::kExists;
  PendingFile file(path);
  PendingFile::Commit result = PendingFile::Commit::kFailed;
  if (file.Open() && file.Write(bytes)) result = file.CommitNew();
  if (result == PendingFile::Commit::kFailed && error) *error = file.error();
  return result;
}

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
  bytes.clear();
  UniqueFile f = OpenRegularFile(path);
  if (!f) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) bytes.append(buffer, got);
  return !std::ferror(f.get());
}

bool SecondLine(std::string_view text, std::string_view& line) {
  size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return false;
  size_t start = end + 1;
  // A CR directly followed by LF is one line end; e.g. "a\r\nb" gives "b", while "a\n\nb" gives an
  // empty second line.
  if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  if (start >= text.size()) return false;
  size_t stop = text.find_first_of("\r\n", start);
  line = text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
  return true;
}

bool IsSafePathComponent(std::string_view name) {
  if (name.empty()) return false;
  bool onlyDotsAndSpaces = true;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    if (c != '.' && c != ' ') onlyDotsAndSpaces = false;
  }
  // Refusing names of only dots and spaces rejects "." and "..", which name the folder itself or
  // its parent.
  return !onlyDotsAndSpaces;
}

}  // namespace corvane::fileutils
