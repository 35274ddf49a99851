/*
 * Tests the Bridgeman chain. BridgemanCurves turns each scan of a ChannelDataStore into dc/dr over
 * a radius window trimmed by the meniscus and bottom ignore settings, and into s·dc/ds on s.
 * BridgemanCentreCurve picks the scan whose s reaches the larger region bar, and
 * BridgemanAverageCurves averages that curve with its neighbours on a fine s grid.
 * BridgemanParameters round-trips through the configuration, and RunBridgeman runs the whole chain
 * on a simulated engine. StoreOf builds stores from signals given as functions of r and ω²t, so
 * the expected derivatives are known exactly.
 */
#include "methods/bridgeman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analysis/andata.h"
#include "analysis/distfile.h"
#include "analysis/regionstats.h"
#include "common/simulatedengine.h"
#include "common/tempdir.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"

namespace corvane {
namespace {

// Only time, ω²t and rpm are set; the rest keeps its defaults.
SedChannelHeader ScanHeader(double time, double omega2t) {
  SedChannelHeader h;
  h.time = time;
  h.omega2t = omega2t;
  h.rpm = 50000;
  return h;
}

// Radii 6.00, 6.01, ... and one scan per ω²t whose signal is f(r, ω²t).
template <class F>
ChannelDataStore StoreOf(int points, const std::vector<double>& omega2t, F signal) {
  // With 51 points the grid ends at 6.50, matching the meniscus 6.0 and bottom 6.5 passed to
  // BridgemanCurves below.
  std::vector<double> r(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) r[std::size_t(i)] = 6.0 + 0.01 * i;
  ChannelDataStore store(r.data(), unsigned(points));
  for (std::size_t k = 0; k < omega2t.size(); ++k) {
    std::vector<double> v(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) v[i] = signal(r[i], omega2t[k]);
    // Scan k gets time 100·(k+1) s, and its signal is evaluated at that scan's own ω²t.
    store.AddCurveWithoutErrors(r, v, ScanHeader(100.0 * double(k + 1), omega2t[k]));
  }
  return store;
}

class BridgemanCurvesTest : public ::testing::Test {
 protected:
  TCustomSettings settings_{nullptr};
  void SetUp() override {
    // rLow = 6.0 + 2·0.02 = 6.04, rHigh = 6.5 − 2·0.05 = 6.4 (both included).
    settings_.DefaultMeniscusIgnore = 0.02;
    settings_.DefaultBottomIgnore = 0.05;
  }
};

TEST_F(BridgemanCurvesTest, DerivativesOfASignalLinearInRadiusAndInS) {
  // c = 3 r gives dc/dr = 3 everywhere; c = 2 s gives s·dc/ds = 2 s.
  const double w2t = 2.0E11;
  // dc/dr of 3r is 3 at every radius, so any difference quotient gives 3 up to rounding.
  const ChannelDataStore linearR = StoreOf(51, {w2t}, [](double r, double) { return 3.0 * r; });
  const BridgemanCurveSet a = BridgemanCurves(linearR, 6.0, 6.5, settings_, 0, 3);
  ASSERT_EQ(a.curves.size(), 1u);
  const BridgemanCurve& c = a.curves[0];
  ASSERT_EQ(a.r.size(), 37u);  // 6.04 … 6.40
  EXPECT_NEAR(a.r.front(), 6.04, 1e-12);
  EXPECT_NEAR(a.r.back(), 6.40, 1e-12);
  ASSERT_EQ(c.dcdr.size(), 37u);
  for (double d : c.dcdr) EXPECT_NEAR(d, 3.0, 1e-9);
  EXPECT_NEAR(a.maxDcdr, 3.0, 1e-9);

  const ChannelDataStore linearS = StoreOf(51, {w2t}, [](double r, double omega2t) {
    // The 1e13 turns ln(r/6)/ω²t from seconds into Svedbergs, the unit of the curve's s.
    return 2.0 * std::log(r / 6.0) / omega2t * 1.0E13;
  });
  const BridgemanCurveSet set = BridgemanCurves(linearS, 6.0, 6.5, settings_, 0, 3);
  const BridgemanCurve& d = set.curves[0];
  ASSERT_EQ(d.s.size(), 37u);
  for (std::size_t i = 0; i < d.s.size(); ++i) {
    // s of each kept radius is ln(r/meniscus)/ω²t in Svedbergs with meniscus 6.0; DOUBLE_EQ
    // demands the same formula.
    EXPECT_DOUBLE_EQ(d.s[i], std::log(set.r[i] / 6.0) / w2t * 1.0E13);
    EXPECT_NEAR(d.sdcds[i], 2.0 * d.s[i], 1e-9 * d.s[i]);
  }
}

TEST_F(BridgemanCurvesTest, SmoothingRunsOnBothDerivativesOnlyWithASpan) {
  const double w2t = 2.0E11;
  // A bumpy signal, so that smoothing shows.
  const ChannelDataStore store =
      StoreOf(51, {w2t}, [](double r, double) { return std::sin(40.0 * r) + r * r; });
  // The fifth argument is the smoothing span (0 here, 3 below) and the sixth the number of passes,
  // as the CarSmooth call below mirrors.
  const BridgemanCurve raw = BridgemanCurves(store, 6.0, 6.5, settings_, 0, 3).curves[0];
  const BridgemanCurve smooth = BridgemanCurves(store, 6.0, 6.5, settings_, 3, 3).curves[0];
  std::vector<double> expected = raw.dcdr;
  TLUtility::CarSmooth(expected, int(expected.size()), 3, 3);
  // Exact equality: the smoothed dc/dr is CarSmooth applied to the raw derivative and nothing
  // more.
  EXPECT_EQ(smooth.dcdr, expected);
  EXPECT_NE(smooth.dcdr, raw.dcdr);
  EXPECT_NE(smooth.sdcds, raw.sdcds);
}

TEST_F(BridgemanCurvesTest, RecalculatingIntoAnEarlierSetGivesWhatAFreshSetGives) {
  const ChannelDataStore two = StoreOf(
      51, {2.0E11, 3.0E11}, [](double r, double w2t) { return std::sin(40.0 * r) * w2t * 1e-11; });
  const ChannelDataStore one = StoreOf(31, {2.5E11}, [](double r, double) { return r * r; });
  // The set is first filled from two 51-point scans, then recomputed from one 31-point scan. Every
  // member must equal a fresh result, so no second curve and no longer vectors may survive from
  // the first call.
  BridgemanCurveSet reused = BridgemanCurves(two, 6.0, 6.5, settings_, 3, 2);
  BridgemanCurves(one, 6.0, 6.5, settings_, 3, 2, reused);
  const BridgemanCurveSet fresh = BridgemanCurves(one, 6.0, 6.5, settings_, 3, 2);
  EXPECT_EQ(reused.r, fresh.r);
  EXPECT_EQ(reused.maxDcdr, fresh.maxDcdr);
  ASSERT_EQ(reused.curves.size(), 1u);
  EXPECT_EQ(reused.curves[0].dcdr, fresh.curves[0].dcdr);
  EXPECT_EQ(reused.curves[0].s, fresh.curves[0].s);
  EXPECT_EQ(reused.curves[0].sdcds, fresh.curves[0].sdcds);
}

TEST_F(BridgemanCurvesTest, FewerThanFivePointsOrAnSOutsideTheGridGiveEmptyCurves) {
  // rHigh = 6.075: rLow … rHigh holds 6.04 … 6.07, four grid points, and
  // so no derivative at all.
  const ChannelDataStore store = StoreOf(51, {2.0E11}, [](double r, double) { return r; });
  // 0.2125 of bottom ignore gives rHigh = 6.5 − 2·0.2125 = 6.075.
  settings_.DefaultBottomIgnore = (6.5 - 6.075) / 2.0;
  const BridgemanCurveSet few = BridgemanCurves(store, 6.0, 6.5, settings_, 3, 3);
  ASSERT_EQ(few.curves.size(), 1u);
  EXPECT_EQ(few.r.size(), 4u);
  EXPECT_TRUE(few.curves[0].dcdr.empty());
  EXPECT_TRUE(few.curves[0].s.empty());
  // With no derivative computed, maxDcdr reports −1000.
  EXPECT_EQ(few.maxDcdr, -1000.0);

  // A tiny ω²t puts every s far above the grid's 1000 S: dc/dr but no c(s).
  settings_.DefaultBottomIgnore = 0.05;
  // At ω²t 1e7 the first kept radius, 6.04, already gives ln(6.04/6)/1e7·1e13 ≈ 6645 S.
  const ChannelDataStore early = StoreOf(51, {1.0E7}, [](double r, double) { return r; });
  const BridgemanCurve c = BridgemanCurves(early, 6.0, 6.5, settings_, 0, 3).curves[0];
  EXPECT_EQ(c.dcdr.size(), 37u);
  EXPECT_TRUE(c.s.empty());
  EXPECT_TRUE(c.sdcds.empty());
}

// Builds a curve holding only s and sdcds, the fields these tests of centre choice and averaging
// fill.
BridgemanCurve Curve(std::vector<double> s, std::vector<double> y) {
  BridgemanCurve c;
  c.s = std::move(s);
  c.sdcds = std::move(y);
  return c;
}

struct CentreCase {
  std::string name;
  double region1, region2;
  int centre;
};
class BridgemanCentre : public ::testing::TestWithParam<CentreCase> {};
TEST_P(BridgemanCentre, IsTheLastCurveReachingTheLargerRegionBar) {
  // Later scans reach smaller s: last points 40, 30, 20, 10, and an empty curve.
  const std::vector<BridgemanCurve> curves{Curve({1, 40}, {0, 0}), Curve({1, 30}, {0, 0}),
                                           Curve({1, 20}, {0, 0}), Curve({1, 10}, {0, 0}),
                                           Curve({}, {})};
  // The larger bar decides whatever the order, and a last point equal to it counts as reaching it
  // (bar 20, curve 2). With bar 3 the last non-empty curve, index 3, is chosen; the empty curve
  // never reaches. When no curve reaches bar 50 the result is 5, the curve count.
  EXPECT_EQ(BridgemanCentreCurve(curves, GetParam().region1, GetParam().region2),
            GetParam().centre);
}
INSTANTIATE_TEST_SUITE_P(Cases, BridgemanCentre,
                         ::testing::Values(CentreCase{"LargerBarDecides", 25, 5, 1},
                                           CentreCase{"EitherOrder", 5, 25, 1},
                                           CentreCase{"OnTheLastPoint", 2, 20, 2},
                                           CentreCase{"AllReach", 2, 3, 3},
                                           CentreCase{"NoneReachesOnePastTheLast", 2, 50, 5}),
                         [](const auto& info) { return info.param.name; });

TEST(BridgemanAverage, TwoParallelLinesAverageToTheirMiddle) {
  // y = s and y = s + 2 on the same points: mean s + 1, deviation 1; at the
  // grid's first value no curve has a point below it, so the last curve's
  // own value stands in with deviation 0 (none collected yet).
  const std::vector<BridgemanCurve> curves{Curve({1, 2, 3, 4}, {1, 2, 3, 4}),
                                           Curve({1, 2, 3, 4}, {3, 4, 5, 6})};
  // Centre 0 with half width 1 would start at curve −1; the range is clipped to curves 0 and 1.
  const BridgemanAverage a = BridgemanAverageCurves(curves, 0, 1);
  EXPECT_EQ(a.firstUsed, 0);
  EXPECT_EQ(a.lastUsed, 1);
  // The grid runs from the smallest s, 1, in steps h = (4 − 1)/3000, so at least 3001 points.
  ASSERT_GE(a.s.size(), 3001u);
  EXPECT_EQ(a.s.front(), 1.0);
  EXPECT_EQ(a.mean.front(), 3.0);
  EXPECT_EQ(a.sd.front(), 0.0);
  for (std::size_t i = 1; i + 1 < a.s.size(); ++i) {
    EXPECT_NEAR(a.mean[i], a.s[i] + 1.0, 1e-12);
    EXPECT_NEAR(a.sd[i], 1.0, 1e-12);
  }
  // The grid is 1, 1 + h, 1 + 2h, … by repeated addition, up to the first
  // value beyond 4; there no curve has a next point: the last curve's value
  // at its last point and the mean deviation 1.
  const double h = 3.0 / 3000.0;
  double x = 1.0;
  std::size_t count = 1;
  // The grid is rebuilt by the same repeated addition so that count and last value match bit for
  // bit despite rounding.
  while (!(x > 4.0)) {
    x += h;
    ++count;
  }
  EXPECT_EQ(a.s.size(), count);
  EXPECT_EQ(a.s.back(), x);
  EXPECT_GT(a.s.back(), 4.0);
  EXPECT_LE(a.s[a.s.size() - 2], 4.0);
  EXPECT_EQ(a.mean.back(), 6.0);
  EXPECT_NEAR(a.sd.back(), 1.0, 1e-12);
}

TEST(BridgemanAverage, AGapFallsBackToTheRunningMeanDeviation) {
  // Curve 1 spans 0…10 in two points; curve 2 has points at 0, 1, 2 only.
  // Beyond 2 only curve 1 contributes (deviation 0) …
  const std::vector<BridgemanCurve> curves{Curve({0, 10}, {0, 10}), Curve({0, 1, 2}, {2, 3, 4})};
  const BridgemanAverage a = BridgemanAverageCurves(curves, 0, 1);
  double sumSd = 0.0;
  int count = 0;
  for (std::size_t i = 1; i < a.s.size(); ++i) {
    if (a.s[i] <= 10.0) {
      if (a.s[i] <= 2.0) {
        EXPECT_NEAR(a.sd[i], 1.0, 1e-12) << a.s[i];
      } else {
        EXPECT_EQ(a.sd[i], 0.0) << a.s[i];
      }
      sumSd += a.sd[i];
      ++count;
    }
  }
  // … and past 10 nothing does: the deviation is the mean of all so far.
  EXPECT_GT(a.s.back(), 10.0);
  // The last point's deviation is the mean of the deviations at all grid points from index 1 up to
  // s = 10.
  EXPECT_DOUBLE_EQ(a.sd.back(), sumSd / count);
  EXPECT_EQ(a.mean.back(), 4.0);  // the last curve looked at, at its nearest point
}

struct UsedCase {
  std::string name;
  int centre, half, first, last;
};
class BridgemanCurvesUsed : public ::testing::TestWithParam<UsedCase> {};
TEST_P(BridgemanCurvesUsed, AreTheCentreAndItsNeighboursInsideTheList) {
  // Six identical curves, so only the index range matters.
  std::vector<BridgemanCurve> curves(6, Curve({1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}));
  const BridgemanAverage a = BridgemanAverageCurves(curves, GetParam().centre, GetParam().half);
  EXPECT_EQ(a.firstUsed, GetParam().first);
  EXPECT_EQ(a.lastUsed, GetParam().last);
  // The average counts as empty exactly when lastUsed < firstUsed.
  EXPECT_EQ(a.Empty(), GetParam().last < GetParam().first);
}
// Ranges are centre ± half, clipped to 0…5: centre 1, half 3 gives 0…4 rather than seven curves;
// centre 5, half 2 gives 3…5. Centre 6, one past the last curve, gives 0…−1 (empty) with half 0
// and 5…5 with half 1.
INSTANTIATE_TEST_SUITE_P(Cases, BridgemanCurvesUsed,
                         ::testing::Values(UsedCase{"SevenAroundCurveOne", 1, 3, 0, 4},
                                           UsedCase{"OneCurve", 3, 0, 3, 3},
                                           UsedCase{"FiveAtTheEnd", 5, 2, 3, 5},
                                           UsedCase{"OnePastTheLastWithOneCurve", 6, 0, 0, -1},
                                           UsedCase{"OnePastTheLastWithThree", 6, 1, 5, 5}),
                         [](const auto& info) { return info.param.name; });

TEST(BridgemanParameters, MissingKeysAreWrittenWithTheirDefaults) {
  // A fresh configuration folder, so every key is missing and Load must supply defaults and write
  // them back.
  testing::TempFolder dir("bridgeman-config");
  Configuration config(dir.path());
  const BridgemanParameters p = BridgemanParameters::Load(&config);
  EXPECT_EQ(p.rStart, 6.7);
  EXPECT_EQ(p.rEnd, 7.0);
  EXPECT_EQ(p.CurvesToAverage(), 1);
  EXPECT_EQ(p.smoothSpan, 3);
  EXPECT_EQ(p.smoothPasses, 3);
  EXPECT_TRUE(config.ValueExists("dcds", "NumDataSets"));
  EXPECT_TRUE(config.ValueExists("dcdr", "SmoothPasses"));
  BridgemanParameters q = p;
  q.numDataSets = 3;
  q.smoothSpan = 0;
  q.Store(&config);
  // numDataSets 3 gives 7 curves and the default gives 1, consistent with 2·numDataSets + 1.
  EXPECT_EQ(BridgemanParameters::Load(&config).CurvesToAverage(), 7);
  EXPECT_EQ(BridgemanParameters::Load(&config).smoothSpan, 0);
}

// The peak of a distribution: s at its largest value.
double PeakOf(const std::vector<double>& s, const std::vector<double>& y) {
  // max_element returns the first maximum, so on ties the lowest s wins.
  return s[std::size_t(std::max_element(y.begin(), y.end()) - y.begin())];
}

TEST(BridgemanPhysics, AveragedCurvePeaksAtTheSimulatedSpecies) {
  // Runs that end before the boundary reaches the bottom; the region bars
  // bracket the peak, so the centre curve is a scan with its boundary in
  // mid-cell.
  for (auto [sTrue, scans] : {std::pair{4.4, 60}, std::pair{11.0, 25}}) {
    testing::SimulatedEngine run =
        testing::MakeSimulatedEngine(testing::SingleSpecies(sTrue, scans));
    ASSERT_TRUE(run.engine);
    BridgemanParameters p;
    p.numDataSets = 2;
    const BridgemanResult r = RunBridgeman(*run.engine, *run.settings, p, 0.5 * sTrue, 1.5 * sTrue);
    ASSERT_FALSE(r.average.Empty());
    // numDataSets 2 averages five curves, so lastUsed − firstUsed is 4.
    EXPECT_EQ(r.average.lastUsed - r.average.firstUsed, 4);
    EXPECT_NEAR(PeakOf(r.average.s, r.average.mean), sTrue, 0.05 * sTrue);

    const ChannelDataStore* gofs = run.engine->GofsStore();
    ASSERT_GT(gofs->CurveCount(), 0u);
    std::vector<double> s, y;
    const unsigned c = gofs->CurveCount() - 1;
    for (unsigned i = 0; i < gofs->PointCount(); ++i) {
      // A negative StdDev marks a grid point without data; the grid holds ln s, converted back to
      // Svedbergs.
      if (gofs->StdDev(c, i) < 0) continue;
      s.push_back(RealTimeGofS::SvedbergsFromLnS(gofs->GridValue(i)));
      y.push_back(gofs->Value(c, i));
    }
    // Both methods agree with each other as with the truth.
    EXPECT_NEAR(PeakOf(s, y), PeakOf(r.average.s, r.average.mean), 0.08 * sTrue);
  }
}

TEST(BridgemanPhysics, TheEntryTakesTheAverageAndTheStatisticsFollowIt) {
  testing::SimulatedEngine run = testing::MakeSimulatedEngine(testing::SingleSpecies(4.4, 40));
  ASSERT_TRUE(run.engine);
  // Default parameters with region bars at 2 and 4 S.
  const BridgemanResult r = RunBridgeman(*run.engine, *run.settings, BridgemanParameters{}, 2, 4);
  ASSERT_FALSE(r.average.Empty());
  TAnData entry;
  entry.analysisType = kAnalysisBridgeman;
  // Fills g with the mean, std with the deviation and plus with mean + deviation, each with its
  // own colour.
  SetDistributionCurves(entry, r.average.s, r.average.mean, r.average.sd);
  EXPECT_EQ(entry.g.x, r.average.s);
  EXPECT_EQ(entry.std.y, r.average.sd);
  ASSERT_EQ(entry.plus.Size(), r.average.s.size());
  EXPECT_EQ(entry.plus.y[10], r.average.mean[10] + r.average.sd[10]);
  EXPECT_EQ(entry.g.colour, kColourGreen);
  EXPECT_EQ(entry.std.colour, kColourBlack);
  const MarkerPositions markers{1.0, 100.0, 2.0, 10.0};
  const RegionAveragesResult stats = RegionAverages(entry.g.x, entry.g.y, markers);
  ASSERT_TRUE(stats.computed);
  // stats.sw must land within 0.3 of the simulated 4.4 S.
  EXPECT_NEAR(stats.sw, 4.4, 0.3);
}

}  // namespace
}  // namespace corvane
