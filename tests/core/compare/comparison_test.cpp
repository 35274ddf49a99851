/*
 * Tests comparing saved distributions. It covers index-based range and region averages, the
 * refresh that normalises values and bands and colours low-signal points, which entries a refresh
 * rebuilds, mean and deviation over shown entries with their texts, and the bottom, left and nice
 * axis limits. Entries come from the fixture's Distribution and markers from Markers, given as the
 * two range bars followed by the two region bars. RefreshComparison fills each entry's compared
 * averages and display series, which the axis tests then read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "compare/comparison.h"
#include "core/compare/fixture.h"

namespace corvane {
namespace {

using testing::Distribution;
using testing::Markers;

const std::vector<double> kX{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// For Markers(1, 9, 3, 5): the range is indices 0 to 7, summing to 17. The region is x 3 to 5,
// summing 2 + 3 + 4 = 9, with Σx·y = 6 + 12 + 20 = 38, so Sw = 38/9 ≈ 4.22.
const std::vector<double> kY{1, 1, 2, 3, 4, 3, 2, 1, 1, 1};

struct RegionCase {
  const char* name;
  MarkerPositions markers;
  double total, region, weighted;
};

class CompareRegion : public ::testing::TestWithParam<RegionCase> {};

// Index based: the range stops one short of the point nearest the high bar,
// the region takes both bars' nearest points.
TEST_P(CompareRegion, AveragesByIndex) {
  TAnData e = Distribution(kX, kY, std::vector<double>(10, 0.1));
  CompareRegionAverages(e, GetParam().markers);
  EXPECT_DOUBLE_EQ(e.compared.totalSignal, GetParam().total);
  EXPECT_DOUBLE_EQ(e.compared.regionSignal, GetParam().region);
  if (GetParam().region > 0) {
    EXPECT_DOUBLE_EQ(e.compared.sw, GetParam().weighted / GetParam().region);
    EXPECT_DOUBLE_EQ(e.compared.fractionPercent, 100.0 * GetParam().region / GetParam().total);
  } else {
    EXPECT_EQ(e.compared.sw, 0.0);
    EXPECT_EQ(e.compared.fractionPercent, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markers, CompareRegion,
    ::testing::Values(RegionCase{"BothBarsIncluded", Markers(1, 9, 3, 5), 17, 9, 38},
                      RegionCase{"DescendingBars", Markers(1, 9, 5, 3), 17, 9, 38},
                      RegionCase{"RangeBarsCrossed", Markers(9, 1, 3, 5), 17, 9, 38},
                      // A low bar nearest the last point starts the range at 0.
                      RegionCase{"LowBarBeyondTheData", Markers(20, 9, 3, 5), 17, 9, 38},
                      RegionCase{"HighBarBeyondTheData", Markers(1, 200, 3, 5), 18, 9, 38},
                      // Only the part of the region inside the range counts.
                      RegionCase{"RegionBeyondTheRange", Markers(1, 9, 7, 12), 17, 3, 22},
                      RegionCase{"RegionBetweenPoints", Markers(1, 9, 3.4, 3.6), 17, 5, 18}),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

TEST(CompareRegion, AnEmptyRangeCountsAsOne) {
  TAnData e = Distribution({1, 2, 3}, {0, 0, 0}, {0, 0, 0});
  CompareRegionAverages(e, Markers(1, 3, 1, 3));
  // A zero range signal is stored as 1, so the fraction comes out 0 instead of dividing by zero.
  EXPECT_EQ(e.compared.totalSignal, 1.0);
  EXPECT_EQ(e.compared.fractionPercent, 0.0);
  TAnData none;
  CompareRegionAverages(none, Markers(1, 3, 1, 3));
  EXPECT_EQ(none.compared.totalSignal, 1.0);
  EXPECT_EQ(none.compared.regionSignal, 0.0);
}

TEST(CompareDisplay, NormalisesValuesAndBandsByTheRangeSignal) {
  TAnData e = Distribution({1, 2, 3, 4}, {2, 4, 6, 8}, {0.5, 1, 1, 1});
  e.sAxisFactor = 2.0;  // already in the g series' s*: not applied again
  std::vector<TAnData*> list{&e};
  CompareOptions o;
  o.normalise = true;
  o.multiplier = 2;
  RefreshComparison(list, o, Markers(1, 4, 1, 4));
  // Range signal 2 + 4 + 6 = 12; values and bands are divided by it.
  ASSERT_EQ(e.compared.totalSignal, 12.0);  // points 0..2
  EXPECT_EQ(e.display.x, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_DOUBLE_EQ(e.display.y[1], 4.0 / 12.0);
  // The band is sd × multiplier: 0.5 × 2 = 1, then divided by 12.
  EXPECT_DOUBLE_EQ(e.plus.y[0], 2.0 / 12.0 + 1.0 / 12.0);
  EXPECT_DOUBLE_EQ(e.minus.y[3], 8.0 / 12.0 - 2.0 / 12.0);
  // A refresh clears the changed flag of the entry it rebuilt.
  EXPECT_FALSE(e.changed);
}

TEST(CompareDisplay, MultiplierZeroPutsEveryPointAboveTheDiscriminator) {
  TAnData e = Distribution({1, 2, 3}, {1, 0.1, 0}, {0.5, 1, 1});
  e.colour = 0xFF0000;
  std::vector<TAnData*> list{&e};
  CompareOptions o;
  RefreshComparison(list, o, Markers(1, 3, 1, 3));
  // With default options, only the first point (value 1 against sd 0.5) keeps the entry's colour;
  // the other two are coloured aqua.
  EXPECT_EQ(e.display.colours, (std::vector<std::uint32_t>{0xFF0000, kColourAqua, kColourAqua}));
  EXPECT_EQ(e.signalToNoise.y[2], -100.0);

  // Marking the entry changed is needed, since a refresh rebuilds only changed entries.
  e.changed = true;
  o.multiplier = 0;
  RefreshComparison(list, o, Markers(1, 3, 1, 3));
  // A multiplier of 0 collapses the bands onto the values and sets every signal-to-noise to 100,
  // so no point is coloured as low.
  EXPECT_EQ(e.signalToNoise.y, (std::vector<double>{100, 100, 100}));
  EXPECT_EQ(e.plus.y, e.display.y);
  EXPECT_EQ(e.minus.y, e.display.y);
  EXPECT_EQ(e.display.colours, std::vector<std::uint32_t>(3, 0xFF0000));

  e.changed = true;
  o.multiplier = 1;
  // With low-signal colouring off, every point keeps the entry's colour.
  o.colourLowSignal = false;
  RefreshComparison(list, o, Markers(1, 3, 1, 3));
  EXPECT_EQ(e.display.colours, std::vector<std::uint32_t>(3, 0xFF0000));
}

TEST(CompareRefresh, RebuildsOnlyShownChangedEntries) {
  TAnData a = Distribution({1, 2}, {1, 2}, {0, 0});
  TAnData b = Distribution({1, 2}, {3, 4}, {0, 0});
  std::vector<TAnData*> list{&a, &b};
  CompareOptions o;
  b.shown = false;
  a.shown = false;
  RefreshOutcome r = RefreshComparison(list, o, Markers(1, 2, 1, 2));
  EXPECT_EQ(r.shown, 0);
  // With no entry shown, a refresh leaves even the changed flags alone.
  EXPECT_TRUE(a.changed && b.changed);  // nothing shown: nothing happens

  a.shown = true;
  a.sw = 4.5;  // the analysis' own figure: not the comparison's to change
  r = RefreshComparison(list, o, Markers(1, 2, 1, 2));
  EXPECT_EQ(a.sw, 4.5);
  EXPECT_EQ(r.rebuilt, std::vector<TAnData*>{&a});
  EXPECT_FALSE(r.rebuildGrids);
  EXPECT_TRUE(b.changed);
  EXPECT_FALSE(b.display.visible);
  // b is hidden and not rebuilt, yet its averages are computed: the range covers index 0 only,
  // giving 3.
  EXPECT_EQ(b.compared.totalSignal, 3.0);  // averages for every entry

  b.shown = true;
  r = RefreshComparison(list, o, Markers(1, 2, 1, 2));
  EXPECT_EQ(r.rebuilt, std::vector<TAnData*>{&b});
  EXPECT_TRUE(r.rebuildGrids);
  r = RefreshComparison(list, o, Markers(1, 2, 1, 2));
  // A second refresh with nothing changed rebuilds nothing.
  EXPECT_TRUE(r.rebuilt.empty());
  EXPECT_FALSE(r.rebuildGrids);
}

TEST(CompareAverages, MeanAndPopulationDeviationOverShownEntries) {
  TAnData a = Distribution(kX, kY, std::vector<double>(10, 0.1));
  TAnData b = Distribution(kX, std::vector<double>(10, 1.0), std::vector<double>(10, 0.1));
  TAnData hidden = Distribution(kX, kY, std::vector<double>(10, 0.1));
  hidden.shown = false;
  const MarkerPositions m = Markers(1, 9, 3, 5);
  std::vector<TAnData*> one{&a, &hidden};
  ShownAverages r = AveragesOverShown(one, m);
  EXPECT_EQ(r.shown, 1);
  // Fraction for a is 100 × 9/17 ≈ 52.94; with one shown entry the deviation is 0. The hidden
  // entry is left out.
  EXPECT_DOUBLE_EQ(r.fraction.mean, 900.0 / 17.0);
  EXPECT_EQ(r.fraction.deviation, 0.0);
  AreaTexts t = CompareAreaTexts(m, r);
  EXPECT_EQ(t.fraction,
            "Fraction: 52.94\xC2\xB1"
            "0.00% ");
  EXPECT_EQ(t.sw,
            "Sw:         4.22\xC2\xB1"
            "0.00");

  std::vector<TAnData*> two{&a, &b, &hidden};
  r = AveragesOverShown(two, m);
  EXPECT_EQ(r.shown, 2);
  // b has all values 1: range sum 8, region sum 3, giving a fraction of 37.5; Sw = (3 + 4 + 5)/3 =
  // 4.
  const double fb = 300.0 / 8.0, swb = 12.0 / 3.0;
  EXPECT_DOUBLE_EQ(r.fraction.mean, (900.0 / 17.0 + fb) / 2);
  // With two entries the population deviation is half their difference.
  EXPECT_DOUBLE_EQ(r.fraction.deviation, std::abs(900.0 / 17.0 - fb) / 2);
  EXPECT_DOUBLE_EQ(r.sw.mean, (38.0 / 9.0 + swb) / 2);

  t = CompareAreaTexts(Markers(1, 100, 10, 2), r);
  EXPECT_EQ(t.range, "Range:    1.00 to 100.00");
  // The region text lists its bars lower first, whatever order they were given in.
  EXPECT_EQ(t.region, "Region:   2.00 and   10.00 S");
  EXPECT_EQ(t.rangeShort, "1 - 100");
  // 0.125 is shown as 0.13, and the negative uncertainty keeps its sign.
  EXPECT_EQ(DifferenceText(0.125, -0.5), "Difference:  0.13\xC2\xB1-0.50");
  EXPECT_EQ(RatioText(1, 0.05),
            "Ratio:     1.00\xC2\xB1"
            "0.05");
  EXPECT_EQ(SlopeText(0, 0),
            "Slope:     0.00\xC2\xB1"
            "0.00");
}

TEST(CompareAxes, BottomAxisByZoomChoice) {
  TAnData e = Distribution({0.5, 2, 40}, {1, 1, 1}, {0, 0, 0});
  std::vector<TAnData*> list{&e};
  RefreshComparison(list, CompareOptions{}, Markers(1, 100, 10, 2));

  AxisLimits a = BottomAxisLimits(list, SZoom::kRange, Markers(1, 100, 10, 2), true, false);
  EXPECT_DOUBLE_EQ(a.min, 0.98);  // floor would give 0, which no log axis can show
  EXPECT_EQ(a.max, 106.0);
  EXPECT_DOUBLE_EQ(a.increment, (106.0 - 0.98) / 4);
  a = BottomAxisLimits(list, SZoom::kRange, Markers(1, 100, 10, 2), false, false);
  EXPECT_EQ(a.min, 0.0);
  EXPECT_EQ(a.max, 102.0);
  a = BottomAxisLimits(list, SZoom::kRegion, Markers(1, 100, 10, 2), true, false);
  EXPECT_EQ(a.min, 1.0);   // floor(1.96)
  EXPECT_EQ(a.max, 11.0);  // ceil(10.6)
  // No zoom: the curves' extent, but never less than 1 to 10.
  a = BottomAxisLimits(list, SZoom::kNone, Markers(1, 100, 10, 2), false, false);
  // No zoom spans the curves' 0.5 to 40, widened to 0 to 41.
  EXPECT_EQ(a.min, 0.0);
  EXPECT_EQ(a.max, 41.0);
  e.shown = false;
  // With the only entry hidden, the fallback span of 1 to 10 is used, with the log axis's 0.98
  // floor.
  a = BottomAxisLimits(list, SZoom::kNone, Markers(1, 100, 10, 2), true, false);
  EXPECT_DOUBLE_EQ(a.min, 0.98);
  EXPECT_EQ(a.max, 11.0);
  // A CsCl radius run stays inside the cell.
  a = BottomAxisLimits(list, SZoom::kRange, Markers(5.5, 7.3, 6, 7), false, true);
  EXPECT_DOUBLE_EQ(a.min, 5.78);
  EXPECT_DOUBLE_EQ(a.max, 7.22);
}

TEST(CompareAxes, LeftAxisFromTheBandsInsideTheBottomSpan) {
  TAnData a = Distribution({1, 2, 3, 50}, {0.2, 3.2, 1, 99}, {0.1, 0.1, 0.5, 0});
  TAnData b = Distribution({1, 2, 3}, {0.1, 0.3, 0.1}, {0.2, 0.1, 0.1});
  std::vector<TAnData*> list{&a, &b};
  RefreshComparison(list, CompareOptions{}, Markers(1, 3, 1, 3));
  AxisLimits l = LeftAxisLimits(list, 0.5, 10);
  // The lowest band edge is b at x = 1: 0.1 − 0.2.
  EXPECT_DOUBLE_EQ(l.min, -0.1);  // 0.1 − 0.2, not rounded
  // The highest band edge is a at x = 2: 3.2 + 0.1 = 3.3; the point at x = 50 lies outside the
  // bottom span.
  EXPECT_EQ(l.max, 4.0);          // 3.3 rounded up
  b.shown = false;
  // From 2.5 to 10 only a's point at x = 3 is inside, with band 0.5 to 1.5.
  l = LeftAxisLimits(list, 2.5, 10);
  EXPECT_DOUBLE_EQ(l.min, 0.5);  // not above 1: kept as it is
  EXPECT_EQ(l.max, 2.0);
  // No point lies between 10 and 20, so the axis falls back to 0 to 1.
  l = LeftAxisLimits(list, 10, 20);
  EXPECT_EQ(l.min, 0.0);
  EXPECT_EQ(l.max, 1.0);
}

TEST(CompareAxes, NiceAxisSteps) {
  // The third argument is the number of intervals aimed at; the result snaps to a step of 0.2 with
  // ends at 0 and 1.
  AxisLimits a = NiceAxis(0.13, 0.87, 4);
  EXPECT_DOUBLE_EQ(a.min, 0.0);
  EXPECT_DOUBLE_EQ(a.max, 1.0);
  EXPECT_DOUBLE_EQ(a.increment, 0.2);
  a = NiceAxis(-3.2, 11.5, 4);
  EXPECT_DOUBLE_EQ(a.increment, 5.0);
  EXPECT_DOUBLE_EQ(a.min, -5.0);
  EXPECT_DOUBLE_EQ(a.max, 15.0);
  // Equal ends are pushed apart so the axis still has a span.
  a = NiceAxis(2, 2, 4);
  EXPECT_LT(a.min, 2.0);
  EXPECT_GT(a.max, 2.0);
}

}  // namespace
}  // namespace corvane
