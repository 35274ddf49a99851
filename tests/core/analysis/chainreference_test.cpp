// The engine averages its dc/dt sets through running sums. The arithmetic
// that re-added every window set by set is kept as a reference in
// tests/core/engine; on the example runs and on long simulated runs both
// must make the same dc/dt sets bit for bit, the same windows, and averages,
// deviations and corrected curves within 1e-12 of each curve's largest
// magnitude; the correction of the same averages must not change at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysissession.h"
#include "analysis/simulate.h"
#include "common/tempdir.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "core/engine/reference_chain.h"
#include "engine/realtimegofs.h"
#include "scandata/expt.h"
#include "scandata/gofs2004.h"
#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr double kTolerance = 1e-12;

enum class Source { kExampleAbsorbance, kExampleInterference, kSimulated };

struct ChainCase {
  const char* name;
  Source source;
  int scans = 0;  // simulated runs only
  SimulatedOptics optics = SimulatedOptics::kInterference;
  bool mwGuess = true;  // the default guess of 10000
  bool strict = false;
  int gridPoints = 0;  // 0: the default ln s* grid
};

// Largest difference of one kind of curve over all curves of a run: absolute,
// and relative to the largest magnitude of the reference curve it was found in.
struct Largest {
  double absolute = 0.0;
  double relative = 0.0;
  void Take(double diff, double scale) {
    absolute = std::max(absolute, diff);
    if (scale > 0) relative = std::max(relative, diff / scale);
  }
};

// Compares curve c of two stores on one grid: its values, or with `errors`
// its deviations at the points the reference accepts.
void CompareCurve(const ChannelDataStore& got, const ChannelDataStore& want, unsigned c,
                  bool errors, Largest& largest) {
  const auto g = errors ? got.CurveStdDevs(c) : got.CurveValues(c);
  const auto w = errors ? want.CurveStdDevs(c) : want.CurveValues(c);
  double scale = 0.0, diff = 0.0;
  for (unsigned i = 0; i < want.PointCount(); ++i) {
    if (errors && want.StdDev(c, i) < 0) continue;
    scale = std::max(scale, std::fabs(w[i]));
    diff = std::max(diff, std::fabs(g[i] - w[i]));
  }
  EXPECT_LE(diff, kTolerance * scale) << (errors ? "deviation" : "value") << " of curve " << c;
  largest.Take(diff, scale);
}

class ChainAgainstReference : public ::testing::TestWithParam<ChainCase> {
 protected:
  void SetUp() override {
    config_ = std::make_unique<Configuration>(home_.path());
    settings_ = std::make_unique<TCustomSettings>(config_.get());
    settings_->UseMwGuess = GetParam().mwGuess;
    settings_->MwGuess = 10000;
    settings_->StrictSplice = GetParam().strict;
    if (GetParam().gridPoints > 0) settings_->sGridNumberOfPoints = GetParam().gridPoints;
  }

  // The example runs go through the analysis session, as the window reads them.
  RealTimeGofS& LoadExample(const char* folder, const char* pattern) {
    std::string error;
    std::optional<Expt> e =
        OpenDataSet(fs::path(CORVANE_EXAMPLES_DIR) / folder, pattern, -1, error);
    EXPECT_TRUE(e.has_value()) << error;
    session_ = std::make_unique<AnalysisSession>(e.value_or(Expt{}), config_.get(), *settings_);
    session_->ScanDataSetDirectory();
    session_->EstimateMeniscus();
    return session_->Engine();
  }

  // Long runs are generated in memory: two species, noise, and for
  // interference jitter and fringe slips; stores sized for every scan.
  RealTimeGofS& LoadSimulated(int scans, SimulatedOptics optics) {
    config_->WriteInteger("NumberOfFiles", "Maximum", scans + 1);
    SimulationParameters p;
    p.species = {{4.4, 6.0e-7, 0.88}, {6.6, 4.6e-7, 0.12}};
    p.optics = optics;
    p.scanCount = scans;
    p.firstScanSeconds = 300;
    // Always about 12,000 s, until the monomer reaches the bottom.
    p.intervalSeconds = 12000.0 / scans;
    p.radialStepCm = scans > 1000 ? 0.002 : 1.32 / 1600;  // 1,600 points up to 999 scans
    if (optics == SimulatedOptics::kInterference) {
      p.wavelengthNm = 675;
      p.jitter = 0.05;
      p.fringeJumpProbability = 0.02;
    }
    RunSimulator sim(p);
    EXPECT_TRUE(sim.Valid()) << sim.lastError();
    engine_ = std::make_unique<RealTimeGofS>(config_.get(), *settings_);
    engine_->SetUpFromSettings(optics == SimulatedOptics::kInterference ? "IP" : "RA");
    engine_->meniscus = p.meniscusCm;
    engine_->cellBottom = p.bottomCm;
    for (int j = 0; j < scans; ++j) {
      const SimulatedScan scan = sim.NextScan();
      if (j == 0) engine_->CreateX(scan.radius.data(), unsigned(scan.radius.size()));
      SedChannelHeader h;
      h.time = h.recordedTime = scan.seconds;
      h.omega2t = scan.omega2t;
      h.rpm = p.rpm;
      h.dataType = optics == SimulatedOptics::kInterference ? 3 : 1;
      EXPECT_GE(
          engine_->AddScan(scan.radius.data(), scan.value.data(), unsigned(scan.radius.size()), h),
          0);
    }
    engine_->RunUpdateChain(true);
    return *engine_;
  }

  testing::TempFolder home_{"chainreference"};
  std::unique_ptr<Configuration> config_;
  std::unique_ptr<TCustomSettings> settings_;
  std::unique_ptr<AnalysisSession> session_;
  std::unique_ptr<RealTimeGofS> engine_;
};

TEST_P(ChainAgainstReference, AveragesAndCorrectedCurvesAgreeToTheLastBits) {
  const ChainCase& c = GetParam();
  RealTimeGofS& engine = c.source == Source::kExampleAbsorbance ? LoadExample("bsa-sv-ra1", "*.RA1")
                         : c.source == Source::kExampleInterference
                             ? LoadExample("bsa-sv-ip2", "*.IP2")
                             : LoadSimulated(c.scans, c.optics);
  reference::ReferenceChain old(engine, *settings_);
  old.Run();
  const ChannelDataStore& sets = *engine.DcdtStore();
  const ChannelDataStore& oldSets = old.Sets();
  ASSERT_EQ(sets.CurveCount(), oldSets.CurveCount());
  for (unsigned k = 0; k < oldSets.CurveCount(); ++k) {
    ASSERT_EQ(sets.Header(k).firstScan, oldSets.Header(k).firstScan) << k;
    ASSERT_EQ(sets.Header(k).lastScan, oldSets.Header(k).lastScan) << k;
    ASSERT_EQ(sets.Header(k).time, oldSets.Header(k).time) << k;
    ASSERT_EQ(sets.CopyOfCurve(k), oldSets.CopyOfCurve(k)) << k;
    ASSERT_EQ(sets.CopyOfStdDev(k), oldSets.CopyOfStdDev(k)) << k;
  }

  const ChannelDataStore& avg = *engine.AvgStore();
  const ChannelDataStore& gofs = *engine.GofsStore();
  const ChannelDataStore& oldAvg = old.Averages();
  const ChannelDataStore& oldGofs = old.Corrected();
  ASSERT_GT(oldAvg.CurveCount(), 10u);
  ASSERT_EQ(avg.CurveCount(), oldAvg.CurveCount());
  ASSERT_EQ(gofs.CurveCount(), oldGofs.CurveCount());

  Largest means, deviations, corrected, times;
  for (unsigned k = 0; k < oldAvg.CurveCount(); ++k) {
    SCOPED_TRACE(k);
    // The windows and the points they accept are the same.
    const SedChannelHeader& h = avg.Header(k);
    const SedChannelHeader& w = oldAvg.Header(k);
    ASSERT_EQ(h.firstScan, w.firstScan);
    ASSERT_EQ(h.lastScan, w.lastScan);
    ASSERT_EQ(h.lastCompletePoint, w.lastCompletePoint);
    EXPECT_LE(std::fabs(h.time - w.time), kTolerance * w.time);
    times.Take(std::fabs(h.time - w.time), w.time);
    for (unsigned g = 0; g < avg.PointCount(); ++g) {
      if (oldAvg.StdDev(k, g) >= 0) {
        ASSERT_GE(avg.StdDev(k, g), 0.0) << g;
      } else {
        ASSERT_EQ(avg.StdDev(k, g), oldAvg.StdDev(k, g)) << g;
        ASSERT_EQ(avg.Value(k, g), oldAvg.Value(k, g)) << g;
      }
    }
    CompareCurve(avg, oldAvg, k, false, means);
    CompareCurve(avg, oldAvg, k, true, deviations);
  }
  for (unsigned k = 0; k < oldGofs.CurveCount(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(gofs.Header(k).lastScan, oldGofs.Header(k).lastScan);
    CompareCurve(gofs, oldGofs, k, false, corrected);
  }
  // The working arrays hold the newest corrected curve up to its last
  // complete point (the engine's first curve filled them all, earlier).
  const unsigned newest = gofs.CurveCount() - 1;
  const std::size_t filled = std::min<std::size_t>(
      gofs.PointCount(), std::size_t(gofs.Header(newest).lastCompletePoint) + 1);
  ASSERT_EQ(engine.WorkingLnS().size(), filled);
  ASSERT_EQ(engine.WorkingValue().size(), filled);
  ASSERT_EQ(engine.WorkingStdDev().size(), filled);
  for (unsigned g = 0; g < filled; ++g) {
    EXPECT_EQ(engine.WorkingLnS()[g], gofs.GridValue(g));
    EXPECT_EQ(engine.WorkingValue()[g], gofs.Value(newest, g));
    EXPECT_EQ(engine.WorkingStdDev()[g], avg.StdDev(newest, g));
  }

  // The same averages give the same corrected curves, bit for bit.
  old.MakeCorrected(avg);
  ASSERT_EQ(gofs.CurveCount(), oldGofs.CurveCount());
  for (unsigned k = 0; k < oldGofs.CurveCount(); ++k) {
    ASSERT_EQ(gofs.CopyOfCurve(k), oldGofs.CopyOfCurve(k)) << k;
    ASSERT_EQ(gofs.CopyOfStdDev(k), oldGofs.CopyOfStdDev(k)) << k;
  }

  std::printf(
      "[ largest  ] %s, %u averages: mean %.3g (%.3g of the curve's largest), deviation %.3g "
      "(%.3g), s g(s*) %.3g (%.3g), time %.3g s (%.3g)\n",
      c.name, oldAvg.CurveCount(), means.absolute, means.relative, deviations.absolute,
      deviations.relative, corrected.absolute, corrected.relative, times.absolute, times.relative);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ChainAgainstReference,
    ::testing::Values(ChainCase{"ExampleAbsorbance", Source::kExampleAbsorbance},
                      ChainCase{"ExampleAbsorbanceNoGuessStrict", Source::kExampleAbsorbance, 0,
                                SimulatedOptics::kAbsorbance, false, true},
                      ChainCase{"ExampleInterference", Source::kExampleInterference},
                      ChainCase{"ExampleInterferenceNoGuess", Source::kExampleInterference, 0,
                                SimulatedOptics::kInterference, false},
                      ChainCase{"Simulated999Interference", Source::kSimulated, 999},
                      // A coarser ln s* grid keeps the reference's quadratic work short;
                      // what matters here is the length of the running sums.
                      ChainCase{"Simulated3000Absorbance", Source::kSimulated, 3000,
                                SimulatedOptics::kAbsorbance, true, false, 61}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace corvane
