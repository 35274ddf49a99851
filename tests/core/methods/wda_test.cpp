/*
 * Tests the WDA steps one at a time and then together. WdaRadiusIndices picks evenly spaced grid
 * indices between two radii. MakeWdaRadius turns a scan store into s* values, slopes and weighted
 * points at one radius, CorrectPlateau rewrites those points in place, and MergeAndSmooth
 * interleaves the points of all radii by s* and smooths them. WdaParameters are loaded from and
 * stored to a Configuration, and RunWda chains the steps on a simulated single-species run, whose
 * merged peak is checked against the simulated s.
 */
#include "methods/wda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/simulatedengine.h"
#include "common/tempdir.h"
#include "config/configuration.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"

namespace corvane {
namespace {

// count values first, first + step, …, used both for the dense radius grid and for the scan radii.
std::vector<double> Grid(double first, double step, int count) {
  std::vector<double> g(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) g[std::size_t(i)] = first + step * i;
  return g;
}

struct RadiiCase {
  std::string name;
  double rStart, rEnd;
  std::vector<int> expected;  // empty: see count
  std::size_t count;
  // The expected indices are first, first + step, … for count entries.
  int first, step;
};
class WdaRadii : public ::testing::TestWithParam<RadiiCase> {};
TEST_P(WdaRadii, StepIsATwentiethOfTheRangeAtLeastOne) {
  // 6.000 … 7.200 cm in 0.001 cm steps (1201 points).
  const std::vector<double> grid = Grid(6.0, 0.001, 1201);
  const RadiiCase& c = GetParam();
  // The indices are checked as an arithmetic run, so count alone sets how many there are.
  const std::vector<int> got = WdaRadiusIndices(grid, c.rStart, c.rEnd);
  ASSERT_EQ(got.size(), c.count);
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], c.first + int(k) * c.step);
}
// DefaultRange: 6.7 and 7.0 are indices 700 and 1000, and 300 / 20 = 15 gives 700, 715, … 1000,
// which is 21 indices; SixtySevenSteps: 67 / 20 = 3 in integer division, so 700 … 766 gives 23.
INSTANTIATE_TEST_SUITE_P(Cases, WdaRadii,
                         ::testing::Values(
                             // 301 points: step 15, indices 700 … 1000.
                             RadiiCase{"DefaultRange", 6.7, 7.0, {}, 21, 700, 15},
                             // Fewer than 20 steps: every grid radius.
                             RadiiCase{"NarrowRange", 6.7, 6.71, {}, 11, 700, 1},
                             // 67 steps: step 3 gives 23 radii, more than 21 (harmless).
                             RadiiCase{"SixtySevenSteps", 6.7, 6.767, {}, 23, 700, 3},
                             // Start beyond the end: step 1 and nothing in between.
                             RadiiCase{"Reversed", 6.9, 6.8, {}, 0, 0, 1},
                             // An end at or beyond the last radius has no nearest point (−1).
                             RadiiCase{"EndBeyondTheGrid", 6.7, 7.3, {}, 0, 0, 1},
                             RadiiCase{"BothBeyondTheGrid", 7.25, 7.3, {}, 0, 0, 1}),
                         [](const auto& info) { return info.param.name; });

// Only time and omega2t are set; the other header fields keep their defaults.
SedChannelHeader ScanHeader(double time, double omega2t) {
  SedChannelHeader h;
  h.time = time;
  h.omega2t = omega2t;
  return h;
}

// `scans` scans at constant speed, ω²t = 2.74e7 · t; the signal at a radius
// grows with ω²t.
ChannelDataStore ConstantSpeedStore(int scans) {
  // A 0.01 cm grid of 101 points, so grid index 50 is 6.5 cm.
  const std::vector<double> r = Grid(6.0, 0.01, 101);
  ChannelDataStore store(r.data(), unsigned(r.size()));
  for (int k = 0; k < scans; ++k) {
    // Scans at 600, 900, … one every 300.
    const double t = 600.0 + 300.0 * k;
    std::vector<double> v(r.size());
    // At a fixed radius the signal grows with time, so its slope against s* is non-zero.
    for (std::size_t i = 0; i < r.size(); ++i) v[i] = r[i] * std::sqrt(t);
    store.AddCurveWithoutErrors(r, v, ScanHeader(t, 2.74e7 * t));
  }
  return store;
}

TEST(WdaRadius, TenScansGiveAscendingSStarAndTheirSlopes) {
  const ChannelDataStore store = ConstantSpeedStore(10);
  // Meniscus 6.0 and grid index 50, which is 6.5 cm on this grid.
  const WdaRadius item = MakeWdaRadius(store, 6.0, 50);  // 6.5 cm
  EXPECT_DOUBLE_EQ(item.gridRadius, 6.5);
  ASSERT_EQ(item.sStar.size(), 10u);
  ASSERT_EQ(item.sgValues.size(), 10u);
  // Scan order in the per-scan arrays, latest scan first in s* and s*·dc/ds*.
  EXPECT_EQ(item.scanIndex.front(), 0);
  EXPECT_EQ(item.scanTime.back(), 600.0 + 300.0 * 9);
  for (int k = 0; k < 10; ++k) {
    const double w2t = 2.74e7 * (600.0 + 300.0 * k);
    // s* = ln(r/rm)·1e13/ω²t falls as ω²t grows, so the latest scan has the smallest s*; for scan
    // 0, ω²t = 1.644e10 and s* ≈ 8.004e11 / 1.644e10 ≈ 48.7.
    EXPECT_DOUBLE_EQ(item.sStar[std::size_t(9 - k)], std::log(6.5 / 6.0) * 1.0E13 / w2t);
    // slope stays in scan order, so it is read at k while sStar and sgValues are read at 9 − k.
    EXPECT_DOUBLE_EQ(item.sgValues[std::size_t(9 - k)],
                     item.sStar[std::size_t(9 - k)] * item.slope[std::size_t(k)]);
  }
  EXPECT_TRUE(std::is_sorted(item.sStar.begin(), item.sStar.end()));
  // The reference slope is the derivative of the scan-order signal against s* taken back into scan
  // order, which is descending.
  const std::vector<double> slope = TLUtility::Derivative(item.signal, [&] {
    std::vector<double> s(item.sStar.rbegin(), item.sStar.rend());
    return s;
  }());
  // Exact equality: MakeWdaRadius is expected to take this same derivative on these same inputs.
  EXPECT_EQ(item.slope, slope);
}

TEST(WdaRadius, FourScansGiveNoPointsAndTheMeniscusGivesZeroSStar) {
  // With four scans s* is still filled for each scan, but slope and sgValues stay empty.
  const WdaRadius few = MakeWdaRadius(ConstantSpeedStore(4), 6.0, 50);
  EXPECT_EQ(few.sStar.size(), 4u);
  EXPECT_TRUE(few.slope.empty());
  EXPECT_TRUE(few.sgValues.empty());
  // Grid index 0 is the meniscus itself, so ln(r/rm) = 0 and every s* is 0.
  const WdaRadius atMeniscus = MakeWdaRadius(ConstantSpeedStore(6), 6.0, 0);
  for (double s : atMeniscus.sStar) EXPECT_EQ(s, 0.0);
}

TEST(CorrectPlateau, EveryPassGivesTheSameHandComputedResult) {
  WdaRadius item;
  item.meniscus = 6.0;
  item.gridRadius = 6.0 * std::exp(0.5);  // L = ln(r / rm) = 0.5, so 2L = 1
  item.sStar = {1, 2, 4};
  item.sgValues = {1, 2, 3};
  // R0 = (2 − 1)·1 = 1; R1 = (2 − 1)·p0 + R0 = 2 → p1 = 2 − 2·1/2 = 1;
  // R2 = (4 − 2)·p1 + R1 = 4 → p2 = 3 − 4·1/4 = 2; p0 stays 1.
  WdaRadius once = item;
  // One pass reproduces the hand calculation above.
  CorrectPlateau(once, 1);
  EXPECT_NEAR(once.sgValues[0], 1.0, 1e-15);
  EXPECT_NEAR(once.sgValues[1], 1.0, 1e-15);
  EXPECT_NEAR(once.sgValues[2], 2.0, 1e-15);
  WdaRadius five = item;
  CorrectPlateau(five, 5);
  // The test expects further passes to leave the one-pass result unchanged.
  EXPECT_EQ(five.sgValues, once.sgValues);
  WdaRadius none = item;
  CorrectPlateau(none, 0);
  // Zero passes leave sgValues as they were.
  EXPECT_EQ(none.sgValues, item.sgValues);
}

TEST(MergeAndSmooth, PointsOfAllRadiiInterleaveAndEqualSKeepTheirOrder) {
  WdaRadius a, b;
  a.sStar = {1, 3, 5};
  a.sgValues = {10, 30, 50};
  b.sStar = {2, 3, 4, 6};
  b.sgValues = {20, 31, 40, 60};
  const std::vector<WdaRadius> items{a, b};
  // A span of 0 means no smoothing, whatever the pass count of 3.
  const WdaMerged m = MergeAndSmooth(items, 0, 3);
  // The s* value 3 appears in both items; a's point (30) comes before b's (31), so equal values
  // keep item order.
  EXPECT_EQ(m.sValues, (std::vector<double>{1, 2, 3, 3, 4, 5, 6}));
  EXPECT_EQ(m.sgValues, (std::vector<double>{10, 20, 30, 31, 40, 50, 60}));
  // sdValues has one zero per merged point.
  EXPECT_EQ(m.sdValues, std::vector<double>(7, 0.0));
  // Span 3, one pass: the running mean of three, element 0 untouched.
  const WdaMerged s = MergeAndSmooth(items, 3, 1);
  // The reference is CarSmooth applied to the unsmoothed merged values with the same span and one
  // pass.
  std::vector<double> expected = m.sgValues;
  TLUtility::CarSmooth(expected, 7, 1, 3);
  EXPECT_EQ(s.sgValues, expected);
  EXPECT_EQ(s.sgValues[0], 10.0);
  // Element 2 is the mean of elements 1 … 3, which are 20, 30 and 31.
  EXPECT_DOUBLE_EQ(s.sgValues[2], (20.0 + 30.0 + 31.0) / 3.0);
}

TEST(WdaSmoothingText, IsTheSpanAsAWholePercentOfThePoints) {
  EXPECT_EQ(WdaSmoothingText(3, 0), "");
  // A span of 0 still gives text, 0.0%, when there are points.
  EXPECT_EQ(WdaSmoothingText(0, 500), "Smoothing is 0.0% of S range");
  // 3 of 100 points is 3%.
  EXPECT_EQ(WdaSmoothingText(3, 100), "Smoothing is 3.0% of S range");
  EXPECT_EQ(WdaSmoothingText(3, 200), "Smoothing is 1.0% of S range");  // 1.5 cut to 1
}

TEST(WdaParameters, MissingKeysAreWrittenAndIterationsIsNeverStoredByThePanel) {
  testing::TempFolder dir("wda-config");
  Configuration config(dir.path());
  // Loading an empty configuration gives the defaults 5 and 3 and writes the missing keys back.
  WdaParameters p = WdaParameters::Load(&config);
  EXPECT_EQ(p.iterations, 5);
  EXPECT_EQ(p.smoothSpan, 3);
  EXPECT_TRUE(config.ValueExists("WDA", "Iterations"));
  // Iterations is changed in the configuration directly; Store with iterations 9 must leave it
  // alone while rStart 6.6 is written.
  config.WriteInteger("WDA", "Iterations", 2);
  p.rStart = 6.6;
  p.iterations = 9;
  p.Store(&config);
  const WdaParameters q = WdaParameters::Load(&config);
  EXPECT_EQ(q.rStart, 6.6);
  EXPECT_EQ(q.iterations, 2);
}

TEST(WdaPhysics, MergedCurvePeaksAtTheSimulatedSpecies) {
  for (double sTrue : {4.4, 7.0}) {
    // The simulation is run for two species, 4.4 and 7.0.
    testing::SimulatedEngine run =
        testing::MakeSimulatedEngine(testing::SingleSpecies(sTrue, 60), false);
    ASSERT_TRUE(run.engine);
    WdaParameters p;
    // Default parameters, with the meniscus taken from the simulated run.
    const WdaResult r = RunWda(*run.engine->ScanStore(), run.engine->meniscus, p);
    EXPECT_GE(r.items.size(), std::size_t(21));  // an irregular grid can give one more
    ASSERT_FALSE(r.merged.sValues.empty());
    // The peak of the merged sg values has to lie within 5% of sTrue, that is ±0.22 for 4.4 and
    // ±0.35 for 7.0.
    const auto peak = std::max_element(r.merged.sgValues.begin(), r.merged.sgValues.end());
    EXPECT_NEAR(r.merged.sValues[std::size_t(peak - r.merged.sgValues.begin())], sTrue,
                0.05 * sTrue);
  }
}

}  // namespace
}  // namespace corvane
