// analyse --method: the Bridgeman, wide-distribution and CsCl analyses of
// the example absorbance run, their options, files and refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysissession.h"
#include "cli.h"
#include "common/clirun.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "methods/bridgeman.h"
#include "methods/cscl.h"
#include "test_paths.h"
#include "text/number_picture.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

using Result = corvane::testing::CliResult;

// Removes whatever an earlier run left in the folder, so that checks such as fs::exists below only
// see what this run wrote.
fs::path Fresh(const std::string& name) {
  const fs::path p = fs::temp_directory_path() / "corvane_cli_methods" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

const std::string kExample = (fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ra1").string();

// Puts the subcommand, the example run's folder and its "*.RA1" pattern in front of `args`; RunCli
// then adds "--home" with `home` before all of them.
Result Analyse(const fs::path& home, std::vector<std::string> args) {
  args.insert(args.begin(), {"analyse", kExample, "--pattern", "*.RA1"});
  return corvane::testing::RunCli(home, std::move(args));
}

// The rows of a CSV file (CR LF ends), split at commas.
std::vector<std::vector<std::string>> Rows(const fs::path& p) {
  // std::getline with ',' drops a trailing empty field, so "a,b," gives two fields, and an empty
  // line gives an empty row.
  std::ifstream in(p, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream s(line);
    for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

// Finds the first `"key": ` anywhere in the text, nested or not; the 4 added to the key's length
// skips the two quotes, the colon and the space. A missing key gives NaN, which no EXPECT_EQ
// accepts.
double JsonValue(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return std::nan("");
  return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

// Returns the raw text from the value to the end of its line, so a value that is not last keeps
// its comma: "method" reads as "\"bridgeman\",".
std::string JsonText(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size() + 4;
  return json.substr(start, json.find('\n', start) - start);
}

TEST(CliMethods, BridgemanWritesTheCoresAverageToTheLastBit) {
  const fs::path home = Fresh("bridgeman_home");
  const fs::path csv = Fresh("bridgeman") / "b.csv";
  // --curves 5 is the centre curve and two on each side, so the core run below gets numDataSets =
  // 2, and curves_used is centre−2 … centre+2.
  const Result r = Analyse(
      home, {"--method", "bridgeman", "--curves", "5", "--smooth-span", "5", "--smooth-passes", "2",
             "--region", "3", "5.8", "--csv", csv.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(JsonText(r.out, "method"), "\"bridgeman\",");
  EXPECT_EQ(JsonValue(r.out, "curves"), 5);
  const int centre = int(JsonValue(r.out, "centre_curve"));
  EXPECT_EQ(JsonText(r.out, "curves_used"),
            "[" + std::to_string(centre - 2) + ", " + std::to_string(centre + 2) + "]");
  EXPECT_NEAR(JsonValue(r.out, "peak_s"), 4.4, 0.2);
  EXPECT_NEAR(JsonValue(r.out, "sw"), 4.4, 0.2);

  // The same analysis straight from the core: meniscus as estimated.
  Configuration config(home);
  // The core run is set up in the same home, so it reads the same configuration and settings as
  // the command did.
  TCustomSettings settings(&config);
  std::string error;
  std::optional<Expt> set = OpenDataSet(kExample, "*.RA1", -1, error);
  ASSERT_TRUE(set) << error;
  AnalysisSession session(*set, &config, settings);
  session.ScanDataSetDirectory();
  session.EstimateMeniscus();
  // Exact equality shows the command used the estimated meniscus unchanged; otherwise the core
  // result below would not be comparable.
  EXPECT_EQ(JsonValue(r.out, "meniscus"), session.Engine().meniscus);
  BridgemanParameters p;
  p.numDataSets = 2;
  p.smoothSpan = 5;
  p.smoothPasses = 2;
  // The region 3 … 5.8 and the smoothing match the command-line options above.
  const BridgemanResult b = RunBridgeman(session.Engine(), settings, p, 3, 5.8);
  EXPECT_EQ(b.average.centre, centre);

  const auto rows = Rows(csv);
  // One CSV row per averaged point, plus the header row.
  ASSERT_EQ(rows.size(), b.average.s.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"index", "s", "value", "sd"}));
  EXPECT_EQ(JsonValue(r.out, "points"), double(b.average.s.size()));
  for (std::size_t i = 0; i < b.average.s.size(); ++i) {
    ASSERT_EQ(rows[i + 1].size(), 4u);
    EXPECT_EQ(rows[i + 1][0], std::to_string(i));
    // ParseFloat of the written text must equal the core's double exactly, so the CSV keeps every
    // bit of each value.
    EXPECT_EQ(ParseFloat(rows[i + 1][1]), b.average.s[i]);
    EXPECT_EQ(ParseFloat(rows[i + 1][2]), b.average.mean[i]);
    EXPECT_EQ(ParseFloat(rows[i + 1][3]), b.average.sd[i]);
  }
}

TEST(CliMethods, BridgemanWithNothingAveragedWritesOnlyTheHeader) {
  const fs::path home = Fresh("bridgeman_empty_home");
  const fs::path csv = Fresh("bridgeman_empty") / "b.csv";
  // No scan's c(s) curve reaches 4000 S, and one curve around "one past the
  // last" is no curve at all.
  const Result r = Analyse(home, {"--method", "bridgeman", "--curves", "1", "--region", "3", "4000",
                                  "--csv", csv.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The example run has 70 scans, so curve 70 is the one the existing comment calls one past the
  // last.
  EXPECT_EQ(JsonValue(r.out, "centre_curve"), 70);
  EXPECT_EQ(JsonText(r.out, "curves_used"), "[]");
  EXPECT_EQ(JsonValue(r.out, "points"), 0);
  // An empty average is written as JSON null, not as a number.
  EXPECT_EQ(JsonText(r.out, "peak_s"), "null,");
  EXPECT_EQ(Rows(csv), (std::vector<std::vector<std::string>>{{"index", "s", "value", "sd"}}));
}

TEST(CliMethods, WideDistributionMergesTheRadiiAndPeaksAtTheMonomer) {
  const fs::path home = Fresh("wda_home");
  const fs::path csv = Fresh("wda") / "w.csv";
  // --smooth-span 0 and --iterations 1 are accepted values here; the refusal test shows that 101
  // is the first refused span.
  const Result r =
      Analyse(home, {"--method", "wda", "--r-start", "6.6", "--r-end", "6.9", "--smooth-span", "0",
                     "--iterations", "1", "--csv", csv.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string radii = JsonText(r.out, "radii");
  // "radii" is a one-line list, so the number of commas plus one is its number of entries; a range
  // of counts is accepted, not an exact one.
  const long count = std::count(radii.begin(), radii.end(), ',') + 1;
  EXPECT_GE(count, 21);
  EXPECT_LE(count, 23);
  EXPECT_EQ(JsonValue(r.out, "iterations"), 1);
  EXPECT_NEAR(JsonValue(r.out, "peak_s"), 4.4, 0.25);
  const auto rows = Rows(csv);
  ASSERT_GT(rows.size(), 100u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"index", "s", "value", "sd"}));
  // Starts below any real s, so the first row always passes the check that s never falls.
  double previous = -1e300;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0], std::to_string(i - 1));
    // With one iteration the sd column is written as "0" in every row.
    EXPECT_EQ(rows[i][3], "0");
    const double s = *ParseFloat(rows[i][1]);
    EXPECT_GE(s, previous);
    previous = s;
  }
  EXPECT_EQ(JsonValue(r.out, "points"), double(rows.size() - 1));
}

TEST(CliMethods, CsClAveragesTheLastTenScansOnRadiusOrDensity) {
  const fs::path home = Fresh("cscl_home");
  const fs::path dir = Fresh("cscl");
  const Result plain =
      Analyse(home, {"--method", "cscl", "--json", "--csv", (dir / "r.csv").string()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Without --block the last ten scans of the 70 are averaged: block [60, 70].
  EXPECT_EQ(JsonText(plain.out, "block"), "[60, 70],");
  const std::string dev = JsonText(plain.out, "deviation");
  EXPECT_EQ(std::count(dev.begin(), dev.end(), '['), 11);  // the list and ten pairs
  // The first pair of the deviation list starts at the block's first scan.
  EXPECT_EQ(dev.substr(0, 5), "[[60,");
  // The stored radius markers (5.8 … 7.3 cm) are the range and region.
  EXPECT_EQ(JsonText(plain.out, "region"), "[5.8, 7.3],");
  // ρ0 of 1.28 g/ml CsCl at 20 °C.
  EXPECT_NEAR(JsonValue(plain.out, "rho0"), CsClDensityOf(1.28, 20, 50000, 6, 7.2).rho0, 1e-12);
  const auto radius = Rows(dir / "r.csv");
  EXPECT_EQ(radius[0], (std::vector<std::string>{"index", "x", "value", "sd"}));
  ASSERT_GT(radius.size(), 100u);
  // The radius grid lies strictly inside the meniscus at 6.0 and the bottom at 7.2.
  EXPECT_GT(*ParseFloat(radius[1][1]), 6.0);
  EXPECT_LT(*ParseFloat(radius.back()[1]), 7.2);

  // Density mode: the block's start −3 is clamped to 0, and the region is now given in density
  // units, so 1.2 … 2.4 is accepted.
  const Result density =
      Analyse(home, {"--method", "cscl", "--density", "--conc", "1.5", "--block", "-3", "69",
                     "--region", "1.2", "2.4", "--json", "--csv", (dir / "d.csv").string()});
  ASSERT_EQ(density.status, 0) << density.err;
  EXPECT_EQ(JsonText(density.out, "block"), "[0, 69],");
  const auto rows = Rows(dir / "d.csv");
  // The same number of rows as the radius file: only the x column changes, not the grid.
  ASSERT_EQ(rows.size(), radius.size());
  // Same grid points; x is now a density around ρ0, rising with radius.
  const double rho0 = JsonValue(density.out, "rho0");
  EXPECT_LT(*ParseFloat(rows[1][1]), rho0);
  EXPECT_GT(*ParseFloat(rows.back()[1]), rho0);
  EXPECT_EQ(rows[1][0], radius[1][0]);
}

TEST(CliMethods, RefusedValuesGiveTheFieldsLimitsAndWriteNothing) {
  const fs::path home = Fresh("refused_home");
  const fs::path csv = Fresh("refused") / "x.csv";
  // `message` is a fragment that r.err must contain; the runs of spaces are part of the command's
  // wording.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--method", "bridgeman", "--smooth-span", "21"}, "between 0   and   20"},
      {{"--method", "bridgeman", "--smooth-passes", "0"}, "between 1   and   100"},
      {{"--method", "bridgeman", "--curves", "4"}, "not in"},
      {{"--method", "wda", "--smooth-span", "101"}, "between 0   and   100"},
      {{"--method", "wda", "--r-end", "7.2"}, "--r-end: Value needs to be between 6.71   and"},
      {{"--method", "wda", "--r-start", "6.9", "--r-end", "6.8"}, "--r-start: Value needs"},
      {{"--method", "cscl", "--block", "3", "71"}, "between 1   and   70"},
      {{"--method", "cscl", "--block", "5", "5"}, "nothing to average"},
      {{"--method", "cscl", "--region", "5", "6"}, "between 5.8   and   7.3"},
      {{"--method", "cscl", "--density", "--range", "1", "3"}, "between 0.9   and   2.5"},
      {{"--method", "dcdt", "--curves", "3"}, "--curves applies to --method bridgeman only"},
      {{"--method", "bridgeman", "--density"}, "--density applies to --method cscl only"},
      {{"--method", "wda", "--s-factor", "2"}, "--s-factor applies to --method dcdt only"},
      {{"--method", "nmr"}, "nmr"},
  };
  // Every case shares one CSV path, so a file written by one refused case would make the exists
  // check of every later case fail as well.
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--csv", csv.string()});
    const Result r = Analyse(home, args);
    // Status 2 is a refusal of input; c.args[1] is the method name in each case.
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // A refused value must stop the command before it creates the CSV.
    EXPECT_FALSE(fs::exists(csv)) << c.args[1];
  }
}

TEST(CliMethods, CommandLineValuesLeaveTheStoredOnesAlone) {
  const fs::path home = Fresh("stored_home");
  {
    // The block ends this Configuration before the command opens the same home, and Flush writes
    // the values out first.
    Configuration config(home);
    config.WriteInteger("dcdr", "SmoothSpan", 7);
    config.WriteFloat("WDA", "RStart", 6.65);
    config.Flush();
  }
  // The command-line value 0 wins over the stored span of 7 for this run.
  const Result b = Analyse(home, {"--method", "bridgeman", "--smooth-span", "0", "--json"});
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(JsonValue(b.out, "smooth_span"), 0);
  const Result w = Analyse(home, {"--method", "wda", "--r-start", "6.8", "--json"});
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(JsonValue(w.out, "r_start"), 6.8);
  // A run without options falls back to the stored value, so the earlier runs did not overwrite
  // it.
  const Result stored = Analyse(home, {"--method", "bridgeman", "--json"});
  EXPECT_EQ(JsonValue(stored.out, "smooth_span"), 7);
  // The stored entries still hold their own values after the runs that overrode them.
  Configuration config(home);
  EXPECT_EQ(config.ReadInteger("dcdr", "SmoothSpan", 0), 7);
  EXPECT_EQ(config.ReadFloat("WDA", "RStart", 0), 6.65);
}

}  // namespace
}  // namespace corvane::cli
