/*
 * Tests how temporary files left by crashed runs are recognised and removed. IsOwnTemporaryName
 * judges a name alone against the program's temporary patterns and pulls out the process id it
 * carries. RemoveStaleTemporaries applies that to a folder: it removes entries whose process is
 * gone at once and others only when old, 25 hours in these tests. The last test drives extraction,
 * sorting and decompression to show that each clears stale temporaries in the folders it writes
 * to. Ages are set by moving modification times back.
 */
#include "fileutils/leftovers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "core/fileutils/tarwriter.h"
#include "fileutils/compress.h"
#include "fileutils/sortdir.h"
#include "fileutils/tarhandler.h"

namespace corvane::fileutils {
namespace {

namespace fs = std::filesystem;
using corvane::testing::Deflate;
using corvane::testing::FilesBelow;
using corvane::testing::Gzip;
using corvane::testing::MakeTar;
using corvane::testing::ScanText;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

// Above any process id the kernel hands out (pid_max is at most 2^22).
const std::string kGone = "99999999";
// The test process and its parent stay alive for the whole run, so names with these ids belong to
// running processes.
const std::string kSelf = std::to_string(::getpid());
const std::string kParent = std::to_string(::getppid());

void SetAge(const fs::path& file, std::chrono::hours age) {
  // Moves the modification time back by age, which is what the cleanup judges staleness by.
  fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

std::vector<std::string> Names(const fs::path& folder) {
  // Relative paths below the folder in sorted order, as FilesBelow gives them.
  return FilesBelow(folder);
}

// One name, whether it counts as a temporary, and the process id expected from it; -1 marks a name
// that carries no process id.
struct NameCase {
  const char* name;
  bool own;
  long pid;
};
class TemporaryNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(TemporaryNames, OnlyTheExactPatternsAreOurs) {
  // pid is checked only for accepted names, so its value after a rejection does not matter here.
  long pid = 0;
  EXPECT_EQ(IsOwnTemporaryName(GetParam().name, pid), GetParam().own);
  if (GetParam().own) {
    EXPECT_EQ(pid, GetParam().pid);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemporaryNames,
    ::testing::Values(NameCase{"corvane.cfg.tmp4242", true, 4242},
                      NameCase{"Filetypes.cfg.tmp17", true, 17},
                      NameCase{".00001.RA1.4242.3141592653.tmp", true, 4242},
                      NameCase{".Report.4242.7.tmp", true, 4242},
                      NameCase{".00001.RA1.3141592653.tmp", true, -1},  // before process ids
                      NameCase{"corvane.cfg", false, 0}, NameCase{"corvane.cfg.tmp", false, 0},
                      NameCase{"corvane.cfg.tmp12x", false, 0},
                      NameCase{"corvane.cfg.tmpx12", false, 0},
                      NameCase{"corvane.cfg.bad", false, 0}, NameCase{"other.cfg.tmp12", false, 0},
                      NameCase{"xcorvane.cfg.tmp12", false, 0},
                      NameCase{"00001.RA1.4242.7.tmp", false, 0},  // not hidden
                      NameCase{".00001.RA1.tmp", false, 0}, NameCase{"..7.tmp", false, 0},
                      NameCase{".x.4242.7.tmp.bak", false, 0}, NameCase{".x.7a.tmp", false, 0},
                      NameCase{".tmp", false, 0}, NameCase{".7.tmp", false, 0}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // an underscore. The index prefix keeps each name unique.
      std::string text;
      for (const char* c = info.param.name; *c; ++c)
        text += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return "n" + std::to_string(info.index) + "_" + text;
    });

TEST(RemoveStaleTemporaries, RemovesOrphansAndOldOnesAndNothingElse) {
  TempFolder dir{"leftovers"};
  const fs::path d = dir.path();
  // Whose process is gone: removed however young.
  for (const std::string& name :
       {"corvane.cfg.tmp" + kGone, "Filetypes.cfg.tmp" + kGone, ".00001.RA1." + kGone + ".12.tmp"})
    WriteBytes(d / name, "half");
  // Of running processes: kept while young, removed after a day.
  WriteBytes(d / ("corvane.cfg.tmp" + kSelf), "writing");
  WriteBytes(d / (".00002.RA1." + kParent + ".5.tmp"), "writing");
  WriteBytes(d / (".00003.RA1." + kParent + ".6.tmp"), "stuck");
  // 25 hours puts this one past the age limit even though its process still runs.
  SetAge(d / (".00003.RA1." + kParent + ".6.tmp"), std::chrono::hours(25));
  // Without a process id: by age alone.
  WriteBytes(d / ".00004.RA1.77.tmp", "young");
  WriteBytes(d / ".00005.RA1.78.tmp", "old");
  SetAge(d / ".00005.RA1.78.tmp", std::chrono::hours(25));
  // Look-alikes, all old: never touched.
  const std::vector<std::string> others = {"corvane.cfg",
                                           "corvane.cfg.tmp",
                                           "corvane.cfg.tmpx" + kGone,
                                           "corvane.cfg.bad",
                                           "other.cfg.tmp" + kGone,
                                           "00001.RA1." + kGone + ".12.tmp",
                                           ".00001.RA1.tmp",
                                           ".x." + kGone + ".1.tmp.bak",
                                           "00001.RA1"};
  // Each look-alike is 48 hours old, so age alone would remove it if the name matched a pattern.
  for (const std::string& name : others) {
    WriteBytes(d / name, "user's");
    SetAge(d / name, std::chrono::hours(48));
  }
  // A folder and a link with our names are not ours either.
  fs::create_directory(d / (".dir." + kGone + ".1.tmp"));
  WriteBytes(d / (".dir." + kGone + ".1.tmp") / "inside", "x");
  fs::create_symlink(d / "00001.RA1", d / (".link." + kGone + ".1.tmp"));

  const std::vector<fs::path> removed = RemoveStaleTemporaries(d);
  // Five removed: the three kGone names, the old one of the parent, and the old one without an id.
  EXPECT_EQ(removed.size(), 5u);
  // What stays is every look-alike, the three young temporaries, the file inside the folder, and
  // the link.
  std::vector<std::string> expected = others;
  expected.push_back("corvane.cfg.tmp" + kSelf);
  expected.push_back(".00002.RA1." + kParent + ".5.tmp");
  expected.push_back(".00004.RA1.77.tmp");
  expected.push_back(".dir." + kGone + ".1.tmp/inside");
  expected.push_back(".link." + kGone + ".1.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(d), expected);
  // A folder that does not exist yields an empty list, not an error.
  EXPECT_TRUE(RemoveStaleTemporaries(d / "absent").empty());
}

TEST(RemoveStaleTemporaries, AConfigurationKeptAsALinkIsClearedWhereItLeads) {
  TempFolder home{"leftovers-home"};
  TempFolder shared{"leftovers-shared"};
  WriteBytes(shared.path() / "lab.cfg", "[Directory]\n");
  // The configuration in home is only a link, so its temporaries are looked for beside the target
  // and under the target's name.
  fs::create_symlink(shared.path() / "lab.cfg", home.path() / "corvane.cfg");
  WriteBytes(shared.path() / ("lab.cfg.tmp" + kGone), "half");
  WriteBytes(shared.path() / ("lab.cfg.tmp" + kSelf), "writing");
  WriteBytes(shared.path() / ("other.cfg.tmp" + kGone), "someone else's");
  // One removal, lab.cfg.tmp with the gone id. The live one and the temporary of another
  // configuration name stay.
  EXPECT_EQ(RemoveStaleTemporaries(home.path()).size(), 1u);
  EXPECT_EQ(Names(shared.path()),
            (std::vector<std::string>{"lab.cfg", "lab.cfg.tmp" + kSelf, "other.cfg.tmp" + kGone}));
}

// Each writer clears the leftovers of earlier crashed runs from the folders
// it writes into, and its own temporary names carry its process id.
TEST(RemoveStaleTemporaries, WritersClearTheFoldersTheyUse) {
  TempFolder dir{"leftovers-writers"};
  const fs::path d = dir.path();
  // One absorbance scan at 280, which both extraction and sorting place in Cell1/Absorbance/280,
  // where the stale file waits.
  const std::string scan = ScanText("R 1 20.0 40000 1234 1.23E10 280 1");
  const std::string stale = ".00009.RA1." + kGone + ".1.tmp";
  // This name has no number before .tmp, so it is not a temporary and must survive.
  const std::string lookAlike = ".00009.RA1.tmp";

  // Extraction.
  WriteBytes(d / "run1/Cell1/Absorbance/280" / stale, "half");
  WriteBytes(d / "run1/Cell1/Absorbance/280" / lookAlike, "user's");
  WriteBytes(d / "run1.tar.gz", Gzip(MakeTar({{"00001.RA1", scan}})));
  // The stale file sits in the folder the archive's scan is written to, so extraction must clear
  // it while leaving the look-alike.
  ASSERT_TRUE(ExtractBeckmanTarGz(d / "run1.tar.gz").ok);
  EXPECT_EQ(Names(d / "run1"), (std::vector<std::string>{"Cell1/Absorbance/280/.00009.RA1.tmp",
                                                         "Cell1/Absorbance/280/00001.RA1"}));
  // Sort.
  WriteBytes(d / "sort/00001.RA1", scan);
  WriteBytes(d / "sort/Cell1/Absorbance/280" / stale, "half");
  // Sorting copies into the same kind of folder and clears it too.
  ASSERT_TRUE(SortDirectory(d / "sort", {"*.RA1"}).ok);
  EXPECT_EQ(Names(d / "sort"),
            (std::vector<std::string>{"00001.RA1", "Cell1/Absorbance/280/00001.RA1"}));
  // Decompression, beside the compressed file.
  WriteBytes(d / "zip/Report.Zlib", Deflate("report", MAX_WBITS));
  // Decompression's own temporaries are hidden names built from the output name beside the
  // compressed file, so a stale one of that form is cleared there.
  WriteBytes(d / "zip" / (".Report." + kGone + ".3.tmp"), "half");
  ASSERT_TRUE(DecompressFile(d / "zip/Report.Zlib"));
  EXPECT_EQ(Names(d / "zip"), (std::vector<std::string>{"Report", "Report.Zlib"}));
}

}  // namespace
}  // namespace corvane::fileutils
