#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace corvane::fileutils {

/// Whether the process with this id still runs. Our own process always does;
/// an id that cannot name a process does not.
bool ProcessRuns(long pid);

/// Whether `name` is one of this program's own temporary file names, and
/// whose: "corvane.cfg.tmp<pid>" and "Filetypes.cfg.tmp<pid>" (the
/// configuration and pattern list being replaced), ".<name>.<pid>.<n>.tmp"
/// (a copy, extraction or decompression being written) and the older
/// ".<name>.<n>.tmp" of the same writers, which carries no process id
/// (pid −1). Any other name gives false.
bool IsOwnTemporaryName(std::string_view name, long& pid);

/// Removes the temporary files that a crash or a kill left in `folder` (not
/// below it): regular files with one of the names above whose process no
/// longer runs, or that were last written more than a day ago. When the
/// folder's corvane.cfg or Filetypes.cfg is a symbolic link, the
/// "<target>.tmp<pid>" files beside the file it leads to count as well.
/// Nothing of any other name or kind is touched. Returns the files removed.
/// The programs call it for their home folder at start; extraction, sort,
/// compression and decompression for the folders they write into.
std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace corvane::fileutils
