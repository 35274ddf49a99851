/*
 * Tests the mean curve across the shown comparison entries and the average file it is saved to.
 * Entries are refreshed through the fixture first, because the mean reads their display and
 * signal-to-noise curves. The curve's grid is the first shown entry's s* values, and each other
 * shown entry is read at its nearest point. The last test writes a curve to disk and reads it back
 * through the comparison file reader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/tempdir.h"
#include "compare/meancurve.h"
#include "compare/otherformats.h"
#include "core/compare/fixture.h"

namespace corvane {
namespace {

using testing::Distribution;
using testing::Markers;

TEST(CompareMeanCurve, MeanAndSpreadOnTheFirstShownEntrysPoints) {
  // Hidden and placed first: it must neither supply the grid nor enter the mean.
  TAnData hidden = Distribution({0.5, 1}, {9, 9}, {0, 0});
  hidden.shown = false;
  TAnData a = Distribution({1, 2, 3}, {1, 2, 4}, {0, 0, 0});
  TAnData b = Distribution({1.1, 2.6, 5}, {3, 2, 1}, {0, 0, 0});
  std::vector<TAnData*> list{&hidden, &a, &b};
  CompareOptions o;
  o.multiplier = 2;
  testing::Refresh(list, o, Markers(1, 5, 1, 5));
  const MeanCurve c = ComputeMeanCurve(list, o);
  // The grid comes from a, the first shown entry.
  EXPECT_EQ(c.x, (std::vector<double>{1, 2, 3}));
  // s* 1 meets b's 1.1, s* 2 its 2.6 (nearer than 1.1), s* 3 its 2.6.
  EXPECT_EQ(c.mean, (std::vector<double>{2, 2, 3}));
  EXPECT_EQ(c.std, (std::vector<double>{2, 0, 2}));  // n · deviation
  // With multiplier 2, the spread at s* 1 is 2 around a mean of 2, giving 4 above and 0 below; at
  // s* 3 it is 3 − 2 = 1 below.
  EXPECT_EQ(c.plus[0], 4.0);
  EXPECT_EQ(c.minus[2], 1.0);
  EXPECT_DOUBLE_EQ(c.signalToNoise[0], 0.0);  // |2| / 2
  EXPECT_EQ(c.signalToNoise[1], 100.0);       // no spread
  // The point at s* 1, with signal-to-noise 0, is coloured kColourAqua while colourLowSignal is
  // on. With the option off it is kColourGreen like the rest.
  EXPECT_EQ(c.colours, (std::vector<std::uint32_t>{kColourAqua, kColourGreen, kColourGreen}));
  o.colourLowSignal = false;
  EXPECT_EQ(ComputeMeanCurve(list, o).colours[0], kColourGreen);
}

TEST(CompareMeanCurve, NeedsTwoShownEntriesAndTakesASingleValueAsIs) {
  TAnData a = Distribution({1, 2}, {1, 2}, {0.1, 0.1});
  TAnData empty;
  std::vector<TAnData*> one{&a};
  CompareOptions o;
  testing::Refresh(one, o, Markers(1, 2, 1, 2));
  // One shown entry is not enough, so the curve is empty.
  EXPECT_EQ(ComputeMeanCurve(one, o).Size(), 0u);
  std::vector<TAnData*> two{&a, &empty};
  // Paired with an empty entry, each mean is a's value alone with no spread. Its signal-to-noise
  // is 1, not the 100 given above to a spread of 0.
  const MeanCurve c = ComputeMeanCurve(two, o);
  EXPECT_EQ(c.mean, (std::vector<double>{1, 2}));
  EXPECT_EQ(c.std, (std::vector<double>{0, 0}));
  EXPECT_EQ(c.signalToNoise, (std::vector<double>{1.0, 1.0}));
}

TEST(CompareMeanCurve, FollowsNormalisation) {
  TAnData a = Distribution({1, 2, 3}, {2, 2, 0}, {0, 0, 0});
  TAnData b = Distribution({1, 2, 3}, {4, 4, 0}, {0, 0, 0});
  std::vector<TAnData*> list{&a, &b};
  CompareOptions o;
  o.normalise = true;
  testing::Refresh(list, o, Markers(1, 3, 1, 3));
  // The expected means equal each entry divided by the sum of its values, 4 and 8, which turns
  // both into 0.5, 0.5, 0.
  EXPECT_EQ(ComputeMeanCurve(list, o).mean, (std::vector<double>{0.5, 0.5, 0}));
}

TEST(CompareAverageFile, SavedWithDatAddedAndReadBackWithItsSpread) {
  const corvane::testing::TempFolder dir("compare-average");
  MeanCurve c;
  c.x = {0.25, 1.5, 12.3456};
  c.mean = {0.0004, 2, -0.5};
  c.std = {0.02, 0.1, 0};
  std::filesystem::path written;
  std::string error;
  // With no extension on the path, ".dat" is added, and written reports the path actually used.
  ASSERT_TRUE(SaveAverageFile(dir.path() / "avg", c, written, error)) << error;
  EXPECT_EQ(written, dir.path() / "avg.dat");
  // One line per point: s*, mean and spread separated by single spaces, with CRLF line ends. The
  // expected text shows limited precision: 12.3456 becomes 12.346 and 0.0004 becomes 0.
  EXPECT_EQ(corvane::testing::ReadBytes(written), "0.25 0 0.02\r\n1.5 2 0.1\r\n12.346 -0.5 0\r\n");
  // A path that already has an extension is kept as given.
  EXPECT_EQ(AverageFilePath(dir.path() / "avg.txt"), dir.path() / "avg.txt");

  TAnData back;
  // Read back, the file name becomes the description, the third column becomes the spread, and the
  // display colours each segment.
  ASSERT_TRUE(ReadComparisonFile(written, back, error)) << error;
  EXPECT_EQ(back.entryDescription, "avg.dat");
  EXPECT_TRUE(back.fromFile);
  EXPECT_EQ(back.std.y, (std::vector<double>{0.02, 0.1, 0}));
  EXPECT_TRUE(back.display.colourEachSegment);
}

}  // namespace
}  // namespace corvane
