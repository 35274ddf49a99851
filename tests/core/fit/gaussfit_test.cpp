/*
 * Tests FitGaussians on synthetic s·g(s*) curves built by Curve. Each curve is a sum of Gaussians
 * of known area, sampled on 400 points spaced evenly in ln s*, with optional seeded normal noise
 * whose size is also written as each point's sd. The tests check exact recovery and ordering of
 * the peaks, and that reported standard errors agree with the scatter over repeated noisy fits.
 * They also check refusal of inputs that cannot be fitted, and that points given a negative sd do
 * not affect the result.
 */
#include "fit/gaussfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace corvane {
namespace {

struct Peak {
  double s, sigma, amplitude;
};

// s g(s*) of a sum of Gaussians in g, on a grid even in ln s* as the
// engine's.
GaussFitInput Curve(const std::vector<Peak>& peaks, double noise = 0.0, unsigned seed = 1) {
  GaussFitInput in;
  std::mt19937 rng(seed);
  std::normal_distribution<double> n(0.0, 1.0);
  for (int i = 0; i < 400; ++i) {
    // With i from 0 to 399, x runs from 0.5 to 0.5·60 = 30, each step multiplying by 60^(1/399) ≈
    // 1.0103.
    const double x = std::exp(std::log(0.5) + i * std::log(60.0) / 399.0);
    double g = 0.0;
    for (const Peak& p : peaks) {
      const double u = (x - p.s) / p.sigma;
      // A normal density times the amplitude, so each peak's area in s equals its amplitude; the
      // stored value is then multiplied by x.
      g += p.amplitude / (p.sigma * std::sqrt(2.0 * std::numbers::pi)) * std::exp(-0.5 * u * u);
    }
    in.sStar.push_back(x);
    in.value.push_back(x * g + noise * n(rng));
    in.sd.push_back(noise > 0.0 ? noise : 0.0);
  }
  // Region bars at 0.8 and 25 S with one species per peak, leaving the 15 S peak (σ 2) well inside
  // the upper bar.
  in.lower = 0.8;
  in.upper = 25.0;
  in.species = int(peaks.size());
  return in;
}

TEST(FitGaussians, RecoversExactPeaksInOrderOfS) {
  // Handed over high s first: the result comes back ascending in s.
  const std::vector<Peak> truth{{9.0, 1.5, 0.3}, {4.4, 0.9, 0.6}, {15.0, 2.0, 0.1}};
  const GaussFitResult r = FitGaussians(Curve(truth));
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.components.size(), 3u);
  // The truth reordered by ascending s, the order the components must come back in.
  const Peak sorted[3] = {truth[1], truth[0], truth[2]};
  for (int k = 0; k < 3; ++k) {
    const GaussComponent& c = r.components[std::size_t(k)];
    EXPECT_NEAR(c.s, sorted[k].s, 1e-6);
    EXPECT_NEAR(c.sigma, sorted[k].sigma, 1e-6);
    EXPECT_NEAR(c.amplitude, sorted[k].amplitude, 1e-6);
    EXPECT_NEAR(c.fraction, sorted[k].amplitude, 1e-6);  // the amplitudes sum to 1
  }
  // Without noise the model is exact, so the reduced χ² should be near zero.
  EXPECT_LT(r.reducedChi2, 1e-12);
  ASSERT_EQ(r.x.size(), r.fitted.size());
  ASSERT_EQ(r.componentCurves.size(), 3u);
  // Every fitted point lies strictly inside the region bars, and the fitted curve is the sum of
  // the three component curves.
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    EXPECT_GT(r.x[i], 0.8);
    EXPECT_LT(r.x[i], 25.0);
    EXPECT_NEAR(r.fitted[i],
                r.componentCurves[0][i] + r.componentCurves[1][i] + r.componentCurves[2][i], 1e-12);
  }
}

TEST(FitGaussians, StandardErrorsMatchTheScatterOverNoisyRepeats) {
  const std::vector<Peak> truth{{4.4, 0.9, 0.6}, {7.0, 1.2, 0.4}};
  const double noise = 0.01;
  std::vector<double> s;
  double reported = 0.0;
  const int repeats = 40;
  for (int seed = 1; seed <= repeats; ++seed) {
    const GaussFitResult r = FitGaussians(Curve(truth, noise, unsigned(seed)));
    ASSERT_TRUE(r.ok) << r.error;
    s.push_back(r.components[1].s);
    reported += r.components[1].sErr / repeats;
    EXPECT_NEAR(r.reducedChi2, 1.0, 0.25);
  }
  double mean = 0.0, var = 0.0;
  for (double v : s) mean += v / repeats;
  // Sample variance, dividing by repeats − 1.
  for (double v : s) var += (v - mean) * (v - mean) / (repeats - 1);
  EXPECT_NEAR(mean, 7.0, 3.0 * reported);
  EXPECT_GT(reported, 0.6 * std::sqrt(var));
  EXPECT_LT(reported, 1.6 * std::sqrt(var));
}

TEST(FitGaussians, RefusesWhatItCannotFit) {
  GaussFitInput in = Curve({{4.4, 0.9, 0.6}});
  in.species = 0;
  EXPECT_FALSE(FitGaussians(in).ok);
  // One more species than kMaxGaussians allows.
  in.species = kMaxGaussians + 1;
  EXPECT_FALSE(FitGaussians(in).ok);
  // Region bars two points apart: too few points for three parameters.
  in.species = 1;
  // The ratio 4.45/4.4 ≈ 1.011 is about 1.1 grid steps of 1.0103, so at most two grid points fall
  // inside.
  in.lower = 4.4;
  in.upper = 4.45;
  const GaussFitResult r = FitGaussians(in);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("points"), std::string::npos) << r.error;
  // Nothing but negative values: no positive Gaussian.
  GaussFitInput dip = Curve({{4.4, 0.9, 0.6}});
  // With the sign flipped, every value is at or below zero.
  for (double& v : dip.value) v = -v;
  EXPECT_FALSE(FitGaussians(dip).ok);
}

TEST(FitGaussians, PointsWithoutDataAreLeftOut) {
  GaussFitInput in = Curve({{4.4, 0.9, 0.6}});
  const std::size_t n = in.sStar.size();
  // Every third point from index 0 gets a huge value and a negative sd; the fit must still put the
  // peak at 4.4 within 1e-6.
  for (std::size_t i = 0; i < n; i += 3) {
    in.value[i] = 1.0e6;  // would ruin the fit if it were read
    in.sd[i] = -1.0e10;
  }
  const GaussFitResult r = FitGaussians(in);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(r.components[0].s, 4.4, 1e-6);
}

}  // namespace
}  // namespace corvane
