#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::fileutils {

/// The subdirectory, relative to the folder being sorted or extracted into,
/// that a scan file belongs in: "Cell" + cell, then "Absorbance"/wavelength,
/// "Intensity"/wavelength, "Interference" or "Fluorescence" by the file's
/// extension (".ra", ".ri", ".ip", ".fi", found anywhere in the lower-cased
/// extension). Empty for any other extension (the file stays where it is).
/// The cell is the third character of the scan header (the second line).
///
/// `headerLine` is nothing when the file has no second line; the target is
/// then the folder itself. `wavelength` is the folder name for absorbance and
/// intensity data, or nothing to stop at the cell folder.
struct ScanTarget {
  std::filesystem::path subdirectory;  ///< relative; empty for the folder itself
  /// The cell character or the wavelength could not name a folder safely
  /// (a path separator, a drive colon, a control character, only dots):
  /// the file must not be placed anywhere.
  bool unsafe = false;
};
ScanTarget ScanTargetSubdirectory(std::string_view fileName,
                                  std::optional<std::string_view> headerLine,
                                  const std::optional<std::string>& wavelength);

/// The sort's wavelength folder: the seventh whitespace-separated token of
/// the scan header read as a number and rounded to the nearest multiple of
/// 10 nm (285 gives "290", 231 gives "230"). Nothing when it does not read.
std::optional<std::string> SortWavelength(std::string_view headerLine);

/// The sort's target of a scan file with content `text`.
ScanTarget SortTarget(std::string_view fileName, std::string_view text);

/// Pattern list for the sort, read from a `Filetypes.cfg` file: one pattern
/// per non-blank line, in file order.
struct SortPatterns {
  std::vector<std::string> patterns;
  /// Empty, or "<full path> isn't a valid path" when the file is missing.
  std::string message;
};
SortPatterns LoadSortPatterns(const std::filesystem::path& filetypesFile);

/// What one sort did, with the texts its dialog shows.
struct SortResult {
  bool ok = false;
  /// The sorted folder with a trailing delimiter (the dialog's status line).
  std::string directoryText;
  /// "Failed to create path: " + the subdirectory, or empty (the error line).
  std::string errorText;
  /// "Failed to sort directory " + the folder when !ok, else empty.
  std::string failureText;
  /// Why, in more words, when !ok (for the command line).
  std::string detail;
  /// Copies made, relative to the sorted folder, in the order made.
  std::vector<std::filesystem::path> copied;
  /// Files whose copy already existed and was left alone.
  int alreadyPresent = 0;
};

/// Copies every regular file of `directory` that matches one of `patterns`
/// (wildcards, case-insensitive; not recursive) into its target subdirectory
/// below `directory`, creating folders as needed. Source files are not
/// touched; an existing copy is never overwritten; a file matched by several
/// patterns is handled once. A folder that cannot be created, or that a
/// symbolic link leads out of `directory`, stops the sort; copies made
/// before stay.
SortResult SortDirectory(const std::filesystem::path& directory,
                         const std::vector<std::string>& patterns);

/// Whether `folder` lies inside `base` once every symbolic link on the way
/// is followed (the part that does not exist yet is taken as written). A
/// copy must never be written through a link that leads out of the folder
/// the user chose.
bool LiesInside(const std::filesystem::path& base, const std::filesystem::path& folder);

/// `path` as text ending in the native delimiter.
std::string WithTrailingDelimiter(const std::filesystem::path& path);

}  // namespace corvane::fileutils
