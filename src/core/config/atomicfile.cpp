#include "config/atomicfile.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::string SystemMessage(int err) {
  return std::generic_category().message(err);
}

/// Writes the whole text and forces it to the disk before the caller renames
/// it into place, so that a crash cannot leave an empty file under the
/// final name.
bool WriteWholeFile(const fs::path& path, std::string_view data, std::string& error) {
#ifdef _WIN32
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) {
    error = SystemMessage(errno);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = ok && std::fflush(f) == 0 && _commit(_fileno(f)) == 0;
  if (!ok) error = SystemMessage(errno);
  if (std::fclose(f) != 0 && ok) {
    error = SystemMessage(errno);
    ok = false;
  }
  return ok;
#else
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = SystemMessage(errno);
    return false;
  }
  const char* p = data.data();
  size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = SystemMessage(n < 0 ? errno : ENOSPC);
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) {
    error = SystemMessage(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    error = SystemMessage(errno);
    ok = false;
  }
  return ok;
#endif
}

}  // namespace

bool MoveFileReplacing(const fs::path& from, const fs::path& to, std::string& error) {
#ifdef _WIN32
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = std::system_category().message(static_cast<int>(GetLastError()));
    return false;
  }
  return true;
#else
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // Make the rename itself durable.
  int dfd = ::open(to.parent_path().empty() ? "." : to.parent_path().c_str(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
#endif
}

long CurrentProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

fs::path TemporaryNameFor(const fs::path& path) {
  fs::path temp = path;
  temp += ".tmp" + std::to_string(CurrentProcessId());
  return temp;
}

fs::path FollowLinks(const fs::path& path) {
  fs::path target = path;
  std::error_code ec;
  // A bounded walk: a loop of links ends as a failed write, not a hang.
  for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
    fs::path next = fs::read_symlink(target, ec);
    if (ec) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target;
}

bool ReplaceFileContents(const fs::path& linkOrPath, std::string_view bytes, std::string& error) {
  // A file kept as a link (a shared or synced configuration) stays a link:
  // the file it points to is replaced, in its own folder.
  const fs::path path = FollowLinks(linkOrPath);
  {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
      error = "cannot write " + linkOrPath.string() + ": too many levels of symbolic links";
      return false;
    }
  }
  const fs::path temp = TemporaryNameFor(path);
  std::string err;
  if (!WriteWholeFile(temp, bytes, err)) {
    std::error_code ec;
    fs::remove(temp, ec);
    error = "cannot write " + path.string() + ": " + err;
    return false;
  }
  {
    // The new file takes over the old one's permissions, as an in-place write would.
    std::error_code ec;
    fs::file_status old = fs::status(path, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(temp, old.permissions(), ec);
  }
  if (!MoveFileReplacing(temp, path, err)) {
    std::error_code ec;
    fs::remove(temp, ec);
    error = "cannot replace " + path.string() + ": " + err;
    return false;
  }
  return true;
}

}  // namespace corvane
