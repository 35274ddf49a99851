/*
 * Checks directory discovery. SearchDirectories walks a tree depth first in name order, recording
 * each reachable directory once with its sorted file names and counting the listings it made.
 * ListFileNames and HoldsScanFiles work on a single directory, and PatternMatcher matches names
 * against scan file patterns. NodeText labels a directory relative to a search root. Trees are
 * built in a TempDir, and the kernel tree test creates links to /proc, /sys and /dev.
 */
#include "discovery/dirsearch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include "common/casename.h"

#include "discovery/filetypes.h"
#include "tempdir.h"
#include "text/wildcard.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;

// Only the directory paths, in the order the search found them.
std::vector<std::string> Paths(const DirectorySearchResult& r) {
  std::vector<std::string> out;
  for (const auto& d : r.directories) out.push_back(d.path);
  return out;
}

TEST(DirectorySearch, ListsEveryDirectoryOnceDepthFirstWithItsFiles) {
  testing::TempDir t;
  t.Touch("00001.RA1");
  t.Touch("b/x/00001.IP4");
  t.Touch("b/x/00002.IP4");
  t.MakeDir("b/y");
  t.Touch("A/notes.txt");
  t.Touch("c/d/e/f/00001.RA2");
  // The root, given without a trailing separator, still comes back in the form t.dir() gives.
  DirectorySearchResult r = SearchDirectories(t.path().string());  // no trailing separator
  EXPECT_EQ(r.root, t.dir());
  // The walk is depth first with siblings in name order regardless of case, so "A" comes before
  // "b"; the empty b/y is still listed.
  EXPECT_THAT(Paths(r), ElementsAre(t.dir(), t.dir("A"), t.dir("b"), t.dir("b/x"), t.dir("b/y"),
                                    t.dir("c"), t.dir("c/d"), t.dir("c/d/e"), t.dir("c/d/e/f")));
  // One listing per directory.
  EXPECT_EQ(r.listings, 9);
  EXPECT_THAT(r.directories[0].fileNames, ElementsAre("00001.RA1"));
  EXPECT_THAT(r.directories[3].fileNames, ElementsAre("00001.IP4", "00002.IP4"));
  EXPECT_TRUE(r.directories[4].fileNames.empty());
}

TEST(DirectorySearch, MissingRootGivesNothing) {
  testing::TempDir t;
  DirectorySearchResult r = SearchDirectories(t.dir("absent"));
  EXPECT_TRUE(r.directories.empty());
}

TEST(DirectorySearch, UnreadableDirectoryContributesNothing) {
  // Root reads every folder whatever its mode bits, so there is nothing to
  // refuse it and the check would only test the kernel's exemption.
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: permissions are not enforced";
  testing::TempDir t;
  t.Touch("locked/inner/00001.RA1");
  t.Touch("open/00001.RA1");
  // With no permission at all, neither locked nor its inner directory appears, and the search goes
  // on with the rest.
  std::filesystem::permissions(t.path() / "locked", std::filesystem::perms::none);
  DirectorySearchResult r = SearchDirectories(t.dir());
  EXPECT_THAT(Paths(r), ElementsAre(t.dir(), t.dir("open")));
}

TEST(DirectorySearch, LinkLoopsEndAndLinkedPlacesAreVisitedOnce) {
  testing::TempDir t;
  t.Touch("a/00001.RA1");
  // up leads back to the root, b is a second way into a, dangling points nowhere, and z leads to a
  // tree outside the root.
  std::filesystem::create_directory_symlink(t.path(), t.path() / "a" / "up");  // loop to root
  std::filesystem::create_directory_symlink(t.path() / "a", t.path() / "b");   // second way in
  std::filesystem::create_directory_symlink(t.path() / "gone", t.path() / "dangling");
  t.Touch("elsewhere/00001.IP1");
  testing::TempDir outside;
  outside.Touch("00009.RA3");
  std::filesystem::create_directory_symlink(outside.path(), t.path() / "z");  // linked data
  DirectorySearchResult r = SearchDirectories(t.dir());
  // Places already visited are skipped when reached again (b, and the root through a/up), dangling
  // adds nothing, and the outside tree is listed under the link's path z.
  EXPECT_THAT(Paths(r), ElementsAre(t.dir(), t.dir("a"), t.dir("elsewhere"), t.dir("z")));
  EXPECT_THAT(r.directories[3].fileNames, ElementsAre("00009.RA3"));
}

TEST(DirectorySearch, KernelTreesAreNeverEnteredByAnyPath) {
  testing::TempDir t;
  t.Touch("run/00001.RA1");
  for (const char* tree : {"/proc", "/sys", "/dev"})
    std::filesystem::create_directory_symlink(tree, t.path() / (std::string("to_") + (tree + 1)));
  std::filesystem::create_directory_symlink("/proc/self", t.path() / "self");
  DirectorySearchResult r = SearchDirectories(t.dir());
  EXPECT_THAT(Paths(r), ElementsAre(t.dir(), t.dir("run")));
  // There are only two listings, so the linked kernel trees were not even listed.
  EXPECT_EQ(r.listings, 2);
  // Starting the search at one of these trees, with or without a trailing slash, gives nothing as
  // well.
  for (const char* root : {"/proc", "/sys/", "/dev"})
    EXPECT_TRUE(SearchDirectories(root).directories.empty()) << root;
}

TEST(DirectorySearch, FilesAreListedInNameOrderWithoutRegardToCase) {
  testing::TempDir t;
  for (const char* n : {"00010.RA1", "00002.ra1", "b.RA1", "A.RA1", "00001.RA1"}) t.Touch(n);
  t.MakeDir("00003.RA1");  // a directory is no scan file
  std::vector<std::string> names;
  ASSERT_TRUE(ListFileNames(t.dir(), names));
  // Zero-padded numbers sort in numeric order, "00002.ra1" sits among the upper-case names, and
  // the directory named like a scan file is left out.
  EXPECT_THAT(names, ElementsAre("00001.RA1", "00002.ra1", "00010.RA1", "A.RA1", "b.RA1"));
  // An absent directory gives false.
  EXPECT_FALSE(ListFileNames(t.dir("absent"), names));
}

struct HoldsCase {
  std::vector<std::string> files;
  bool extraBareExtension;  // ".RA1" added to the defaults
  bool holds;
};

class HoldsScanFilesRule : public ::testing::TestWithParam<HoldsCase> {};

TEST_P(HoldsScanFilesRule, ChecksBareExtensionAndFiveLetterPrefixesOnly) {
  std::vector<std::string> patterns = DefaultPatterns();
  if (GetParam().extraBareExtension) patterns.push_back(".RA1");
  EXPECT_EQ(PatternMatcher(patterns).HoldsScanFiles(GetParam().files), GetParam().holds);
}

// With the default patterns, names such as 00001.RA1, a0001.ra1 and D0001.FIS hold, while
// E0001.RA1 and 00001.RA9 do not. RUN0001.RA1 holds only once the bare ".RA1" pattern is added,
// and an empty list never holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoldsScanFilesRule,
    ::testing::Values(HoldsCase{{"00001.RA1"}, false, true},
                      HoldsCase{{"a0001.ra1"}, false, true},  // case does not matter
                      HoldsCase{{"D0001.FIS"}, false, true},
                      HoldsCase{{"RUN0001.RA1"}, false, false},  // RUN prefix is not looked at
                      HoldsCase{{"RUN0001.RA1"}, true, true},    // unless the bare extension is
                      HoldsCase{{"E0001.RA1"}, false, false},
                      HoldsCase{{"00001.RA9"}, false, false},
                      HoldsCase{{"notes.txt", "README", "RUN1.IP1", "C1.IP1"}, false, true},
                      HoldsCase{{}, false, false}),
    [](const auto& i) {
      // Every file name plus "bare" goes into the name, so cases with the same files stay apart.
      std::string files;
      for (const std::string& f : i.param.files) files += f + "_";
      return corvane::testing::CaseName(files + (i.param.extraBareExtension ? "bare" : ""));
    });

TEST(HoldsScanFiles, ListsTheDirectory) {
  testing::TempDir t;
  t.Touch("run/RUN0001.RA1");
  t.Touch("data/00001.RA1");
  // This directory holds only a name the default patterns pass over.
  EXPECT_FALSE(HoldsScanFiles(t.dir("run"), DefaultPatterns()));
  EXPECT_TRUE(HoldsScanFiles(t.dir("data"), DefaultPatterns()));
  EXPECT_FALSE(HoldsScanFiles(t.dir("absent"), DefaultPatterns()));
}

TEST(PatternMatcher, AgreesWithMatchingEveryPatternInTurn) {
  std::vector<std::string> patterns = DefaultPatterns();
  // The extra patterns add wildcards, an exact name, a single-character wildcard and one that
  // needs a trailing X.
  for (const char* extra : {"*", "*.RA?", "exact.txt", "?0001.IP4", "00001.RA1", "*X"}) {
    patterns.push_back(extra);
  }
  // The names include case variants, an empty name, a bare extension and a name with an extra
  // trailing letter.
  const std::vector<std::string> names = {
      "00001.RA1", "a0002.ra1", "RUN0003.RA1", "00001.IP4", "B9.IP4", "exact.TXT",
      "x",         "00001.RAS", "c1.fls",      ".RA1",      "",       "00001.RA1X"};
  PatternMatcher matcher(patterns);
  std::vector<PatternMatch> got = matcher.MatchAll(names);
  // The expected result applies WildcardMatch to each pattern in turn: patterns with no match are
  // left out, and names keep their input order.
  std::vector<PatternMatch> want;
  for (std::size_t p = 0; p < patterns.size(); ++p) {
    PatternMatch m{p, {}};
    for (const auto& n : names) {
      if (WildcardMatch(patterns[p], n)) m.fileNames.push_back(n);
    }
    if (!m.fileNames.empty()) want.push_back(m);
  }
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].patternIndex, want[i].patternIndex);
    EXPECT_EQ(got[i].fileNames, want[i].fileNames) << patterns[want[i].patternIndex];
    // Matching a single pattern by index must agree with the bulk result.
    EXPECT_EQ(matcher.Match(got[i].patternIndex, names), want[i].fileNames);
  }
}

struct NodeCase {
  const char* root;
  const char* dir;
  const char* text;
};

class NodeTexts : public ::testing::TestWithParam<NodeCase> {};

// NodeText strips the root and the trailing separator but keeps the leading one. The root itself
// is shown as its last component, and the file system root as "/". A root without its trailing
// separator gives the same result.
TEST_P(NodeTexts, AreRelativeToTheRootsSeparator) {
  EXPECT_EQ(NodeText(GetParam().root, GetParam().dir), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeTexts,
                         ::testing::Values(NodeCase{"/data/", "/data/run1/", "/run1"},
                                           NodeCase{"/data/", "/data/a/b/", "/a/b"},
                                           NodeCase{"/data", "/data/a/b/", "/a/b"},
                                           NodeCase{"/data/", "/data/", "/data"},
                                           NodeCase{"/x/XLIDATA/", "/x/XLIDATA/", "/XLIDATA"},
                                           NodeCase{"/", "/", "/"}, NodeCase{"/", "/run/", "/run"}),
                         [](const auto& i) {
                           // The "_noslash" suffix tells apart roots that differ only in a
                           // trailing slash.
                           const std::string root = i.param.root;
                           return corvane::testing::CaseName(i.param.dir) + "_from_" +
                                  corvane::testing::CaseName(root) +
                                  (root.back() == '/' ? "" : "_noslash");
                         });

}  // namespace
}  // namespace corvane
