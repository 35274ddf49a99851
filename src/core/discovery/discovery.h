#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "discovery/dirsearch.h"
#include "scandata/expt.h"

namespace corvane {

/// One top-level node of the data browser's tree: a data directory and,
/// as children, its data sets in pattern order.
struct DataDirectoryNode {
  std::string directory;        ///< full path, ending in the separator
  std::string text;             ///< the node's caption (see NodeText)
  std::vector<int> dataSetIds;  ///< the children, by data set id
};

/// The data browser's discovery state: the pattern list, the root, the data
/// directories found so far, the owned data sets and the tree built from
/// them. Lives on the owner's (user-interface) thread; the file-system work
/// it consumes (`SearchDirectories`, `ListNewFiles`) may run anywhere.
class DiscoveryState {
 public:
  explicit DiscoveryState(std::vector<std::string> patterns);

  const std::vector<std::string>& Patterns() const { return matcher_.Patterns(); }
  const PatternMatcher& Matcher() const { return matcher_; }

  /// The root caption: the directory searched, ending in the separator;
  /// empty when none was ever chosen.
  const std::string& Root() const { return root_; }
  /// Sets the root caption without clearing anything (start-up, from the
  /// stored last root).
  void SetRoot(const std::string& root);
  /// A newly chosen root: clears the tree (as `ClearEntries`), forgets every
  /// data directory found so far and makes `root` the root caption.
  void SelectRoot(const std::string& root);
  /// "Clear entries": removes every node and destroys the data sets not in
  /// analysis. The data directories stay known, so they do not reappear.
  void ClearEntries();

  /// The report step of a directory search: adds every listed directory that
  /// is not yet known and holds scan files, in the search's order, builds
  /// its node and data sets (ids from `nextId`) and returns the new nodes.
  /// A search of another root than the current caption (one started before
  /// a new root was chosen) is ignored.
  std::vector<DataDirectoryNode> ApplySearch(const DirectorySearchResult& result,
                                             const IdSource& nextId);

  const std::vector<std::string>& DataDirectories() const { return dataDirectories_; }
  const std::vector<DataDirectoryNode>& Nodes() const { return nodes_; }
  const std::vector<std::unique_ptr<Expt>>& DataSets() const { return dataSets_; }

  /// The data set with this id, or null.
  Expt* FindDataSet(int id);
  const Expt* FindDataSet(int id) const;

 private:
  PatternMatcher matcher_;
  std::string root_;
  std::vector<std::string> dataDirectories_;
  std::unordered_set<std::string> knownDirectories_;
  std::vector<DataDirectoryNode> nodes_;
  std::vector<std::unique_ptr<Expt>> dataSets_;

  DataDirectoryNode BuildNode(const DirectoryListing& listing, const IdSource& nextId);
};

/// An open analysis as `AddNewFiles` needs to see it: an identity the caller
/// chooses, the data set it analyses and the file names it already holds
/// (its pending list, read or not).
struct OpenAnalysis {
  std::uint64_t analysisId = 0;
  int dataSetId = 0;
  const std::vector<std::string>* pendingNames = nullptr;
};

/// Names one analysis must add to its pending list.
struct PendingAddition {
  std::uint64_t analysisId = 0;
  std::vector<std::string> names;
};

/// What `AddNewFiles` did.
struct NewFilesApplied {
  /// Paths for which the data set gained a scan, in order.
  std::vector<std::string> appendedPaths;
  /// For each open analysis of the data set that must take new names, those
  /// names in order. When not empty, every open analysis of the data set
  /// processes its pending files now.
  std::vector<PendingAddition> additions;
  /// At least one path was reported (the browser shows the data set again).
  bool anyReported = false;
};

/// The report step of the new-file poll for one data set: appends each new
/// path's name and scan once, then works out, for every open analysis of this
/// data set (matched by id), the new names that are neither excluded nor
/// already among its pending names. Analyses of other data sets are ignored.
NewFilesApplied AddNewFiles(Expt& dataSet, const std::vector<std::string>& newPaths,
                            const std::vector<OpenAnalysis>& analyses);

}  // namespace corvane
