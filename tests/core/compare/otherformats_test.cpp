/*
 * Tests the readers for distributions written by other programs. These are a quoted CSV, a
 * whitespace-separated ".txt" whose points follow a grid header, and ".dat" lines of s*, value and
 * optional deviation. The parse functions fill an OtherFormatData of s*, value and sd.
 * ReadComparisonFile picks a reader by extension, ignoring case, and copies the result into a
 * TAnData. A failing read must leave its target as it was, which the tests check by filling the
 * target first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "compare/otherformats.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

// A line of the ".txt" format: 20 fields, s* in the 3rd, the value in the 7th.
std::string TxtLine(const std::string& s, const std::string& value, int fields = 20) {
  // Fields are numbered 1 … fields and joined by two spaces. The count parameter builds lines with
  // one field too few or too many.
  std::string line;
  for (int i = 1; i <= fields; ++i) {
    const std::string f = i == 3 ? s : i == 7 ? value : std::to_string(i);
    line += (i > 1 ? "  " : "") + f;
  }
  return line;
}

TEST(CompareCsv, QuotedFieldsWithEitherLineEnd) {
  for (const std::string eol : {"\n", "\r\n"}) {
    OtherFormatData d;
    // The header line is skipped, a third field is ignored, and the trailing empty line adds no
    // point. CSV carries no deviation, so sd is 0 for each point.
    ASSERT_TRUE(ParseCsvDistribution(
        "\"s\",\"g(s)\"" + eol + "\"1.5\",\"0.25\"" + eol + "\"2\",\"-1e-3\",\"x\"" + eol + eol,
        d));
    EXPECT_EQ(d.sStar, (std::vector<double>{1.5, 2}));
    EXPECT_EQ(d.value, (std::vector<double>{0.25, -0.001}));
    EXPECT_EQ(d.sd, (std::vector<double>{0, 0}));
  }
}

TEST(CompareCsv, AnUnreadableValueFailsTheWholeRead) {
  OtherFormatData d;
  d.sStar = {7};
  // Each text fails on one row: a value that is no number, an s* that is no number, unquoted
  // fields, a single field, or a comma inside the quoted value.
  for (const char* text : {"h\n\"1\",\"0.2\"\n\"2\",\"n/a\"\n", "h\n\"1\",\"0.2\"\n\"?\",\"0.3\"\n",
                           "h\n1,0.2\n", "h\n\"1\"\n", "h\n\"1\",\"0,5\"\n"}) {
    EXPECT_FALSE(ParseCsvDistribution(text, d)) << text;
    EXPECT_EQ(d.sStar, std::vector<double>{7}) << "nothing half-read";
  }
}

TEST(CompareTxt, PointsAfterTheGridHeaderFromFieldsThreeAndSeven) {
  // The line before the "iGrid" header is ignored. The 19- and 21-field lines are skipped, so only
  // the two 20-field lines after the header give points, one of them ending in CRLF.
  const std::string text = "title\n" + TxtLine("9", "9") + "\n  iGrid  s  c(s)\n" +
                           TxtLine("1.25", "0.5") + "\r\n" + TxtLine("3", "9", 19) + "\n" +
                           TxtLine("3", "9", 21) + "\n" + TxtLine("2.5", "0.75") + "\n";
  OtherFormatData d;
  ASSERT_TRUE(ParseTxtDistribution(text, d));
  EXPECT_EQ(d.sStar, (std::vector<double>{1.25, 2.5}));
  EXPECT_EQ(d.value, (std::vector<double>{0.5, 0.75}));
  // The ".txt" reader's deviation equals the value at each point.
  EXPECT_EQ(d.sd, d.value);
  // After the header, a value that is no number fails the whole read.
  EXPECT_FALSE(ParseTxtDistribution("iGrid\n" + TxtLine("1", "x") + "\n", d));
  ASSERT_TRUE(ParseTxtDistribution(TxtLine("1", "2") + "\n", d));  // no grid header: nothing
  EXPECT_TRUE(d.sStar.empty());
}

TEST(CompareFiles, ReadByExtensionWithoutRegardToCase) {
  const TempFolder dir("compare-formats");
  // The upper-case ".CSV" must still choose the CSV reader.
  WriteBytes(dir.path() / "a.CSV", "\"s\",\"v\"\r\n\"1\",\"2\"\r\n\"3\",\"4\"\r\n");
  WriteBytes(dir.path() / "b.txt", "iGrid\n" + TxtLine("5", "6") + "\n");
  // The ".dat" lines are a full triple, a pair without a deviation, a single field and then a pair
  // that comes after it.
  WriteBytes(dir.path() / "c.dat", "1 2 0.5\r\n3 4\r\n5\r\n7 8\r\n");

  TAnData e;
  e.colour = 0xFF0000;
  std::string error;
  ASSERT_TRUE(ReadComparisonFile(dir.path() / "a.CSV", e, error)) << error;
  EXPECT_EQ(e.g.x, (std::vector<double>{1, 3}));
  EXPECT_EQ(e.g.y, (std::vector<double>{2, 4}));
  EXPECT_EQ(e.entryDescription, "a.CSV");
  // The directory is the file's folder and the description its name.
  EXPECT_EQ(e.directory, dir.path().string());
  EXPECT_TRUE(e.fromFile && e.changed);
  // The display takes the entry's existing colour, and the raw g series is not visible.
  EXPECT_EQ(e.display.colour, 0xFF0000u);
  EXPECT_FALSE(e.g.visible);

  TAnData t;
  ASSERT_TRUE(ReadComparisonFile(dir.path() / "b.txt", t, error));
  EXPECT_EQ(t.g.x, std::vector<double>{5});
  EXPECT_EQ(t.entryDescription, "b.txt");

  // A bad ".dat" line ends reading; the points before it stay.
  TAnData d;
  // The read still succeeds, but error is set for the single-field line, and "7 8" after it is
  // never read.
  ASSERT_TRUE(ReadComparisonFile(dir.path() / "c.dat", d, error));
  EXPECT_EQ(error, "Unable to read " + (dir.path() / "c.dat").string());
  EXPECT_EQ(d.g.x, (std::vector<double>{1, 3}));
}

TEST(CompareFiles, FailuresLeaveTheEntryAsItWas) {
  const TempFolder dir("compare-formats-bad");
  WriteBytes(dir.path() / "bad.csv", "h\n\"1\",\"2\"\n\"2\",\"oops\"\n");
  WriteBytes(dir.path() / "bad.txt",
             "iGrid\n" + TxtLine("1", "2") + "\n" + TxtLine("x", "2") + "\n");
  WriteBytes(dir.path() / "other.xyz", "1 2\n");
  // An unknown extension and a missing file fail with the same message as contents that cannot be
  // parsed.
  for (const char* name : {"bad.csv", "bad.txt", "other.xyz", "missing.dat", "missing.csv"}) {
    TAnData e;
    e.entryDescription = "before";
    e.g.Add(9, 9);
    std::string error;
    EXPECT_FALSE(ReadComparisonFile(dir.path() / name, e, error)) << name;
    EXPECT_EQ(error, "Unable to read data from " + (dir.path() / name).string());
    EXPECT_EQ(e.entryDescription, "before");
    EXPECT_EQ(e.g.Size(), 1u);
  }
}

}  // namespace
}  // namespace corvane
