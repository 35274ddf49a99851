/*
 * Checks the TLUtility numeric helpers against hand-worked numbers: mean and deviation, boxcar
 * smoothing, derivatives and slopes, linear fits, nearest-index and extreme-index searches,
 * rounding, padding, signal-to-noise, svedbergs and ω². Refusal cases also confirm that outputs
 * passed by reference keep their earlier values.
 */
#include "engine/tlutility.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace corvane {
namespace {

using V = std::vector<double>;

TEST(TLUtility, MeanAndPopulationDeviation) {
  const V v{2, 4, 4, 4, 5, 5, 7, 9};
  EXPECT_EQ(TLUtility::Mean(v), 5.0);
  double mean = -1, dev = -1;
  ASSERT_TRUE(TLUtility::MeanAndDeviation(v, mean, dev));
  EXPECT_EQ(mean, 5.0);
  // Squared deviations sum to 9+1+1+1+0+0+4+16 = 32; 32 / 8 = 4, whose root is 2.
  EXPECT_EQ(dev, 2.0);

  EXPECT_EQ(TLUtility::Mean(V{}), 0.0);
  mean = dev = -1;
  EXPECT_FALSE(TLUtility::MeanAndDeviation(V{}, mean, dev));
  // A failed call leaves both outputs at their earlier values.
  EXPECT_EQ(mean, -1);
  EXPECT_EQ(dev, -1);
}

TEST(TLUtility, CarSmoothLeavesElementZeroAndTheEnds) {
  V v{100, 1, 2, 3, 4, 5};
  ASSERT_TRUE(TLUtility::CarSmooth(v, 6, 1, 3));
  // Element 0 takes no part, so the 100 does not reach element 1. Each interior value equals the
  // mean of its neighbours on this line, and the ends stay as they are.
  EXPECT_EQ(v, (V{100, 1, 2, 3, 4, 5}));

  // A spike spreads over the window; the second pass smooths the first's result.
  V spike{0, 0, 0, 6, 0, 0, 0};
  ASSERT_TRUE(TLUtility::CarSmooth(spike, 7, 1, 3));
  // The spike of 6 is shared by indices 2 to 4 as 6 / 3 = 2 each.
  EXPECT_EQ(spike, (V{0, 0, 2, 2, 2, 0, 0}));
  spike = {0, 0, 0, 6, 0, 0, 0};
  ASSERT_TRUE(TLUtility::CarSmooth(spike, 7, 2, 3));
  // The second pass runs over {0,0,2,2,2,0,0}: index 2 gets (0+2+2)/3, index 5 gets (2+0+0)/3, and
  // end index 6 is untouched.
  EXPECT_DOUBLE_EQ(spike[2], 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(spike[3], 2.0);
  EXPECT_DOUBLE_EQ(spike[4], 4.0 / 3.0);
  EXPECT_DOUBLE_EQ(spike[5], 2.0 / 3.0);
  EXPECT_EQ(spike[6], 0.0);

  // An even width puts the mean at the lower middle element.
  V even{0, 0, 4, 0, 0};
  ASSERT_TRUE(TLUtility::CarSmooth(even, 5, 1, 2));
  // With width 2, index i averages elements i and i+1: (0+4)/2 and (4+0)/2.
  EXPECT_EQ(even, (V{0, 2, 2, 0, 0}));

  // Only the first `count` elements take part.
  V partial{0, 0, 3, 0, 9};
  ASSERT_TRUE(TLUtility::CarSmooth(partial, 4, 1, 3));
  // Index 4 (the 9) lies beyond count and is unchanged; index 2 gets (0+3+0)/3 = 1.
  EXPECT_EQ(partial, (V{0, 0, 1, 0, 9}));
}

TEST(TLUtility, CarSmoothRefusesAWindowItCannotFill) {
  const V original{5, 1, 2, 3};
  // Widths 4 and 5 exceed the three usable elements, and 0 and -1 are not windows.
  for (int width : {4, 5, 0, -1}) {
    V v = original;
    EXPECT_FALSE(TLUtility::CarSmooth(v, 4, 1, width)) << width;
    EXPECT_EQ(v, original) << width;
  }
  V v = original;
  // A count larger than the vector fails.
  EXPECT_FALSE(TLUtility::CarSmooth(v, 9, 1, 3));
  // Zero passes succeed even with a width that could not fit, and change nothing.
  EXPECT_TRUE(TLUtility::CarSmooth(v, 4, 0, 9));
  EXPECT_EQ(v, original);
}

TEST(TLUtility, DerivativeOfASquare) {
  const V x{0, 1, 2, 3, 4, 5}, y{0, 1, 4, 9, 16, 25};
  const V d = TLUtility::Derivative(y, x);
  ASSERT_EQ(d.size(), 6u);
  EXPECT_DOUBLE_EQ(d[0], 1.0);
  EXPECT_DOUBLE_EQ(d[1], 3.0);
  EXPECT_DOUBLE_EQ(d[2], 4.0);
  EXPECT_DOUBLE_EQ(d[3], 6.0);
  EXPECT_DOUBLE_EQ(d[4], 6.0);
  EXPECT_DOUBLE_EQ(d[5], 6.0);

  // Four points give an empty result, as do x and y of different lengths.
  EXPECT_TRUE(TLUtility::Derivative(V{1, 2, 3, 4}, V{1, 2, 3, 4}).empty());
  EXPECT_TRUE(TLUtility::Derivative(y, V{0, 1, 2, 3, 4}).empty());
}

TEST(TLUtility, SmoothedSlopeOfALine) {
  V y;
  for (int j = 0; j < 10; ++j) y.push_back(2.0 * j);
  V out{99};
  ASSERT_TRUE(TLUtility::SmoothedSlope(y, out));
  // The output is resized from 1 element to 10.
  EXPECT_EQ(out, (V{0, 0, 0, 4, 4, 4, 0, 0, 0, 0}));
  // Three points yield all zeros rather than a failure.
  ASSERT_TRUE(TLUtility::SmoothedSlope(V{1, 2, 3}, out));
  EXPECT_EQ(out, (V{0, 0, 0}));
}

// b is the slope and a the intercept. Here mean x = 1, mean y = 2/3, Sxy = 1 and Sxx = 2, so b =
// 0.5 and a = 1/6. SSE = 1/6 with one degree of freedom, so sb = √(SSE/Sxx) and sa = √(SSE·(1/3 +
// 1/2)). r² = 1 - (1/6)/(2/3) = 0.75.
TEST(TLUtility, LinearFitByHand) {
  double b, sb, a, sa, r2;
  ASSERT_TRUE(TLUtility::LinearFit(V{0, 1, 2}, V{0, 1, 1}, b, sb, a, sa, r2));
  EXPECT_DOUBLE_EQ(b, 0.5);
  EXPECT_DOUBLE_EQ(a, 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(sb, std::sqrt(1.0 / 12.0));
  EXPECT_DOUBLE_EQ(sa, std::sqrt(5.0) / 6.0);
  EXPECT_DOUBLE_EQ(r2, 0.75);

  // Points exactly on a line; the longer y is cut to x's length.
  ASSERT_TRUE(TLUtility::LinearFit(V{0, 1, 2, 3, 4}, V{3, 5, 7, 9, 11, 100}, b, sb, a, sa, r2));
  // The points lie on y = 2x + 3.
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(sb, 0.0);
  EXPECT_EQ(sa, 0.0);
  EXPECT_EQ(r2, 1.0);

  // All y equal: no spread to explain, taken as a perfect fit.
  ASSERT_TRUE(TLUtility::LinearFit(V{1, 2, 3}, V{4, 4, 4}, b, sb, a, sa, r2));
  // Flat data gives slope 0, and r² is taken as 1.
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(r2, 1.0);
}

TEST(TLUtility, LinearFitRefusesTooFewPointsOrOneX) {
  double b = 9, sb = 9, a = 9, sa = 9, r2 = 9;
  EXPECT_FALSE(TLUtility::LinearFit(V{1, 2}, V{1, 2}, b, sb, a, sa, r2));
  EXPECT_FALSE(TLUtility::LinearFit(V{1, 2, 3}, V{1, 2}, b, sb, a, sa, r2));
  EXPECT_FALSE(TLUtility::LinearFit(V{2, 2, 2}, V{1, 2, 3}, b, sb, a, sa, r2));
  // Five outputs preset to 9 sum to 45 only if none was written.
  EXPECT_EQ(b + sb + a + sa + r2, 45);
}

struct NearestCase {
  double value;
  int nearestIndex;
  int nearestSeriesIndex;
};
class Nearest : public ::testing::TestWithParam<NearestCase> {};

// A count of -1 searches the whole vector. A value halfway between elements goes to the upper
// index. NearestIndex gives -1 from the top value up, while NearestSeriesIndex keeps the top
// index. NaN gives -1 in both.
TEST_P(Nearest, TiesGoUpAndOnlyTheSeriesSearchKeepsTheTop) {
  const V v{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(TLUtility::NearestIndex(v, -1, GetParam().value), GetParam().nearestIndex);
  EXPECT_EQ(TLUtility::NearestSeriesIndex(v, GetParam().value), GetParam().nearestSeriesIndex);
}

// Each case is named after its value.
INSTANTIATE_TEST_SUITE_P(Searches, Nearest,
                         ::testing::Values(NearestCase{-1, 0, 0}, NearestCase{0, 0, 0},
                                           NearestCase{0.4, 0, 0}, NearestCase{0.5, 1, 1},
                                           NearestCase{3, 3, 3}, NearestCase{6.4, 6, 6},
                                           NearestCase{6.5, 7, 7}, NearestCase{6.6, 7, 7},
                                           NearestCase{8.5, 9, 9}, NearestCase{8.4, 8, 8},
                                           NearestCase{9, -1, 9}, NearestCase{12, -1, 9},
                                           NearestCase{NAN, -1, -1}),
                         [](const auto& i) { return corvane::testing::NumberName(i.param.value); });

TEST(TLUtility, NearestSearchesOnThreePointsAndShortCounts) {
  const V v{1, 2, 3};
  // 2.5 lies halfway between 2 and 3 and goes up to index 2; the top value 3 itself gives -1.
  EXPECT_EQ(TLUtility::NearestIndex(v, -1, 2.5), 2);
  EXPECT_EQ(TLUtility::NearestIndex(v, -1, 3), -1);
  EXPECT_EQ(TLUtility::NearestSeriesIndex(v, 3), 2);
  // A count of 2 limits the search to {1, 2}, so 2.5 falls at or past its top and gives -1.
  EXPECT_EQ(TLUtility::NearestIndex(v, 2, 1.6), 1);
  EXPECT_EQ(TLUtility::NearestIndex(v, 2, 2.5), -1);
  EXPECT_EQ(TLUtility::NearestIndex(v, 2, 1.4), 0);
  // A count larger than the vector gives -1, as does an empty vector.
  EXPECT_EQ(TLUtility::NearestIndex(v, 4, 1.5), -1);
  EXPECT_EQ(TLUtility::NearestIndex(V{}, -1, 1), -1);
  EXPECT_EQ(TLUtility::NearestSeriesIndex(V{}, 1), -1);
  EXPECT_EQ(TLUtility::NearestSeriesIndex(V{5}, 1), 0);
}

TEST(TLUtility, MinMaxIndexKeepsTheFirstOfEqualExtremes) {
  int lo = -5, hi = -5;
  // Minimum 1 appears at indices 1 and 3, and maximum 5 at 2 and 4; the first of each is returned.
  ASSERT_TRUE(TLUtility::MinMaxIndex(V{3, 1, 5, 1, 5}, 5, lo, hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  // Only {3, 1} is searched, so the maximum is at index 0.
  ASSERT_TRUE(TLUtility::MinMaxIndex(V{3, 1, 5, 0}, 2, lo, hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 0);
  lo = hi = -5;
  ASSERT_TRUE(TLUtility::MinMaxIndex(V{3, 1}, 0, lo, hi));
  EXPECT_FALSE(TLUtility::MinMaxIndex(V{3, 1}, 3, lo, hi));
  // Neither the count-0 success nor the count-3 failure wrote the outputs.
  EXPECT_EQ(lo, -5);
  EXPECT_EQ(hi, -5);
}

struct RoundCase {
  double x;
  int digits;
  double expected;
};
// The test name joins the value and the digit count.
std::string RoundName(const ::testing::TestParamInfo<RoundCase>& i) {
  return corvane::testing::NumberName(i.param.x) + "_" +
         corvane::testing::NumberName(i.param.digits);
}
class Significant : public ::testing::TestWithParam<RoundCase> {};
TEST_P(Significant, Rounds) {
  EXPECT_DOUBLE_EQ(TLUtility::RoundToSignificant(GetParam().x, GetParam().digits),
                   GetParam().expected);
}
// Digit counts of 0 and -3 both act as one significant digit: 1234 → 1000. The sign is kept:
// -876.5 → -880.
INSTANTIATE_TEST_SUITE_P(Digits, Significant,
                         ::testing::Values(RoundCase{0.0123456, 3, 0.0123},
                                           RoundCase{876.5, 2, 880}, RoundCase{-876.5, 2, -880},
                                           RoundCase{100, 3, 100}, RoundCase{0.5, 1, 0.5},
                                           RoundCase{1234, 0, 1000}, RoundCase{1234, -3, 1000},
                                           RoundCase{1234.5678, 10, 1234.5678}, RoundCase{0, 3, 0},
                                           RoundCase{6.02e23, 2, 6.0e23}),
                         RoundName);

class PowerOfTen : public ::testing::TestWithParam<RoundCase> {};
TEST_P(PowerOfTen, Rounds) {
  EXPECT_DOUBLE_EQ(TLUtility::RoundToPowerOfTen(GetParam().x, GetParam().digits),
                   GetParam().expected);
}
// The second field is a power-of-ten exponent: 2 rounds to hundreds (1249 → 1200, 1250 → 1300),
// and -2 rounds to hundredths (0.126 → 0.13). Exponents of ±38 and values near the double's limits
// come back unchanged.
INSTANTIATE_TEST_SUITE_P(Exponents, PowerOfTen,
                         ::testing::Values(RoundCase{-2.7, 0, -2}, RoundCase{2.5, 0, 3},
                                           RoundCase{2.4, 0, 2}, RoundCase{1249, 2, 1200},
                                           RoundCase{1250, 2, 1300}, RoundCase{0.126, -2, 0.13},
                                           RoundCase{5.5, 38, 5.5}, RoundCase{5.5, -38, 5.5},
                                           RoundCase{1e300, 0, 1e300},
                                           RoundCase{-1e300, 0, -1e300}),
                         RoundName);

TEST(TLUtility, PaddingSignalToNoiseAndUnits) {
  // Padding moves by 5% of the magnitude, so -2 pads up to -1.9 and down to -2.1.
  EXPECT_DOUBLE_EQ(TLUtility::PadUp(-2.0, 0.05), -1.9);
  EXPECT_DOUBLE_EQ(TLUtility::PadDown(-2.0, 0.05), -2.1);
  EXPECT_DOUBLE_EQ(TLUtility::PadUp(2.0, 0.05), 2.1);

  // 20·log10(|signal| / noise): 10 gives 20 dB and 1/100 gives -40 dB.
  EXPECT_DOUBLE_EQ(TLUtility::SignalToNoiseDb(-10, 1), 20.0);
  EXPECT_DOUBLE_EQ(TLUtility::SignalToNoiseDb(1, 100), -40.0);
  // Results are clamped to ±100 dB, covering zero noise, zero signal and a ratio of 1e600 that
  // overflows a double.
  EXPECT_EQ(TLUtility::SignalToNoiseDb(1, 0), 100.0);
  EXPECT_EQ(TLUtility::SignalToNoiseDb(0, 5), -100.0);
  EXPECT_EQ(TLUtility::SignalToNoiseDb(1e300, 1e-300), 100.0);

  // A boundary moved from 6 cm to 6e cm after ω²t = 1e10 rad²/s is at 1000 S.
  EXPECT_DOUBLE_EQ(TLUtility::SvedbergsFromRadius(1e10, 6.0, 6.0 * std::numbers::e), 1000.0);
  // A zero ω²t, a negative meniscus or a zero radius gives 0.
  EXPECT_EQ(TLUtility::SvedbergsFromRadius(0, 6.0, 7.0), 0.0);
  EXPECT_EQ(TLUtility::SvedbergsFromRadius(1e10, -6.0, 7.0), 0.0);
  EXPECT_EQ(TLUtility::SvedbergsFromRadius(1e10, 6.0, 0.0), 0.0);

  // 60000 rpm is 1000 rev/s, so ω = 2000π rad/s.
  EXPECT_DOUBLE_EQ(TLUtility::OmegaSquared(60000), std::pow(2000 * std::numbers::pi, 2));
  // The largest int rpm still gives a positive ω².
  EXPECT_GT(TLUtility::OmegaSquared(2147483647), 0.0);
}

}  // namespace
}  // namespace corvane
