/*
 * Tests the `info` command on scan files from the test data folder. It checks header fields in
 * text output, the --recorded-time and --channel options, the JSON array format for several files,
 * UTF-8 text in JSON, and per-file errors that give status 2 while readable files are still shown.
 * RunInfo puts "info" in front of the arguments and always passes the same home folder under the
 * system temp directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "common/clirun.h"
#include "common/tempdir.h"
#include "test_paths.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

// Builds the path of a named file under the scandata folder of the test data directory.
std::string Data(const char* name) {
  return (fs::path(CORVANE_TEST_DATA_DIR) / "scandata" / name).string();
}

using Result = corvane::testing::CliResult;

Result RunInfo(std::vector<std::string> args) {
  // Every call uses this one fixed home folder, so all runs share whatever the program keeps
  // there.
  const fs::path home = fs::temp_directory_path() / "corvane_cli_info_home";
  args.insert(args.begin(), "info");
  return corvane::testing::RunCli(home, std::move(args));
}

TEST(CliInfo, PrintsHeaderTypeAndRadialRange) {
  const Result r = RunInfo({Data("00010.IP4")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  // By default, time is reported as apparent (556.80), which differs from recordedTime (674 s).
  for (const char* line : {"type: interference (dataType 3)\n", "cell: 4\n", "rpm: 50000\n",
                           "omega2t: 1.5265e+10", "wavelength: 675 nm\n", "recordedTime: 674 s\n",
                           "time: 556.80", "(apparent)", "description: Sample\n", "points: 1852\n",
                           "firstRadius: 5.8999 cm\n", "lastRadius: 7.2206 cm\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
}

TEST(CliInfo, RecordedTimeAndChannelOptions) {
  const Result r = RunInfo({"--recorded-time", "--channel", "2", Data("intensity_channels.RI1")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("time: 1000 s (recorded)"), std::string::npos) << r.out;
  // Channel 2 is accepted for this file, but channel 3 gives status 2.
  EXPECT_EQ(RunInfo({"--channel", "3", Data("intensity_channels.RI1")}).status, 2);
}

TEST(CliInfo, JsonListsEveryReadableFile) {
  const Result r = RunInfo({"--json", Data("00001.RA1"), Data("xf0011.r00")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.front(), '[');
  EXPECT_NE(r.out.find("\"type\": \"absorbance\", \"dataType\": 1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"points\": 326"), std::string::npos);
  EXPECT_NE(r.out.find("\"points\": 875"), std::string::npos);
  EXPECT_NE(r.out.find("\"lineOne\": \"\""), std::string::npos);
  EXPECT_NE(r.out.find("\"firstRadius\": 6.221"), std::string::npos);
  // Two files produce a JSON array whose objects are separated by "},\n{" and which closes with
  // "}\n]\n".
  EXPECT_NE(r.out.find("},\n{"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 4), "}\n]\n");
}

// JSON text is UTF-8: a description with "±" or "°" and a non-ASCII file
// name must come out as the same characters, not as one escape per byte.
TEST(CliInfo, JsonKeepsUtf8TextAndEscapesOnlyWhatJsonNeeds) {
  const corvane::testing::TempFolder dir("cli-info-utf8");
  const std::string scans = corvane::testing::ReadBytes(Data("00001.RA1"));
  const fs::path file = dir.path() / "Probe_µM.RA1";
  // The scan's first line, up to the first CRLF, is replaced by a description holding a quote and
  // a backslash. The expected JSON escapes only those two, and keeps the non-ASCII characters as
  // they are.
  corvane::testing::WriteBytes(file,
                               "DNA ±0.5 at 20 °C \"a\\b\"" + scans.substr(scans.find("\r\n")));

  const Result r = RunInfo({"--json", file.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("description": "DNA ±0.5 at 20 °C \"a\\b\"")"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Probe_µM.RA1\""), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\\u00"), std::string::npos) << r.out;
}

TEST(CliInfo, RejectedFilesAreNamedAndGiveStatusTwo) {
  // crlf_line_ends.RA1 is the readable file and shows "points: 3". The other three each give one
  // error line, in argument order, and any failure makes the status 2.
  const Result r = RunInfo({Data("header_letter_w.RA1"), Data("crlf_line_ends.RA1"),
                            Data("unknown_type.FLS"), Data("absent.RA1")});
  EXPECT_EQ(r.status, 2);
  // The readable file between the bad ones is still shown.
  EXPECT_NE(r.out.find("points: 3\n"), std::string::npos) << r.out;
  std::istringstream lines(r.err);
  std::vector<std::string> errors;
  for (std::string line; std::getline(lines, line);) errors.push_back(line);
  ASSERT_EQ(errors.size(), 3u) << r.err;
  EXPECT_NE(errors[0].find("header_letter_w.RA1: header line"), std::string::npos);
  EXPECT_NE(errors[1].find("unknown_type.FLS: not a scan file type"), std::string::npos);
  EXPECT_NE(errors[2].find("absent.RA1: cannot open"), std::string::npos);
}

}  // namespace
}  // namespace corvane::cli
