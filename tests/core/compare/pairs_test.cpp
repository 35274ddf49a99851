/*
 * Tests the pair computations, which compare two refreshed entries point by point: the difference
 * A − B and the ratio A / B. Each point has an error band from both deviations and a
 * signal-to-noise value, and means are taken over the marker region; the ratio also gets a fitted
 * slope. Points outside the region or under the threshold are NaN gaps. Points where the entries
 * do not clear their discriminator are dropped from the difference, and from the ratio only when
 * neither side clears it. The last two tests check the walking nearest-index search and the
 * single-pass computations against plain binary-search versions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "compare/pairs.h"
#include "core/compare/fixture.h"
#include "engine/tlutility.h"

namespace corvane {
namespace {

using testing::Distribution;
using testing::Markers;

// First/numerator A against second/denominator B on s* 1 … 6: a region
// from 2 to 5 S, a point where both are 0 (s* 4) and a point where A's error
// hides its signal (s* 5).
class ComparePair : public ::testing::Test {
 protected:
  // A's deviation of 5 at s* 5 exceeds its value of 3, which puts that point below the
  // discriminator at multiplier 1. Both entries are 0 at s* 4.
  TAnData a = Distribution({1, 2, 3, 4, 5, 6}, {1, 2, 4, 0, 3, 5}, {0.1, 0.2, 0.4, 0.1, 5, 0.5});
  TAnData b = Distribution({1, 2, 3, 4, 5, 6}, {3, 1, 2, 0, 1, 1}, {0.1, 0.1, 0.2, 0.1, 0.1, 0.1});
  CompareOptions options;
  // The region comes from the markers' 2 and 5, with multiplier 1 and no normalisation.
  PairSettings settings = PairSettings::From(Markers(1, 6, 2, 5), 0.0, 1, false);

  // The multiplier and normalise choice are copied from settings into the options before
  // refreshing, so the refreshed curves match what the computation is told. Tests that change
  // settings must call this afterwards.
  void Refresh(std::vector<TAnData*> entries = {}) {
    if (entries.empty()) entries = {&a, &b};
    for (TAnData* e : entries) e->changed = true;
    options.multiplier = settings.multiplier;
    options.normalise = settings.normalise;
    testing::Refresh(entries, options, Markers(1, 6, 2, 5));
  }
  // The error of a value n·v from two relative deviations added in quadrature. For s* 2, A = 2 ±
  // 0.2 and B = 1 ± 0.1, this is 1·1·√(0.01 + 0.01).
  static double Err(double n, double v, double sa, double a, double sb, double b) {
    return n * v * std::sqrt((sa / a) * (sa / a) + (sb / b) * (sb / b));
  }
};

// True for an empty vector too.
bool AllNull(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double y) { return std::isnan(y); });
}

TEST_F(ComparePair, DifferenceInsideTheRegionWithGapsAndMissingPoints) {
  Refresh();
  const DifferenceResult r = ComputeDifference(a, b, settings);
  // s* 5: A below the discriminator, no point at all.
  EXPECT_EQ(r.series.x, (std::vector<double>{1, 2, 3, 4, 6}));
  const double e2 = Err(1, 1, 0.2, 2, 0.1, 1), e3 = Err(1, 2, 0.4, 4, 0.2, 2);
  EXPECT_TRUE(std::isnan(r.series.value[0]));  // outside the region
  EXPECT_EQ(r.series.value[1], 1.0);
  EXPECT_EQ(r.series.value[2], 2.0);
  EXPECT_TRUE(std::isnan(r.series.value[3]));  // both 0: a gap
  // Index 4 is s* 6, past the region's upper bar at 5.
  EXPECT_TRUE(std::isnan(r.series.error[4]));
  EXPECT_EQ(r.series.error[1], e2);
  EXPECT_EQ(r.series.plus[2], 2.0 + e3);
  EXPECT_EQ(r.series.minus[2], 2.0 - e3);
  // The expected value is 20 times the natural log of value over error.
  EXPECT_DOUBLE_EQ(r.series.signalToNoise[1], 20.0 * std::log(1.0 / e2));
  // Indices from the one nearest 2 S up to the one nearest 5 S (6 S, the
  // higher on a tie) exclusive; the gap at 4 S counts as 0.
  EXPECT_DOUBLE_EQ(r.meanDifference, 1.0);
  // The mean error uses the same three indices: e2, e3 and the gap's 0, divided by 3. The mean
  // difference is (1 + 2 + 0) / 3.
  EXPECT_DOUBLE_EQ(r.meanError, (e2 + e3) / 3.0);
}

TEST_F(ComparePair, RatioOverEveryNumeratorPointWithItsFit) {
  Refresh();
  const RatioResult r = ComputeRatio(a, b, settings);
  // The ratio keeps s* 5, unlike the difference, because B clears its discriminator there.
  EXPECT_EQ(r.series.x, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  const double e = Err(1, 2, 0.2, 2, 0.1, 1);
  EXPECT_EQ(r.series.value[1], 2.0);
  EXPECT_EQ(r.series.error[1], e);
  EXPECT_DOUBLE_EQ(r.series.signalToNoise[1], 20.0 * std::log(2.0 / e));
  // s* 5: the numerator below the discriminator over a denominator above it.
  EXPECT_EQ(r.series.value[4], 0.0);
  EXPECT_EQ(r.series.plus[4], 0.0);
  EXPECT_EQ(r.series.error[4], 0.0);
  EXPECT_TRUE(std::isnan(r.series.signalToNoise[4]));
  // Index 3 is the both-zero gap, and index 5 lies outside the region.
  EXPECT_TRUE(std::isnan(r.series.value[3]));
  EXPECT_TRUE(std::isnan(r.series.value[5]));
  // Region indices 1 … 3: ratios 2, 2 and the gap as 0 at s* 2, 3, 4.
  EXPECT_DOUBLE_EQ(r.meanRatio, 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(r.meanRatioError, (e + Err(1, 2, 0.4, 4, 0.2, 2)) / 3.0);
  // A least-squares line through (2, 2), (3, 2), (4, 0) has slope −1. The residuals −1/3, 2/3,
  // −1/3 square-sum to 2/3 over one degree of freedom; dividing by the x spread of 2 gives √(1/3).
  EXPECT_DOUBLE_EQ(r.slope, -1.0);
  EXPECT_DOUBLE_EQ(r.slopeError, std::sqrt(1.0 / 3.0));
}

TEST_F(ComparePair, RatioOfTenOverNoSignalAndZeroTheOtherWay) {
  TAnData signal = Distribution({2, 3, 4}, {2, 2, 2}, {0.1, 0.1, 0.1});
  TAnData noise = Distribution({2, 3, 4}, {1, 1, 1}, {5, 5, 5});
  Refresh({&signal, &noise});
  RatioResult r = ComputeRatio(signal, noise, settings);
  // Signal clears its discriminator and noise does not, so each ratio is 10 with no band and no
  // signal-to-noise.
  EXPECT_EQ(r.series.value, (std::vector<double>{10, 10, 10}));
  EXPECT_EQ(r.series.plus, r.series.value);
  EXPECT_EQ(r.series.minus, r.series.value);
  EXPECT_EQ(r.series.error, (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(AllNull(r.series.signalToNoise));
  EXPECT_DOUBLE_EQ(r.meanRatio, 10.0);  // indices 0 … 1 of the three
  EXPECT_EQ(r.slope, 0.0);              // two points: nothing fitted

  r = ComputeRatio(noise, signal, settings);
  // The other way round, each ratio is 0.
  EXPECT_EQ(r.series.value, (std::vector<double>{0, 0, 0}));
  // Both below the discriminator: no point at all, in either computation.
  EXPECT_EQ(ComputeRatio(noise, noise, settings).series.Size(), 0u);
  EXPECT_EQ(ComputeDifference(noise, noise, settings).series.Size(), 0u);
  // The difference needs both sides above the discriminator, so noise alone removes every point.
  EXPECT_EQ(ComputeDifference(signal, noise, settings).series.Size(), 0u);
}

TEST_F(ComparePair, DiagonalCellsGiveZeroDifferenceAndUnitRatio) {
  Refresh();
  const DifferenceResult d = ComputeDifference(a, a, settings);
  // A against itself still drops s* 5, where A is below its discriminator.
  EXPECT_EQ(d.series.x, (std::vector<double>{1, 2, 3, 4, 6}));
  EXPECT_EQ(d.series.value[1], 0.0);
  EXPECT_EQ(d.series.value[2], 0.0);
  EXPECT_EQ(d.series.error[2], 0.0);
  EXPECT_TRUE(AllNull(d.series.signalToNoise));
  const RatioResult r = ComputeRatio(a, a, settings);
  EXPECT_EQ(r.series.x, (std::vector<double>{1, 2, 3, 4, 6}));
  EXPECT_EQ(r.series.value[1], 1.0);
  EXPECT_EQ(r.series.value[2], 1.0);
  // One relative deviation counted twice: (0.4/4)² + (0.4/4)² = 0.02.
  EXPECT_DOUBLE_EQ(r.series.error[2], std::sqrt(0.02));
}

TEST_F(ComparePair, MultiplierZeroCollapsesTheBand) {
  settings.multiplier = 0;
  Refresh();
  const DifferenceResult d = ComputeDifference(a, b, settings);
  // Every point counts as above the discriminator now, s* 5 included.
  EXPECT_EQ(d.series.x, (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // At s* 5 the difference is 3 − 1 = 2 and the ratio 3 / 1.
  EXPECT_EQ(d.series.value[4], 2.0);
  for (std::size_t i = 0; i < d.series.Size(); ++i) {
    if (std::isnan(d.series.value[i])) continue;
    EXPECT_EQ(d.series.plus[i], d.series.value[i]);
    EXPECT_EQ(d.series.minus[i], d.series.value[i]);
  }
  // Errors scale with the multiplier, so each is 0 and no signal-to-noise can be formed.
  EXPECT_TRUE(AllNull(d.series.signalToNoise));
  const RatioResult r = ComputeRatio(a, b, settings);
  EXPECT_EQ(r.series.value[4], 3.0);
  EXPECT_TRUE(AllNull(r.series.signalToNoise));
}

TEST_F(ComparePair, OneZeroValueIsComparedAgainstOne) {
  settings.multiplier = 0;
  TAnData zero = Distribution({2, 3}, {0, 0}, {0, 0});
  TAnData three = Distribution({2, 3}, {3, 0.5}, {0, 0});
  Refresh({&zero, &three});
  const DifferenceResult d = ComputeDifference(zero, three, settings);
  // A zero value is read as 1 when the other side is not zero: 1 − 3 = −2 at s* 2, and 1 − 0.5 at
  // s* 3.
  EXPECT_EQ(d.series.value, (std::vector<double>{-2.0, 0.5}));
  const RatioResult r = ComputeRatio(three, zero, settings);
  EXPECT_EQ(r.series.value, (std::vector<double>{3.0, 0.5}));
}

TEST_F(ComparePair, DescendingRegionBarsLeaveOnlyGaps) {
  // With region1 above region2 no s* lies inside, so every point is a gap. That includes s* 5,
  // because the region is tested before the discriminator, and the means and the fit fall back to
  // 0.
  settings.region1 = 5;
  settings.region2 = 2;
  Refresh();
  const DifferenceResult d = ComputeDifference(a, b, settings);
  EXPECT_EQ(d.series.Size(), 6u);
  EXPECT_TRUE(AllNull(d.series.value));
  EXPECT_EQ(d.meanDifference, 0.0);
  EXPECT_EQ(d.meanError, 0.0);
  const RatioResult r = ComputeRatio(a, b, settings);
  EXPECT_TRUE(AllNull(r.series.value));
  EXPECT_EQ(r.meanRatio, 0.0);
  EXPECT_EQ(r.slope, 0.0);
  EXPECT_EQ(r.slopeError, 0.0);
}

TEST_F(ComparePair, ValuesBelowTheThresholdAreGaps) {
  // A point is a gap when either value is under the threshold; at s* 3 both 4 and 2 pass.
  settings.threshold = 1.5;
  Refresh();
  const DifferenceResult d = ComputeDifference(a, b, settings);
  EXPECT_TRUE(std::isnan(d.series.value[1]));  // B is 1 at s* 2
  EXPECT_EQ(d.series.value[2], 2.0);
}

TEST_F(ComparePair, StraightRatioFitsWithoutError) {
  const std::vector<double> x{1, 2, 3, 4, 5, 6};
  std::vector<double> num;
  for (double s : x) num.push_back(1.0 + 0.5 * s);
  TAnData n = Distribution(x, num, std::vector<double>(6, 0.0));
  // The denominator is 1 everywhere, so each ratio equals the numerator 1 + 0.5·s*.
  TAnData d = Distribution(x, std::vector<double>(6, 1.0), std::vector<double>(6, 0.0));
  settings.region1 = 1;
  settings.region2 = 6;
  Refresh({&n, &d});
  const RatioResult r = ComputeRatio(n, d, settings);
  EXPECT_DOUBLE_EQ(r.slope, 0.5);
  EXPECT_NEAR(r.slopeError, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(r.meanRatio, 2.5);  // 1.5 … 3.5: the point nearest 6 S is left out
}

// Normalised curves get normalised deviations: the band's relative width is
// the same as without normalisation, not N times wider.
TEST_F(ComparePair, NormalisedBandsKeepTheirRelativeWidth) {
  Refresh();
  const RatioResult plain = ComputeRatio(a, b, settings);
  const DifferenceResult plainD = ComputeDifference(a, b, settings);
  settings.normalise = true;
  Refresh();
  // The totals must differ, or normalising would leave the ratio unchanged.
  ASSERT_NE(a.compared.totalSignal, b.compared.totalSignal);
  const RatioResult norm = ComputeRatio(a, b, settings);
  const DifferenceResult normD = ComputeDifference(a, b, settings);
  // (2/na) / (1/nb) = 2·nb/na.
  EXPECT_DOUBLE_EQ(norm.series.value[1], 2.0 * b.compared.totalSignal / a.compared.totalSignal);
  EXPECT_NEAR(norm.series.error[1] / norm.series.value[1],
              plain.series.error[1] / plain.series.value[1], 1e-15);
  const double na = a.compared.totalSignal, nb = b.compared.totalSignal;
  const double diff = 2.0 / na - 1.0 / nb;
  // The deviations are divided by the same totals as the values, so the difference error is built
  // from the normalised values and deviations.
  EXPECT_DOUBLE_EQ(normD.series.error[1], Err(1, diff, 0.2 / na, 2 / na, 0.1 / nb, 1 / nb));
  EXPECT_GT(plainD.series.error[1], 0.0);
}

TEST_F(ComparePair, ShortDenominatorIsReadAtItsNearestPoint) {
  // shortOne ends at s* 3, so the ratio reads it at its nearest point, s* 3, for every later s*.
  TAnData shortOne = Distribution({1, 2, 3}, {1, 1, 4}, {0.1, 0.1, 0.1});
  Refresh({&a, &shortOne});
  const RatioResult r = ComputeRatio(a, shortOne, settings);
  EXPECT_EQ(r.series.Size(), 6u);
  EXPECT_EQ(r.series.value[2], 1.0);  // 4 / 4 at s* 3
  EXPECT_EQ(r.series.value[4], 0.0);  // s* 5 against the last point
  // The difference stops at the smaller count.
  EXPECT_EQ(ComputeDifference(a, shortOne, settings).series.Size(), 3u);
  // Nothing to divide by: gaps only.
  TAnData empty;
  Refresh({&a, &empty});
  // With an empty denominator every point is a gap; with an empty numerator there are no points at
  // all.
  EXPECT_TRUE(AllNull(ComputeRatio(a, empty, settings).series.value));
  EXPECT_EQ(ComputeRatio(empty, a, settings).series.Size(), 0u);
}

// The walking search must give exactly the binary search's index, ties and
// ends included, for ascending queries, queries that go back, and data that
// is not strictly ascending.
TEST(NearestWalker, AgreesWithTheBinarySearch) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> u(0.0, 10.0);
  for (int round = 0; round < 200; ++round) {
    std::vector<double> xs(1 + rng() % 40);
    for (double& v : xs) v = std::round(u(rng) * 4) / 4;  // quarter steps: ties and repeats
    std::sort(xs.begin(), xs.end());
    // Every third round removes repeats, so both strictly rising and repeated data are tried.
    if (round % 3 == 0) xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<double> queries(50);
    // Queries run from −1 to 11 in eighth steps, so some fall before the first point and after the
    // last.
    for (double& q : queries) q = std::round((u(rng) * 1.2 - 1.0) * 8) / 8;
    // Odd rounds leave the queries unsorted, so the walker must also step back.
    if (round % 2 == 0) std::sort(queries.begin(), queries.end());
    NearestWalker walker(xs);
    for (double q : queries)
      ASSERT_EQ(walker.Find(q), TLUtility::NearestSeriesIndex(xs, q)) << "query " << q;
  }
  const std::vector<double> nothing;
  NearestWalker none(nothing);
  // Empty data gives −1.
  EXPECT_EQ(none.Find(1.0), -1);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The pair computations written plainly, one binary search per lookup, as a
// check on the single-pass versions with their shortcuts.
struct Plain {
  // For a gap, null is set and v and e are 0; only the NaN check compares such points.
  std::vector<double> x, v, e;
  std::vector<bool> null;
};

Plain PlainPair(const TAnData& p, const TAnData& q, const PairSettings& s, bool ratio) {
  Plain out;
  // The ratio walks every numerator point; the difference stops at the shorter display.
  const std::size_t count =
      ratio ? p.display.x.size() : std::min(p.display.x.size(), q.display.x.size());
  // A nearest-index lookup that gives missing when the series is empty.
  auto at = [](const DataSeries& series, double x, double missing) {
    const int k = TLUtility::NearestSeriesIndex(series.x, x);
    return k < 0 ? missing : series.y[std::size_t(k)];
  };
  const double np = s.normalise ? p.compared.totalSignal : 1.0;
  const double nq = s.normalise ? q.compared.totalSignal : 1.0;
  for (std::size_t d = 0; d < count; ++d) {
    const double x = p.display.x[d];
    auto null = [&] {
      out.x.push_back(x);
      out.v.push_back(0);
      out.e.push_back(0);
      out.null.push_back(true);
    };
    if (x < s.region1 || x > s.region2 || q.display.x.empty()) {
      null();
      continue;
    }
    double a = std::fabs(p.display.y[d]), b = std::fabs(at(q.display, x, 0));
    // !(a > 0) also catches NaN. A zero side is read as 1 unless both are zero, which makes a gap.
    const bool za = !(a > 0), zb = !(b > 0);
    if (za) a = 1;
    if (zb) b = 1;
    // The threshold is checked after the substitution, so a zero read as 1 passes any threshold of
    // 1 or less.
    if ((za && zb) || a < s.threshold || b < s.threshold) {
      null();
      continue;
    }
    const double sa = at(p.std, x, 0) / np, sb = at(q.std, x, 0) / nq;
    // A side counts as clearing its discriminator when its signal-to-noise is above 0. A missing
    // reading gives −100, which counts as not clearing.
    const bool qa = at(p.signalToNoise, x, -100) > 0, qb = at(q.signalToNoise, x, -100) > 0;
    double value, err;
    if (qa && qb) {
      value = ratio ? a / b : a - b;
      err = s.multiplier * value * std::sqrt((sa / a) * (sa / a) + (sb / b) * (sb / b));
    } else if (ratio && qa) {
      value = 10, err = 0;
    } else if (ratio && qb) {
      value = 0, err = 0;
    } else {
      // A difference with either side not clearing, or a ratio with neither clearing, adds no
      // entry at all.
      continue;
    }
    out.x.push_back(x);
    out.v.push_back(value);
    out.e.push_back(err);
    out.null.push_back(false);
  }
  return out;
}

TEST(ComparePairShortcuts, AgreeWithThePlainComputation) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  // Grid kinds: 0 even steps, 1 jittered but still rising, 2 shuffled, 3 with a repeated s*.
  auto grid = [&](int kind, int n) {
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) x[std::size_t(i)] = 0.5 + 0.25 * i;
    if (kind == 1)
      for (double& v : x) v += 0.1 * u(rng);               // another grid, still rising
    if (kind == 2) std::shuffle(x.begin(), x.end(), rng);  // not sorted at all
    if (kind == 3) x[5] = x[4];                            // a repeated s*
    return x;
  };
  for (int round = 0; round < 300; ++round) {
    TAnData e[2];
    for (TAnData& entry : e) {
      const int n = 10 + int(rng() % 30);
      const std::vector<double> x = grid(int(rng() % 4), n);
      for (double s : x) {
        // About 15% of values are zero, and the rest range from −0.5 to 3.5, so the absolute-value
        // and zero rules are exercised.
        const double y = u(rng) < 0.15 ? 0.0 : u(rng) * 4 - 0.5;
        entry.g.Add(s, y);
        entry.std.Add(s, u(rng) < 0.2 ? 0.0 : u(rng));
      }
    }
    CompareOptions o;
    o.multiplier = int(rng() % 4);
    o.normalise = rng() % 2;
    std::vector<TAnData*> list{&e[0], &e[1]};
    for (TAnData* entry : list) entry->changed = true;
    // region1 falls in 1 … 3 and region2 in 3 … 8, so some rounds have a descending region.
    const MarkerPositions m = Markers(1, 6, 1 + 2 * u(rng), 3 + 5 * u(rng));
    RefreshComparison(list, o, m);
    const PairSettings s =
        PairSettings::From(m, u(rng) < 0.5 ? 0.0 : u(rng), o.multiplier, o.normalise);
    for (int ratio = 0; ratio < 2; ++ratio) {
      const Plain want = PlainPair(e[0], e[1], s, ratio);
      const PairSeries got =
          ratio ? ComputeRatio(e[0], e[1], s).series : ComputeDifference(e[0], e[1], s).series;
      ASSERT_EQ(got.x, want.x) << "round " << round << " ratio " << ratio;
      for (std::size_t k = 0; k < want.x.size(); ++k) {
        // Gaps must match exactly; other points are compared for exact equality of value and
        // error.
        ASSERT_EQ(std::isnan(got.value[k]), bool(want.null[k])) << round << " " << k;
        if (want.null[k]) continue;
        ASSERT_EQ(got.value[k], want.v[k]) << round << " " << k;
        ASSERT_EQ(got.error[k], want.e[k]) << round << " " << k;
      }
    }
  }
}

}  // namespace
}  // namespace corvane
