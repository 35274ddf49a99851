/*
 * Opens a file for binary reading only after confirming it is a regular file, and returns it in a
 * UniqueFile that closes it. On Windows it checks the std::filesystem status and then opens with
 * _wfopen. Elsewhere it stats the path, opens a descriptor that does not block, checks it again
 * with fstat, clears O_NONBLOCK and wraps the descriptor with fdopen. Fail stores the reason in
 * the optional error string and yields null.
 */
#include "config/regularfile.h"

#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

namespace {

constexpr const char* kNotRegular = "not a regular file";

UniqueFile Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return nullptr;
}

}  // namespace

UniqueFile OpenRegularFile(const std::filesystem::path& path, std::string* error) {
#ifdef _WIN32
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec) return Fail(error, ec.message());
  if (!std::filesystem::is_regular_file(status)) return Fail(error, kNotRegular);
  std::FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return Fail(error, std::generic_category().message(errno));
  return UniqueFile(f);
#else
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Fail(error, std::generic_category().message(errno));
  if (!S_ISREG(st.st_mode)) return Fail(error, kNotRegular);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Fail(error, std::generic_category().message(errno));
  // No FILE owns the descriptor yet, so it is closed here; the second check catches a path
  // replaced between stat and open.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Fail(error, kNotRegular);
  }
  // Reads from a regular file never wait; the flag goes only for good form.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    // errno is saved first because close may overwrite it.
    const int err = errno;
    ::close(fd);
    return Fail(error, std::generic_category().message(err));
  }
  return UniqueFile(f);
#endif
}

}  // namespace corvane
