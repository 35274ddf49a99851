/*
 * Checks ComputeCsCl against synthetic scan stores whose values follow a closed form, so profile
 * means, population standard deviations and region levels can be compared to 1e-12. Scans builds
 * the store, and the fixture sets the ignored meniscus and bottom widths in SetUp before any call.
 * Block fills a request, and each test passes both to ComputeCsCl, then reads the index bounds,
 * the profile arrays and the per-scan deviation arrays of the result. Later tests cover the
 * density model, reading temperature, speed and concentration from info text, and copying a result
 * into an analysis entry.
 */
#include "methods/cscl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/andata.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"

namespace corvane {
namespace {

// 6.00 … 7.00 cm in 0.01 cm steps; scan k holds k + 1 + i/100 at grid point i.
ChannelDataStore Scans(int count, int points = 101) {
  // Radius grid shared by every scan; with the default 101 points it runs from 6.00 to 7.00.
  std::vector<double> r(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) r[std::size_t(i)] = 6.0 + 0.01 * i;
  ChannelDataStore store(r.data(), unsigned(points));
  for (int k = 0; k < count; ++k) {
    std::vector<double> v(r.size());
    // Values are linear in both scan and grid index, so scan k minus scan j is the constant k − j
    // at every radius, which is why the expected sd is flat across the profile.
    for (int i = 0; i < points; ++i) v[std::size_t(i)] = (k + 1) + i / 100.0;
    SedChannelHeader h;
    // Each scan gets a distinct, increasing time of 100·(k + 1).
    h.time = 100.0 * (k + 1);
    store.AddCurveWithoutErrors(r, v, h);
  }
  return store;
}

class CsClTest : public ::testing::Test {
 protected:
  TCustomSettings settings_{nullptr};
  void SetUp() override {
    // Profile from 6.10 to 6.90 cm: iLo 10, iHi 90.
    settings_.DefaultMeniscusIgnore = 0.1;
    settings_.DefaultBottomIgnore = 0.1;
  }
  // The tests treat last as the reference: last equal to the scan count means a zero reference,
  // and a smaller last means scan last is subtracted from scans first … last − 1.
  CsClRequest Block(int first, int last) {
    CsClRequest q;
    q.first = first;
    q.last = last;
    q.region1 = 6.2;
    q.region2 = 6.4;
    q.rpm = 40000;
    return q;
  }
};

TEST_F(CsClTest, AgainstZerosTheProfileIsThePlainMeanOfTheBlock) {
  const ChannelDataStore scans = Scans(30);
  // With 30 scans, last 30 is one past the final scan, so the reference is zero and the block is
  // scans 20 … 29.
  const CsClResult r = ComputeCsCl(scans, 6.0, 7.0, settings_, Block(20, 30));
  ASSERT_TRUE(r.computed) << r.error;
  EXPECT_EQ(r.iLo, 10);
  EXPECT_EQ(r.iHi, 90);
  // 80 points, because iLo 10 is included and iHi 90 is not, as gridIndex running from 10 to 89
  // shows.
  ASSERT_EQ(r.x.size(), 80u);
  EXPECT_EQ(r.gridIndex.front(), 10);
  EXPECT_EQ(r.gridIndex.back(), 89);
  // Scans 20 … 29 hold 21 … 30 (+ i/100): mean 25.5, population sd √8.25.
  for (std::size_t p = 0; p < r.x.size(); ++p) {
    const int i = r.gridIndex[p];
    EXPECT_NEAR(r.x[p], 6.0 + 0.01 * i, 1e-12);
    EXPECT_NEAR(r.mean[p], 25.5 + i / 100.0, 1e-12);
    // Deviations of 21 … 30 from 25.5 are ±0.5 … ±4.5; their squares sum to 2·41.25 = 82.5, and
    // 82.5 / 10 = 8.25.
    EXPECT_NEAR(r.sd[p], std::sqrt(8.25), 1e-12);
  }
  // Region 6.2 … 6.4: grid points 20 … 39, each scan's own level.
  EXPECT_EQ(r.kLo, 20);
  // kHi is exclusive like iHi: 6.4 cm is grid point 40, so the region holds points 20 … 39.
  EXPECT_EQ(r.kHi, 40);
  ASSERT_EQ(r.devScan.size(), 10u);
  EXPECT_EQ(r.devScan.front(), 20);
  // Scan 20 holds 21 + i/100, and the mean of i/100 over i = 20 … 39 is 29.5 / 100 = 0.295.
  EXPECT_NEAR(r.devMean.front(), 21.0 + 0.295, 1e-12);
}

TEST_F(CsClTest, AgainstAScanTheProfileIsTheMeanDifferenceFromIt) {
  // With 30 scans, last 29 is a real scan, so it becomes the reference and scans 20 … 28 form the
  // block.
  const CsClResult r = ComputeCsCl(Scans(30), 6.0, 7.0, settings_, Block(20, 29));
  ASSERT_TRUE(r.computed);
  // Scans 20 … 28 minus scan 29: −9 … −1, mean −5, sd √(60/9).
  EXPECT_NEAR(r.mean[0], -5.0, 1e-12);
  EXPECT_NEAR(r.sd[0], std::sqrt(60.0 / 9.0), 1e-12);
  EXPECT_EQ(r.devScan.back(), 28);
  // The last deviation entry is scan 28 minus scan 29, which is −1 at every radius in the region.
  EXPECT_NEAR(r.devMean.back(), -1.0, 1e-12);
}

// computed says whether the block is accepted; clampedFirst is the first that the result is
// expected to report.
struct BlockCase {
  std::string name;
  int first, last;
  bool computed;
  int clampedFirst;
};
class CsClBlock : public CsClTest, public ::testing::WithParamInterface<BlockCase> {};
TEST_P(CsClBlock, FirstIsClampedAndAnEmptyBlockIsRefused) {
  const BlockCase& c = GetParam();
  // Every case uses six scans, so last 6 is the zero reference and a last of 7 lies beyond it.
  const CsClResult r = ComputeCsCl(Scans(6), 6.0, 7.0, settings_, Block(c.first, c.last));
  EXPECT_EQ(r.computed, c.computed) << r.error;
  EXPECT_EQ(r.first, c.clampedFirst);
  if (!c.computed) {
    EXPECT_FALSE(r.error.empty());
    EXPECT_TRUE(r.x.empty());
    EXPECT_TRUE(r.devMean.empty());
  }
}
// First −4 is raised to 0; equal ends and first after last leave no scans; last 7 lies past both
// the six scans and the zero reference; (5, 6) keeps scan 5 alone against zeros.
INSTANTIATE_TEST_SUITE_P(Cases, CsClBlock,
                         ::testing::Values(BlockCase{"FewerThanTenScansStartBelowZero", 6 - 10, 6,
                                                     true, 0},
                                           BlockCase{"EqualEnds", 3, 3, false, 3},
                                           BlockCase{"FirstAfterLast", 5, 2, false, 5},
                                           BlockCase{"ReferenceBeyondTheScans", 0, 7, false, 0},
                                           BlockCase{"OneScan", 5, 6, true, 5}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CsClTest, RadiiBeyondTheGridFallBackToItsEnds) {
  // Both usable radii at or beyond the last grid radius: NearestIndex gives
  // −1 for each; iLo becomes 0 and iHi the number of points.
  const CsClResult r = ComputeCsCl(Scans(3), 7.0, 7.2, settings_, Block(0, 3));
  ASSERT_TRUE(r.computed);
  EXPECT_EQ(r.iLo, 0);
  EXPECT_EQ(r.iHi, 101);
  EXPECT_EQ(r.x.size(), 101u);
  // A region with no grid point inside gives 0; crossed bars select nothing.
  CsClRequest q = Block(0, 3);
  // 6.405 falls between grid points 40 and 41, so no grid point lies in the region; devMean stays
  // sized to the three scans, each level 0.
  q.region1 = 6.405;
  q.region2 = 6.405;
  const CsClResult empty = ComputeCsCl(Scans(3), 6.0, 7.0, settings_, q);
  ASSERT_EQ(empty.devMean.size(), 3u);
  for (double d : empty.devMean) EXPECT_EQ(d, 0.0);
  // The two bounds are not swapped when region1 is above region2; the expected levels are zero
  // here too.
  q.region1 = 6.8;
  q.region2 = 6.2;
  for (double d : ComputeCsCl(Scans(3), 6.0, 7.0, settings_, q).devMean) EXPECT_EQ(d, 0.0);
}

TEST(CsClDensity, ParametersOfA128GramPerMlGradient) {
  // Concentration 1.28 at temperature 25 and 44000 rpm, with meniscus 6.0 and bottom 7.0.
  const CsClDensity d = CsClDensityOf(1.28, 25.0, 44000, 6.0, 7.0);
  EXPECT_NEAR(d.rho25, 1.93916, 1e-12);
  // 0.99708 is the rho25 that the model gives with no concentration, as checked below.
  EXPECT_NEAR(d.rhoWater / 0.99708, 0.99996, 5e-6);
  EXPECT_NEAR(d.rho0, 1.9391, 1e-4);
  // At 25 the expected beta is (0.129 + 1.06209)·1e9 = 1.19109e9.
  EXPECT_DOUBLE_EQ(d.beta, (0.00516 * 25.0 + 1.06209) * 1.0E9);
  EXPECT_DOUBLE_EQ(d.omega2, TLUtility::OmegaSquared(44000));
  // rmid2 is the square of the mid-cell radius, (6.0 + 7.0)/2 = 6.5.
  EXPECT_DOUBLE_EQ(d.rmid2, 6.5 * 6.5);
  // Mid-cell is the isoconcentration point; density rises towards the bottom.
  EXPECT_EQ(d.At(6.5), d.rho0);
  // Exact equality, not a tolerance: At gives rho0 itself at mid-cell.
  EXPECT_GT(d.At(6.9), d.rho0);
  // With no concentration, rho25 falls back to the plain value whatever the speed.
  EXPECT_DOUBLE_EQ(CsClDensityOf(std::nullopt, 25.0, 1, 6, 7).rho25, 0.99708);
  EXPECT_NEAR(WaterDensity(4.0), 0.99997, 1e-5);
  EXPECT_NEAR(WaterDensity(20.0), 0.998204, 1e-6);
}

TEST_F(CsClTest, WithDensityTheGridBecomesADensityAxisAndMidCellIsRho0) {
  CsClRequest q = Block(0, 3);
  q.useDensity = true;
  q.temperature = 25.0;
  q.region1 = 0.0;  // below the first density: from grid point 0
  q.region2 = 5.0;  // beyond the last: to the end
  // Meniscus 6.0 and bottom 7.0 put mid-cell on grid point 50 (6.5 cm).
  const CsClResult r = ComputeCsCl(Scans(3), 6.0, 7.0, settings_, q);
  ASSERT_TRUE(r.computed);
  // Grid point 50 sits at index 50 − iLo in the profile arrays, because x starts at grid point
  // iLo.
  EXPECT_EQ(r.x[std::size_t(50 - r.iLo)], r.density.rho0);
  // The density axis rises with radius, matching the At check on the density model.
  EXPECT_TRUE(std::is_sorted(r.x.begin(), r.x.end()));
  // With the region below the first density and beyond the last, kLo and kHi fall back to 0 and
  // the point count, as iLo and iHi do for radii off the grid.
  EXPECT_EQ(r.kLo, 0);
  EXPECT_EQ(r.kHi, 101);
}

TEST(CsClInfo, TemperatureAndSpeedComeFromTheEntrysInfoLines) {
  const std::vector<std::string> info{"Cell 1", "44000 rpm", "25.3 C", "260 nm"};
  // Temperature and speed are found among free-form info lines, whatever their order.
  EXPECT_EQ(CsClTemperatureOf(info), 25.3);
  EXPECT_EQ(CsClRpmOf(info), 44000);
  // 20.0 is the fallback when no line gives a temperature, whether the list is empty or holds only
  // text that does not parse.
  EXPECT_EQ(CsClTemperatureOf({}), 20.0);
  EXPECT_EQ(CsClTemperatureOf({"Cell 1", "44000 rpm", "warm"}), 20.0);
  // Speed falls back to 0 for an empty list, but to 1 when lines exist and none of them gives a
  // speed.
  EXPECT_EQ(CsClRpmOf({}), 0);
  EXPECT_EQ(CsClRpmOf({"Cell 1", "fast"}), 1);
  EXPECT_EQ(CsClRpmOf({"Cell 1"}), 1);
  EXPECT_EQ(CsClConcentrationOf("1.28"), 1.28);
  // Text that is not a number gives a result that tests false, like the nullopt passed to
  // CsClDensityOf.
  EXPECT_FALSE(CsClConcentrationOf("dense"));
}

TEST_F(CsClTest, TheEntryTakesTheProfileAsType700) {
  // Scans 2 … 11 against a zero reference, because last equals the scan count 12.
  const CsClResult r = ComputeCsCl(Scans(12), 6.0, 7.0, settings_, Block(2, 12));
  TAnData entry;
  CopyCsClToEntry(r, entry);
  EXPECT_EQ(entry.analysisType, kAnalysisCsCl);
  EXPECT_EQ(entry.g.x, r.x);
  EXPECT_EQ(entry.g.y, r.mean);
  EXPECT_EQ(entry.std.y, r.sd);
  EXPECT_EQ(entry.std.colour, kColourBlack);
  // minus holds the lower band, mean − sd, checked at one point.
  EXPECT_EQ(entry.minus.y[3], r.mean[3] - r.sd[3]);
  // A refused block leaves nothing to plot.
  CopyCsClToEntry(ComputeCsCl(Scans(12), 6.0, 7.0, settings_, Block(5, 5)), entry);
  // Copying a refused result clears the entry's curves instead of keeping the earlier profile.
  EXPECT_EQ(entry.g.Size(), 0u);
  EXPECT_EQ(entry.display.Size(), 0u);
}

}  // namespace
}  // namespace corvane
