#include "engine/realtimegofs.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.h"
#include "config/settings.h"
#include "core/engine/synthetic_run.h"
#include "engine/tlutility.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using synthetic::Header;
using synthetic::Radii;

constexpr double kRpm = 50000;

// A fresh configuration in its own folder, with the default settings.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("corvane-engine-" + std::to_string(rd()));
    fs::create_directories(dir_);
    config_ = std::make_unique<Configuration>(dir_);
    settings_ = std::make_unique<TCustomSettings>(config_.get());
    engine_ = std::make_unique<RealTimeGofS>(config_.get(), *settings_);
    engine_->meniscus = 6.0;
    engine_->cellBottom = 7.2;
    // Fixed windows for the hand-worked cases: no Mw guess.
    settings_->UseMwGuess = false;
  }
  void TearDown() override {
    engine_.reset();
    settings_.reset();
    config_.reset();
    fs::remove_all(dir_);
  }

  // Radii 5.905 ... 7.295 cm: no radius sits on an exclusion margin.
  const std::vector<double> radii_ = Radii(5.905, 0.01, 140);

  void Grid() { ASSERT_EQ(engine_->CreateX(radii_.data(), unsigned(radii_.size())), 0); }
  void AddFlatScan(double timeSeconds, double level) {
    std::vector<double> v(radii_.size(), level);
    ASSERT_GE(
        engine_->AddScan(radii_.data(), v.data(), unsigned(v.size()), Header(timeSeconds, kRpm)),
        0);
  }
  const ChannelDataStore& Sets() const { return *engine_->DcdtStore(); }
  const ChannelDataStore& Avgs() const { return *engine_->AvgStore(); }
  const ChannelDataStore& Gofs() const { return *engine_->GofsStore(); }
  std::vector<std::pair<int, int>> Pairs() const {
    std::vector<std::pair<int, int>> out;
    for (unsigned c = 0; c < Sets().CurveCount(); ++c)
      out.emplace_back(Sets().Header(c).firstScan, Sets().Header(c).lastScan);
    return out;
  }
  // ln s* of the last and first radii a set of harmonic-mean time th uses.
  static double LnSAt(double r, double th) {
    return std::log(std::log(r / 6.0) / th / RealTimeGofS::OmegaSquaredOf(kRpm));
  }
  unsigned GridIndexAtOrBelow(double x) const {
    const double step =
        (settings_->HighLogS - settings_->LowLogS) / (settings_->sGridNumberOfPoints - 1);
    return unsigned(std::floor((x - settings_->LowLogS) / step));
  }

  fs::path dir_;
  std::unique_ptr<Configuration> config_;
  std::unique_ptr<TCustomSettings> settings_;
  std::unique_ptr<RealTimeGofS> engine_;
};

TEST_F(EngineTest, BeforeTheFirstScanNothingRuns) {
  EXPECT_EQ(config_->ReadInteger("ArraySize", "Maximum", 0), 10000);
  EXPECT_EQ(engine_->Log(), "Initialized with () \n");
  EXPECT_FALSE(engine_->Ready());
  const UpdateChainResult r = engine_->RunUpdateChain(true);
  EXPECT_FALSE(r.Ran());
  EXPECT_EQ(r.dcdtSets + r.averages + r.corrected, 0u);
  EXPECT_EQ(engine_->ScanStore(), nullptr);
  EXPECT_EQ(engine_->IPtransform(), -1);
  EXPECT_EQ(engine_->MakeAvgdcdt(1), -1);
  EXPECT_EQ(engine_->MakeCorrecteddCdT(0), -1);
}

TEST_F(EngineTest, LnSGridRunsFromPointOneToAThousandSvedbergs) {
  Grid();
  EXPECT_TRUE(engine_->Ready());
  ASSERT_EQ(Sets().PointCount(), 501u);
  EXPECT_NEAR(RealTimeGofS::SvedbergsFromLnS(Sets().GridValue(0)), 0.1, 1e-9);
  EXPECT_NEAR(RealTimeGofS::SvedbergsFromLnS(Sets().GridValue(500)), 1000.0, 1e-6);
  EXPECT_EQ(Avgs().CopyOfGrid(), Sets().CopyOfGrid());
  EXPECT_EQ(Gofs().CopyOfGrid(), Sets().CopyOfGrid());
  EXPECT_EQ(engine_->ScanStore()->CopyOfGrid(), radii_);
  // One scan is not enough for a pair.
  AddFlatScan(1000, 1.0);
  EXPECT_EQ(engine_->Refreshdcdtvss(), -1);
  EXPECT_EQ(engine_->MakeAvgdcdt(0), -1);
}

TEST_F(EngineTest, WindowWithoutMwGuessFollowsMidCellSpecies) {
  const double w2 = RealTimeGofS::OmegaSquaredOf(kRpm);
  // A boundary just at mid-cell after one hour moves at about 9.66 S; the
  // diffusion-limited window is about 0.109 of ω²t then, 0.029 after 10 min.
  EXPECT_NEAR(std::log(6.6 / 6.0) / (w2 * 3600) * 1e13, 9.66, 0.01);
  EXPECT_NEAR(engine_->EstimateDeltaOmsqt(w2 * 3600, 6.0, 7.2, kRpm, 3600) / (w2 * 3600), 0.109,
              0.001);
  EXPECT_NEAR(engine_->EstimateDeltaOmsqt(w2 * 600, 6.0, 7.2, kRpm, 600) / (w2 * 600), 0.0287,
              0.0005);
  // Capped at MaxAveragingPercent of ω²t.
  settings_->MaxAveragingPercent = 0.05;
  EXPECT_DOUBLE_EQ(engine_->EstimateDeltaOmsqt(w2 * 3600, 6.0, 7.2, kRpm, 3600), 0.05 * w2 * 3600);
  EXPECT_TRUE(engine_->Messages().empty());
}

TEST_F(EngineTest, WindowWithMwGuessIsCappedOnlyPastMidCell) {
  settings_->UseMwGuess = true;
  settings_->MwGuess = 10000;
  const double w2 = RealTimeGofS::OmegaSquaredOf(kRpm);
  // s = 0.3125·10^(2/3) S = 1.45 S, D = 9.1E10·s/M; after one hour its
  // boundary is at 6.087 cm, short of mid-cell, so the wide window stands.
  const double s = 1.4505e-13, d = 9.1e10 * s / 10000;
  const double rb = 6.0 * std::exp(s * w2 * 3600);
  const double expected = std::log(1 + 1.665 * std::sqrt(d * 3600) / rb) / s;
  EXPECT_NEAR(engine_->EstimateDeltaOmsqt(w2 * 3600, 6.0, 7.2, kRpm, 3600) / expected, 1.0, 1e-3);
  EXPECT_GT(expected / (w2 * 3600), 1.0);
  // After 30000 s the species has passed 6.6 cm: the cap applies.
  EXPECT_DOUBLE_EQ(engine_->EstimateDeltaOmsqt(w2 * 30000, 6.0, 7.2, kRpm, 30000),
                   0.2 * w2 * 30000);
}

TEST_F(EngineTest, UndefinedWindowIsZeroWithAMessage) {
  const double w2 = RealTimeGofS::OmegaSquaredOf(kRpm);
  struct Case {
    bool mwGuess;
    double w2t, rm, rb, t;
  };
  for (const Case c : {Case{false, w2 * 3600, 6.0, 5.0, 3600},  // bottom above the meniscus
                       Case{false, 0.0, 6.0, 7.2, 3600},        // no ω²t
                       Case{false, w2 * 3600, 6.0, 7.2, -5},    // negative time
                       Case{true, 0.0, 6.0, 7.2, 3600}}) {
    settings_->UseMwGuess = c.mwGuess;
    engine_->ClearMessages();
    EXPECT_EQ(engine_->EstimateDeltaOmsqt(c.w2t, c.rm, c.rb, kRpm, c.t), 0.0);
    ASSERT_EQ(engine_->Messages().size(), 1u);
    EXPECT_EQ(engine_->lastError(), "Failed EstimateDeltaOmsqt");
  }
}

TEST_F(EngineTest, TwoScansGiveOneSetAndNoAverage) {
  Grid();
  AddFlatScan(1000, 1.0);
  AddFlatScan(3000, 0.6);
  const UpdateChainResult r = engine_->RunUpdateChain(true);
  EXPECT_TRUE(r.Ran());
  ASSERT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(r.averages, 0u);
  EXPECT_EQ(r.corrected, 0u);
  // t_h = 2/(1/1000 + 1/3000) = 1500 s, Δt = 2000 s: t·(−dc/dt) = 0.4·0.75.
  const SedChannelHeader& h = Sets().Header(0);
  EXPECT_DOUBLE_EQ(h.time, 1500.0);
  EXPECT_DOUBLE_EQ(h.omega2t, RealTimeGofS::OmegaSquaredOf(kRpm) * 1500.0);
  const unsigned lo = GridIndexAtOrBelow(LnSAt(6.005, 1500)) + 1;
  const unsigned hi = GridIndexAtOrBelow(LnSAt(7.095, 1500));
  for (unsigned g = 0; g < Sets().PointCount(); ++g) {
    SCOPED_TRACE(g);
    if (g >= lo && g <= hi) {
      EXPECT_NEAR(Sets().Value(0, g), 0.3, 1e-12);
      EXPECT_DOUBLE_EQ(Sets().StdDev(0, g), settings_->DefaultPositiveError);
    } else {
      EXPECT_LT(Sets().StdDev(0, g), 0.0);
    }
  }
}

TEST_F(EngineTest, SetAbscissaIsLnSStarOfTheRadius) {
  // A difference between the scans equal to ln s*(r) shows the abscissa:
  // linear interpolation then returns the grid value itself, times t_h/Δt.
  Grid();
  const double th = 1500;
  std::vector<double> early(radii_.size()), late(radii_.size(), 0.0);
  for (std::size_t i = 0; i < radii_.size(); ++i)
    early[i] = radii_[i] > 6.0 ? LnSAt(radii_[i], th) : 0.0;
  ASSERT_GE(
      engine_->AddScan(radii_.data(), early.data(), unsigned(early.size()), Header(1000, kRpm)), 0);
  ASSERT_GE(engine_->AddScan(radii_.data(), late.data(), unsigned(late.size()), Header(3000, kRpm)),
            0);
  engine_->RunUpdateChain(false);
  ASSERT_EQ(Sets().CurveCount(), 1u);
  unsigned valid = 0;
  for (unsigned g = 0; g < Sets().PointCount(); ++g) {
    if (Sets().StdDev(0, g) <= 0) continue;
    ++valid;
    // Linear in ln s* between radii, but ln s*(r) is not linear in r.
    EXPECT_NEAR(Sets().Value(0, g), Sets().GridValue(g) * 0.75, 2e-3);
  }
  EXPECT_GT(valid, 250u);  // 0.23 to 46 S
}

TEST_F(EngineTest, RadiiOnTheMarginsAreExcluded) {
  // Radii exactly at meniscus + DefaultMeniscusIgnore and at bottom −
  // DefaultBottomIgnore are left out; equal signals give 0, still valid.
  const double inner = engine_->meniscus + settings_->DefaultMeniscusIgnore;
  const double outer = engine_->cellBottom - settings_->DefaultBottomIgnore;
  std::vector<double> r{5.99, inner};
  for (int i = 0; i <= 19; ++i) r.push_back(6.05 + 0.05 * i);
  r.push_back(outer);
  r.push_back(7.15);
  ASSERT_EQ(engine_->CreateX(r.data(), unsigned(r.size())), 0);
  const std::vector<double> same(r.size(), 0.5);
  ASSERT_GE(engine_->AddScan(r.data(), same.data(), unsigned(r.size()), Header(1000, kRpm)), 0);
  ASSERT_GE(engine_->AddScan(r.data(), same.data(), unsigned(r.size()), Header(3000, kRpm)), 0);
  engine_->RunUpdateChain(false);
  ASSERT_EQ(Sets().CurveCount(), 1u);
  const double lowest = LnSAt(6.05, 1500), highest = LnSAt(7.0, 1500);
  unsigned valid = 0;
  for (unsigned g = 0; g < Sets().PointCount(); ++g) {
    const double x = Sets().GridValue(g);
    const bool inside = x >= lowest && x <= highest;
    EXPECT_EQ(Sets().StdDev(0, g) > 0, inside) << g;
    if (inside) {
      EXPECT_EQ(Sets().Value(0, g), 0.0);
      ++valid;
    }
  }
  EXPECT_GT(valid, 100u);
}

TEST_F(EngineTest, ScanAtTimeZeroMakesNoSet) {
  // 1/t is infinite at t = 0: the pair has no harmonic-mean time and is
  // skipped rather than stored with an infinite or undefined value.
  Grid();
  AddFlatScan(0, 1.0);
  AddFlatScan(3000, 0.6);
  EXPECT_EQ(engine_->Refreshdcdtvss(), 0);
  EXPECT_EQ(Sets().CurveCount(), 0u);
  EXPECT_NE(engine_->Log().find("Skipped a pair"), std::string::npos);
}

class FourScans : public EngineTest {
 protected:
  // Flat scans 1.0, 0.8, 0.7, 0.65 at 1000 ... 4000 s.
  void SetUp() override {
    EngineTest::SetUp();
    Grid();
    AddFlatScan(1000, 1.0);
    AddFlatScan(2000, 0.8);
    AddFlatScan(3000, 0.7);
    AddFlatScan(4000, 0.65);
  }

 public:
  static constexpr double kSet0 = 0.2 * (4000.0 / 3.0) / 1000;    // t_h 1333.3 s
  static constexpr double kSet1 = 0.1 * 2400.0 / 1000;            // t_h 2400 s
  static constexpr double kSet2 = 0.05 * (24000.0 / 7.0) / 1000;  // t_h 3428.6 s
};

TEST_F(FourScans, EarlyModePairsNeighbours) {
  // The last scan's half window (about 0.06·ω²t) reaches back past scan 1
  // only: b = 1 < 3 − 1, early mode with an offset of ⌊4/2⌋ − 1 = 1.
  engine_->RunUpdateChain(true);
  EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
  EXPECT_NEAR(Sets().Header(2).time, 24000.0 / 7.0, 1e-9);

  // Averages of sets 1 and 2 (none for set 0): set 1's window holds set 0
  // only through the first set below it; set 2's reaches set 1.
  ASSERT_EQ(Avgs().CurveCount(), 2u);
  EXPECT_EQ(Avgs().Header(0).firstScan, 0);
  EXPECT_EQ(Avgs().Header(0).lastScan, 1);
  EXPECT_EQ(Avgs().Header(1).firstScan, 1);
  EXPECT_EQ(Avgs().Header(1).lastScan, 2);
  EXPECT_NEAR(Avgs().Header(0).time, 2 / (0.00075 + 1 / 2400.0), 1e-9);
  EXPECT_NEAR(Avgs().Header(0).omega2t, RealTimeGofS::OmegaSquaredOf(kRpm) * Avgs().Header(0).time,
              1e-3);
  // Where both sets have data: mean and population deviation of the two.
  const unsigned g = GridIndexAtOrBelow(std::log(5e-13));
  EXPECT_NEAR(Avgs().Value(0, g), (kSet0 + kSet1) / 2, 1e-12);
  EXPECT_NEAR(Avgs().StdDev(0, g), (kSet0 - kSet1) / 2, 1e-12);
  EXPECT_NEAR(Avgs().Value(1, g), (kSet1 + kSet2) / 2, 1e-12);
  EXPECT_NEAR(Avgs().StdDev(1, g), (kSet1 - kSet2) / 2, 1e-12);
}

struct SpliceCase {
  bool strict;
  double value30S;  // average 0 at about 35 S, where only set 0 has data
  bool valid30S;
};
class Splice : public FourScans, public ::testing::WithParamInterface<SpliceCase> {};

TEST_P(Splice, PointsWithMissingSets) {
  settings_->StrictSplice = GetParam().strict;
  engine_->RunUpdateChain(true);
  // Set 0 (t_h 1333 s) reaches higher s* than set 1 (t_h 2400 s).
  const unsigned lastBoth = GridIndexAtOrBelow(LnSAt(7.095, 2400));
  EXPECT_EQ(Avgs().Header(0).lastCompletePoint, int(lastBoth));
  const unsigned g = GridIndexAtOrBelow(std::log(35e-13));
  ASSERT_GT(g, lastBoth);
  ASSERT_LT(g, GridIndexAtOrBelow(LnSAt(7.095, 4000.0 / 3)));
  EXPECT_NEAR(Avgs().Value(0, g), GetParam().value30S, 1e-12);
  if (GetParam().valid30S) {
    EXPECT_EQ(Avgs().StdDev(0, g), 0.0);  // one contributing set: no spread, still valid
  } else {
    EXPECT_EQ(Avgs().StdDev(0, g), settings_->DefaultNegativeTag);
  }
}

INSTANTIATE_TEST_SUITE_P(StrictOrNot, Splice,
                         ::testing::Values(SpliceCase{true, 0.0, false},
                                           SpliceCase{false, FourScans::kSet0, true}),
                         [](const auto& i) { return i.param.strict ? "Strict" : "Loose"; });

TEST_F(EngineTest, TenScansUseTheGeneralMode) {
  Grid();
  // 150 s apart from 3000 s: the last scan's half window (0.063·ω²t) reaches
  // back to scan 7, b = 7 and 9 − 7 < 7: every scan pairs with the scan two
  // before it, scans 0 to 2 have no partner and scan 0 is never one.
  for (int j = 0; j < 10; ++j) AddFlatScan(3000 + 150 * j, 1.0 - 0.01 * j);
  engine_->RunUpdateChain(true);
  EXPECT_EQ(Pairs(), (std::vector<std::pair<int, int>>{
                         {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}}));
  EXPECT_EQ(Avgs().CurveCount(), 6u);
  EXPECT_EQ(Gofs().CurveCount(), 6u);
}

struct PairingCase {
  std::vector<double> times;
  std::vector<std::pair<int, int>> pairs;
};
class Pairing : public EngineTest, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(Pairing, ModeAndOffsetFollowTheLastScansPartner) {
  Grid();
  double level = 1.0;
  for (double t : GetParam().times) AddFlatScan(t, level -= 0.01);
  EXPECT_EQ(engine_->Refreshdcdtvss(), 0);
  EXPECT_EQ(Pairs(), GetParam().pairs);
}

// Around 4000 s a half window is about 0.06·ω²t: the last scan's partner is
// the latest scan before about 3760 s, searched from n − 3 downward.
INSTANTIATE_TEST_SUITE_P(
    Runs, Pairing,
    ::testing::Values(
        // Three scans: the first with the last, whatever the windows.
        PairingCase{{1000, 2000, 3000}, {{0, 2}}},
        // b = 1 < 4 − 1: early mode, offset ⌊5/2⌋ − 1 = 1.
        PairingCase{{1000, 2000, 3900, 3950, 4000}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
        // b = 1 < 5 − 1: early mode, offset ⌊6/2⌋ − 1 = 2.
        PairingCase{{1000, 2000, 3900, 3950, 4000, 4050}, {{0, 2}, {1, 3}, {2, 4}, {3, 5}}},
        // b = 2 is not below 4 − 2: general mode, each scan with its own
        // partner at least two scans back; scans 0 to 2 find none.
        PairingCase{{1000, 2000, 3000, 3950, 4000}, {{1, 3}, {2, 4}}}),
    [](const auto& i) {
      std::string name = std::to_string(i.param.times.size()) + "Scans";
      for (auto [a, b] : i.param.pairs) name += "_" + std::to_string(a) + "to" + std::to_string(b);
      return name;
    });

TEST_F(EngineTest, MwGuessSettingChangesTheWindowsAtOnce) {
  Grid();
  for (int j = 0; j < 10; ++j) AddFlatScan(3000 + 150 * j, 1.0 - 0.01 * j);
  engine_->RunUpdateChain(true);
  ASSERT_EQ(Pairs().size(), 7u);
  // The guessed 1.45 S species has a window wider than ω²t itself: no scan
  // finds a partner half a window back. Written and reloaded as the window does.
  settings_->WriteSetting("UseMwGuess", 1);
  settings_->WriteSetting("MwGuess", 10000);
  settings_->Reload();
  engine_->RunUpdateChain(false);
  EXPECT_TRUE(Pairs().empty());
  EXPECT_EQ(engine_->Refreshdcdtvss(), 0);
}

TEST(RadialDilution, ConstantAverageFollowsTheSeriesOfTenRounds) {
  // Three valid points one unit of ln s* apart. Each round:
  //   I1 = e^x1·corr1·Δ,  I2 = I1 + ½·e^x2·A·Δ (uncorrected average),
  //   corr_j = A − c·I_j with c = 2ω²t.
  // corr1 after n rounds is A·Σ_{i=0..n}(−q)^i with q = c·e^x1·Δ, and q near
  // ½ makes an eleventh round visible.
  const double a = 2.0, dx = 1.0;
  const std::vector<double> lnS{-30.0, -29.0, -28.0};
  const double omega2 = 1.0, t = 0.25 / std::exp(-29.0);  // q = 0.5
  const std::vector<double> avg(3, a);
  const std::vector<double> corr = RealTimeGofS::CorrectForRadialDilution(lnS, avg, avg, omega2, t);
  ASSERT_EQ(corr.size(), 3u);
  const double c = 2 * omega2 * t, q = c * std::exp(lnS[1]) * dx;
  double series10 = 0, series9 = 0;
  for (int i = 0; i <= 10; ++i) series10 += std::pow(-q, i);
  for (int i = 0; i <= 9; ++i) series9 += std::pow(-q, i);
  EXPECT_DOUBLE_EQ(corr[0], a);
  EXPECT_NEAR(corr[1], a * series10, 1e-12);
  const double i2 = std::exp(lnS[1]) * (a * series9) * dx + 0.5 * std::exp(lnS[2]) * a * dx;
  EXPECT_NEAR(corr[2], a - c * i2, 1e-9);

  // An average that is 0 everywhere stays 0.
  const std::vector<double> zero(3, 0.0);
  for (double v : RealTimeGofS::CorrectForRadialDilution(lnS, zero, zero, omega2, t))
    EXPECT_EQ(v, 0.0);
}

TEST(RadialDilution, StepThatIsNotANumberHoldsTheIntegral) {
  using Points = std::vector<double>;
  const double omega2 = 1.0, t = 0.25 / std::exp(1.0);  // c·e^x1·Δ = 0.5, as above
  const double q = 0.5;
  double series10 = 0;
  for (int i = 0; i <= 10; ++i) series10 += std::pow(-q, i);
  // The last point's half step overflows in every round: the integral holds
  // its value from the point before, where an overflowing sum would leave
  // the last corrected value at minus infinity.
  const Points edge{1.0, 1.0, 1e308};
  const Points last =
      RealTimeGofS::CorrectForRadialDilution(Points{0.0, 1.0, 2.0}, edge, edge, omega2, t);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0], 1.0);
  EXPECT_NEAR(last[1], series10, 1e-12);
  EXPECT_EQ(last[2], 1e308);
  // A middle step overflows in every round: the integral stays 0 there, so
  // the points beyond come out as if that point had added nothing.
  const Points lnS{0.0, 1.0, 2.0, 3.0}, huge{1.0, 1e308, 1.0, 1.0}, none{1.0, 0.0, 1.0, 1.0};
  const Points middle = RealTimeGofS::CorrectForRadialDilution(lnS, huge, huge, omega2, t);
  const Points nothing = RealTimeGofS::CorrectForRadialDilution(lnS, none, none, omega2, t);
  ASSERT_EQ(middle.size(), 4u);
  ASSERT_EQ(nothing.size(), 4u);
  EXPECT_EQ(middle[1], 1e308);
  EXPECT_EQ(middle[2], nothing[2]);
  EXPECT_EQ(middle[3], nothing[3]);
}

TEST_F(FourScans, CorrectedCurvesUseThePreviousAverageAsBase) {
  engine_->RunUpdateChain(true);
  ASSERT_EQ(Gofs().CurveCount(), 2u);
  const double omega2 = RealTimeGofS::OmegaSquaredOf(kRpm);
  for (unsigned k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const SedChannelHeader& h = Gofs().Header(k);
    EXPECT_EQ(h.firstScan, Avgs().Header(k).firstScan);
    EXPECT_EQ(h.lastCompletePoint, Avgs().Header(k).lastCompletePoint);
    EXPECT_EQ(h.time, Avgs().Header(k).time);
    std::vector<double> lnS, avg, base;
    std::vector<unsigned> at;
    for (unsigned g = 0; g < Avgs().PointCount(); ++g) {
      // The band is the averaged sets' spread, copied at every grid point.
      EXPECT_EQ(Gofs().StdDev(k, g), Avgs().StdDev(k, g));
      if (Avgs().StdDev(k, g) < 0) continue;
      at.push_back(g);
      lnS.push_back(Avgs().GridValue(g));
      avg.push_back(Avgs().Value(k, g));
      base.push_back(Avgs().Value(k == 0 ? 0 : k - 1, g));
    }
    const std::vector<double> corr =
        RealTimeGofS::CorrectForRadialDilution(lnS, avg, base, omega2, h.time);
    ASSERT_EQ(corr.size(), at.size());
    for (std::size_t j = 0; j < at.size(); ++j) EXPECT_NEAR(Gofs().Value(k, at[j]), corr[j], 1e-12);
    // The correction removes plateau dilution: it lowers the faster s*.
    EXPECT_LT(corr.back(), base.back());
  }
  // The working arrays hold the newest curve's points, never more than the grid.
  EXPECT_LE(engine_->WorkingValue().size(), Gofs().PointCount());
  EXPECT_EQ(engine_->WorkingValue().size(), engine_->WorkingStdDev().size());
  EXPECT_EQ(engine_->WorkingLnS().size(), engine_->WorkingStdDev().size());
}

TEST_F(EngineTest, AverageWithFewerThanTwoValidPointsAddsNoCorrectedCurve) {
  // Three grid points 10 apart in ln s*: only the middle one falls within
  // the sets' range of s*.
  settings_->LowLogS = -40;
  settings_->HighLogS = -20;
  settings_->sGridNumberOfPoints = 3;
  Grid();
  AddFlatScan(1000, 1.0);
  AddFlatScan(2000, 0.8);
  AddFlatScan(3000, 0.7);
  AddFlatScan(4000, 0.65);
  const UpdateChainResult r = engine_->RunUpdateChain(true);
  EXPECT_EQ(r.averages, 2u);
  EXPECT_EQ(r.corrected, 0u);
  EXPECT_EQ(engine_->MakeCorrecteddCdT(0), -1);
  EXPECT_EQ(
      engine_->lastError(),
      "Failed RealTimeGofS::MakeCorrecteddCdT \n If you are using a Mw guess, increase the Mw");
}

class Interference : public EngineTest {
 protected:
  // Profiles that are 0 in the air space and differ by less than half a
  // fringe from scan to scan in the plateau, plus what the optics add.
  void AddScans(const std::vector<double>& offsets) {
    for (std::size_t j = 0; j < offsets.size(); ++j) {
      std::vector<double> v(radii_.size());
      for (std::size_t i = 0; i < radii_.size(); ++i) v[i] = True(j, radii_[i]) + offsets[j];
      ASSERT_GE(engine_->AddScan(radii_.data(), v.data(), unsigned(v.size()),
                                 Header(1000.0 * double(j + 1), kRpm, 3)),
                0);
    }
  }
  static double True(std::size_t j, double r) {
    return r < 6.1 ? 0.0 : 3.0 - 0.2 * double(j) + 0.5 * (r - 6.1);
  }
  void ExpectTrueProfiles(double tolerance) {
    const ChannelDataStore& scans = *engine_->ScanStore();
    for (unsigned j = 0; j < scans.CurveCount(); ++j)
      for (unsigned i = 0; i < scans.PointCount(); ++i)
        ASSERT_NEAR(scans.Value(j, i), True(j, radii_[i]), tolerance) << j << " " << i;
  }
  void SetUp() override {
    EngineTest::SetUp();
    engine_->SetUpFromSettings("IP");
    Grid();
  }
};

TEST_F(Interference, JitterIsZeroedInTheAirSpace) {
  EXPECT_TRUE(engine_->removeJitter && engine_->alignFringes);
  EXPECT_DOUBLE_EQ(engine_->jitterPosition, 5.9);
  AddScans({0.31, -1.77, 2.24, 0.05});
  EXPECT_EQ(engine_->IPtransform(), 0);
  ExpectTrueProfiles(1e-12);
}

TEST_F(Interference, WholeFringeJumpsAreRemovedScanByScan) {
  engine_->removeJitter = false;
  // Scan 1 lies 3 fringes above scan 0, scan 2 two below, scan 3 five above.
  AddScans({0.0, 3.0, -2.0, 5.0});
  EXPECT_EQ(engine_->IPtransform(), 0);
  ExpectTrueProfiles(1e-12);
  // The bars' release runs the transform again: nothing moves.
  EXPECT_EQ(engine_->IPtransform(), 0);
  ExpectTrueProfiles(1e-12);
}

TEST_F(Interference, ChainTransformsOnlyWhenScansOrBarsChanged) {
  AddScans({0.4, 7.6, -3.1, 1.9});
  engine_->RunUpdateChain(false);
  EXPECT_NEAR(engine_->ScanStore()->Value(1, 0), 7.6, 1e-12);
  engine_->RunUpdateChain(true);
  ExpectTrueProfiles(1e-12);
  engine_->RunUpdateChain(true);
  ExpectTrueProfiles(1e-12);
}

TEST_F(EngineTest, AbsorbanceScansAreNotTransformed) {
  engine_->SetUpFromSettings("RA");
  EXPECT_FALSE(engine_->removeJitter || engine_->alignFringes);
  Grid();
  AddFlatScan(1000, 1.37);
  EXPECT_EQ(engine_->IPtransform(), 0);
  EXPECT_EQ(engine_->ScanStore()->Value(0, 3), 1.37);
}

struct PeakCase {
  bool mwGuess;
  bool interference;
};
class SingleSpecies : public EngineTest, public ::testing::WithParamInterface<PeakCase> {};

TEST_P(SingleSpecies, DistributionPeaksAtTheSpeciesS) {
  // A non-diffusing 4.4 S species scanned every 2 min from 10 min on: the
  // newest s g(s*) must peak at 4.4 S within two grid steps (1.8 % each).
  settings_->UseMwGuess = GetParam().mwGuess;
  // The guess that belongs to a 4.4 S protein (about 50 kg/mol): a far
  // lighter guess widens the windows until pairs span most of the run.
  settings_->MwGuess = 50000;
  const double s = 4.4e-13;
  synthetic::Run run =
      synthetic::SingleSpeciesRun(40, 600, 120, s, kRpm, 1600, GetParam().interference);
  engine_->SetUpFromSettings(GetParam().interference ? "IP" : "RA");
  engine_->meniscus = 6.0;
  ASSERT_EQ(engine_->CreateX(run.radii.data(), unsigned(run.radii.size())), 0);
  for (std::size_t j = 0; j < run.values.size(); ++j)
    ASSERT_GE(engine_->AddScan(run.radii.data(), run.values[j].data(), unsigned(run.radii.size()),
                               run.headers[j]),
              0);
  const UpdateChainResult r = engine_->RunUpdateChain(true);
  ASSERT_GT(r.corrected, 0u);
  const ChannelDataStore& gofs = Gofs();
  const unsigned newest = gofs.CurveCount() - 1;
  unsigned peak = 0;
  double best = -1e300, area = 0, moment = 0;
  for (unsigned g = 0; g < gofs.PointCount(); ++g) {
    if (gofs.StdDev(newest, g) < 0) continue;
    area += gofs.Value(newest, g);
    moment += gofs.Value(newest, g) * gofs.GridValue(g);
    if (gofs.Value(newest, g) > best) {
      best = gofs.Value(newest, g);
      peak = g;
    }
  }
  const double step = gofs.GridValue(1) - gofs.GridValue(0);
  // The centre of the distribution over ln s* sits on the species.
  EXPECT_NEAR(moment / area, std::log(s), step)
      << "centre at " << RealTimeGofS::SvedbergsFromLnS(moment / area) << " S";
  // Pairs a few percent of ω²t apart turn the step into a narrow peak; the
  // wider windows of an Mw guess make it a plateau as wide as the window.
  if (!GetParam().mwGuess) {
    EXPECT_NEAR(gofs.GridValue(peak), std::log(s), 2 * step)
        << "peak at " << RealTimeGofS::SvedbergsFromLnS(gofs.GridValue(peak)) << " S";
  }
}

TEST_P(SingleSpecies, AveragesAreTheMeanAndDeviationOfTheirSets) {
  // Noisy scans: every average must be the mean and population deviation of
  // the sets it names at every grid point it accepts, to 1e-12 of the
  // curve's largest mean or deviation (running sums round differently from
  // adding each window afresh), and refuse exactly the points without data.
  settings_->UseMwGuess = GetParam().mwGuess;
  synthetic::Run run = synthetic::SingleSpeciesRun(60, 600, 90, 4.4e-13, kRpm, 800);
  std::mt19937 noise(7);
  std::normal_distribution<double> gauss(0.0, 0.01);
  for (auto& scan : run.values)
    for (double& v : scan) v += gauss(noise);
  ASSERT_EQ(engine_->CreateX(run.radii.data(), unsigned(run.radii.size())), 0);
  for (std::size_t j = 0; j < run.values.size(); ++j)
    ASSERT_GE(engine_->AddScan(run.radii.data(), run.values[j].data(), unsigned(run.radii.size()),
                               run.headers[j]),
              0);
  engine_->RunUpdateChain(true);
  ASSERT_GT(Avgs().CurveCount(), 10u);
  for (unsigned k = 0; k < Avgs().CurveCount(); ++k) {
    const SedChannelHeader& h = Avgs().Header(k);
    double largestMean = 0, largestDeviation = 0, meanOff = 0, deviationOff = 0;
    for (unsigned g = 0; g < Avgs().PointCount(); ++g) {
      std::vector<double> values;
      for (int i = h.firstScan; i <= h.lastScan; ++i)
        if (Sets().StdDev(unsigned(i), g) > 0) values.push_back(Sets().Value(unsigned(i), g));
      double mean = 0, deviation = 0;
      if (!TLUtility::MeanAndDeviation(values, mean, deviation)) {
        ASSERT_EQ(Avgs().StdDev(k, g), settings_->DefaultNegativeTag);
        continue;
      }
      ASSERT_GE(Avgs().StdDev(k, g), 0.0) << k << " " << g;
      if (values.size() == 1) {
        ASSERT_EQ(Avgs().StdDev(k, g), 0.0) << k << " " << g;
      }
      largestMean = std::max(largestMean, std::fabs(mean));
      largestDeviation = std::max(largestDeviation, deviation);
      meanOff = std::max(meanOff, std::fabs(Avgs().Value(k, g) - mean));
      deviationOff = std::max(deviationOff, std::fabs(Avgs().StdDev(k, g) - deviation));
    }
    EXPECT_LE(meanOff, 1e-12 * largestMean) << k;
    EXPECT_LE(deviationOff, 1e-12 * largestDeviation) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, SingleSpecies,
                         ::testing::Values(PeakCase{false, false}, PeakCase{true, false},
                                           PeakCase{false, true}),
                         [](const auto& i) {
                           return std::string(i.param.mwGuess ? "MwGuess" : "NoGuess") +
                                  (i.param.interference ? "Interference" : "Absorbance");
                         });

}  // namespace
}  // namespace corvane
