#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysissession.h"
#include "analysis/simulate.h"
#include "common/tempdir.h"
#include "config/settings.h"
#include "scandata/gofs2004.h"
#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

fs::path TempFolder(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / "corvane_session_test" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// A short absorbance run of one 4.4 S species with a sharp meniscus spike.
SimulationParameters SmallRun(int scans, double meniscus = 6.0) {
  SimulationParameters p;
  p.species = {{4.4, 6.0e-7, 1.0}};
  p.scanCount = scans;
  p.meniscusCm = meniscus;
  p.firstRadiusCm = 5.8;
  p.intervalSeconds = 300;
  p.noise = 0.002;
  return p;
}

Expt DataSetOf(const fs::path& folder, const std::string& pattern) {
  std::string error;
  std::optional<Expt> e = OpenDataSet(folder, pattern, -1, error);
  EXPECT_TRUE(e.has_value()) << error;
  return e.value_or(Expt{});
}

std::vector<int> Shown(int n, const ScanDisplaySettings& s, const ManualScanChoice& m,
                       std::vector<int> flags) {
  flags.resize(std::size_t(std::max<int>(n, int(flags.size()))), 0);
  ApplyScanDisplayRules(flags, n, s, m);
  return DisplayedScans(flags, n);
}

TEST(ScanDisplayRules, AutomaticChoice) {
  const ScanDisplaySettings s{20, 10, 5};
  std::vector<int> all19(19);
  for (int i = 0; i < 19; ++i) all19[std::size_t(i)] = i;
  EXPECT_EQ(Shown(19, s, {}, {}), all19);
  // 100 scans: step 100 / 10 = 10, the first five, 16, 26, ... 96, and the last.
  EXPECT_EQ(Shown(100, s, {}, std::vector<int>(100, 1)),
            (std::vector<int>{0, 1, 2, 3, 4, 16, 26, 36, 46, 56, 66, 76, 86, 96, 99}));
  // A zero DisplayNumberMid does not stall the thinning.
  EXPECT_EQ(Shown(30, {20, 0, 2}, {}, {}), (std::vector<int>{0, 1, 29}));
}

TEST(ScanDisplayRules, ManualChoiceThinsOnlyTheLaterScans) {
  // Chosen at 100 scans: 0, 50 and 99; then 400 more arrive with step 1.
  std::vector<int> flags(500, 0);
  flags[0] = flags[50] = flags[99] = 1;
  const ManualScanChoice m{true, 1, 100};
  const int step = ApplyScanDisplayRules(flags, 500, {20, 10, 5}, m);
  EXPECT_EQ(step, 50);  // 500 / 1 exceeds 40
  std::vector<int> expected{0, 50, 99};
  for (int i = 149; i <= 499; i += 50) expected.push_back(i);
  EXPECT_EQ(DisplayedScans(flags, 500), expected);
  // With few new scans the selector's own step holds.
  std::vector<int> few(120, 0);
  EXPECT_EQ(ApplyScanDisplayRules(few, 120, {20, 10, 5}, {true, 3, 100}), 3);
  EXPECT_EQ(DisplayedScans(few, 120), (std::vector<int>{101, 104, 107, 110, 113, 116, 119}));
}

TEST(AnalysisSession, PendingFileTooSmallIsReadOnTheNextPass) {
  const fs::path dir = TempFolder("pending");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(6), dir, error), 6) << error;
  const std::string last = "00006.RA1";
  const fs::path lastPath = dir / last;
  const fs::path kept = dir / "kept.txt";
  fs::rename(lastPath, kept);
  std::ofstream(lastPath, std::ios::binary) << "partial";  // 7 bytes, still being written

  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  ASSERT_TRUE(session.Valid());
  EXPECT_EQ(session.ScanDataSetDirectory(), 6);
  EXPECT_EQ(session.ScansRead(), 5);
  EXPECT_EQ(session.PendingCount(), 1);
  ASSERT_EQ(session.SkippedFiles().size(), 1u);
  EXPECT_EQ(session.SkippedFiles()[0].name, last);
  EXPECT_FALSE(session.SkippedFiles()[0].reason.empty());
  EXPECT_TRUE(session.SkippedFiles()[0].retried);
  EXPECT_TRUE(session.LastChain().Ran());
  // Tried again at every pass, but the same failure does not rerun the chain.
  session.Entry().changed = false;
  EXPECT_TRUE(session.ProcessFiles());
  EXPECT_FALSE(session.Entry().changed);
  EXPECT_EQ(session.PendingCount(), 1);

  fs::rename(kept, lastPath);
  EXPECT_EQ(session.ScanDataSetDirectory(), 0);  // the directory is listed once only
  EXPECT_FALSE(session.AddPendingFile(last));    // already in the list
  EXPECT_TRUE(session.ProcessFiles());
  EXPECT_EQ(session.ScansRead(), 6);
  EXPECT_EQ(session.PendingCount(), 0);
  EXPECT_TRUE(session.SkippedFiles().empty());
  EXPECT_TRUE(session.Entry().changed);
}

TEST(AnalysisSession, RangeAndExclusionsOfTheDataSetAreHonoured) {
  const fs::path dir = TempFolder("range");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(8), dir, error), 8) << error;
  Expt e = DataSetOf(dir, "*.RA1");
  e.UseRange(2, 7);
  e.SetExcluded(e.IndexOfScan((dir / "00004.RA1").string()), true);
  TCustomSettings settings(nullptr);
  AnalysisSession session(e, nullptr, settings);
  session.ScanDataSetDirectory();
  EXPECT_EQ(session.ScansRead(), 5);
  std::vector<std::string> names;
  for (const PendingFile& f : session.PendingFiles()) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"00002.RA1", "00003.RA1", "00005.RA1", "00006.RA1",
                                             "00007.RA1"}));
  EXPECT_EQ(session.Engine().ScanStore()->Header(0).fileName, "00002.RA1");
}

// Live runs: a scan file is read once it has settled, and read again when
// it grows after that.

constexpr double kSettle = 0.3;  // seconds; short, so the tests stay quick

void SetAge(const fs::path& file, std::chrono::seconds age) {
  fs::last_write_time(file, fs::file_time_type::clock::now() - age);
}

void AgeAll(const fs::path& dir) {
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    SetAge(e.path(), std::chrono::hours(1));
}

void WaitSettle() {
  std::this_thread::sleep_for(std::chrono::duration<double>(kSettle * 1.2));
}

// The first `lines` lines of a file, as a writer cut off there leaves it.
void Truncate(const fs::path& file, int lines) {
  const std::string bytes = testing::ReadBytes(file);
  std::size_t at = 0;
  for (int i = 0; i < lines; ++i) at = bytes.find('\n', at) + 1;
  testing::WriteBytes(file, bytes.substr(0, at));
}

std::vector<std::string> StoreOrder(const AnalysisSession& s) {
  std::vector<std::string> names;
  const ChannelDataStore* store = s.Engine().ScanStore();
  for (unsigned c = 0; store && c < store->CurveCount(); ++c)
    names.push_back(store->Header(c).fileName);
  return names;
}

// The newest corrected curve of a live session equals, bit for bit, that of
// a session that read the finished folder once.
void ExpectSameAsFinished(const AnalysisSession& live, const fs::path& finished,
                          bool estimateMeniscus = false) {
  TCustomSettings settings(nullptr);
  AnalysisSession once(DataSetOf(finished, "*.RA1"), nullptr, settings);
  once.ScanDataSetDirectory();
  if (estimateMeniscus) once.EstimateMeniscus();
  EXPECT_EQ(live.Engine().meniscus, once.Engine().meniscus);
  ASSERT_EQ(live.ScansRead(), once.ScansRead());
  EXPECT_EQ(live.Engine().ScanStore()->PointCount(), once.Engine().ScanStore()->PointCount());
  const ChannelDataStore& a = *live.Engine().GofsStore();
  const ChannelDataStore& b = *once.Engine().GofsStore();
  ASSERT_EQ(a.CurveCount(), b.CurveCount());
  ASSERT_GT(a.CurveCount(), 0u);
  const unsigned c = a.CurveCount() - 1;
  for (unsigned i = 0; i < a.PointCount(); ++i) {
    ASSERT_EQ(a.Value(c, i), b.Value(c, i)) << i;
    ASSERT_EQ(a.StdDev(c, i), b.StdDev(c, i)) << i;
  }
}

TEST(LiveSession, YoungFileWaitsAndHoldsBackTheLaterOnes) {
  const fs::path dir = TempFolder("young");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(6), dir, error), 6) << error;
  AgeAll(dir);
  SetAge(dir / "00004.RA1", std::chrono::seconds(0));
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.SetSettleSeconds(kSettle);
  session.ScanDataSetDirectory();
  EXPECT_EQ(StoreOrder(session), (std::vector<std::string>{"00001.RA1", "00002.RA1", "00003.RA1"}));
  EXPECT_EQ(session.PendingCount(), 3);
  ASSERT_EQ(session.SkippedFiles().size(), 3u);
  EXPECT_EQ(session.SkippedFiles()[0].reason, "still being written");

  const std::uint64_t generation = session.ScanGeneration();
  EXPECT_TRUE(session.ProcessFiles());  // looked the same, but not for long enough
  EXPECT_EQ(session.ScansRead(), 3);
  EXPECT_EQ(session.ScanGeneration(), generation);

  WaitSettle();
  EXPECT_TRUE(session.ProcessFiles());
  EXPECT_EQ(StoreOrder(session), (std::vector<std::string>{"00001.RA1", "00002.RA1", "00003.RA1",
                                                           "00004.RA1", "00005.RA1", "00006.RA1"}));
  EXPECT_GT(session.ScanGeneration(), generation);
  EXPECT_TRUE(session.SkippedFiles().empty());
}

TEST(LiveSession, ModificationTimeInTheFutureIsReadOnceTheFileLiesStill) {
  const fs::path dir = TempFolder("skew");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(5), dir, error), 5) << error;
  AgeAll(dir);
  // The instrument's clock runs an hour ahead of ours.
  SetAge(dir / "00005.RA1", -std::chrono::hours(1));
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.SetSettleSeconds(kSettle);
  session.ScanDataSetDirectory();
  EXPECT_EQ(session.ScansRead(), 4);
  WaitSettle();
  session.ProcessFiles();
  EXPECT_EQ(session.ScansRead(), 5);
}

TEST(LiveSession, FileChangedSinceThePreviousLookWaitsEvenWhenOld) {
  const fs::path finished = TempFolder("changed_final");
  const fs::path dir = TempFolder("changed");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(12), finished, error), 12) << error;
  fs::copy(finished, dir, fs::copy_options::recursive);
  AgeAll(dir);
  Truncate(dir / "00012.RA1", 40);
  SetAge(dir / "00012.RA1", std::chrono::seconds(0));
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.SetSettleSeconds(kSettle);
  session.ScanDataSetDirectory();
  EXPECT_EQ(session.ScansRead(), 11);

  // Completed, and its time says an hour ago: it still changed since the
  // previous look, so it waits one more look.
  fs::copy_file(finished / "00012.RA1", dir / "00012.RA1", fs::copy_options::overwrite_existing);
  SetAge(dir / "00012.RA1", std::chrono::hours(1));
  session.ProcessFiles();
  EXPECT_EQ(session.ScansRead(), 11);
  session.ProcessFiles();
  EXPECT_EQ(session.ScansRead(), 12);
  ExpectSameAsFinished(session, finished);
}

TEST(LiveSession, ScanThatGrowsAfterReadingIsReadAgainWithANewGrid) {
  const fs::path finished = TempFolder("grew_final");
  const fs::path dir = TempFolder("grew");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(12), finished, error), 12) << error;
  fs::copy(finished, dir, fs::copy_options::recursive);
  // The first scan, which makes the radial grid, caught half-written.
  Truncate(dir / "00001.RA1", 500);
  AgeAll(dir);
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.SetSettleSeconds(kSettle);
  session.ScanDataSetDirectory();
  ASSERT_EQ(session.ScansRead(), 12);
  EXPECT_EQ(session.Engine().ScanStore()->PointCount(), 498u);  // two header lines
  session.EstimateMeniscus();

  fs::copy_file(finished / "00001.RA1", dir / "00001.RA1", fs::copy_options::overwrite_existing);
  SetAge(dir / "00001.RA1", std::chrono::hours(1));
  const std::uint64_t generation = session.ScanGeneration();
  session.ProcessFiles();  // the change is seen; the file may still be growing
  EXPECT_EQ(session.ScanGeneration(), generation);
  session.ProcessFiles();
  EXPECT_GT(session.ScanGeneration(), generation);
  EXPECT_FALSE(session.MeniscusEstimated());
  EXPECT_EQ(session.PendingCount(), 0);
  session.EstimateMeniscus();
  ExpectSameAsFinished(session, finished, true);
}

TEST(LiveSession, ScanRefusedWhileCutInsideANumberIsReadOnceComplete) {
  const fs::path finished = TempFolder("cut_final");
  const fs::path dir = TempFolder("cut");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(12), finished, error), 12) << error;
  fs::copy(finished, dir, fs::copy_options::recursive);
  // Cut inside the radius of a line: "6.4" after "6.47…" steps back, which
  // the scan store refuses.
  const std::string full = testing::ReadBytes(finished / "00006.RA1");
  std::size_t line = 0;
  for (int i = 0; i < 300; ++i) line = full.find('\n', line) + 1;
  testing::WriteBytes(dir / "00006.RA1", full.substr(0, line + 3));
  AgeAll(dir);
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.ScanDataSetDirectory();
  EXPECT_EQ(session.ScansRead(), 11);
  EXPECT_EQ(session.PendingCount(), 0);

  testing::WriteBytes(dir / "00006.RA1", full);
  session.ProcessFiles();
  EXPECT_EQ(StoreOrder(session)[5], "00006.RA1");
  ExpectSameAsFinished(session, finished);
}

TEST(LiveSession, ScanReadableOnlyAfterLaterOnesTakesItsPlaceInTime) {
  const fs::path finished = TempFolder("late_final");
  const fs::path dir = TempFolder("late");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(12), finished, error), 12) << error;
  fs::copy(finished, dir, fs::copy_options::recursive);
  Truncate(dir / "00003.RA1", 2);  // header only: no point yet
  AgeAll(dir);
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.ScanDataSetDirectory();  // no settle time: what is there is read
  EXPECT_EQ(session.ScansRead(), 11);
  EXPECT_EQ(session.PendingCount(), 1);

  fs::copy_file(finished / "00003.RA1", dir / "00003.RA1", fs::copy_options::overwrite_existing);
  session.ProcessFiles();
  EXPECT_EQ(StoreOrder(session)[2], "00003.RA1");
  ExpectSameAsFinished(session, finished);
}

struct MeniscusCase {
  double meniscus;  // where the signal falls from the spike to the solution
  int scans;
  double expected;  // the estimate, or the fallback 6.0
};
class MeniscusEstimate : public ::testing::TestWithParam<MeniscusCase> {};

// Scans on a 0.001 cm grid from 5.8 cm: 1 above the meniscus (the optical
// spike), a noisy 0.2 below it.
TEST_P(MeniscusEstimate, FindsTheSharpFallInsideItsWindowOnly) {
  const MeniscusCase c = GetParam();
  ChannelDataStore store(1401, 7.2, 5.8);
  for (int k = 0; k < c.scans; ++k) {
    std::vector<double> r(store.PointCount()), v(store.PointCount());
    for (unsigned i = 0; i < store.PointCount(); ++i) {
      r[i] = store.GridValue(i);
      v[i] = r[i] < c.meniscus - 1e-9 ? 1.0 : 0.2 + 0.01 * ((i * 7 + unsigned(k)) % 5);
    }
    SedChannelHeader h;
    h.time = 100.0 * (k + 1);
    ASSERT_GE(store.AddCurveWithoutErrors(r, v, h), 0);
  }
  std::vector<int> shown;
  for (int k = 0; k < c.scans; ++k) shown.push_back(k);
  bool estimated = false;
  // The fall is steepest at the last point above the meniscus or the first
  // below it, as the noise decides: within one grid step.
  EXPECT_NEAR(EstimateMeniscusRadius(store, shown, 6.0, &estimated), c.expected, 0.0011);
  EXPECT_EQ(estimated, c.expected != 6.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MeniscusEstimate,
                         ::testing::Values(MeniscusCase{6.1, 8, 6.1}, MeniscusCase{6.2, 5, 6.2},
                                           MeniscusCase{6.1, 4, 6.0},    // too few scans
                                           MeniscusCase{5.81, 8, 6.0},   // below 5.83 cm
                                           MeniscusCase{6.6, 8, 6.0}));  // beyond 6.5 cm: not seen

TEST(AnalysisSession, DescriptionInfoAndSAxisFactor) {
  const fs::path dir = TempFolder("describe");
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(SmallRun(12), dir, error), 12) << error;
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.RA1"), nullptr, settings);
  session.ScanDataSetDirectory();
  EXPECT_EQ(session.BuildDescription(), "1- 280");
  EXPECT_EQ(session.ShowExperimentInfo(),
            (std::vector<std::string>{"Cell 1", "50000 rpm", "20 C", "280 nm"}));
  const MarkerPositions markers{1.0, 100.0, 2.0, 10.0};
  session.UpdateAnalysis(markers);
  const std::vector<double> once = session.Entry().g.x;
  ASSERT_FALSE(once.empty());
  session.sAxisFactor = 2.0;
  session.UpdateAnalysis(markers);
  ASSERT_EQ(session.Entry().g.x.size(), once.size());
  EXPECT_DOUBLE_EQ(session.Entry().g.x[0], 2.0 * once[0]);
  EXPECT_EQ(session.Entry().plus.y[3], session.Entry().g.y[3] + session.Entry().std.y[3]);
  EXPECT_EQ(session.Entry().signalToNoise.Size(), once.size());
}

TEST(AnalysisSession, MovingTheJitterBarTransformsTheScansAgain) {
  const fs::path dir = TempFolder("jitter");
  SimulationParameters p = SmallRun(6);
  p.optics = SimulatedOptics::kInterference;
  p.radialStepCm = 0.002;
  p.jitter = 0.3;
  std::string error;
  ASSERT_EQ(WriteSimulatedRun(p, dir, error), 6) << error;
  TCustomSettings settings(nullptr);
  AnalysisSession session(DataSetOf(dir, "*.IP1"), nullptr, settings);
  ASSERT_TRUE(session.Engine().removeJitter && session.Engine().alignFringes);
  session.ScanDataSetDirectory();
  const ChannelDataStore& scans = *session.Engine().ScanStore();
  auto windowMean = [&](unsigned curve, double r0) {
    unsigned end = 0;
    while (end < scans.PointCount() && scans.GridValue(end) <= r0) ++end;
    double sum = 0;
    for (unsigned i = end - unsigned(settings.JitterWindow); i <= end; ++i)
      sum += scans.Value(curve, i);
    return sum / (settings.JitterWindow + 1);
  };
  // Zeroed in the air space; in the plateau the scans carry the loading.
  session.SetMeniscus(6.0);
  EXPECT_GT(std::abs(windowMean(3, 6.6)), 0.5);
  session.SetJitterPosition(6.6);
  for (unsigned c = 0; c < scans.CurveCount(); ++c) EXPECT_NEAR(windowMean(c, 6.6), 0.0, 1e-9);
}

// The committed example run: 4.4 S monomer (0.88) and 6.6 S dimer (0.12)
// at 50000 rpm, D 6.0e-7 and 4.6e-7 cm²/s, meniscus 6.0 cm.
TEST(AnalysisSessionExample, MonomerAndDimerWhereThePhysicsPutsThem) {
  TCustomSettings settings(nullptr);
  // The guess a user gives for serum albumin (66 kDa); the default 10 kDa guess
  // widens the averaging window so far that the two species merge.
  settings.UseMwGuess = true;
  settings.MwGuess = 66000;
  Expt e = DataSetOf(fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ra1", "*.RA1");
  ASSERT_EQ(e.ScanCount(), 70);
  // The dimer reaches the cell bottom after about 10000 s; the first 40 scans
  // (to 7320 s) still hold its whole boundary.
  e.UseRange(1, 40);
  AnalysisSession session(e, nullptr, settings);
  session.ScanDataSetDirectory();
  ASSERT_EQ(session.ScansRead(), 40);
  EXPECT_NEAR(session.EstimateMeniscus(), 6.0, 0.005);

  // Monomer region. At mid-run (t ≈ 6000 s) diffusion spreads the monomer by
  // √(2Dt)/(r·ω²t) ≈ 0.8 S, so the region 3.0–5.8 S holds ±1.75σ of it and a
  // little of the dimer's low side: its weight average sits near 4.4 S.
  session.UpdateAnalysis({2.0, 12.0, 3.0, 5.8});
  const TAnData& a = session.Entry();
  ASSERT_TRUE(a.peak.computed && a.averages.computed);
  EXPECT_NEAR(a.peak.peakS, 4.4, 0.2);
  EXPECT_NEAR(a.averages.sw, 4.4, 0.2);

  // Dimer region above 5.8 S. The distribution is the signal at the time of
  // the scans, each species diluted by e^(−2sω²t): at t ≈ 6000 s the dimer
  // keeps 0.12·0.80 and the monomer 0.88·0.87, so the dimer is 11 % of the
  // signal; the monomer's tail above 5.8 S (about 4 % of it) adds some 3 %.
  session.UpdateAnalysis({2.0, 12.0, 5.8, 11.0});
  EXPECT_NEAR(session.Entry().averages.fractionPercent, 14.0, 4.0);
  EXPECT_NEAR(session.Entry().averages.sw, 6.6, 0.3);
}

}  // namespace
}  // namespace corvane
