#include "fit/peakfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/analysissession.h"
#include "analysis/simulate.h"
#include "common/casename.h"
#include "config/settings.h"
#include "methods/cscl.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(SvedbergMolarMass, SerumAlbumin) {
  // 4.4 S and 6.0e-7 cm²/s in water at 20 °C with v̄ 0.73 ml/g:
  // 4.4e-13 · 8.314462618e7 · 293.15 / (6.0e-7 · (1 − 0.73 · 0.998207)) g/mol.
  EXPECT_NEAR(SvedbergMolarMass(4.4e-13, 6.0e-7, 0.73, 0.998207, 20.0), 65882.0, 1.0);
}

struct RunCase {
  std::string name;
  std::vector<SimulatedSpecies> species;
  int scans;
  int mwGuess;  ///< 0: the settings' default guess
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.name;
}

class SimulatedRunFit : public ::testing::TestWithParam<RunCase> {};

// The analysis as the window and analyse make it: the files, the meniscus
// estimate, the dc/dt chain with the user's Mw guess; then Gaussians over
// 0.8 … 20 S give the species back.
TEST_P(SimulatedRunFit, GivesBackTheSpeciesOfTheRun) {
  const RunCase& c = GetParam();
  SimulationParameters p;
  p.species = c.species;
  p.scanCount = c.scans;
  const fs::path dir = fs::temp_directory_path() / "corvane_fit_test" / c.name;
  fs::remove_all(dir);
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(p, dir, error), c.scans) << error;
  TCustomSettings settings(nullptr);
  if (c.mwGuess > 0) settings.MwGuess = c.mwGuess;
  std::optional<Expt> dataSet = OpenDataSet(dir, "*.RA1", -1, error);
  ASSERT_TRUE(dataSet) << error;
  AnalysisSession session(*dataSet, nullptr, settings);
  session.ScanDataSetDirectory();
  session.EstimateMeniscus();

  SpeciesFitRequest q;
  q.species = int(c.species.size());
  q.region1 = 20.0;  // bars in either order
  q.region2 = 0.8;
  const SpeciesFit fit = FitSpecies(session.Engine(), q);
  ASSERT_TRUE(fit.ok) << fit.error;
  ASSERT_EQ(fit.species.size(), c.species.size());
  EXPECT_EQ(fit.temperatureC, 20.0);
  EXPECT_NEAR(fit.bufferDensity, WaterDensity(20.0), 1e-12);
  for (std::size_t k = 0; k < c.species.size(); ++k) {
    const SimulatedSpecies& truth = c.species[k];
    const FittedSpecies& sp = fit.species[k];
    SCOPED_TRACE("species " + std::to_string(k + 1));
    EXPECT_NEAR(sp.s, truth.sSvedberg, 0.02 * truth.sSvedberg);
    ASSERT_TRUE(sp.d && sp.m);
    EXPECT_NEAR(*sp.d, truth.diffusionCm2PerS, 0.1 * truth.diffusionCm2PerS);
    const double m = SvedbergMolarMass(truth.sSvedberg * 1e-13, truth.diffusionCm2PerS, 0.73,
                                       WaterDensity(20.0), 20.0);
    EXPECT_NEAR(*sp.m, m, 0.1 * m);
    EXPECT_GT(sp.sErr, 0.0);
    EXPECT_GT(*sp.dErr, 0.0);
    EXPECT_GT(*sp.mErr, 0.0);
    EXPECT_FALSE(sp.s20w);
  }
  double fractions = 0.0;
  for (const FittedSpecies& sp : fit.species) fractions += sp.fraction;
  EXPECT_NEAR(fractions, 1.0, 1e-12);
  EXPECT_EQ(fit.plotX.size(), fit.gauss.x.size());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SimulatedRunFit,
    ::testing::Values(
        // The default guess of 10 kDa averages almost the whole run: the
        // widest broadening by the method itself.
        RunCase{"OneSpeciesDefaultGuess", {{4.4, 6.0e-7, 1.0}}, 40, 0},
        RunCase{"OneSpeciesLongRun", {{4.4, 6.0e-7, 1.0}}, 60, 0},
        RunCase{"OneSpeciesNarrowWindows", {{4.4, 6.0e-7, 1.0}}, 40, 150000},
        RunCase{"TwoSpecies", {{4.4, 6.0e-7, 0.6}, {9.0, 4.2e-7, 0.4}}, 40, 50000},
        RunCase{"TwoSpeciesNarrowWindows", {{3.0, 7.0e-7, 0.5}, {8.0, 4.5e-7, 0.5}}, 40, 150000}),
    [](const auto& info) { return info.param.name; });

TEST(PeakVariance, IsTheModelsWidthWhenTheScansOfASetAreClose) {
  // Sets of scans 60 s apart around 6000 s: the modelled peak is the
  // boundary's own Gaussian, widened by the short travel, as long as it is
  // narrow beside s (the Gaussian is the boundary's, linearised in s*).
  DcdtAveraging a;
  a.omega2 = RealTimeGofS::OmegaSquaredOf(50000);
  a.meniscus = 6.0;
  for (double t = 5800.0; t <= 6200.0; t += 100.0) a.sets.push_back({t - 30.0, t + 30.0, t});
  a.previous = a.sets;
  a.time = 6000.0;
  std::vector<double> sStar, sd;
  for (int i = 0; i < 500; ++i) {
    sStar.push_back(std::exp(std::log(0.2) + i * std::log(200.0) / 499.0));
    sd.push_back(1.0);
  }
  for (double d : {1.0e-7, 3.0e-7, 6.0e-7}) {
    GaussFitInput in{sStar, ModelDistribution(4.4e-13, d, a, sStar), sd, 0.5, 20.0, 1};
    const GaussFitResult r = FitGaussians(in);
    ASSERT_TRUE(r.ok) << r.error;
    const double expected = std::sqrt(PeakVariance(4.4e-13, d, a)) * 1e13;
    EXPECT_NEAR(r.components[0].sigma, expected, 0.03 * expected) << d;
    EXPECT_NEAR(r.components[0].s, 4.4, 0.02 * 4.4) << d;
  }
}

TEST(FitSpecies, NothingToFitBeforeTheFirstDistribution) {
  TCustomSettings settings(nullptr);
  AnalysisSession session(Expt{}, nullptr, settings);
  const SpeciesFit fit = FitSpecies(session.Engine(), {});
  EXPECT_FALSE(fit.ok);
  EXPECT_FALSE(fit.error.empty());
  EXPECT_EQ(SpeciesFitLines(fit), std::vector<std::string>{"No fit: " + fit.error});
}

}  // namespace
}  // namespace corvane
