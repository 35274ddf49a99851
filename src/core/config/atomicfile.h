#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

/// The temporary name a file is written under before it replaces `path`:
/// beside it, so the rename stays on one file system, and with the process id,
/// so the desktop program and the command-line tool never share one.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path);

/// Replaces the contents of `path` with `bytes`: written under
/// TemporaryNameFor(path), forced to disk, given the old file's permissions
/// and renamed over it, so a crash or a full disk never leaves a half-written
/// file. On failure the old file is untouched, no temporary file is left and
/// `error` says what went wrong.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

/// Renames `from` to `to`, replacing `to`, and makes the rename durable.
bool MoveFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error);

}  // namespace corvane
