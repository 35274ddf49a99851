/*
 * Checks ChannelDataStore, which holds scan curves resampled onto a fixed radius grid. Each added
 * curve is interpolated linearly onto the grid together with its errors, and grid points outside
 * the scan get a negative error. Curves are accepted only in increasing time order and below
 * capacity. Out-of-range queries return zeros, and edits such as SetStdDev, AddConstant,
 * ZeroAtRadius and fringe removal touch only stored curves. The last tests take capacity and tag
 * from the Configuration and settings, and check that a store that cannot allocate stays empty and
 * logs it.
 */
#include "scandata/gofs2004.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include "config/configuration.h"
#include "config/settings.h"
#include "core/config/config_fixture.h"

#include <vector>

namespace corvane {
namespace {

// Only the time is set, since these tests care only about ordering or about Header(i).time.
SedChannelHeader At(double time) {
  SedChannelHeader h;
  h.time = time;
  return h;
}

// Radii 6.0, 6.1, ..., 7.0 as a scan file would give them.
std::vector<double> ScanRadii(double from, int count, double step) {
  std::vector<double> r;
  for (int i = 0; i < count; ++i) r.push_back(from + step * i);
  return r;
}

TEST(ChannelDataStore, EvenGridAndOutOfRangeQueries) {
  // The arguments are count, last and first: 5 points from 0 to 4 give step 1. Capacity defaults
  // to 1000. A grid index, curve index or header index out of range reads as 0 rather than
  // faulting.
  ChannelDataStore store(5, 4.0, 0.0);
  EXPECT_EQ(store.PointCount(), 5u);
  EXPECT_EQ(store.CurveCount(), 0u);
  EXPECT_EQ(store.Capacity(), 1000u);
  EXPECT_EQ(store.CopyOfGrid(), (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(store.GridStep(), 1.0);
  EXPECT_EQ(store.GridValue(5), 0.0);
  EXPECT_EQ(store.Value(1000, 0), 0.0);
  EXPECT_EQ(store.StdDev(0, 5), 0.0);
  EXPECT_EQ(store.Header(5000).time, 0.0);
  EXPECT_EQ(store.displayFlags.size(), 1000u);

  // With two points the grid is just its two ends.
  ChannelDataStore two(2, 7.0, 6.0);
  EXPECT_EQ(two.CopyOfGrid(), (std::vector<double>{6.0, 7.0}));
  // A reversed grid is kept as given.
  ChannelDataStore reversed(3, 0.0, 2.0);
  EXPECT_EQ(reversed.CopyOfGrid(), (std::vector<double>{2.0, 1.0, 0.0}));
}

// Radii equal to the grid are stored bit for bit, so exact comparison of odd decimals holds.
// AddCurve returns the new curve's index, and a curve added without errors gets zero errors.
TEST(ChannelDataStore, SameGridIsCopiedWithoutInterpolation) {
  const std::vector<double> r{5.9001, 5.9013, 5.9031, 5.9067};
  const std::vector<double> v{0.1234567, -0.02, 1.7, 2.999};
  const std::vector<double> sd{0.01, 0.02, 0.03, 0.04};
  ChannelDataStore store(r.data(), 4);
  EXPECT_EQ(store.GridMin(), 5.9001);
  EXPECT_EQ(store.GridMax(), 5.9067);
  ASSERT_EQ(store.AddCurve(r, v, sd, At(100), 100), 0);
  EXPECT_EQ(store.CopyOfCurve(0), v);
  EXPECT_EQ(store.CopyOfStdDev(0), sd);
  ASSERT_EQ(store.AddCurveWithoutErrors(r, v, At(200)), 1);
  EXPECT_EQ(store.CopyOfCurve(1), v);
  EXPECT_EQ(store.CopyOfStdDev(1), std::vector<double>(4, 0.0));
  EXPECT_EQ(store.Header(1).time, 200);
}

TEST(ChannelDataStore, InterpolatesValuesAndErrorsLinearly) {
  const std::vector<double> grid{6.0, 6.1, 6.2};
  ChannelDataStore store(grid.data(), 3);
  const std::vector<double> r{5.95, 6.05, 6.25};
  const std::vector<double> v{1.0, 2.0, 4.0};
  const std::vector<double> sd{0.1, 0.2, 0.6};
  // Grid 6.0 lies halfway between 5.95 and 6.05, giving value (1+2)/2=1.5 and error 0.15. Grid 6.1
  // is a quarter of the way from 6.05 to 6.25: 2+0.25*2=2.5, and 0.2+0.25*0.4=0.3. Grid 6.2 is
  // three quarters of the way: 3.5 and 0.5.
  ASSERT_EQ(store.AddCurve(r, v, sd, At(1), 1), 0);
  EXPECT_NEAR(store.Value(0, 0), 1.5, 1e-12);
  EXPECT_NEAR(store.Value(0, 1), 2.5, 1e-12);
  EXPECT_NEAR(store.Value(0, 2), 3.5, 1e-12);
  EXPECT_NEAR(store.StdDev(0, 0), 0.15, 1e-12);
  EXPECT_NEAR(store.StdDev(0, 1), 0.3, 1e-12);
  EXPECT_NEAR(store.StdDev(0, 2), 0.5, 1e-12);
}

TEST(ChannelDataStore, GridPointsOutsideTheScanAreTagged) {
  // The grid reaches one step past each end of the scan (6.0 to 7.0), so points 0 and 12 have no
  // data: value 0 and the default tag as error. Inside, values follow 2r with zero error.
  ChannelDataStore store(13, 7.1, 5.9);  // 5.9, 6.0, ..., 7.1
  const auto r = ScanRadii(6.0, 11, 0.1);
  std::vector<double> v(11), sd(11, 0.01);
  for (int i = 0; i < 11; ++i) v[i] = r[i] * 2.0;

  ASSERT_EQ(store.AddCurveWithoutErrors(r, v, At(1)), 0);
  for (unsigned i : {0u, 12u}) {
    EXPECT_EQ(store.Value(0, i), 0.0) << i;
    EXPECT_EQ(store.StdDev(0, i), -1.0E10) << i;
  }
  for (unsigned i = 1; i < 12; ++i) {
    EXPECT_NEAR(store.Value(0, i), store.GridValue(i) * 2.0, 1e-9) << i;
    EXPECT_EQ(store.StdDev(0, i), 0.0) << i;
  }

  // With errors: the incoming error made negative where the scan has an
  // index, the tag beyond its last index and where the error is 0.
  sd[0] = 0.05;
  // Point 0 (5.9) takes the first scan error negated, while point 12, past the scan's last index,
  // gets the tag.
  ASSERT_EQ(store.AddCurve(r, v, sd, At(2), 2), 1);
  EXPECT_EQ(store.StdDev(1, 0), -0.05);
  EXPECT_EQ(store.StdDev(1, 12), -1.0E10);
  // A zero error cannot be told apart once negated, so the tag is used instead.
  sd[0] = 0.0;
  ASSERT_EQ(store.AddCurve(r, v, sd, At(3), 3), 2);
  EXPECT_EQ(store.StdDev(2, 0), -1.0E10);

  // Options not named keep their defaults.
  ChannelDataStore tagged(13, 7.1, 5.9, {.capacity = 10, .negativeTag = -3.0});
  ASSERT_EQ(tagged.AddCurveWithoutErrors(r, v, At(1)), 0);
  EXPECT_EQ(tagged.StdDev(0, 12), -3.0);
}

TEST(ChannelDataStore, RefusesScansOutOfTimeOrder) {
  ChannelDataStore store(3, 2.0, 0.0);
  const std::vector<double> r{0, 1, 2}, v{1, 2, 3};
  ASSERT_EQ(store.AddCurveWithoutErrors(r, v, At(10)), 0);
  // An equal time is refused as well as an earlier one; the result is -1 and the store is
  // unchanged.
  EXPECT_EQ(store.AddCurveWithoutErrors(r, v, At(10)), -1);
  EXPECT_EQ(store.AddCurveWithoutErrors(r, v, At(9)), -1);
  EXPECT_EQ(store.CurveCount(), 1u);
  // The time argument, not the header's, is what is compared.
  EXPECT_EQ(store.AddCurve(r, v, {}, At(0), 11), 1);
  EXPECT_EQ(store.CurveCount(), 2u);

  // Clear also resets the time ordering, so time 1 is accepted again.
  store.Clear();
  EXPECT_EQ(store.CurveCount(), 0u);
  EXPECT_EQ(store.AddCurveWithoutErrors(r, v, At(1)), 0);
}

TEST(ChannelDataStore, HoldsOneCurveLessThanItsCapacity) {
  ChannelDataStore store(2, 1.0, 0.0);
  const std::vector<double> r{0, 1}, v{1, 2};
  // With capacity 1000 the store takes 999 curves, indices 0 to 998, and refuses the next.
  // Capacity 0 refuses even the first.
  for (int k = 0; k < 999; ++k) ASSERT_EQ(store.AddCurveWithoutErrors(r, v, At(k + 1)), k);
  EXPECT_EQ(store.AddCurveWithoutErrors(r, v, At(5000)), -1);
  EXPECT_EQ(store.CurveCount(), 999u);
  EXPECT_EQ(ChannelDataStore::CapacityFromConfiguration(nullptr), 1000u);

  ChannelDataStore none(2, 1.0, 0.0, {.capacity = 0});
  EXPECT_EQ(none.AddCurveWithoutErrors(r, v, At(1)), -1);
}

// Radii must strictly increase. Only a decrease writes the non-sequential message. A repeat, an
// empty scan or a scan wholly beyond the grid is refused silently. Refusals leave the stored curve
// intact, and the next good curve still gets index 1.
TEST(ChannelDataStore, RefusesUnusableRadii) {
  DiagnosticLog log;
  ChannelDataStore store(3, 2.0, 0.0, {.log = &log});
  const std::vector<double> good{0, 1, 2}, v{1, 2, 3};
  ASSERT_EQ(store.AddCurveWithoutErrors(good, v, At(1)), 0);

  const std::vector<double> backwards{0, 1.5, 1.2};
  EXPECT_EQ(store.AddCurveWithoutErrors(backwards, v, At(2)), -1);
  EXPECT_EQ(log.Text(), "\nA file read has a non-sequential R.  File index:  1  ");

  log.Clear();
  const std::vector<double> repeated{0, 0.5, 0.5};
  EXPECT_EQ(store.AddCurveWithoutErrors(repeated, v, At(2)), -1);
  EXPECT_EQ(store.AddCurveWithoutErrors(std::vector<double>{}, {}, At(2)), -1);
  // Entirely beyond the grid: no point to keep.
  const std::vector<double> beyond{3, 4, 5};
  EXPECT_EQ(store.AddCurveWithoutErrors(beyond, v, At(2)), -1);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(store.CurveCount(), 1u);
  EXPECT_EQ(store.CopyOfCurve(0), v);
  EXPECT_EQ(store.AddCurveWithoutErrors(good, v, At(2)), 1);
}

// A single radius leaves no interval to interpolate over. Only the grid point equal to it gets the
// value with error 0; its neighbours are tagged negative.
TEST(ChannelDataStore, SinglePointScanKeepsOnlyItsOwnRadius) {
  ChannelDataStore store(3, 2.0, 0.0);
  const std::vector<double> r{1.0}, v{7.0};
  ASSERT_EQ(store.AddCurveWithoutErrors(r, v, At(1)), 0);
  EXPECT_EQ(store.Value(0, 1), 7.0);
  EXPECT_EQ(store.StdDev(0, 1), 0.0);
  EXPECT_LT(store.StdDev(0, 0), 0.0);
  EXPECT_LT(store.StdDev(0, 2), 0.0);
}

TEST(ChannelDataStore, ExtentsOfOneCurveOrAllWithValidPointsOnly) {
  ChannelDataStore store(5, 4.0, 0.0);
  // An empty store gives inverted sentinels, so any real point widens them.
  const StoreExtents empty = store.Extents(0, true);
  EXPECT_EQ(empty.maxX, -1.7e308);
  EXPECT_EQ(empty.minY, 1.7e308);

  const std::vector<double> r{1, 2, 3}, a{5, -1, 2}, b{9, 8, 7};
  store.AddCurveWithoutErrors(r, a, At(1));  // grid 0 and 4 tagged with value 0
  store.AddCurveWithoutErrors(std::vector<double>{0, 1, 2}, b, At(2));
  // A curve index restricts the extents to that curve, and true skips tagged points: curve 0 spans
  // x 1..3 and y -1..5. With false, its padded ends 0 and 4 count too. Index 2, one past the last
  // curve, covers all curves.
  const StoreExtents one = store.Extents(0, true);
  EXPECT_EQ(one.minX, 1.0);
  EXPECT_EQ(one.maxX, 3.0);
  EXPECT_EQ(one.minY, -1.0);
  EXPECT_EQ(one.maxY, 5.0);
  const StoreExtents padded = store.Extents(0, false);
  EXPECT_EQ(padded.minX, 0.0);
  EXPECT_EQ(padded.maxX, 4.0);
  const StoreExtents all = store.Extents(2, true);
  EXPECT_EQ(all.minX, 0.0);
  EXPECT_EQ(all.maxX, 3.0);
  EXPECT_EQ(all.minY, -1.0);
  EXPECT_EQ(all.maxY, 9.0);
}

TEST(ChannelDataStore, ChangesOnlyStoredCurves) {
  ChannelDataStore store(3, 2.0, 0.0);
  const std::vector<double> r{0, 1, 2}, v{1, 2, 3};
  store.AddCurveWithoutErrors(r, v, At(1));
  // Curve 1 and point 3 are not stored, so these calls change nothing and do not fail.
  store.SetStdDev(0, 1, 0.5);
  store.SetStdDev(1, 1, 0.5);
  store.SetStdDev(0, 3, 0.5);
  EXPECT_EQ(store.StdDev(0, 1), 0.5);
  EXPECT_EQ(store.StdDev(1, 1), 0.0);
  store.AddConstant(0, 10);
  store.AddConstant(1, 10);
  EXPECT_EQ(store.CopyOfCurve(0), (std::vector<double>{11, 12, 13}));
  EXPECT_EQ(store.CopyOfCurve(1), (std::vector<double>{0, 0, 0}));
}

TEST(ChannelDataStore, ZeroAtRadiusUsesTheWindowEndingBeyondR0) {
  // The cases fit a window of width+1 grid points that ends at the first point beyond the radius,
  // whose mean is subtracted from the whole curve. Width 0 at 2.5 subtracts 40, and width 2
  // averages 20, 30, 40. A window that would start before index 0 keeps its length from index 0:
  // mean(10,20,30,40)=25, and 10-25=-15.
  ChannelDataStore store(6, 5.0, 0.0);
  const std::vector<double> r{0, 1, 2, 3, 4, 5}, v{10, 20, 30, 40, 50, 60};
  store.AddCurveWithoutErrors(r, v, At(1));
  store.AddCurveWithoutErrors(r, v, At(2));
  store.AddCurveWithoutErrors(r, v, At(3));
  store.AddCurveWithoutErrors(r, v, At(4));

  store.ZeroAtRadius(0, 2.5, 0);  // first grid point beyond 2.5 is 3
  EXPECT_EQ(store.CopyOfCurve(0), (std::vector<double>{-30, -20, -10, 0, 10, 20}));
  store.ZeroAtRadius(1, 2.5, 2);  // mean of 20, 30, 40
  EXPECT_EQ(store.Value(1, 0), -20.0);
  store.ZeroAtRadius(2, 0.5, 3);  // window clipped at the start: 10 ... 40
  EXPECT_EQ(store.Value(2, 0), -15.0);
  store.ZeroAtRadius(3, 99.0, -4);  // beyond the grid, window shrunk to the last point
  EXPECT_EQ(store.Value(3, 5), 0.0);

  // Curve 4 does not exist, so this is ignored. ZeroAllAtRadius then zeroes every curve at index
  // 1, the first point beyond 0.5.
  store.ZeroAtRadius(4, 2.5, 0);  // no such curve
  store.ZeroAllAtRadius(0.5, 0);
  for (unsigned c = 0; c < 4; ++c) EXPECT_EQ(store.Value(c, 1), 0.0) << c;
}

// A constant difference from the preceding curve, and the whole number of fringes expected to be
// taken off.
struct FringeCase {
  double diff;
  double shift;
};
class FringeJump : public ::testing::TestWithParam<FringeCase> {};

TEST_P(FringeJump, ShiftsByWholeFringes) {
  ChannelDataStore store(3, 2.0, 0.0);
  const std::vector<double> r{0, 1, 2}, zero{0, 0, 0};
  const std::vector<double> step(3, GetParam().diff);
  store.AddCurveWithoutErrors(r, zero, At(1));
  store.AddCurveWithoutErrors(r, step, At(2));
  // Curve 1 is compared with curve 0 using threshold 0.5. The cases give 1.52→2, 0.6→1, 0.5→0,
  // -1.3→-1, -0.4→0, and curve 0 is left as it was.
  store.RemoveFringeJump(1, 0.5);
  for (unsigned i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(store.Value(1, i), GetParam().diff - GetParam().shift);
  EXPECT_EQ(store.Value(0, 0), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Rounding, FringeJump,
                         ::testing::Values(FringeCase{1.52, 2}, FringeCase{0.6, 1},
                                           FringeCase{0.5, 0}, FringeCase{-1.3, -1},
                                           FringeCase{-0.4, 0}),
                         [](const auto& i) { return corvane::testing::NumberName(i.param.diff); });

TEST(ChannelDataStore, FringeJumpsCompareWithTheCorrectedPredecessor) {
  ChannelDataStore store(3, 2.0, 0.0);
  const std::vector<double> r{0, 1, 2};
  store.AddCurveWithoutErrors(r, std::vector<double>{0, 0, 0}, At(1));
  store.AddCurveWithoutErrors(r, std::vector<double>{1.6, 1.6, 1.6}, At(2));
  store.AddCurveWithoutErrors(r, std::vector<double>{3.1, 3.1, 3.1}, At(3));
  // Curves are processed in order: 1.6 loses 2 fringes and becomes -0.4, and 3.1 is then measured
  // against that corrected value.
  store.RemoveAllFringeJumps(0.5);
  EXPECT_NEAR(store.Value(1, 0), -0.4, 1e-12);
  // 3.1 - (-0.4) = 3.5 -> 3 fringes; against the uncorrected 1.6 it would be 2.
  EXPECT_NEAR(store.Value(2, 0), 0.1, 1e-12);
}

TEST(ChannelDataStore, UnallocatableStoreIsEmptyAndSaysSo) {
  DiagnosticLog log;
  // Four billion points by four billion curves cannot be allocated. The store logs the fixed
  // message and stays empty: zero points, min 0 above max -1, step 1. Queries return 0 and adds
  // are refused.
  ChannelDataStore store(4000000000u, 1.0, 0.0, {.capacity = 4000000000u, .log = &log});
  EXPECT_EQ(log.Text(), "\nTrouble allocating memory in ChannelDataStore::ChannelDataStore.  ");
  EXPECT_EQ(store.PointCount(), 0u);
  EXPECT_EQ(store.GridMin(), 0.0);
  EXPECT_EQ(store.GridMax(), -1.0);
  EXPECT_EQ(store.GridStep(), 1.0);
  EXPECT_EQ(store.Value(0, 0), 0.0);
  const std::vector<double> r{0, 1}, v{1, 2};
  EXPECT_EQ(store.AddCurveWithoutErrors(r, v, At(1)), -1);
}

class StoreOptions : public testing::HomeFolderTest {};

// The NumberOfFiles/Maximum entry gives the capacity, and the configuration already reads 1000 for
// it; 0 falls back to 1000. OptionsFrom bundles that capacity, the settings' DefaultNegativeTag
// and the log. With all three null it uses the -1.0E10 tag.
TEST_F(StoreOptions, CapacityAndTagComeFromTheProgramsSettings) {
  Configuration config(home_);
  EXPECT_EQ(ChannelDataStore::CapacityFromConfiguration(&config), 1000u);
  EXPECT_EQ(config.ReadInteger("NumberOfFiles", "Maximum", 0), 1000);
  config.WriteInteger("NumberOfFiles", "Maximum", 5);
  EXPECT_EQ(ChannelDataStore::CapacityFromConfiguration(&config), 5u);
  config.WriteInteger("NumberOfFiles", "Maximum", 0);
  EXPECT_EQ(ChannelDataStore::CapacityFromConfiguration(&config), 1000u);

  config.WriteInteger("NumberOfFiles", "Maximum", 3);
  TCustomSettings settings(&config);
  settings.DefaultNegativeTag = -7.0;
  DiagnosticLog log;
  ChannelDataStore store(2, 1.0, 0.0, ChannelDataStore::OptionsFrom(&config, &settings, &log));
  EXPECT_EQ(store.Capacity(), 3u);
  EXPECT_EQ(store.NegativeTag(), -7.0);
  EXPECT_EQ(store.Log(), &log);
  EXPECT_EQ(ChannelDataStore::OptionsFrom(nullptr, nullptr, nullptr).negativeTag, -1.0E10);
}

}  // namespace
}  // namespace corvane
