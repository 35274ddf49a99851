#include "fit/s20w.h"

#include <gtest/gtest.h>

#include "common/casename.h"

namespace corvane {
namespace {

TEST(S20w, WaterAtTwentyDegreesNeedsNoCorrection) {
  EXPECT_EQ(WaterViscosity(20.0), kWaterViscosity20);
  for (double vbar : {0.55, 0.73, 0.9}) {
    const S20wResult r = S20wFactor({20.0, vbar, 0.0, 0.0});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.factor, 1.0);
  }
}

// Tabulated viscosity and density of water (mPa·s, g/ml) and the factor they
// give for v̄ = 0.73 ml/g: (η_T/η_20)·(1 − v̄·ρ_20)/(1 − v̄·ρ_T), ρ_20 = 0.998207.
struct WaterCase {
  double t;
  double viscosity;
  double density;
};
class S20wWater : public ::testing::TestWithParam<WaterCase> {};

TEST_P(S20wWater, MatchesTables) {
  const WaterCase c = GetParam();
  EXPECT_NEAR(WaterViscosity(c.t), c.viscosity, 0.002 * c.viscosity);
  const S20wResult r = S20wFactor({c.t, 0.73, 0.0, 0.0});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(r.bufferDensity, c.density, 2e-5);
  const double expected = c.viscosity / 1.0016 * (1.0 - 0.73 * 0.998207) / (1.0 - 0.73 * c.density);
  EXPECT_NEAR(r.factor, expected, 0.002 * expected);
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, S20wWater,
    ::testing::Values(WaterCase{4.0, 1.5673, 0.999975}, WaterCase{10.0, 1.3059, 0.999702},
                      WaterCase{25.0, 0.8900, 0.997047}, WaterCase{37.0, 0.6913, 0.993331}),
    [](const auto& info) { return testing::CaseName(std::to_string(int(info.param.t)) + "C"); });

TEST(S20w, BufferEnteredDirectly) {
  // A buffer 10 % more viscous than water at 20 °C and of density 1.01 g/ml.
  const S20wResult r = S20wFactor({20.0, 0.73, 1.01, 1.1 * kWaterViscosity20});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_DOUBLE_EQ(r.factor, 1.1 * (1.0 - 0.73 * r.waterDensity20) / (1.0 - 0.73 * 1.01));
  EXPECT_DOUBLE_EQ(r.bufferDensity, 1.01);
}

TEST(S20w, RefusesImpossibleConditions) {
  EXPECT_FALSE(S20wFactor({20.0, 1.2, 0.0, 0.0}).ok);    // v̄·ρ > 1: the sample floats
  EXPECT_FALSE(S20wFactor({200.0, 0.73, 0.0, 0.0}).ok);  // no liquid water
  EXPECT_FALSE(S20wFactor({20.0, 0.0, 0.0, 0.0}).ok);
  EXPECT_FALSE(S20wFactor({20.0, 0.73, 1.4, 0.0}).ok);
}

}  // namespace
}  // namespace corvane
