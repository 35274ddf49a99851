/*
 * Tests the distribution file helpers. They cover formatting points inside a range, making a file
 * name that stays in its folder, saving and reading back into a TAnData entry, parsing two- or
 * three-column text, and refusing files that cannot be read. TempFolder gives each test an empty
 * folder under the system temporary directory, and Slurp returns a file's exact bytes so line
 * endings can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/distfile.h"
#include "config/atomicfile.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

fs::path TempFolder(const char* name) {
  const fs::path p = fs::temp_directory_path() / "corvane_distfile_test" / name;
  // Leftovers from an earlier run are deleted, so each test starts with an empty folder.
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string Slurp(const fs::path& p) {
  // Binary mode keeps the CR LF endings intact for the comparisons.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DistributionFile, LinesKeepTheRangeInclusiveAndWriteNoEmptyField) {
  // Only s values inside 1 to 10 are written, both ends included, so 0.5 and 10.001 are dropped.
  // Values lose their leading zero ("1 .25", "10 -.5"), and 0.0001 is written as 0.
  const std::vector<double> s{0.5, 1.0, 2.25, 10.0, 10.001};
  const std::vector<double> v{9.0, 0.25, 0.0001, -0.5, 3.0};
  EXPECT_EQ(DistributionLines(s, v, 1.0, 10.0),
            (std::vector<std::string>{"1 .25", "2.25 0", "10 -.5"}));
  EXPECT_TRUE(DistributionLines(s, v, 10.0, 1.0).empty());  // crossed range bars
  // The average line keeps its leading zeros, unlike the distribution lines.
  EXPECT_EQ(AverageFileLine(0.25, 1.5, 0.02), "0.25 1.5 0.02");
}

TEST(DistributionFile, NameStaysInsideTheChosenFolder) {
  EXPECT_EQ(DistributionFileName("Cell 2 absorbance"), "Cell 2 absorbance g_s.dat");
  // Slashes and the colon become underscores, and a bare ".." becomes "__", so the name cannot
  // leave the chosen folder.
  EXPECT_EQ(DistributionFileName("../up/C:x"), ".._up_C_x g_s.dat");
  EXPECT_EQ(DistributionFileName(".."), "__ g_s.dat");
}

TEST(DistributionFile, SaveThenReadGivesThePointsBack) {
  // The "new" subfolder does not exist yet; the save is still expected to succeed.
  const fs::path folder = TempFolder("roundtrip") / "new";
  const std::vector<double> s{1.234, 4.4, 6.6};
  const std::vector<double> v{0.25, 1.9, 0.012};
  fs::path written;
  std::string error;
  ASSERT_TRUE(SaveDistribution(folder, "Cell 2 absorbance", s, v, 1.0, 100.0, written, error))
      << error;
  EXPECT_EQ(written, folder / "Cell 2 absorbance g_s.dat");
  EXPECT_EQ(Slurp(written), "1.234 .25\r\n4.4 1.9\r\n6.6 .012\r\n");
  // The save goes through a temporary companion file, which must be gone afterwards.
  EXPECT_FALSE(fs::exists(TemporaryNameFor(written)));

  TAnData entry;
  ASSERT_TRUE(ReadDistributionFile(written, entry, error)) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(entry.g.x, s);
  EXPECT_EQ(entry.g.y, v);
  // A file without a third column reads back with zero standard deviations.
  EXPECT_EQ(entry.std.y, std::vector<double>(3, 0.0));
  EXPECT_EQ(entry.entryDescription, "Cell 2 absorbance g_s.dat");
  EXPECT_EQ(entry.directory, folder.string());
  EXPECT_TRUE(entry.fromFile && entry.changed);
  EXPECT_FALSE(entry.g.visible);
  // The plus band is the value plus its deviation: 1.9 + 0 = 1.9.
  EXPECT_EQ(entry.plus.y[1], 1.9);
  EXPECT_EQ(entry.signalToNoise.y[0], 100.0);  // sd 0
}

TEST(DistributionFile, ReaderTakesTwoOrThreeColumnsAndStopsAtABadLine) {
  // Trace: the first line gives s 1.5 with sd 0.02 and the blank line is skipped. The
  // tab-separated "2.5 0.4" has no sd, and the four-number line is taken with sd 0. The lone "4.5"
  // stops the reader, so the 5.5 line is never read.
  const DistributionFileData d = ParseDistributionText(
      "1.5 0.3 0.02\r\n\r\n  2.5\t0.4\n3.5 0.5 0.1 9\n4.5\n5.5 0.6\n", "f.dat");
  EXPECT_EQ(d.sStar, (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(d.sd, (std::vector<double>{0.02, 0.0, 0.0}));  // four numbers: no sd
  EXPECT_TRUE(d.hasErrors);
  EXPECT_TRUE(d.stopped);
  EXPECT_EQ(d.message, "Unable to read f.dat");
  // A non-numeric field also stops the reader.
  EXPECT_TRUE(ParseDistributionText("1 x\n", "g.dat").stopped);
}

TEST(DistributionFile, ReadsCapitalExtensionAndRefusesWhatItCannotRead) {
  const fs::path folder = TempFolder("read");
  const fs::path upper = folder / "MEAN.DAT";
  // Two good lines, then a bad one.
  std::ofstream(upper, std::ios::binary) << "1 2 0.5\r\n2 3\r\nbad\r\n";
  TAnData entry;
  std::string error;
  // Reading still succeeds because at least part of the curve was read; the error text reports the
  // bad line.
  ASSERT_TRUE(ReadDistributionFile(upper, entry, error));
  EXPECT_EQ(error, "Unable to read " + upper.string());  // the partial curve is kept
  EXPECT_EQ(entry.g.Size(), 2u);
  EXPECT_TRUE(entry.display.colourEachSegment);
  // The minus band is 2 − 0.5 = 1.5.
  EXPECT_EQ(entry.minus.y[0], 1.5);

  TAnData untouched;
  untouched.entryDescription = "kept";
  // A missing file and a file with another extension both fail, and the entry keeps its earlier
  // contents.
  EXPECT_FALSE(ReadDistributionFile(folder / "absent.dat", untouched, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ReadDistributionFile(folder / "other.csv", untouched, error));
  EXPECT_EQ(untouched.entryDescription, "kept");
}

}  // namespace
}  // namespace corvane
