#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane {

/// The file name of the scan-file pattern list in the home folder.
inline constexpr const char* kFiletypesFileName = "Filetypes.cfg";

/// The 222 default scan-file patterns, in the order in which data sets appear
/// under a directory: for IP, RA, RI and FI and cells 1 to 8 the prefixes
/// "0*.", "A*.", "B*.", "C*.", "D*." and "RUN*." (192), then "0*", "A*", "B*",
/// "C*", "D*" before .R00, .RA0, .IPS, .RAS, .FLS and .FIS (30).
std::vector<std::string> DefaultPatterns();

/// Merges a user's pattern lines with the defaults: the user's lines first,
/// in their order, then every default the user's lines lack (compared without
/// regard to case), in default order.
std::vector<std::string> CompleteWithDefaults(const std::vector<std::string>& userLines);

/// Result of loading the pattern list.
struct FiletypesLoad {
  std::vector<std::string> patterns;  ///< non-blank lines of the file, in file order
  bool ok = true;                     ///< false when the file could not be read or written
  std::string error;                  ///< why, when !ok
};

/// Loads `<homeFolder>/Filetypes.cfg`, creating it with the defaults when it
/// is missing and appending the defaults it lacks when it exists. The file is
/// rewritten (temporary file, then rename) only when its content changes.
/// When the file cannot be written the merged list is still returned, with
/// ok = false, so that discovery works in a read-only home folder.
FiletypesLoad LoadFiletypes(const std::filesystem::path& homeFolder);

}  // namespace corvane
