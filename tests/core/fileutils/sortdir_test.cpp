/*
 * Tests how scan files are sorted into subfolders. SortWavelength reads a scan header's wavelength
 * and rounds it to tens. SortTarget combines the file extension and the header into a relative
 * target folder, and flags headers whose characters would form a path. SortDirectory copies every
 * file matching the patterns into its target below the folder; it never overwrites and never
 * writes through a link that leads outside. LoadSortPatterns reads those patterns from a file, one
 * per line, and ScanText builds scan text around a header line.
 */
#include "fileutils/sortdir.h"

#include <gtest/gtest.h>

#include "core/fileutils/tarwriter.h"

namespace corvane::fileutils {
namespace {

namespace fs = std::filesystem;

using corvane::testing::FilesBelow;
using corvane::testing::ReadBytes;
using corvane::testing::ScanText;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

// folder is the expected wavelength folder text.
struct WavelengthCase {
  const char* header;
  const char* folder;  // nullptr: no wavelength
};
class SortWavelengthRounding : public ::testing::TestWithParam<WavelengthCase> {};
TEST_P(SortWavelengthRounding, RoundsToTens) {
  auto w = SortWavelength(GetParam().header);
  if (GetParam().folder == nullptr) {
    EXPECT_FALSE(w.has_value()) << *w;
  } else {
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(*w, GetParam().folder);
  }
}
// The seventh field holds the wavelength: 285 rounds up to 290, 284.6 down to 280 and 231 to 230.
// Zero-padded fields and extra spaces are read through. Text, nan or a header too short to have
// that field give none.
INSTANTIATE_TEST_SUITE_P(
    Headers, SortWavelengthRounding,
    ::testing::Values(WavelengthCase{"R 1 20.0 40000 1234 1.23E10 280 1", "280"},
                      WavelengthCase{"R 1 20.0 40000 1234 1.23E10 285 1", "290"},
                      WavelengthCase{"R 1 20.0 40000 1234 1.23E10 231 1", "230"},
                      WavelengthCase{"R 1 20.0 40000 1234 1.23E10 284.6 1", "280"},
                      // Zero-padded fields, double spaces and a trailing space.
                      WavelengthCase{"R 1 03.9  9000 0005858 3.6450E09 281 5 ", "280"},
                      WavelengthCase{"R 1 20.0 40000 1234 1.23E10 abc 1", nullptr},
                      WavelengthCase{"R 1 20.0 40000 1234 1.23E10 nan 1", nullptr},
                      WavelengthCase{"R 1 20.0 40000 1234", nullptr}));

struct TargetCase {
  const char* fileName;
  const char* header;  // nullptr: the file has no second line
  const char* target;  // generic path; "" the folder itself
  // unsafe: the header would have opened a path, and the target falls back to the folder itself.
  bool unsafe;
};
class SortTargets : public ::testing::TestWithParam<TargetCase> {};
TEST_P(SortTargets, FollowExtensionAndHeader) {
  const TargetCase& c = GetParam();
  // A single line makes a file with no header line.
  std::string text = c.header ? ScanText(c.header) : std::string("only one line\r\n");
  ScanTarget t = SortTarget(c.fileName, text);
  EXPECT_EQ(t.unsafe, c.unsafe);
  EXPECT_EQ(t.subdirectory.generic_string(), c.target);
}
// The extension picks the optics folder whatever its case, and the cell number gives CellN.
// Absorbance and Intensity add a rounded wavelength folder, while Interference and Fluorescence
// add none. An unreadable wavelength keeps just the cell folder. An unknown extension, a missing
// header line or an unsafe cell leave the file where it is.
INSTANTIATE_TEST_SUITE_P(
    Files, SortTargets,
    ::testing::Values(
        TargetCase{"00001.RA1", "R 1 20.0 40000 1234 1.23E10 280 1", "Cell1/Absorbance/280", false},
        TargetCase{"00001.ra1", "R 1 20.0 40000 1234 1.23E10 285 1", "Cell1/Absorbance/290", false},
        TargetCase{"00007.RI2", "I 2 20.0 40000 1234 1.23E10 260 1", "Cell2/Intensity/260", false},
        TargetCase{"00001.RA1", "R 1 20.0 40000 1234 1.23E10 xyz 1", "Cell1", false},
        TargetCase{"00003.IP2", "P 2 20.0 50000 0000190 1.9906E09 675 50", "Cell2/Interference",
                   false},
        TargetCase{"00004.FI3", "F 3 20.0 40000 1234 1.23E10 488 1", "Cell3/Fluorescence", false},
        TargetCase{"00005.R00", "R 1 20.0 40000 1234 1.23E10 280 1", "", false},
        TargetCase{"notes.txt", "R 1 20.0 40000 1234 1.23E10 280 1", "", false},
        TargetCase{"00001.RA1", nullptr, "", false},
        // A header whose cell character is a separator must not open a path.
        TargetCase{"00001.RA1", "R /1 20.0 40000 1234 1.23E10 280 1", "", true},
        TargetCase{"00001.RA1", "R \\1 20.0 40000 1234 1.23E10 280 1", "", true}));

// Four files: absorbance scans at 280 and 285, an interference scan in cell 2, and a text file
// that no rule can place.
class SortDirectoryTest : public ::testing::Test {
 protected:
  TempFolder dir{"sort"};
  const std::string ra280 = ScanText("R 1 20.0 40000 1234 1.23E10 280 1");
  const std::string ra285 = ScanText("R 1 20.0 40000 1300 1.33E10 285 1");
  const std::string ip2 = ScanText("P 2 20.0 50000 0000190 1.9906E09 675 50");
  void SetUp() override {
    WriteBytes(dir.path() / "00001.RA1", ra280);
    WriteBytes(dir.path() / "00002.RA1", ra285);
    WriteBytes(dir.path() / "00003.IP2", ip2);
    WriteBytes(dir.path() / "notes.txt", "not a scan\r\n");
  }
};

TEST_F(SortDirectoryTest, CopiesEachScanOnceAndNeverOverwrites) {
  // Two patterns match the absorbance scans: each is copied once.
  std::vector<std::string> patterns = {"0*.IP2", "0*.RA1", "*.ra1", "*.txt"};
  SortResult first = SortDirectory(dir.path(), patterns);
  ASSERT_TRUE(first.ok) << first.detail;
  // Three copies: notes.txt matches *.txt, but its target is the folder itself, so nothing is
  // copied for it.
  EXPECT_EQ(first.copied.size(), 3u);
  EXPECT_EQ(first.alreadyPresent, 0);
  // directoryText is the sorted folder with a trailing delimiter.
  EXPECT_EQ(first.directoryText, WithTrailingDelimiter(dir.path()));
  EXPECT_EQ(FilesBelow(dir.path()),
            (std::vector<std::string>{
                "00001.RA1", "00002.RA1", "00003.IP2", "Cell1/Absorbance/280/00001.RA1",
                "Cell1/Absorbance/290/00002.RA1", "Cell2/Interference/00003.IP2", "notes.txt"}));
  EXPECT_EQ(ReadBytes(dir.path() / "Cell1/Absorbance/280/00001.RA1"), ra280);

  // A copy changed by the user survives a second sort, which copies nothing.
  WriteBytes(dir.path() / "Cell2/Interference/00003.IP2", "edited");
  SortResult second = SortDirectory(dir.path(), patterns);
  ASSERT_TRUE(second.ok);
  EXPECT_TRUE(second.copied.empty());
  // All three copies already exist and are counted as present, whatever their content.
  EXPECT_EQ(second.alreadyPresent, 3);
  EXPECT_EQ(ReadBytes(dir.path() / "Cell2/Interference/00003.IP2"), "edited");
  // The source scans are never moved or altered.
  EXPECT_EQ(ReadBytes(dir.path() / "00001.RA1"), ra280);
}

TEST_F(SortDirectoryTest, FolderThatCannotBeCreatedStopsTheSortKeepingEarlierCopies) {
  // A plain file where the cell folder should go.
  WriteBytes(dir.path() / "Cell1", "in the way");
  // Patterns run in order, so the IP2 scan is copied before the RA1 scans meet the blocking file.
  SortResult r = SortDirectory(dir.path(), {"0*.IP2", "0*.RA1"});
  EXPECT_FALSE(r.ok);
  // errorText names the relative folder with the platform's native separators, hence
  // make_preferred.
  EXPECT_EQ(r.errorText,
            "Failed to create path: " +
                std::filesystem::path("Cell1/Absorbance/280").make_preferred().string());
  EXPECT_EQ(r.failureText, "Failed to sort directory " + WithTrailingDelimiter(dir.path()));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "Cell2/Interference/00003.IP2"));
  // The sort stops at the first failure: the 290 folder for the second RA1 scan is never made.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Cell1/Absorbance/290"));
}

TEST_F(SortDirectoryTest, NeverWritesThroughALinkThatLeadsOutOfTheFolder) {
  TempFolder outside{"sort-outside"};
  // Links that stay inside the folder are followed; one that leads out stops
  // the sort before anything is made there.
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "Cell2");
  // Cell2 leads to a folder inside; Cell1 leads out.
  fs::create_directory_symlink(outside.path(), dir.path() / "Cell1");
  SortResult r = SortDirectory(dir.path(), {"0*.IP2", "0*.RA1"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.errorText,
            "Failed to create path: " + fs::path("Cell1/Absorbance/280").make_preferred().string());
  // detail gives the symbolic link as the reason.
  EXPECT_NE(r.detail.find("symbolic link"), std::string::npos) << r.detail;
  // The IP2 copy went through the inside link into elsewhere.
  EXPECT_TRUE(fs::exists(dir.path() / "elsewhere/Interference/00003.IP2"));
  EXPECT_TRUE(fs::is_empty(outside.path()));

  // A copy's own name as a link out, even one whose target does not exist
  // yet, is left alone rather than written through.
  fs::remove(dir.path() / "Cell1");
  fs::create_directories(dir.path() / "Cell1/Absorbance/280");
  // The link's target does not exist, so writing through it would create new.RA1 outside.
  fs::create_symlink(outside.path() / "new.RA1", dir.path() / "Cell1/Absorbance/280/00001.RA1");
  r = SortDirectory(dir.path(), {"0*.RA1"});
  EXPECT_TRUE(r.ok) << r.detail;
  // The link counts as a copy already present, so nothing is written.
  EXPECT_EQ(r.alreadyPresent, 1);
  EXPECT_TRUE(fs::is_empty(outside.path()));
}

TEST(SortDirectoryErrors, MissingFolderFails) {
  TempFolder dir{"sort-missing"};
  SortResult r = SortDirectory(dir.path() / "absent", {"*.RA1"});
  EXPECT_FALSE(r.ok);
  // A missing folder shows only in failureText; errorText, which names a folder that could not be
  // made, stays empty.
  EXPECT_TRUE(r.errorText.empty());
  // rfind from position 0 tests for the prefix.
  EXPECT_EQ(r.failureText.rfind("Failed to sort directory ", 0), 0u);
}

TEST(LoadSortPatterns, ReadsLinesAndReportsAMissingFile) {
  TempFolder dir{"patterns"};
  // Mixed CRLF and LF endings, an empty line, a line of spaces, and a last line with no newline.
  WriteBytes(dir.path() / "Filetypes.cfg", "0*.RA1\r\n\r\nRUN*.IP2\n  \n*.FI3");
  SortPatterns p = LoadSortPatterns(dir.path() / "Filetypes.cfg");
  EXPECT_TRUE(p.message.empty());
  // Blank and whitespace-only lines are dropped, and line endings are stripped.
  EXPECT_EQ(p.patterns, (std::vector<std::string>{"0*.RA1", "RUN*.IP2", "*.FI3"}));

  SortPatterns missing = LoadSortPatterns(dir.path() / "nothing.cfg");
  EXPECT_TRUE(missing.patterns.empty());
  // A missing file yields no patterns and a message naming the path.
  EXPECT_EQ(missing.message, (dir.path() / "nothing.cfg").string() + " isn't a valid path");
}

}  // namespace
}  // namespace corvane::fileutils
