/*
 * Exercises the command-line analyse and watch commands through RunCli, each test with a fresh
 * home folder, checking exit status, printed text and JSON, and the files written. Status 0 is
 * success, 1 is a run-time failure such as a failed fit or a timeout, and 2 is bad input. Numbers
 * are checked against a golden file, against one another across runs (s-factor and s20,w scaling,
 * watch against analyse), and against a simulated run of known species. JsonValue is a plain text
 * search, so tests narrow the text with substr where a key occurs more than once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "common/clirun.h"
#include "common/examplerun.h"
#include "test_paths.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

using Result = corvane::testing::CliResult;

// Removes whatever an earlier run left and recreates the folder empty; names must differ between
// tests so they do not clear each other's folders.
fs::path Fresh(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / "corvane_cli_analyse" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

using corvane::testing::RunCli;

// The example absorbance run that most tests analyse.
std::string Example() {
  return (fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ra1").string();
}

// Reads the whole file as raw bytes, CR characters included.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The number after "key": in a JSON text; NaN when absent or null.
double JsonValue(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return std::nan("");
  // Skips the key plus its two quotes, the colon and the space, four characters in all: for key
  // "s" the number starts five characters past the match. Only the first match is used, and strtod
  // stops at the following comma or brace.
  return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

TEST(CliAnalyse, JsonMatchesTheGoldenNumbers) {
  const fs::path home = Fresh("golden_home");
  const Result r =
      RunCli(home, {"analyse", Example(), "--pattern", "*.RA1", "--last", "40", "--mw-guess",
                    "66000", "--range", "2", "12", "--region", "3", "5.8", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Some entries are bare keys, others key-and-value fragments, all matched as plain text.
  for (const char* key : {"scans_skipped", "newest_average", "\"first\": 29", "\"last\": 36",
                          "\"last_complete_point\": 243", "meniscus_source\": \"estimate"})
    EXPECT_NE(r.out.find(key), std::string::npos) << key;

  std::ifstream golden(fs::path(CORVANE_TEST_DATA_DIR) / "analysis" / "bsa-sv-ra1_first40.golden");
  ASSERT_TRUE(golden) << "missing golden file";
  int checked = 0;
  for (std::string line; std::getline(golden, line);) {
    // Blank lines and lines starting with '#' are skipped; every other line holds a key and its
    // expected number.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key;
    double expected = 0;
    fields >> key >> expected;
    const double got = JsonValue(r.out, key);
    // A relative tolerance of 1e-6, but never tighter than 1e-6 absolute, for values below 1.
    EXPECT_NEAR(got, expected, 1e-6 * std::max(1.0, std::abs(expected))) << key;
    ++checked;
  }
  // Exactly 13 entries, so a shortened golden file fails instead of passing with fewer checks.
  EXPECT_EQ(checked, 13);
  // A one-off guess leaves the user's stored setting alone.
  EXPECT_NE(Slurp(home / "corvane.cfg").find("MwGuess=10000"), std::string::npos);
}

TEST(CliAnalyse, WritesTheDistributionAndTheNewestCurve) {
  const fs::path home = Fresh("files_home");
  const fs::path out = Fresh("files");
  const Result r = RunCli(home, {"analyse", Example(), "--pattern", "*.RA1", "--mw-guess", "66000",
                                 "--range", "2", "6", "--s-factor", "1.5", "--out",
                                 (out / "d.dat").string(), "--csv", (out / "c.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Peak at:  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Scans read: 70"), std::string::npos) << r.out;

  std::istringstream dat(Slurp(out / "d.dat"));
  int lines = 0;
  for (std::string line; std::getline(dat, line); ++lines) {
    ASSERT_FALSE(line.empty());
    // getline strips only the '\n', so a CR LF line ends in '\r'.
    EXPECT_EQ(line.back(), '\r');
    // A line starting with '.' is prefixed with "0" before it is converted.
    const double s = std::stod(line.front() == '.' ? "0" + line : line);
    EXPECT_GE(s, 2.0);
    EXPECT_LE(s, 6.0);
  }
  EXPECT_GT(lines, 20);

  std::istringstream csv(Slurp(out / "c.csv"));
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header, "grid_index,s_star,value,sd\r");
  std::string first;
  std::getline(csv, first);
  // Grid index i sits at e^(LowLogS + i·step) seconds; the factor 1.5 scales it.
  int index = 0;
  double sStar = 0;
  ASSERT_EQ(std::sscanf(first.c_str(), "%d,%lf", &index, &sStar), 2) << first;
  EXPECT_GT(sStar, 0.0);
  // The same analysis without --s-factor and --range, to compare its first CSV row against the
  // scaled run.
  const Result plain = RunCli(home, {"analyse", Example(), "--pattern", "*.RA1", "--mw-guess",
                                     "66000", "--csv", (out / "p.csv").string()});
  ASSERT_EQ(plain.status, 0);
  std::istringstream csv1(Slurp(out / "p.csv"));
  std::getline(csv1, header);
  std::getline(csv1, first);
  double s1 = 0;
  ASSERT_EQ(std::sscanf(first.c_str(), "%d,%lf", &index, &s1), 2);
  // The first row's s* is 1.5 times the unscaled one, within a relative 1e-12.
  EXPECT_NEAR(sStar, 1.5 * s1, 1e-12 * sStar);
}

TEST(CliAnalyse, BadInputGivesStatusTwoAndWritesNothing) {
  const fs::path home = Fresh("bad_home");
  const fs::path out = Fresh("bad");
  const fs::path one = Fresh("one_scan");
  fs::copy_file(fs::path(Example()) / "00001.RA1", one / "00001.RA1");
  const std::string dat = (out / "d.dat").string();
  // No matching files, a missing folder, a single scan, an MW guess of 50, an excluded file that
  // is not there, a first scan past the 70 present, a range starting at 0 and channel 1: each must
  // be refused.
  const std::vector<std::vector<std::string>> cases = {
      {"analyse", Example(), "--pattern", "*.IP9", "--out", dat},
      {"analyse", (out / "absent").string(), "--pattern", "*.RA1", "--out", dat},
      {"analyse", one.string(), "--pattern", "*.RA1", "--out", dat},
      {"analyse", Example(), "--pattern", "*.RA1", "--mw-guess", "50", "--out", dat},
      {"analyse", Example(), "--pattern", "*.RA1", "--exclude", "nope.RA1", "--out", dat},
      {"analyse", Example(), "--pattern", "*.RA1", "--first", "80", "--out", dat},
      {"analyse", Example(), "--pattern", "*.RA1", "--range", "0", "10", "--out", dat},
      {"analyse", Example(), "--pattern", "*.RA1", "--channel", "1", "--out", dat},
  };
  for (const auto& args : cases) {
    const Result r = RunCli(home, args);
    EXPECT_EQ(r.status, 2) << args[3] << " " << args[4];
    EXPECT_FALSE(r.err.empty());
  }
  // No refused case leaves the output file behind.
  EXPECT_FALSE(fs::exists(dat));
  const Result one_scan = RunCli(home, {"analyse", one.string(), "--pattern", "*.RA1"});
  // With one scan the error text names the cause.
  EXPECT_NE(one_scan.err.find("fewer than two readable scans"), std::string::npos) << one_scan.err;
}

TEST(CliAnalyse, S20wScalesTheAxisByTheFactorOfTheRun) {
  const fs::path home = Fresh("s20w_home");
  const std::vector<std::string> base = {"analyse",    Example(), "--pattern", "*.RA1",
                                         "--mw-guess", "66000",   "--json"};
  const Result plain = RunCli(home, base);
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Without --s20w the JSON has no s20w_factor key.
  EXPECT_EQ(plain.out.find("s20w_factor"), std::string::npos);
  std::vector<std::string> args = base;
  // The example's scans say 20 C; at 25 C in water the factor is about 0.886.
  for (const char* a : {"--s20w", "--temperature", "25"}) args.push_back(a);
  const Result warm = RunCli(home, args);
  ASSERT_EQ(warm.status, 0) << warm.err;
  const double factor = JsonValue(warm.out, "s20w_factor");
  EXPECT_NEAR(factor, 0.886, 0.002);
  // The s20,w factor becomes the s-factor, and the peak position scales by it.
  EXPECT_EQ(JsonValue(warm.out, "s_factor"), factor);
  EXPECT_NEAR(JsonValue(warm.out, "peak_s"), factor * JsonValue(plain.out, "peak_s"), 1e-9);
  // At the scans' own 20 C in water there is nothing to correct.
  args.resize(base.size());
  args.push_back("--s20w");
  const Result twenty = RunCli(home, args);
  ASSERT_EQ(twenty.status, 0) << twenty.err;
  EXPECT_EQ(JsonValue(twenty.out, "s20w_factor"), 1.0);
}

TEST(CliAnalyse, FitGivesTheSpeciesOfASimulatedRun) {
  const fs::path home = Fresh("fit_home");
  const fs::path run = Fresh("fit_run") / "run";
  // Two simulated species; the s and D checked below match the first two fields of each --species
  // value.
  ASSERT_EQ(RunCli(home, {"simulate", run.string(), "--species", "4.4:6.0e-7:0.6", "--species",
                          "9.0:4.2e-7:0.4", "--scans", "40"})
                .status,
            0);
  const Result r =
      RunCli(home, {"analyse", run.string(), "--pattern", "*.RA1", "--mw-guess", "50000",
                    "--region", "0.8", "20", "--fit", "2", "--s20w", "--vbar", "0.73", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::size_t fit = r.out.find("\"fit\": {");
  ASSERT_NE(fit, std::string::npos) << r.out;
  // The inner find locates the first species object after "fit", the +1 moves past it, and the
  // outer find gives the second species.
  const std::string second = r.out.substr(r.out.find("{\"s\": ", r.out.find("{\"s\": ", fit) + 1));
  EXPECT_NEAR(JsonValue(r.out.substr(fit), "s"), 4.4, 0.02 * 4.4);
  EXPECT_NEAR(JsonValue(second, "s"), 9.0, 0.02 * 9.0);
  // At 20 C in water the s20,w value equals s.
  EXPECT_NEAR(JsonValue(second, "s20w"), JsonValue(second, "s"), 1e-12);  // 20 C, water
  EXPECT_NEAR(JsonValue(r.out.substr(fit), "d_cm2_s"), 6.0e-7, 0.6e-7);
  EXPECT_NEAR(JsonValue(second, "d_cm2_s"), 4.2e-7, 0.42e-7);
  // Every reported figure of the first species is a finite number.
  for (const char* key : {"s_err", "fraction", "d_err", "m_g_mol", "m_err", "reduced_chi2"})
    EXPECT_TRUE(std::isfinite(JsonValue(r.out.substr(fit), key))) << key;

  const Result text = RunCli(home, {"analyse", run.string(), "--pattern", "*.RA1", "--mw-guess",
                                    "50000", "--region", "0.8", "20", "--fit", "1"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Species 1: s = "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Reduced chi2 "), std::string::npos) << text.out;
  // A region of two grid points holds too little for a Gaussian.
  const Result narrow = RunCli(home, {"analyse", run.string(), "--pattern", "*.RA1", "--region",
                                      "4.4", "4.45", "--fit", "1"});
  // A failed fit gives status 1 and an error that names --fit.
  EXPECT_EQ(narrow.status, 1);
  EXPECT_NE(narrow.err.find("--fit"), std::string::npos) << narrow.err;
}

TEST(CliAnalyse, FitAndS20wOptionsAreChecked) {
  const fs::path home = Fresh("fit_bad_home");
  const std::vector<std::vector<std::string>> cases = {
      {"--fit", "5"},
      {"--fit", "0"},
      {"--vbar", "0.7"},
      {"--buffer-viscosity", "1.1", "--fit", "1"},
      {"--s20w", "--s-factor", "1.2"},
      {"--s20w", "--vbar", "-1"},
      {"--s20w", "--vbar", "1.5"},  // the sample would float
      {"--s20w", "--temperature", "200"},
      {"--fit", "1", "--method", "bridgeman"},
      {"--plot", "chart.txt"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> args = {"analyse", Example(), "--pattern", "*.RA1"};
    // Each case is appended to the same base analysis of the example run.
    args.insert(args.end(), extra.begin(), extra.end());
    const Result r = RunCli(home, args);
    EXPECT_EQ(r.status, 2) << extra[0] << " " << extra[1];
    EXPECT_FALSE(r.err.empty());
  }
}

TEST(CliAnalyse, PlotDrawsTheDistributionWithoutADisplay) {
  const fs::path home = Fresh("plot_home");
  const fs::path out = Fresh("plot");
  const Result help = RunCli(home, {"analyse", "--help"});
  // Whether --plot is available is read from the help text, and a build without it must refuse
  // with status 2.
  if (help.out.find("nor is --plot") != std::string::npos) {
    // A build without the desktop program says so in the help and refuses.
    EXPECT_EQ(RunCli(home, {"analyse", Example(), "--pattern", "*.RA1", "--plot",
                            (out / "d.svg").string()})
                  .status,
              2);
    return;
  }
  const std::pair<const char*, std::string> files[] = {
      {"d.svg", "<svg"}, {"d.png", "\x89PNG"}, {"d.PDF", "%PDF"}};
  for (const auto& [name, magic] : files) {
    const Result r = RunCli(home, {"analyse", Example(), "--pattern", "*.RA1", "--fit", "1",
                                   "--plot", (out / name).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string bytes = Slurp(out / name);
    EXPECT_NE(bytes.substr(0, 400).find(magic), std::string::npos) << name;
  }
  // The SVG carries the chart's bottom-axis title as text.
  EXPECT_NE(Slurp(out / "d.svg").find("s* log scale"), std::string::npos);
}

TEST(CliWatch, ReadsNewScansUntilEnoughArrived) {
  const fs::path home = Fresh("watch_home");
  const fs::path run = Fresh("watch_run");
  for (int i = 1; i <= 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", i);
    fs::copy_file(fs::path(Example()) / name, run / name);
    // Aged files are read at once, without waiting out a settle time.
    testing::MakeOld(run / name);
  }
  const Result r = RunCli(home, {"watch", run.string(), "--pattern", "*.RA1", "--interval", "0.01",
                                 "--until-scans", "30", "--mw-guess", "66000"});
  ASSERT_EQ(r.status, 0) << r.err;
  // rfind with position 0 tests that the output starts with this text, and there is a single
  // output line.
  EXPECT_EQ(r.out.rfind("scans 30  meniscus 6.0014  peak ", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

  const Result late = RunCli(home, {"watch", run.string(), "--pattern", "*.RA1", "--interval",
                                    "0.01", "--until-scans", "31", "--timeout", "0.1"});
  // Waiting for a 31st scan that never comes times out with status 1 and names both counts.
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.err.find("timed out with 30 of 31 scans"), std::string::npos) << late.err;
  // A missing run folder is bad input, status 2.
  EXPECT_EQ(RunCli(home, {"watch", (run / "absent").string(), "--pattern", "*.RA1"}).status, 2);
}

TEST(CliWatch, FinalDistributionEqualsTheOneShotAnalysis) {
  const fs::path home = Fresh("watch_csv_home");
  const fs::path run = Fresh("watch_csv_run");
  const fs::path out = Fresh("watch_csv_out");
  // Fresh copies: with no settle time they are read as they stand.
  for (int i = 1; i <= 25; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.RA1", i);
    fs::copy_file(fs::path(Example()) / name, run / name);
  }
  const Result watched = RunCli(
      home, {"watch", run.string(), "--pattern", "*.RA1", "--interval", "0.01", "--settle", "0",
             "--until-scans", "25", "--mw-guess", "66000", "--csv", (out / "watch.csv").string()});
  ASSERT_EQ(watched.status, 0) << watched.err;
  const Result once = RunCli(home, {"analyse", run.string(), "--pattern", "*.RA1", "--mw-guess",
                                    "66000", "--csv", (out / "analyse.csv").string()});
  ASSERT_EQ(once.status, 0) << once.err;
  const std::string csv = Slurp(out / "watch.csv");
  EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 100);
  // Byte-for-byte equal CSV output shows that watching ends with the same distribution as one
  // analysis of the finished folder.
  EXPECT_EQ(csv, Slurp(out / "analyse.csv"));
}

}  // namespace
}  // namespace corvane::cli
