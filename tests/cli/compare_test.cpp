/*
 * Runs the `compare` command end to end on small data files and checks its results. Each test
 * starts from the fixture, which writes two three-column data files and a configuration into a
 * private home folder. The test then runs the command through RunCli with that home folder and its
 * own arguments. It checks the exit status, the text on standard output and standard error, and
 * any files written. The cases cover difference and ratio rows in CSV, JSON and text summaries,
 * naming of the average file, other input formats, and refusals that must give status 2 and write
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "common/clirun.h"
#include "common/tempdir.h"
#include "text/number_picture.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ReadBytes;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

using Result = corvane::testing::CliResult;

// Two distributions on 1 … 5 S: at 2 S a difference of 1, at 3 S both 0,
// at 4 S the first hidden by its error, 1 and 5 S outside a region 2 – 4.
class CliCompare : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir must come before home, a and b, which are all
  // built from dir.path().
  TempFolder dir{"cli-compare"};
  fs::path home = dir.path() / "home";
  fs::path a = dir.path() / "a.dat";
  fs::path b = dir.path() / "b.dat";

  void SetUp() override {
    // The third column is the error of the second. At 2 S, a holds 2 ± 0.2 and b holds 1 ± 0.1,
    // which are the values the difference test builds its expected error from.
    WriteBytes(a, "1 2 0.1\r\n2 2 0.2\r\n3 0 0.1\r\n4 3 5\r\n5 5 0.5\r\n");
    WriteBytes(b, "1 1 0.1\r\n2 1 0.1\r\n3 0 0.1\r\n4 1 0.1\r\n5 1 0.1\r\n");
    // Threshold=0 is written here along with the marks. The JSON test reads the region 2 – 4 back
    // from Bar1 and Bar2, and the text test checks that overriding options leave this file byte
    // for byte unchanged.
    WriteBytes(home / "corvane.cfg",
               "[Marks]\r\nTop=1\r\nBot=5\r\nBar1=2\r\nBar2=4\r\n[GsAnalysis]\r\nThreshold=0\r\n");
  }

  // The subcommand name is put in front here, so each test lists only its own arguments. Taking
  // args by value keeps the caller's list untouched.
  Result Run(std::vector<std::string> args) {
    args.insert(args.begin(), "compare");
    return corvane::testing::RunCli(home, std::move(args));
  }
};

// Positions 1 and 2 name the files in argument order, a then b. Only s = 2 carries numbers. The
// rows at 1, 3 and 5 stay with empty fields, while the point at 4 gets no row at all, and the
// index column still counts 0 … 3 without a gap.
TEST_F(CliCompare, DifferenceRowsKeepGapsAndLeaveOutMissingPoints) {
  const fs::path csv = dir.path() / "d.csv";
  const Result r = Run({a.string(), b.string(), "--difference", "1", "2", "--csv", csv.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // Relative errors add in quadrature: 0.2/2 = 0.1 and 0.1/1 = 0.1 give e = √0.02 ≈ 0.1414. The
  // leading 1.0 is the factor used when no --multiplier is given; plus and minus are 1 ± e.
  const double e = 1.0 * std::sqrt((0.2 / 2) * (0.2 / 2) + (0.1 / 1) * (0.1 / 1));
  EXPECT_EQ(ReadBytes(csv), "index,s,value,plus,minus,error\r\n0,1,,,,\r\n1,2,1," +
                                FloatText(1 + e) + "," + FloatText(1 - e) + "," + FloatText(e) +
                                "\r\n2,3,,,,\r\n3,5,,,,\r\n");
}

// Here b comes first, so it is the numerator and every one of its five points gets a row. At 2 S
// the ratio is 1/2 = 0.5, and at 4 S it is 1/3. With --multiplier 0 the error column is 0, so plus
// and minus equal the value.
TEST_F(CliCompare, RatioRowsOverEveryNumeratorPoint) {
  const fs::path csv = dir.path() / "r.csv";
  const Result r = Run(
      {b.string(), a.string(), "--ratio", "1", "2", "--csv", csv.string(), "--multiplier", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(csv),
            "index,s,value,plus,minus,error\r\n0,1,,,,\r\n1,2,0.5,0.5,0.5,0\r\n2,3,,,,\r\n"
            "3,4," +
                FloatText(1.0 / 3) + "," + FloatText(1.0 / 3) + "," + FloatText(1.0 / 3) +
                ",0\r\n4,5,,,,\r\n");
}

TEST_F(CliCompare, JsonHoldsEntriesSpreadPairsAndTheMeanCurve) {
  const Result r = Run({a.string(), b.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The stored markers: range 1 – 5 (index 0 … 3), region 2 – 4 (indices 1 … 3).
  EXPECT_NE(r.out.find("\"region\": [2, 4]"), std::string::npos) << r.out;
  // Traced on a's values 2, 2, 0, 3, 5. total_signal is 2+2+0+3 = 7, and region_signal is 2+0+3 =
  // 5, so the fraction is 100·5/7 ≈ 71.43. sw is (2·2 + 3·0 + 4·3)/5 = 3.2.
  EXPECT_NE(
      r.out.find("{\"description\": \"a.dat\", \"points\": 5, \"total_signal\": 7, "
                 "\"region_signal\": 5, \"fraction_percent\": " +
                 FloatText(100.0 * 5 / 7) + ", \"sw\": " + FloatText((2.0 * 2 + 4 * 3) / 5) + "}"),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"fraction\": {\"mean\": "), std::string::npos);
  // Four ordered pairs are expected for two files, including each file paired with itself.
  for (const char* pair : {"{\"i\": 1, \"j\": 1, ", "{\"i\": 1, \"j\": 2, ",
                           "{\"i\": 2, \"j\": 1, ", "{\"i\": 2, \"j\": 2, "})
    EXPECT_NE(r.out.find(pair), std::string::npos) << pair;
  EXPECT_NE(r.out.find("\"mean_ratio_error\": "), std::string::npos);
  EXPECT_NE(r.out.find("\"slope_error\": "), std::string::npos);
  // The mean curve on a's points: mean and n times the deviation.
  EXPECT_NE(r.out.find("\"average\": [\n    [1, 1.5, 0.5],\n"), std::string::npos) << r.out;

  // With a single file there is no average curve, and the fraction's mean is that file's own
  // 100·5/7 with sd 0.
  const Result one = Run({a.string(), "--json"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("\"average\": []"), std::string::npos) << one.out;
  EXPECT_NE(one.out.find("\"fraction\": {\"mean\": " + FloatText(100.0 * 5 / 7) + ", \"sd\": 0}"),
            std::string::npos)
      << one.out;
}

TEST_F(CliCompare, TextLinesAndOptionsOverTheStoredMarkers) {
  const std::string before = ReadBytes(home / "corvane.cfg");
  // The range, region and threshold options apply to this run only. The configuration read back
  // afterwards must match the copy taken before the run.
  const Result r = Run({a.string(), b.string(), "--normalize", "--range", "1", "100", "--region",
                        "1", "5", "--threshold", "0.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line :
       {"Using normalized g(s) data", "Range:    1.00 to 100.00\n", "Region:   1.00 and   5.00 S\n",
        "(1)  a.dat: ", "(2)  b.dat: ", "Fraction: ", "Sw:         ", "Over 4 ordered pairs:\n",
        "Difference:  ", "Ratio:     ", "Slope:     "})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_NE(r.out.find("\xC2\xB1"), std::string::npos);
  EXPECT_EQ(ReadBytes(home / "corvane.cfg"), before);
}

// The name "avg" gains ".dat". Row 4 shows the pattern: 3 and 1 give the mean 2 and 1, and at s =
// 3 both zeros give 0 0.
TEST_F(CliCompare, AverageFileGetsDatAdded) {
  const Result r = Run({a.string(), b.string(), "--average", (dir.path() / "avg").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadBytes(dir.path() / "avg.dat"),
            "1 1.5 0.5\r\n2 1.5 0.5\r\n3 0 0\r\n4 2 1\r\n5 3 2\r\n");
}

TEST_F(CliCompare, OtherFormatsAndAPartlyReadableDat) {
  // The CSV uses a quoted header and quoted values. cut.dat has an unreadable middle line, and its
  // later line "3 1" is not counted: reading keeps only the single point before "bad", yet the run
  // still succeeds with a warning on standard error.
  WriteBytes(dir.path() / "c.csv", "\"s\",\"g\"\r\n\"2\",\"4\"\r\n");
  WriteBytes(dir.path() / "cut.dat", "2 4\r\nbad\r\n3 1\r\n");
  const Result r =
      Run({(dir.path() / "c.csv").string(), (dir.path() / "cut.dat").string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Unable to read " + (dir.path() / "cut.dat").string()), std::string::npos);
  EXPECT_NE(r.out.find("\"description\": \"cut.dat\", \"points\": 1"), std::string::npos) << r.out;
}

TEST_F(CliCompare, RefusalsGiveStatusTwoAndWriteNothing) {
  WriteBytes(dir.path() / "bad.csv", "h\n\"1\",\"x\"\n");
  const fs::path out = dir.path() / "out.csv";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases refuse a value that is not a number, a missing file, position 3 when only two files
  // are given, difference and ratio together, ratio without --csv, --csv without either,
  // multiplier 4, and --average with one file.
  const std::vector<Case> cases = {
      {{a.string(), "--normalize"}, "--normalize needs two or more files"},
      {{a.string(), (dir.path() / "bad.csv").string()},
       "Unable to read data from " + (dir.path() / "bad.csv").string()},
      {{a.string(), (dir.path() / "none.dat").string()},
       "Unable to read data from " + (dir.path() / "none.dat").string()},
      {{a.string(), b.string(), "--difference", "1", "3", "--csv", out.string()},
       "positions run from 1 to 2"},
      {{a.string(), b.string(), "--difference", "1", "2", "--ratio", "1", "2", "--csv",
        out.string()},
       "excludes"},
      {{a.string(), b.string(), "--ratio", "1", "2"}, "--ratio needs --csv"},
      {{a.string(), b.string(), "--csv", out.string()}, "--csv needs"},
      {{a.string(), b.string(), "--multiplier", "4"}, "--multiplier"},
      {{a.string(), "--average", (dir.path() / "avg").string()}, "two or more files"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // The same output paths are used by several cases, so these two checks cover every refusal in
  // the list.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_FALSE(fs::exists(dir.path() / "avg.dat"));
}

}  // namespace
}  // namespace corvane::cli
