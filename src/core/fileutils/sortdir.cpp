/*
 * Decides which subfolder a scan file belongs in and copies matching files there. SortDirectory
 * lists the folder once, matches each name against the patterns in order, reads each matched file
 * whole and asks SortTarget for its subfolder. SortTarget takes the second line as the header and
 * passes it, with the wavelength from SortWavelength, to ScanTargetSubdirectory. Each target
 * folder is checked with LiesInside before and after it is created, cleared of stale temporaries
 * the first time it is used, and then receives a new file that never replaces an existing one.
 * LoadSortPatterns supplies the pattern list.
 */
#include "fileutils/sortdir.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

#include "fileutils/filewrite.h"
#include "fileutils/leftovers.h"
#include "text/wildcard.h"

namespace corvane::fileutils {

namespace fs = std::filesystem;

namespace {

// Takes everything from the last dot on, dot included, and lower-cases ASCII only: "a.B.RA" gives
// ".ra". A name without a dot gives an empty text, which later means no target.
std::string LowerExtension(std::string_view fileName) {
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(fileName.substr(dot));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

}  // namespace

ScanTarget ScanTargetSubdirectory(std::string_view fileName,
                                  std::optional<std::string_view> headerLine,
                                  const std::optional<std::string>& wavelength) {
  std::string ext = LowerExtension(fileName);
  enum { kNone, kAbsorbance, kIntensity, kInterference, kFluorescence } kind = kNone;
  // A substring test tried in this order, so ".rab" also counts as absorbance, and an extension
  // holding two markers takes the first one found.
  if (ext.find(".ra") != std::string::npos) {
    kind = kAbsorbance;
  } else if (ext.find(".ri") != std::string::npos) {
    kind = kIntensity;
  } else if (ext.find(".ip") != std::string::npos) {
    kind = kInterference;
  } else if (ext.find(".fi") != std::string::npos) {
    kind = kFluorescence;
  }
  if (kind == kNone) return {};
  // Without a header there is no cell: the file stays in the folder itself.
  if (!headerLine || headerLine->size() < 3) return {};

  std::string cellFolder = "Cell";
  // The third character of the header names the cell: a header starting "RA1" gives "Cell1".
  cellFolder += (*headerLine)[2];
  if (!IsSafePathComponent(cellFolder)) return {fs::path(), true};
  fs::path target(cellFolder);
  switch (kind) {
    case kAbsorbance:
    case kIntensity:
      // Without a readable wavelength, absorbance and intensity files stop at the cell folder.
      if (wavelength) {
        if (!IsSafePathComponent(*wavelength)) return {fs::path(), true};
        target /= kind == kAbsorbance ? "Absorbance" : "Intensity";
        target /= *wavelength;
      }
      break;
    case kInterference:
      target /= "Interference";
      break;
    case kFluorescence:
      target /= "Fluorescence";
      break;
    case kNone:
      break;
  }
  return {target, false};
}

std::optional<std::string> SortWavelength(std::string_view headerLine) {
  std::string_view token;
  size_t pos = 0;
  // Each pass skips blanks and takes one token, so after seven passes `token` is the seventh; a
  // header with fewer tokens gives nothing.
  for (int index = 0; index < 7; ++index) {
    while (pos < headerLine.size() && IsBlank(headerLine[pos])) ++pos;
    if (pos >= headerLine.size()) return std::nullopt;
    size_t start = pos;
    while (pos < headerLine.size() && !IsBlank(headerLine[pos])) ++pos;
    token = headerLine.substr(start, pos - start);
  }
  double nm = 0.0;
  auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), nm);
  // The whole token must read as a number: "285nm" stops before "nm" and is refused.
  if (ec != std::errc() || end != token.data() + token.size() || !std::isfinite(nm)) {
    return std::nullopt;
  }
  // Measured wavelengths jitter by a nanometre or two around the set one;
  // a remainder of 5 or more rounds up.
  double rounded = std::floor(nm / 10.0 + 0.5) * 10.0;
  if (rounded == 0.0) rounded = 0.0;  // no "-0" folder
  char buffer[64];
  // With no format given, to_chars writes the shortest text that reads back the same, so 290.0
  // becomes "290".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded);
  return std::string(buffer, result.ptr);
}

ScanTarget SortTarget(std::string_view fileName, std::string_view text) {
  std::string_view header;
  if (!SecondLine(text, header)) return {};
  return ScanTargetSubdirectory(fileName, header, SortWavelength(header));
}

SortPatterns LoadSortPatterns(const fs::path& filetypesFile) {
  SortPatterns result;
  std::string bytes;
  std::error_code ec;
  if (!fs::is_regular_file(filetypesFile, ec) || !ReadWholeFile(filetypesFile, bytes)) {
    result.message = fs::absolute(filetypesFile, ec).string() + " isn't a valid path";
    return result;
  }
  size_t pos = 0;
  while (pos < bytes.size()) {
    // A line ends at either CR or LF, so a CRLF pair leaves an empty line between them, which the
    // blank check below drops.
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    while (!line.empty() && IsBlank(line.back())) line.pop_back();
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first < line.size()) result.patterns.push_back(line.substr(first));
    pos = end + 1;
  }
  return result;
}

// weakly_canonical resolves links along the part that exists. The two paths are then compared
// whole component by component, so "/a/bc" does not lie inside "/a/b".
bool LiesInside(const fs::path& base, const fs::path& folder) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(base, ec);
  if (ec) return false;
  const fs::path target = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  auto t = target.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++t) {
    if (r->empty()) continue;  // a trailing separator
    if (t == target.end() || *r != *t) return false;
  }
  return true;
}

std::string WithTrailingDelimiter(const fs::path& path) {
  std::string text = path.string();
  // Both '/' and the native separator count as a delimiter, so a path already ending in either is
  // not given a second one.
  if (text.empty() || (text.back() != '/' && text.back() != fs::path::preferred_separator)) {
    text += static_cast<char>(fs::path::preferred_separator);
  }
  return text;
}

SortResult SortDirectory(const fs::path& directory, const std::vector<std::string>& patterns) {
  SortResult result;
  result.directoryText = WithTrailingDelimiter(directory);
  // Returns a copy of the result as it stands, so copies listed before the failure stay reported.
  auto fail = [&](std::string detail) {
    result.ok = false;
    result.failureText = "Failed to sort directory " + result.directoryText;
    result.detail = std::move(detail);
    return result;
  };

  // One listing of the folder; every pattern is matched against it in memory.
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) return fail("cannot list " + directory.string() + ": " + ec.message());
  for (const fs::directory_entry& entry : it) {
    std::error_code typeError;
    if (entry.is_regular_file(typeError)) names.push_back(entry.path().filename().string());
  }
  // Sorted, so within each pattern the files are copied in name order.
  std::sort(names.begin(), names.end());

  std::set<std::string> handled;
  std::set<fs::path> usedFolders;
  for (const std::string& pattern : patterns) {
    for (const std::string& name : names) {
      // The name is marked handled before it is read, so a file that cannot be read is not tried
      // again under a later pattern.
      if (!WildcardMatch(pattern, name) || !handled.insert(name).second) continue;

      std::string bytes;
      // An unreadable file has no header and stays where it is.
      if (!ReadWholeFile(directory / name, bytes)) continue;
      ScanTarget target = SortTarget(name, bytes);
      // A file with no target or an unsafe one is left where it is, without an error.
      if (target.unsafe || target.subdirectory.empty()) continue;

      fs::path folder = directory / target.subdirectory;
      auto refuse = [&](std::string detail) {
        result.errorText =
            "Failed to create path: " + fs::path(target.subdirectory).make_preferred().string();
        return fail(std::move(detail));
      };
      // Checked before and after creating: nothing is made or written
      // through a link that leads out of the chosen folder.
      const std::string outside =
          folder.string() + " leads out of " + directory.string() + " through a symbolic link";
      if (!LiesInside(directory, folder)) return refuse(outside);
      std::error_code mkdirError;
      fs::create_directories(folder, mkdirError);
      if (mkdirError || !fs::is_directory(folder, mkdirError)) {
        return refuse("cannot create " + folder.string());
      }
      if (!LiesInside(directory, folder)) return refuse(outside);
      // Only the first use of each folder clears its stale temporaries.
      if (usedFolders.insert(folder).second) RemoveStaleTemporaries(folder);
      std::string writeError;
      // WriteNewFile leaves an existing copy alone and reports kExists, which is counted rather
      // than treated as an error.
      switch (WriteNewFile(folder / name, bytes, &writeError)) {
        case PendingFile::Commit::kWritten:
          result.copied.push_back(target.subdirectory / name);
          break;
        case PendingFile::Commit::kExists:
          ++result.alreadyPresent;
          break;
        case PendingFile::Commit::kFailed:
          return fail(writeError);
      }
    }
  }
  result.ok = true;
  return result;
}

}  // namespace corvane::fileutils
