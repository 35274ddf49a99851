/*
 * Holds the data browser's state on the owner's thread and applies the results of directory
 * searches made elsewhere. ApplySearch accepts a search only for the current root. It turns each
 * new listing that holds scan files into a node, whose data sets BuildNode makes from in-memory
 * pattern matches, and records the directory so later searches skip it. SelectRoot forgets the
 * known directories; ClearEntries keeps them. AddNewFiles extends one data set with new paths and
 * works out the names each of its open analyses must queue.
 */
#include "discovery/discovery.h"

#include <algorithm>
#include <filesystem>

namespace corvane {

DiscoveryState::DiscoveryState(std::vector<std::string> patterns) : matcher_(std::move(patterns)) {}

void DiscoveryState::SetRoot(const std::string& root) {
  root_ = root.empty() ? std::string() : WithTrailingSeparator(root);
}

void DiscoveryState::SelectRoot(const std::string& root) {
  ClearEntries();
  dataDirectories_.clear();
  knownDirectories_.clear();
  SetRoot(root);
}

void DiscoveryState::ClearEntries() {
  nodes_.clear();
  // Data sets marked inAnalysis are kept; the rest are destroyed along with their unique_ptr.
  std::erase_if(dataSets_, [](const std::unique_ptr<Expt>& e) { return !e->inAnalysis; });
}

std::vector<DataDirectoryNode> DiscoveryState::ApplySearch(const DirectorySearchResult& result,
                                                           const IdSource& nextId) {
  std::vector<DataDirectoryNode> added;
  // For example, a search of "/old/" that finishes after SelectRoot("/new") has result.root
  // "/old/", which differs from "/new/", so nothing is added.
  if (root_.empty() || result.root != root_) return added;
  for (const DirectoryListing& listing : result.directories) {
    if (knownDirectories_.count(listing.path)) continue;
    if (!matcher_.HoldsScanFiles(listing.fileNames)) continue;
    knownDirectories_.insert(listing.path);
    dataDirectories_.push_back(listing.path);
    nodes_.push_back(BuildNode(listing, nextId));
    // The caller receives copies of the new nodes; nodes_ keeps its own.
    added.push_back(nodes_.back());
  }
  return added;
}

DataDirectoryNode DiscoveryState::BuildNode(const DirectoryListing& listing,
                                            const IdSource& nextId) {
  DataDirectoryNode node{listing.path, NodeText(root_, listing.path), {}};
  // The listing was made once by the search; every pattern is matched
  // against it in memory, and each data set sees only its own matches.
  for (const PatternMatch& match : matcher_.MatchAll(listing.fileNames)) {
    const std::string& pattern = matcher_.Patterns()[match.patternIndex];
    for (Expt& e : CreateDataSets(listing.path, pattern, match.fileNames, nextId)) {
      node.dataSetIds.push_back(e.id);
      // Each data set sits behind its own unique_ptr, so pointers from FindDataSet stay valid when
      // dataSets_ grows.
      dataSets_.push_back(std::make_unique<Expt>(std::move(e)));
    }
  }
  return node;
}

Expt* DiscoveryState::FindDataSet(int id) {
  for (auto& e : dataSets_) {
    if (e->id == id) return e.get();
  }
  return nullptr;
}

const Expt* DiscoveryState::FindDataSet(int id) const {
  // Shares the lookup with the non-const overload; the cast only removes const from this object to
  // make the call.
  return const_cast<DiscoveryState*>(this)->FindDataSet(id);
}

NewFilesApplied AddNewFiles(Expt& dataSet, const std::vector<std::string>& newPaths,
                            const std::vector<OpenAnalysis>& analyses) {
  NewFilesApplied applied;
  // This is set whenever any path was reported, even if none of them became a new scan.
  applied.anyReported = !newPaths.empty();
  applied.appendedPaths = dataSet.AddNewFiles(newPaths);
  for (const OpenAnalysis& analysis : analyses) {
    if (analysis.dataSetId != dataSet.id) continue;
    PendingAddition addition{analysis.analysisId, {}};
    for (const std::string& path : newPaths) {
      int index = dataSet.IndexOfScan(path);
      // Paths that did not become a scan of the data set, and excluded scans, are left out.
      if (index < 0 || dataSet.IsExcluded(index)) continue;
      std::string name = std::filesystem::path(path).filename().string();
      // A null pendingNames counts as holding no names.
      bool held = analysis.pendingNames &&
                  std::find(analysis.pendingNames->begin(), analysis.pendingNames->end(), name) !=
                      analysis.pendingNames->end();
      // This check keeps a name reported twice in newPaths from being queued twice for the same
      // analysis.
      bool queued =
          std::find(addition.names.begin(), addition.names.end(), name) != addition.names.end();
      if (!held && !queued) addition.names.push_back(std::move(name));
    }
    if (!addition.names.empty()) applied.additions.push_back(std::move(addition));
  }
  return applied;
}

}  // namespace corvane
