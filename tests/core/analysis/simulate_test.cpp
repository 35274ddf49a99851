/*
 * Tests the sedimentation scan simulator. FaxenSignal is checked against plateau dilution and
 * against the closed forms it must reduce to. RunSimulator is checked for boundary position,
 * radial grids, seed determinism, interference offsets and fringe slips. WriteSimulatedRun is
 * checked for files that BeckmanFile reads back exactly, for refusing to overwrite, and for
 * refusing bad parameters. Quiet is the shared baseline: one noise-free species, no meniscus
 * spike, five scans 2000 s apart; each test changes only what it probes.
 */
#include "analysis/simulate.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "common/tempdir.h"
#include "scandata/beckmanfile.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// ω = 2π·rpm/60 rad/s, so at 50000 rpm ω² ≈ 2.742e7 s⁻².
constexpr double kOmega2At50k =
    (2.0 * std::numbers::pi * 50000.0 / 60.0) * (2.0 * std::numbers::pi * 50000.0 / 60.0);

// The simulator creates the run folder itself, so only its name is taken.
struct TempDir : corvane::testing::TempFolder {
  TempDir() : TempFolder("simulate", false) {}
};

SimulationParameters Quiet(SimulatedOptics optics) {
  SimulationParameters p;
  p.optics = optics;
  // One species: s = 4.4 S, D = 6.0e-7, loading 1.0.
  p.species = {{4.4, 6.0e-7, 1.0}};
  p.noise = 0.0;
  // With noise and the spike off, scan values equal FaxenSignal and can be compared exactly.
  p.meniscusSpike = 0.0;
  p.scanCount = 5;
  p.intervalSeconds = 2000.0;
  return p;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Radial dilution: beyond the boundary the signal is the loading times
// exp(−2sω²t), whatever D is.
TEST(FaxenSignal, PlateauDilutesAsExpMinusTwoSOmega2t) {
  SimulatedSpecies sp{4.4, 6.0e-7, 0.8};
  for (double omega2t : {1.0e10, 5.0e10, 1.5e11}) {
    // τ = s·ω²t with s in seconds (4.4 S = 4.4e-13 s). For ω²t = 1e10, τ = 0.0044 and the plateau
    // is 0.8·e^−0.0088.
    double tau = 4.4e-13 * omega2t;
    // Far beyond the boundary's spread; the Faxén cell has no bottom.
    double r = 6.0 * std::exp(tau) + 1.0;
    EXPECT_NEAR(FaxenSignal(sp, kOmega2At50k, omega2t, 6.0, r), 0.8 * std::exp(-2.0 * tau), 1e-12)
        << "omega2t " << omega2t;
  }
}

// Limits where the Faxén form must reduce to something simpler.
struct LimitCase {
  const char* what;
  SimulatedSpecies species;
  double omega2t;
  double r;
  double expected;
};

class FaxenLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(FaxenLimits, MatchesClosedForm) {
  const LimitCase& c = GetParam();
  EXPECT_NEAR(FaxenSignal(c.species, kOmega2At50k, c.omega2t, 6.0, c.r), c.expected, 1e-6)
      << c.what;
}

// At ω²t = 2.742e10 the scan is taken 1000 s into a 50000 rpm run.
constexpr double kOmega2t1000s = kOmega2At50k * 1000.0;
// With D = 6e-7 and t = 1000 s this is about 0.049 cm.
const double kDiffusionLength = 2.0 * std::sqrt(6.0e-7 * 1000.0);  // 2·√(D·t)

INSTANTIATE_TEST_SUITE_P(
    Edges, FaxenLimits,
    ::testing::Values(
        // No sedimentation: free diffusion away from the meniscus,
        // ½·erfc((rm − r)/(2√(Dt))), here with r − rm = 2√(Dt).
        LimitCase{"s = 0",
                  {0.0, 6.0e-7, 1.0},
                  kOmega2t1000s,
                  6.0 + kDiffusionLength,
                  0.5 * std::erfc(-1.0)},
        LimitCase{"s tiny",
                  {1.0e-6, 6.0e-7, 1.0},
                  kOmega2t1000s,
                  6.0 + kDiffusionLength,
                  0.5 * std::erfc(-1.0)},
        // No diffusion: a sharp step at rm·e^(sω²t).
        LimitCase{"D = 0 outside",
                  {4.4, 0.0, 1.0},
                  kOmega2t1000s,
                  6.0 * std::exp(4.4e-13 * kOmega2t1000s) + 1e-6,
                  std::exp(-2.0 * 4.4e-13 * kOmega2t1000s)},
        LimitCase{"D = 0 inside",
                  {4.4, 0.0, 1.0},
                  kOmega2t1000s,
                  6.0 * std::exp(4.4e-13 * kOmega2t1000s) - 1e-6,
                  0.0},
        LimitCase{"above the meniscus", {4.4, 6.0e-7, 1.0}, kOmega2t1000s, 5.99, 0.0},
        LimitCase{"before the run", {4.4, 6.0e-7, 1.0}, 0.0, 6.5, 1.0}),
    [](const auto& i) { return corvane::testing::CaseName(i.param.what); });

// The boundary midpoint (half the plateau) of a slowly diffusing species sits
// at rm·exp(sω²t) within one pixel, with ω²t taken from the written header.
TEST(RunSimulator, BoundaryMidpointMovesAsMeniscusTimesExpSOmega2t) {
  SimulationParameters p = Quiet(SimulatedOptics::kInterference);
  // A tiny D keeps the boundary sharp, so its midpoint can be found to within a pixel.
  p.species = {{4.4, 1.0e-9, 2.0}};
  RunSimulator sim(p);
  ASSERT_TRUE(sim.Valid()) << sim.lastError();
  for (int k = 0; k < p.scanCount; ++k) {
    SimulatedScan scan = sim.NextScan();
    double tau = 4.4e-13 * scan.omega2t;
    // Half of the diluted plateau: 0.5 × loading 2.0 × e^−2τ.
    double half = 0.5 * 2.0 * std::exp(-2.0 * tau);
    double midpoint = 0.0;
    for (std::size_t i = 1; i < scan.value.size(); ++i) {
      // Radii up to 6.0 cm are skipped; the first rise through the half value beyond that is
      // interpolated linearly between the two points around it.
      if (scan.radius[i] > 6.0 && scan.value[i - 1] < half && scan.value[i] >= half) {
        double f = (half - scan.value[i - 1]) / (scan.value[i] - scan.value[i - 1]);
        midpoint = scan.radius[i - 1] + f * (scan.radius[i] - scan.radius[i - 1]);
        break;
      }
    }
    EXPECT_NEAR(midpoint, 6.0 * std::exp(tau), 0.0007) << scan.fileName;
  }
}

// Whatever the scanner writes, our reader must take back: header fields, the
// apparent time, every point.
class ReadBack : public ::testing::TestWithParam<SimulatedOptics> {};

TEST_P(ReadBack, ReaderSeesTheHeaderTimeAndPoints) {
  TempDir dir;
  SimulationParameters p = Quiet(GetParam());
  p.noise = 0.01;
  p.cell = 4;
  p.temperatureC = 3.9;
  p.wavelengthNm = 675;
  p.description = "BSA";
  p.scanCount = 3;
  std::string error;
  // The return value is the number of scan files written.
  ASSERT_EQ(WriteSimulatedRun(p, dir.path(), error), 3) << error;

  const bool ip = GetParam() == SimulatedOptics::kInterference;
  RunSimulator sim(p);
  for (int k = 0; k < 3; ++k) {
    SimulatedScan expected = sim.NextScan();
    // The file extension's digit is the cell, so cell 4 gives .RA4 or .IP4.
    ASSERT_EQ(expected.fileName, (k == 0   ? "00001"
                                  : k == 1 ? "00002"
                                           : "00003") +
                                     std::string(ip ? ".IP4" : ".RA4"));
    std::string text = ReadAll(dir.path() / expected.fileName);
    // A second simulator with the same parameters reproduces each scan's text, so the bytes on
    // disk must match it.
    ASSERT_EQ(text, expected.text);
    // Every line ends in CR LF, like the instrument's.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
      ASSERT_EQ(text[i - 1], '\r') << "at byte " << i;

    BeckmanFile file;
    // ReadScanFile is expected to consume the whole file and return its size.
    ASSERT_EQ(file.ReadScanFile(dir.path() / expected.fileName, 0), static_cast<int>(text.size()))
        << file.lastError();
    const SedChannelHeader& h = file.header;
    EXPECT_EQ(h.dataType, ip ? 3 : 1);
    EXPECT_EQ(h.cell, 4);
    EXPECT_DOUBLE_EQ(h.rpm, 50000.0);
    EXPECT_DOUBLE_EQ(h.temperature, 3.9);
    EXPECT_DOUBLE_EQ(h.wavelength, 675.0);
    // Scans start at 300 s and follow at Quiet's 2000 s interval.
    EXPECT_DOUBLE_EQ(h.recordedTime, 300.0 + 2000.0 * k);
    EXPECT_DOUBLE_EQ(h.omega2t, expected.omega2t);
    // Acceleration is ignored, so the apparent time is the recorded time up
    // to the five digits of ω²t.
    EXPECT_NEAR(h.time, h.recordedTime, 1e-4 * h.recordedTime);
    EXPECT_EQ(h.description, "BSA");
    if (ip) {
      EXPECT_DOUBLE_EQ(h.lineOneNumber, 0.0007);
    }

    ASSERT_EQ(file.pointCount, static_cast<int>(expected.radius.size()));
    for (int i = 0; i < file.pointCount; ++i) {
      ASSERT_DOUBLE_EQ(file.radius[i], expected.radius[i]);
      ASSERT_NEAR(file.value[i], expected.value[i], 1e-5 * std::fabs(expected.value[i]) + 1e-9);
      if (!ip) {
        // Absorbance files carry a positive standard deviation for every point; interference files
        // are not checked for one.
        ASSERT_GT(file.stdDev[i], 0.0);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Optics, ReadBack,
                         ::testing::Values(SimulatedOptics::kAbsorbance,
                                           SimulatedOptics::kInterference));

// The absorbance scanner samples irregularly, 0.001 to 0.003 cm apart, and
// each scan at radii of its own; the interference camera has one pixel grid.
TEST(RunSimulator, AbsorbanceRadiiAreIrregularAndDifferPerScan) {
  RunSimulator sim(Quiet(SimulatedOptics::kAbsorbance));
  SimulatedScan a = sim.NextScan();
  SimulatedScan b = sim.NextScan();
  // At 0.001 to 0.003 cm per gap, over 400 points fit inside the cell.
  ASSERT_GT(a.radius.size(), 400u);
  double smallest = 1.0, largest = 0.0;
  for (std::size_t i = 1; i < a.radius.size(); ++i) {
    smallest = std::min(smallest, a.radius[i] - a.radius[i - 1]);
    largest = std::max(largest, a.radius[i] - a.radius[i - 1]);
  }
  EXPECT_GE(smallest, 0.001 - 1e-9);
  EXPECT_LE(largest, 0.003 + 1e-9);
  // Gaps near both limits show the spacing really varies rather than being fixed.
  EXPECT_LT(smallest, 0.0012);
  EXPECT_GT(largest, 0.0028);
  EXPECT_NE(a.radius, b.radius);
  EXPECT_LE(a.radius.back(), 7.2);

  RunSimulator ip(Quiet(SimulatedOptics::kInterference));
  // Two successive interference scans share one pixel grid.
  EXPECT_EQ(ip.NextScan().radius, ip.NextScan().radius);
}

TEST(RunSimulator, SameSeedSameBytesOtherSeedOtherNoise) {
  SimulationParameters p;
  p.species = {{4.4, 6.0e-7, 0.88}, {6.6, 4.6e-7, 0.12}};
  p.scanCount = 4;
  for (SimulatedOptics optics : {SimulatedOptics::kAbsorbance, SimulatedOptics::kInterference}) {
    p.optics = optics;
    // Jitter and fringe jumps are switched on so that the random draws affect interference scans
    // too.
    p.jitter = 0.2;
    p.fringeJumpProbability = 0.5;
    p.seed = 7;
    RunSimulator a(p), b(p);
    p.seed = 8;
    RunSimulator c(p);
    for (int k = 0; k < p.scanCount; ++k) {
      std::string ta = a.NextScan().text;
      EXPECT_EQ(ta, b.NextScan().text);
      // Seed 8 must change every scan, not just the first.
      EXPECT_NE(ta, c.NextScan().text);
    }
  }
}

// Each interference scan carries its own offset within ±jitter; a fringe slip
// lifts or lowers the whole solution column by exactly one fringe.
TEST(RunSimulator, InterferenceJitterAndWholeFringeSlips) {
  SimulationParameters p = Quiet(SimulatedOptics::kInterference);
  p.jitter = 0.3;
  // A probability of 1 makes every scan slip.
  p.fringeJumpProbability = 1.0;
  p.scanCount = 8;
  RunSimulator sim(p);
  double omega2 = kOmega2At50k;
  // The starting value 99 lies outside ±0.3, so the first scan's offset always differs from it.
  double previousOffset = 99.0;
  for (int k = 0; k < p.scanCount; ++k) {
    SimulatedScan scan = sim.NextScan();
    // At the first radius there is no solution, so the value is the scan's offset alone.
    double offset = scan.value.front();  // air space: offset only
    EXPECT_LE(std::fabs(offset), 0.3);
    EXPECT_NE(offset, previousOffset);
    previousOffset = offset;
    std::size_t i = scan.radius.size() / 2;  // inside the solution column
    double clean = FaxenSignal(p.species[0], omega2, scan.omega2t, 6.0, scan.radius[i]);
    // Removing the clean signal and the offset leaves only the slip, which must be exactly ±1.
    double slip = scan.value[i] - clean - offset;
    EXPECT_NEAR(std::fabs(slip), 1.0, 1e-12) << scan.fileName;
  }

  p.jitter = 0.0;
  p.fringeJumpProbability = 0.0;
  RunSimulator clean(p);
  SimulatedScan scan = clean.NextScan();
  // With jitter and slips off, the air value is exactly 0 and the last point equals FaxenSignal.
  EXPECT_EQ(scan.value.front(), 0.0);
  EXPECT_DOUBLE_EQ(scan.value.back(),
                   FaxenSignal(p.species[0], omega2, scan.omega2t, 6.0, scan.radius.back()));
}

TEST(FormatScientific, InstrumentStyleExponents) {
  // The second argument is the exponent's digit count (2 gives E-01, 4 gives E-0003); the mantissa
  // has five decimals.
  EXPECT_EQ(FormatScientific(0.12345, 2), "1.23450E-01");
  EXPECT_EQ(FormatScientific(-0.0042, 4), "-4.20000E-0003");
  EXPECT_EQ(FormatScientific(1.6547849, 2), "1.65478E+00");
  // Negative zero is written without a sign.
  EXPECT_EQ(FormatScientific(-0.0, 4), "0.00000E+0000");
  // An exponent that needs more digits than asked is written in full.
  EXPECT_EQ(FormatScientific(1.0e-120, 2), "1.00000E-120");
}

TEST(WriteSimulatedRun, RefusesToOverwriteAndWritesNothing) {
  TempDir dir;
  SimulationParameters p = Quiet(SimulatedOptics::kAbsorbance);
  p.scanCount = 3;
  fs::create_directories(dir.path());
  // An existing third scan makes the whole run refuse before any file is written, so 00001.RA1
  // never appears.
  std::ofstream(dir.path() / "00003.RA1") << "keep me";
  std::string error;
  EXPECT_EQ(WriteSimulatedRun(p, dir.path(), error), -1);
  EXPECT_NE(error.find("00003.RA1 already exists"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.path() / "00001.RA1"));
  EXPECT_EQ(ReadAll(dir.path() / "00003.RA1"), "keep me");

  // Another cell's files are no obstacle.
  p.cell = 2;
  // Cell 2 writes .RA2 names, which do not collide with 00003.RA1.
  EXPECT_EQ(WriteSimulatedRun(p, dir.path(), error), 3) << error;
}

struct BadCase {
  const char* what;
  // Changes one field of the baseline so that it becomes invalid.
  void (*spoil)(SimulationParameters&);
};

class BadParameters : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadParameters, AreRefusedWithAReason) {
  TempDir dir;
  SimulationParameters p = Quiet(SimulatedOptics::kInterference);
  GetParam().spoil(p);
  RunSimulator sim(p);
  EXPECT_FALSE(sim.Valid()) << GetParam().what;
  EXPECT_FALSE(sim.lastError().empty());
  std::string error;
  EXPECT_EQ(WriteSimulatedRun(p, dir.path(), error), -1);
  EXPECT_EQ(error, sim.lastError());
  // The refused run does not even create its folder.
  EXPECT_FALSE(fs::exists(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadParameters,
    ::testing::Values(
        BadCase{"no species", [](SimulationParameters& p) { p.species.clear(); }},
        BadCase{"negative s", [](SimulationParameters& p) { p.species[0].sSvedberg = -1.0; }},
        BadCase{"rotor at rest", [](SimulationParameters& p) { p.rpm = 0.0; }},
        BadCase{"cell 9", [](SimulationParameters& p) { p.cell = 9; }},
        BadCase{"bottom at meniscus", [](SimulationParameters& p) { p.bottomCm = 6.0; }},
        BadCase{"over 10000 points", [](SimulationParameters& p) { p.radialStepCm = 0.0001; }},
        BadCase{"scan numbers past 99999",
                [](SimulationParameters& p) { p.firstScanNumber = 99998; }},
        BadCase{"first scan at 0 s", [](SimulationParameters& p) { p.firstScanSeconds = 0.0; }},
        BadCase{"two-line description",
                [](SimulationParameters& p) { p.description = "a\r\nP 1"; }},
        BadCase{"jump chance above 1",
                [](SimulationParameters& p) { p.fringeJumpProbability = 1.5; }}));

}  // namespace
}  // namespace corvane
