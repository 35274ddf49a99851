#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace corvane {

/// Closes a file opened by OpenRegularFile.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

/// Opens `path` for binary reading when it is a regular file (a symbolic
/// link to one counts). Anything else, a FIFO, a device, a socket or a
/// folder, is refused without a blocking open: the status is checked
/// first, and the open neither waits nor makes a terminal ours, and is
/// checked again on the opened file, so one swapped for a FIFO in between is
/// refused as well. Null on failure, with `error` (when given) saying why:
/// "not a regular file" or the system's message.
UniqueFile OpenRegularFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace corvane
