/*
 * Checks how CreateDataSets turns a directory listing and a wildcard pattern into Expt data sets,
 * and how one Expt then tracks its scan files, exclusions and inclusion range. Sets come from a
 * listing or from a directory read through ListRegularFiles, with ids drawn from an IdSource:
 * either an in-process counter or a Configuration, so ids can be compared across instances. Later
 * tests change one Expt through AddNewFiles, SetExcluded, UseRange and IncludeAll, and check that
 * flags and range ends stay consistent as files arrive.
 */
#include "scandata/expt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace corvane {
namespace {

namespace fs = std::filesystem;

IdSource Counter() {
  // The shared int lets every copy of the returned lambda advance one count, so each Counter()
  // call starts a fresh sequence at 1.
  auto next = std::make_shared<int>(0);
  return [next] { return ++*next; };
}

// Five RI3 scans plus decoys: a different extension, a lowercase ra3 and a name starting with A.
// So 0*.RI3 matches exactly the first five, and 0*.RA? matches the two RA files.
const std::vector<std::string> kListing = {"00001.RI3", "00002.RI3", "00003.RI3", "00004.RI3",
                                           "00005.RI3", "00001.RA1", "00001.ra3", "A0001.RI3"};

// An RI pattern yields two sets over the same five files, channel 1 described as sample and
// channel 2 as reference, each with its own id. The directory gains a trailing slash, and each
// scan path is that directory plus the file name.
TEST(Expt, IntensityPatternMakesSampleAndReferenceChannels) {
  const std::vector<Expt> sets = CreateDataSets("/data/run1", "0*.RI3", kListing, Counter());
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].description, "Cell 3 intensity sample channel");
  EXPECT_EQ(sets[1].description, "Cell 3 intensity reference channel");
  EXPECT_EQ(sets[0].channel, 1);
  EXPECT_EQ(sets[1].channel, 2);
  EXPECT_NE(sets[0].id, sets[1].id);
  for (const Expt& e : sets) {
    EXPECT_EQ(e.directory, "/data/run1/");
    EXPECT_EQ(e.pattern, "0*.RI3");
    EXPECT_EQ(e.typeCode, "RI");
    ASSERT_EQ(e.ScanCount(), 5);
    ASSERT_EQ(e.fileNames.size(), 5u);
    EXPECT_EQ(e.fileNames[4], "00005.RI3");
    EXPECT_EQ(e.scans[4].filePath, "/data/run1/00005.RI3");
    EXPECT_FALSE(e.scans[4].excluded);
  }
}

// Each case pairs a pattern with its expected name: cell descriptions for several type codes,
// simulation names, and inputs with no recognised code (FLS, R00, X, empty) that give a short
// fallback string. The pattern is streamed on failure to tell the cases apart.
TEST(Expt, PatternNames) {
  struct Case {
    const char* pattern;
    const char* name;
  };
  for (const Case& c :
       {Case{"0*.RA1", "Cell 1 absorbance"}, Case{"0*.RAS", "Cell S absorbance"},
        Case{"0*.FLS", "S"}, Case{"0*.IP4", "Cell 4 interference"},
        Case{"RUN*.FI8", "Cell 8 fluorescence"}, Case{"RA0", "Absorbance simulation"},
        Case{"0*.RA0", "Cell 0 absorbance"}, Case{"0*.SA1", "Absorbance simulation"},
        Case{"0*.SI1", "Interference simulation"}, Case{"0*.FA2", "Fluorescence simulation"},
        Case{"0*.R00", "0"}, Case{"X", "X"}, Case{"", ""}}) {
    EXPECT_EQ(PatternName(c.pattern), c.name) << c.pattern;
  }
}

// Splitting depends on the type code: FIS splits like RI, while RA1 gives one set on channel 0. A
// lowercase fis gives one set, even though file matching itself ignores case.
TEST(Expt, OnlyRiAndFiPatternsSplitIntoChannels) {
  const std::vector<std::string> names = {"00001.FIS", "00001.RA1", "00001.FLS"};
  const auto fis = CreateDataSets("/d/", "0*.FIS", names, Counter());
  ASSERT_EQ(fis.size(), 2u);
  EXPECT_EQ(fis[0].description, "Cell S fluorescence sample channel");
  const auto ra = CreateDataSets("/d/", "0*.RA1", names, Counter());
  ASSERT_EQ(ra.size(), 1u);
  EXPECT_EQ(ra[0].channel, 0);
  EXPECT_EQ(ra[0].directory, "/d/");
  // The channel split looks at the pattern's own case.
  EXPECT_EQ(CreateDataSets("/d/", "0*.fis", names, Counter()).size(), 1u);
}

TEST(Expt, NoMatchingFileMakesNoDataSet) {
  int drawn = 0;
  // Capturing a local counter by reference lets the test see whether any id was drawn.
  const IdSource counting = [&drawn] { return ++drawn; };
  EXPECT_TRUE(CreateDataSets("/d/", "0*.IP1", kListing, counting).empty());
  EXPECT_EQ(drawn, 0);  // no id wasted
}

// Two Configurations on the same home folder each supply two ids; four distinct ids show that ids
// are not reused from one instance to the next. The folder is wiped first so earlier runs cannot
// affect the count.
TEST(Expt, IdsFromTheConfigurationDifferAcrossRuns) {
  const fs::path home = fs::temp_directory_path() / "corvane_scandata_expt_ids";
  fs::remove_all(home);
  fs::create_directories(home);
  std::set<int> ids;
  for (int run = 0; run < 2; ++run) {
    Configuration config(home);
    for (const Expt& e : CreateDataSets("/d/", "0*.RI3", kListing, config)) ids.insert(e.id);
  }
  EXPECT_EQ(ids.size(), 4u);
  fs::remove_all(home);
}

TEST(Expt, MatchingIgnoresCaseAndKeepsListingOrder) {
  // ? matches one character in either case, so RA1 and ra3 both match, and fileNames follows the
  // listing order rather than a sorted one.
  const auto sets = CreateDataSets("/d/", "0*.RA?", kListing, Counter());
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].fileNames, (std::vector<std::string>{"00001.RA1", "00001.ra3"}));
}

TEST(Expt, AddNewFilesAppendsOnlyWhatIsNew) {
  Expt e = CreateDataSets("/d/", "*.RA1", {"1.RA1", "2.RA1"}, Counter()).at(0);
  e.SetExcluded(1, true);
  // AddNewFiles takes full paths and skips the already known 2.RA1 and the repeated 3.RA1, so one
  // path is returned while fileNames stores only the bare name.
  const auto added = e.AddNewFiles({"/d/2.RA1", "/d/3.RA1", "/d/3.RA1"});
  EXPECT_EQ(added, (std::vector<std::string>{"/d/3.RA1"}));
  EXPECT_EQ(e.fileNames, (std::vector<std::string>{"1.RA1", "2.RA1", "3.RA1"}));
  ASSERT_EQ(e.ScanCount(), 3);
  EXPECT_TRUE(e.IsExcluded(1));  // existing flags survive
  EXPECT_FALSE(e.IsExcluded(2));
  EXPECT_TRUE(e.HasScan("/d/3.RA1"));
  EXPECT_FALSE(e.HasScan("/other/3.RA1"));
  EXPECT_TRUE(e.AddNewFiles({"/d/1.RA1"}).empty());
  EXPECT_EQ(e.ScanCount(), 3);
}

TEST(Expt, ExclusionsAndRange) {
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back(std::to_string(i) + ".RA1");
  Expt e = CreateDataSets("/d/", "*.RA1", names, Counter()).at(0);
  // UseRange takes 1-based file numbers: 3..7 leaves zero-based indices 2 to 6 included, which is
  // five files.
  e.UseRange(3, 7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(e.IsExcluded(i), i < 2 || i > 6) << i;
  EXPECT_EQ(e.IncludedCount(), 5);
  EXPECT_EQ(e.IncludedPaths().front(), "/d/3.RA1");
  EXPECT_EQ(e.IncludedPaths().back(), "/d/7.RA1");
  // A new range starts from all files included.
  e.SetExcluded(4, true);
  e.UseRange(1, 10);
  EXPECT_EQ(e.IncludedCount(), 10);
  // A reversed range is not swapped; it includes nothing.
  e.UseRange(8, 3);
  EXPECT_EQ(e.IncludedCount(), 0);
  e.IncludeAll();
  EXPECT_EQ(e.IncludedCount(), 10);
  // Indices outside 0..count-1 are rejected with false and read as not excluded.
  EXPECT_FALSE(e.SetExcluded(10, true));
  EXPECT_FALSE(e.SetExcluded(-1, true));
  EXPECT_FALSE(e.IsExcluded(10));
}

TEST(Expt, ARangeEndingEarlyKeepsEndingThereAsFilesArrive) {
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) names.push_back(std::to_string(i) + ".RA1");
  Expt e = CreateDataSets("/d/", "*.RA1", names, Counter()).at(0);
  // The range ends below the file count, so it stays closed: file 11 arrives excluded and
  // RangeLast stays 8.
  e.UseRange(2, 8);
  e.AddNewFiles({"/d/11.RA1"});
  EXPECT_TRUE(e.IsExcluded(10));
  EXPECT_EQ(e.RangeFirst(), 2);
  EXPECT_EQ(e.RangeLast(), 8);
  // A range reaching the last file stays open at the end.
  e.UseRange(3, 11);
  e.AddNewFiles({"/d/12.RA1"});
  EXPECT_FALSE(e.IsExcluded(11));
  EXPECT_EQ(e.RangeLast(), 12);
  // IncludeAll resets the range to the first and last file numbers, here 1 and 12.
  e.IncludeAll();
  EXPECT_EQ(e.RangeFirst(), 1);
  EXPECT_EQ(e.RangeLast(), 12);
}

// A subdirectory named like a scan must not be listed, and the listing order is not fixed, hence
// the set. The directory overload of CreateDataSets then matches the two RA1 files and ends the
// directory with the platform separator. A missing directory lists nothing rather than failing.
TEST(Expt, ListsRegularFilesOfADirectory) {
  const fs::path dir = fs::temp_directory_path() / "corvane_scandata_expt_listing";
  fs::remove_all(dir);
  fs::create_directories(dir / "00009.RA1");  // a directory, never a scan
  for (const char* n : {"00001.RA1", "00002.RA1", "notes.txt"}) std::ofstream(dir / n) << "x";
  std::set<std::string> listed;
  for (const std::string& n : ListRegularFiles(dir)) listed.insert(n);
  EXPECT_EQ(listed, (std::set<std::string>{"00001.RA1", "00002.RA1", "notes.txt"}));
  const auto sets = CreateDataSets(dir, "0*.RA1", Counter());
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].ScanCount(), 2);
  EXPECT_EQ(sets[0].directory.back(), static_cast<char>(fs::path::preferred_separator));
  EXPECT_TRUE(ListRegularFiles(dir / "absent").empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace corvane
