#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvane {

/// The native path separator as text ("/" here, "\" on Windows).
char PathSeparator();

/// The directory path with exactly one trailing separator added when missing.
std::string WithTrailingSeparator(std::string directory);

/// Lists the names of the regular files of one directory (symbolic links to
/// regular files count as files), sorted the way the instrument computer's
/// file system returns them: letters compared without regard to case.
/// Returns false when the directory cannot be listed.
bool ListFileNames(const std::string& directory, std::vector<std::string>& names);

/// One directory listed by the search: its path (ending in the separator) and
/// the names of its regular files, in listing order.
struct DirectoryListing {
  std::string path;
  std::vector<std::string> fileNames;
};

/// What one directory search saw. The file-system-only half of the search:
/// safe to run on a worker thread, it touches no shared state.
struct DirectorySearchResult {
  std::string root;  ///< the root searched, ending in the separator
  /// The root first (when it could be listed), then every directory below
  /// it, depth first, each physical directory once.
  std::vector<DirectoryListing> directories;
  int listings = 0;  ///< directory listings made (one per directory)
};

/// Finds every directory below `root`, depth first, listing each directory
/// exactly once and keeping its file names, so that recognising data
/// directories and building their data sets needs no further listing.
/// A directory that cannot be listed contributes nothing. Symbolic links to
/// directories are followed, but a directory already reached by another path
/// (a link loop, or two links to one place) is not entered again, and the
/// kernel's trees /proc, /sys and /dev are never entered, by any path.
DirectorySearchResult SearchDirectories(const std::string& root);

/// One pattern's matches in a directory.
struct PatternMatch {
  std::size_t patternIndex = 0;        ///< index into the pattern list
  std::vector<std::string> fileNames;  ///< matching names, in listing order
};

/// The scan-file pattern list prepared for matching many names at once:
/// a name is compared in full only with the patterns whose literal ending it
/// carries, so 222 patterns cost a few lookups per file, not 222 matches.
class PatternMatcher {
 public:
  explicit PatternMatcher(std::vector<std::string> patterns);

  const std::vector<std::string>& Patterns() const { return patterns_; }

  /// For every pattern that matches at least one name, in pattern order, the
  /// names it matches in their given order.
  std::vector<PatternMatch> MatchAll(const std::vector<std::string>& names) const;

  /// The names matching one pattern, in their given order.
  std::vector<std::string> Match(std::size_t patternIndex,
                                 const std::vector<std::string>& names) const;

  /// Whether a directory holding these files is a data directory: some
  /// file's extension E (with the dot, any case) is itself a pattern, or the
  /// file starts with 0, A, B, C or D and that letter + "*" + E is a pattern.
  /// Other prefixes are not looked at, so a directory holding only
  /// RUN0001.RA1 does not count unless ".RA1" is a pattern.
  bool HoldsScanFiles(const std::vector<std::string>& names) const;

 private:
  std::vector<std::string> patterns_;
  std::unordered_set<std::string> upperPatterns_;
  std::unordered_map<std::string, std::vector<std::size_t>> byTail_;  // upper literal ending
  std::vector<std::size_t> tailLengths_;                              // distinct, ascending
  std::vector<std::size_t> untailed_;  // patterns ending in a wildcard
};

/// `HoldsScanFiles` for a directory on disk (lists it once). False when the
/// directory cannot be listed.
bool HoldsScanFiles(const std::string& directory, const std::vector<std::string>& patterns);

/// The tree text of a data directory: its path relative to the root,
/// starting with the separator that ends the root and without its own
/// trailing separator ("/data/" and "/data/a/b/" give "/a/b"); for the root
/// itself its last component with the separator before it ("/data").
std::string NodeText(const std::string& root, const std::string& directory);

}  // namespace corvane
