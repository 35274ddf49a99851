#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace corvane {

/// This process's id, which the temporary names carry so that a later run
/// can tell a killed writer's leftovers.
long CurrentProcessId();

/// The temporary name a file is written under before it replaces `path`:
/// beside it, so the rename stays on one file system, and with the process id,
/// so the desktop program and the command-line tool never share one.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& path);

/// Replaces the contents of `path` with `bytes`: written under
/// TemporaryNameFor(path), forced to disk, given the old file's permissions
/// and renamed over it, so a crash or a full disk never leaves a half-written
/// file. On failure the old file is untouched, no temporary file is left and
/// `error` says what went wrong. When `path` is a symbolic link the file it
/// leads to is replaced and the link stays.
bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error);

/// The file a chain of symbolic links leads to (`path` itself when it is no
/// link); the target need not exist.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

/// Renames `from` to `to`, replacing `to`, and makes the rename durable.
bool MoveFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                       std::string& error);

}  // namespace corvane
