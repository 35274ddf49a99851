/*
 * Keeps one data set's scan list and exclusion flags, and builds data sets from a directory
 * listing and a file-name pattern. CreateDataSets keeps the listed names that match the pattern
 * and makes one Expt per channel variant, each scan included and each set with a fresh id.
 * UseRange and IncludeAll set the flags and record the range, which AddNewFiles then reads to
 * decide whether a later file arrives excluded. PatternTypeCode and PatternName derive the type
 * code and description from the pattern's end.
 */
#include "scandata/expt.h"

#include <algorithm>
#include <system_error>

#include "text/wildcard.h"

namespace corvane {

int Expt::IndexOfScan(std::string_view path) const {
  for (std::size_t i = 0; i < scans.size(); ++i) {
    if (scans[i].filePath == path) return static_cast<int>(i);
  }
  return -1;
}

bool Expt::HasFileName(std::string_view name) const {
  return std::find(fileNames.begin(), fileNames.end(), name) != fileNames.end();
}

bool Expt::IsExcluded(int i) const {
  if (i < 0 || i >= ScanCount()) return false;
  return scans[static_cast<std::size_t>(i)].excluded;
}

bool Expt::SetExcluded(int i, bool excluded) {
  if (i < 0 || i >= ScanCount()) return false;
  scans[static_cast<std::size_t>(i)].excluded = excluded;
  return true;
}

void Expt::IncludeAll() {
  for (Scan& s : scans) s.excluded = false;
  rangeFirst = 1;
  rangeLast = 0;
}

void Expt::UseRange(int first, int last) {
  for (int i = 0; i < ScanCount(); ++i) {
    // With five scans, first 2 and last 4: 1-based positions 1 and 5 are excluded, 2 to 4
    // included.
    scans[static_cast<std::size_t>(i)].excluded = i + 1 < first || i + 1 > last;
  }
  rangeFirst = first;
  // A last at or past the final file is stored as 0, open-ended: with five scans, last 5 or 7 both
  // store 0, so a sixth file joins.
  rangeLast = last >= ScanCount() ? 0 : last;
}

int Expt::IncludedCount() const {
  return static_cast<int>(
      std::count_if(scans.begin(), scans.end(), [](const Scan& s) { return !s.excluded; }));
}

std::vector<std::string> Expt::IncludedPaths() const {
  std::vector<std::string> paths;
  for (const Scan& s : scans) {
    if (!s.excluded) paths.push_back(s.filePath);
  }
  return paths;
}

std::vector<std::string> Expt::AddNewFiles(const std::vector<std::string>& newPaths) {
  std::vector<std::string> added;
  for (const std::string& path : newPaths) {
    std::string name = std::filesystem::path(path).filename().string();
    // The name is recorded even when the scan is already present, and only once.
    if (!HasFileName(name)) fileNames.push_back(std::move(name));
    if (!HasScan(path)) {
      // A range that ends before the last file keeps ending there while the
      // run goes on; a range open at the end takes in the new file.
      const bool beyondRange = rangeLast > 0 && ScanCount() + 1 > rangeLast;
      scans.push_back(Scan{path, beyondRange});
      added.push_back(path);
    }
  }
  return added;
}

std::string PatternTypeCode(std::string_view pattern) {
  // Shorter than three characters: all but the last, so "AB" gives "A" and "" gives "".
  if (pattern.size() < 3)
    return std::string(pattern.substr(0, pattern.empty() ? 0 : pattern.size() - 1));
  // "*.RA1" (size 5) gives substr(2, 2), "RA".
  return std::string(pattern.substr(pattern.size() - 3, 2));
}

std::string PatternName(std::string_view pattern) {
  // Checked before the type code, which would otherwise turn "RA0" into "Cell 0 absorbance".
  if (pattern == "RA0") return "Absorbance simulation";
  if (pattern.empty()) return std::string();
  // The last character, as in "*.IP2" giving "Cell 2 interference"; an unknown code yields only
  // this character.
  const std::string c(1, pattern.back());
  const std::string t = PatternTypeCode(pattern);
  if (t == "SA") return "Absorbance simulation";
  if (t == "SI") return "Interference simulation";
  if (t == "FA") return "Fluorescence simulation";
  if (t == "IP") return "Cell " + c + " interference";
  if (t == "FI") return "Cell " + c + " fluorescence";
  if (t == "RA") return "Cell " + c + " absorbance";
  if (t == "RI") return "Cell " + c + " intensity";
  return c;
}

bool IsTwoChannelPattern(std::string_view pattern) {
  // A plain, case-sensitive search anywhere in the pattern.
  return pattern.find(".RI") != std::string_view::npos ||
         pattern.find(".FI") != std::string_view::npos;
}

std::vector<std::string> ListRegularFiles(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(directory, ec);
  if (ec) return names;
  // The error-code overload of increment does not throw; a failure ends the listing with the names
  // gathered so far.
  for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    // An entry whose type cannot be read counts as not regular and is skipped.
    if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
  }
  return names;
}

std::vector<std::string> MatchingNames(std::string_view pattern,
                                       const std::vector<std::string>& names) {
  std::vector<std::string> matching;
  for (const std::string& name : names) {
    if (WildcardMatch(pattern, name)) matching.push_back(name);
  }
  return matching;
}

std::vector<Expt> CreateDataSets(const std::filesystem::path& directory, std::string_view pattern,
                                 const std::vector<std::string>& listedNames,
                                 const IdSource& nextId) {
  std::vector<Expt> sets;
  std::vector<std::string> names = MatchingNames(pattern, listedNames);
  if (names.empty()) return sets;

  std::string dir = directory.string();
  const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
  // A separator is added unless the path already ends in '/' or the platform's own one.
  if (dir.empty() || (dir.back() != '/' && dir.back() != sep)) dir += sep;

  const std::string name = PatternName(pattern);
  struct Variant {
    int channel;
    std::string description;
  };
  std::vector<Variant> variants;
  if (IsTwoChannelPattern(pattern)) {
    // Channels 1 and 2 become the reader's channel modes for the sample and reference signals.
    variants = {{1, name + " sample channel"}, {2, name + " reference channel"}};
  } else {
    variants = {{0, name}};
  }

  for (Variant& v : variants) {
    Expt e;
    e.directory = dir;
    e.fileNames = names;
    e.pattern = std::string(pattern);
    e.typeCode = PatternTypeCode(pattern);
    e.description = std::move(v.description);
    e.channel = v.channel;
    // Without an id source every set gets id 0.
    e.id = nextId ? nextId() : 0;
    e.scans.reserve(names.size());
    for (const std::string& n : names) e.scans.push_back(Scan{dir + n, false});
    sets.push_back(std::move(e));
  }
  return sets;
}

std::vector<Expt> CreateDataSets(const std::filesystem::path& directory, std::string_view pattern,
                                 const IdSource& nextId) {
  return CreateDataSets(directory, pattern, ListRegularFiles(directory), nextId);
}

}  // namespace corvane
