/*
 * Tests directory discovery and the handling of newly written scan files. A fixture builds a
 * DiscoveryState over the default patterns, lists its root with SearchDirectories and feeds that
 * result to ApplySearch with a counting id source, then reads back the nodes and data sets it
 * returns. The cases cover how nodes and data sets are built, rescans that report only directories
 * not yet found, results from a root that is no longer selected, and AddNewFiles appending scans
 * to a set and queuing them for each open analysis of that set.
 */
#include "discovery/discovery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "discovery/filetypes.h"
#include "discovery/newfiles.h"
#include "tempdir.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;

class Discovery : public ::testing::Test {
 protected:
  testing::TempDir t;
  // The default patterns decide the order of data sets within a node, so the expected orders below
  // follow the default list.
  DiscoveryState state{DefaultPatterns()};
  // Ids start at 101, one more on each call, so `set->id + 1000` below names a set that does not
  // exist.
  int lastId = 100;
  IdSource nextId = [this] { return ++lastId; };

  std::vector<std::string> Texts(const std::vector<DataDirectoryNode>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n.text);
    return out;
  }
  std::vector<std::string> Descriptions(const DataDirectoryNode& node) {
    std::vector<std::string> out;
    // The pointer is dereferenced unchecked, so every id a node lists must resolve to a data set.
    for (int id : node.dataSetIds) out.push_back(state.FindDataSet(id)->description);
    return out;
  }
  std::vector<DataDirectoryNode> Search() {
    // One search of the current root, applied at once, as a single polling tick would do it.
    return state.ApplySearch(SearchDirectories(state.Root()), nextId);
  }
};

TEST_F(Discovery, BuildsNodesAndDataSetsAsTheBrowserShowsThem) {
  t.Touch("data/00001.RA1");  // the root holds data itself
  t.Touch("data/notes.txt");
  for (const char* n : {"A0001.RA1", "00002.IP1", "00001.IP1"})
    t.Touch(std::string("data/mixed/") + n);
  for (int i = 1; i <= 5; ++i) t.Touch("data/run2/deep/0000" + std::to_string(i) + ".RI3");
  t.Touch("data/runonly/RUN0001.RA1");  // only the RUN prefix: not a data directory
  t.Touch("data/docs/readme.txt");
  state.SetRoot(t.dir("data"));

  std::vector<DataDirectoryNode> nodes = Search();
  // The root node is named after the root folder and the others by their path below it. `run2`
  // gets no node because only its subfolder `deep` holds scans, and `docs` holds no matching file.
  EXPECT_THAT(Texts(nodes), ElementsAre("/data", "/mixed", "/run2/deep"));
  // Full paths with a trailing separator, in the same order as the nodes.
  EXPECT_THAT(state.DataDirectories(),
              ElementsAre(t.dir("data"), t.dir("data/mixed"), t.dir("data/run2/deep")));
  EXPECT_THAT(Descriptions(nodes[0]), ElementsAre("Cell 1 absorbance"));
  // Pattern order: 0*.IP1 comes before 0*.RA1 and A*.RA1.
  EXPECT_THAT(Descriptions(nodes[1]), ElementsAre("Cell 1 interference", "Cell 1 absorbance"));
  const Expt* ip = state.FindDataSet(nodes[1].dataSetIds[0]);
  EXPECT_EQ(ip->pattern, "0*.IP1");
  EXPECT_EQ(ip->directory, t.dir("data/mixed"));
  // Names come out in ascending order, not in the order the files were created (00002 was touched
  // first).
  EXPECT_THAT(ip->fileNames, ElementsAre("00001.IP1", "00002.IP1"));
  // Scans are indexed in fileNames order, and each path is the directory, which already ends in a
  // separator, followed by the name.
  EXPECT_EQ(ip->scans[1].filePath, t.dir("data/mixed") + "00002.IP1");
  EXPECT_EQ(state.FindDataSet(nodes[1].dataSetIds[1])->pattern, "A*.RA1");

  // The five RI3 files give two sets, one per channel, each with its own id.
  ASSERT_EQ(nodes[2].dataSetIds.size(), 2u);
  const Expt* sample = state.FindDataSet(nodes[2].dataSetIds[0]);
  const Expt* reference = state.FindDataSet(nodes[2].dataSetIds[1]);
  EXPECT_EQ(sample->description, "Cell 3 intensity sample channel");
  EXPECT_EQ(reference->description, "Cell 3 intensity reference channel");
  EXPECT_EQ(sample->channel, 1);
  EXPECT_EQ(reference->channel, 2);
  EXPECT_EQ(sample->ScanCount(), 5);
  EXPECT_EQ(reference->ScanCount(), 5);
  EXPECT_NE(sample->id, reference->id);
  // One set for the root, two for `mixed` and two for `deep`.
  EXPECT_EQ(state.DataSets().size(), 5u);
}

TEST_F(Discovery, RescansReportOnlyNewDirectoriesAndSurviveClearing) {
  t.Touch("r/a/00001.RA1");
  state.SetRoot(t.dir("r"));
  ASSERT_EQ(Search().size(), 1u);
  // Directories already found are not reported again.
  EXPECT_TRUE(Search().empty());  // the next tick finds nothing new

  // FindDataSet gives a mutable pointer, and setting the flag here is what keeps this set through
  // ClearEntries.
  state.FindDataSet(state.Nodes()[0].dataSetIds[0])->inAnalysis = true;
  t.Touch("r/b/00001.RA2");
  // ClearEntries drops nodes and data sets but not the record of found directories, so `a` is not
  // reported by the next search.
  state.ClearEntries();
  EXPECT_TRUE(state.Nodes().empty());
  EXPECT_EQ(state.DataSets().size(), 1u);  // the one in analysis survives
  // A directory with no matching file is not recorded as found, so a later search still picks it
  // up once files arrive.
  t.MakeDir("r/c");                        // no data yet
  EXPECT_THAT(Texts(Search()), ElementsAre("/b"));
  t.Touch("r/c/00001.IP2");  // the instrument starts writing into it
  EXPECT_THAT(Texts(Search()), ElementsAre("/c"));

  // A new root forgets the directories found, so they appear again.
  state.SelectRoot(t.dir("r"));
  // Selecting a root empties the found directories but keeps the data set that is in analysis.
  EXPECT_TRUE(state.DataDirectories().empty());
  EXPECT_EQ(state.DataSets().size(), 1u);
  EXPECT_THAT(Texts(Search()), ElementsAre("/a", "/b", "/c"));
}

TEST_F(Discovery, SearchOfAnEarlierRootIsIgnored) {
  t.Touch("old/x/00001.RA1");
  t.Touch("new/y/00001.RA1");
  state.SetRoot(t.dir("old"));
  // Taken before the root changes, so its root no longer matches the selected one.
  DirectorySearchResult stale = SearchDirectories(t.dir("old"));
  state.SelectRoot(t.dir("new"));
  // A result for another root adds nothing. The next search of the new root then finds `y` as
  // usual.
  EXPECT_TRUE(state.ApplySearch(stale, nextId).empty());
  EXPECT_THAT(Texts(Search()), ElementsAre("/y"));
}

TEST_F(Discovery, NoRootSearchesNothing) {
  // An empty root gives no nodes.
  EXPECT_TRUE(state.ApplySearch(SearchDirectories(""), nextId).empty());
}

// The temp folder itself is the root and the only data directory. `set` is its first data set,
// with three scans.
class NewFiles : public Discovery {
 protected:
  Expt* set = nullptr;
  void SetUp() override {
    for (const char* n : {"00001.RA1", "00002.RA1", "00003.RA1"}) t.Touch(n);
    state.SetRoot(t.dir());
    Search();
    // at() throws if the search found nothing, so setup fails instead of reading past the end.
    set = state.FindDataSet(state.Nodes().at(0).dataSetIds.at(0));
  }
};

TEST_F(NewFiles, AreAppendedOnceAndQueuedForEachOpenAnalysisOfTheSet) {
  // Valid scan indexes are 0 to 2.
  set->SetExcluded(3, true);  // out of range: nothing happens
  const std::string d = t.dir();
  std::vector<std::string> heldByFirst = {"00001.RA1", "00002.RA1", "00003.RA1", "00004.RA1"};
  std::vector<std::string> heldBySecond = {"00001.RA1", "00002.RA1", "00003.RA1"};
  std::vector<std::string> heldByOther;
  // Each entry holds an analysis id, the id of the set it analyses, and the names that analysis
  // already holds. Analysis 9 belongs to another set and gets nothing.
  std::vector<OpenAnalysis> open = {
      {7, set->id, &heldByFirst}, {8, set->id, &heldBySecond}, {9, set->id + 1000, &heldByOther}};
  // The path reported twice is appended only once.
  NewFilesApplied applied =
      AddNewFiles(*set, {d + "00004.RA1", d + "00005.RA1", d + "00004.RA1"}, open);
  EXPECT_TRUE(applied.anyReported);
  EXPECT_THAT(applied.appendedPaths, ElementsAre(d + "00004.RA1", d + "00005.RA1"));
  EXPECT_THAT(set->fileNames,
              ElementsAre("00001.RA1", "00002.RA1", "00003.RA1", "00004.RA1", "00005.RA1"));
  EXPECT_EQ(set->ScanCount(), 5);
  ASSERT_EQ(applied.additions.size(), 2u);
  // Analysis 7 already holds 00004, so only 00005 is queued for it. Analysis 8 gets both.
  EXPECT_EQ(applied.additions[0].analysisId, 7u);
  EXPECT_THAT(applied.additions[0].names, ElementsAre("00005.RA1"));
  EXPECT_EQ(applied.additions[1].analysisId, 8u);
  EXPECT_THAT(applied.additions[1].names, ElementsAre("00004.RA1", "00005.RA1"));

  // The same report again (a second poll of the same set in one tick).
  heldBySecond.push_back("00004.RA1");
  heldBySecond.push_back("00005.RA1");
  heldByFirst.push_back("00005.RA1");
  NewFilesApplied again = AddNewFiles(*set, {d + "00004.RA1", d + "00005.RA1"}, open);
  EXPECT_TRUE(again.appendedPaths.empty());
  EXPECT_TRUE(again.additions.empty());
  EXPECT_EQ(set->ScanCount(), 5);
}

TEST_F(NewFiles, ExcludedScansAreNotQueued) {
  const std::string d = t.dir();
  // A scan the user excluded and whose file reappears is known but excluded.
  set->SetExcluded(1, true);
  std::vector<std::string> held = {"00001.RA1"};
  NewFilesApplied applied =
      AddNewFiles(*set, {d + "00002.RA1", d + "00009.RA1"}, {{1, set->id, &held}});
  EXPECT_THAT(applied.appendedPaths, ElementsAre(d + "00009.RA1"));
  ASSERT_EQ(applied.additions.size(), 1u);
  EXPECT_THAT(applied.additions[0].names, ElementsAre("00009.RA1"));
  // An empty report sets anyReported to false.
  EXPECT_FALSE(AddNewFiles(*set, {}, {}).anyReported);
}

TEST_F(NewFiles, ScanWrittenWhileAnotherWasDeletedReachesTheAnalysis) {
  // The file count still equals the number of known names (three), yet 00004 is new. The known
  // list still holds 00003.
  std::filesystem::remove(t.path() / "00003.RA1");
  t.Touch("00004.RA1");
  NewFilesPoll poll = ListNewFiles(set->directory, set->pattern, set->fileNames);
  std::vector<std::string> held = set->fileNames;
  NewFilesApplied applied = AddNewFiles(*set, poll.newPaths, {{1, set->id, &held}});
  EXPECT_THAT(applied.appendedPaths, ElementsAre(t.dir() + "00004.RA1"));
  ASSERT_EQ(applied.additions.size(), 1u);
  EXPECT_THAT(applied.additions[0].names, ElementsAre("00004.RA1"));
}

}  // namespace
}  // namespace corvane
