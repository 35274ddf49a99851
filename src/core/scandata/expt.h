#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "scandata/scan.h"

namespace corvane {

/// One data set: the scan files of one directory that match one file-name
/// pattern, each with its excluded flag.
class Expt {
 public:
  /// Directory holding the files, ending in a path delimiter.
  std::string directory;
  /// Bare file names in the order the listing returned them, each once.
  std::vector<std::string> fileNames;
  /// The file-name pattern that found the files.
  std::string pattern;
  /// The two characters before the pattern's last one ("RA" for *.RA1).
  std::string typeCode;
  /// The data set's name in the tree, the analysis tab and the report.
  std::string description;
  /// 0 ordinary; 1 sample and 2 reference channel of an intensity or
  /// fluorescence pattern. Passed to the reader as its channel mode.
  int channel = 0;
  /// True while an analysis window is open on the data set.
  bool inAnalysis = false;
  /// Unique across program runs; tree nodes and analysis windows refer to it.
  int id = 0;
  /// One entry per file name, in the order of `fileNames`.
  std::vector<Scan> scans;
  /// The file range last applied with UseRange (1-based); rangeLast 0 means
  /// "to the last file", so that files written later join the range.
  int rangeFirst = 1;
  int rangeLast = 0;

  int ScanCount() const { return static_cast<int>(scans.size()); }

  /// Index of the scan with this full path, or -1.
  int IndexOfScan(std::string_view path) const;
  /// Whether the path is one of the data set's scans.
  bool HasScan(std::string_view path) const { return IndexOfScan(path) >= 0; }
  /// Whether the name is among `fileNames`.
  bool HasFileName(std::string_view name) const;

  /// Whether scan i (0-based) is excluded; false for an index out of range.
  bool IsExcluded(int i) const;
  /// Sets scan i's flag. Returns false (and changes nothing) out of range.
  bool SetExcluded(int i, bool excluded);
  /// Includes every scan again; the range is all files again.
  void IncludeAll();
  /// Keeps only files first … last (1-based, inclusive): every other scan is
  /// excluded, these are included. A range outside the list excludes all. A
  /// last at or beyond the final file stays open: later files are included;
  /// otherwise later files are excluded on arrival.
  void UseRange(int first, int last);
  /// The range as the browser's First and Last fields show it.
  int RangeFirst() const { return rangeFirst; }
  int RangeLast() const { return rangeLast > 0 ? rangeLast : ScanCount(); }
  /// Number of scans not excluded.
  int IncludedCount() const;
  /// Full paths of the scans not excluded, in order.
  std::vector<std::string> IncludedPaths() const;

  /// Takes in newly found files (full paths) in order: a name not yet in
  /// `fileNames` is appended, and a scan is appended when no scan has that
  /// path. Returns the paths of the scans appended.
  std::vector<std::string> AddNewFiles(const std::vector<std::string>& newPaths);
};

/// Supplier of data-set ids (the configuration's unique numbers).
using IdSource = std::function<int()>;

/// The type code of a pattern: the two characters before its last one.
std::string PatternTypeCode(std::string_view pattern);

/// The name a pattern gives its data sets ("Cell 1 absorbance", "S", ...).
std::string PatternName(std::string_view pattern);

/// Whether a pattern makes a sample and a reference channel data set.
bool IsTwoChannelPattern(std::string_view pattern);

/// The names of the regular files in a directory, in listing order. An
/// unreadable or missing directory gives none.
std::vector<std::string> ListRegularFiles(const std::filesystem::path& directory);

/// The names that match the pattern (wildcards, any case), in order.
std::vector<std::string> MatchingNames(std::string_view pattern,
                                       const std::vector<std::string>& names);

/// Creates the data sets of one pattern in one directory from the names of
/// its regular files (listed once by the caller for all patterns). None when
/// no name matches; two (sample and reference channel) for intensity and
/// fluorescence patterns; otherwise one. Each draws a new id.
std::vector<Expt> CreateDataSets(const std::filesystem::path& directory, std::string_view pattern,
                                 const std::vector<std::string>& listedNames,
                                 const IdSource& nextId);

/// The same, listing the directory itself.
std::vector<Expt> CreateDataSets(const std::filesystem::path& directory, std::string_view pattern,
                                 const IdSource& nextId);

/// The same with ids from the configuration store.
inline std::vector<Expt> CreateDataSets(const std::filesystem::path& directory,
                                        std::string_view pattern,
                                        const std::vector<std::string>& listedNames,
                                        Configuration& config) {
  return CreateDataSets(directory, pattern, listedNames,
                        IdSource([&config] { return config.NextUniqueNumber(); }));
}

}  // namespace corvane
