/*
 * Tests the simulate subcommand through RunCli: a first run writes its numbered scan files and a
 * second run into the same folder is refused; bad options give status two and create nothing; and
 * the two committed example runs must come out of the generator byte for byte. The SimulateCli
 * fixture gives each test its own scratch folder, named after the test, with a home folder inside,
 * and Simulate puts "--home" and the subcommand in front of each argument list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "common/clirun.h"
#include "test_paths.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;

using Result = corvane::testing::CliResult;
using corvane::testing::RunCli;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SimulateCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name makes the folder unique per test; remove_all clears what an interrupted
    // earlier run may have left.
    dir_ = fs::temp_directory_path() /
           (std::string("corvane_cli_simulate_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    home_ = dir_ / "home";
    fs::create_directories(home_);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form makes a failed removal silent instead of throwing during teardown.
    fs::remove_all(dir_, ec);
  }
  Result Simulate(std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", home_.string(), "simulate"});
    // The argument list already holds "--home", so the overload without a home folder is used.
    return RunCli(args);
  }
  fs::path dir_;
  fs::path home_;
};

TEST_F(SimulateCli, WritesTheRunThenRefusesToOverwriteIt) {
  fs::path out = dir_ / "run";
  Result first = Simulate({out.string(), "--scans", "3", "--type", "interference", "--cell", "4"});
  ASSERT_EQ(first.status, kOk) << first.err;
  // Three interference scans in cell 4 are named 00001.IP4 … 00003.IP4, and the summary names the
  // first and the last.
  EXPECT_NE(first.out.find("00001.IP4 to 00003.IP4"), std::string::npos) << first.out;
  std::string before = ReadAll(out / "00002.IP4");
  // rfind(…, 0) == 0 checks that the second scan's text starts with exactly this header, CR LF
  // line end included.
  EXPECT_EQ(before.rfind("cm/pixel:  0.00070000000, Simulated\r\nP 4 20.0 50000 0000480 ", 0), 0u)
      << before.substr(0, 80);

  // A different seed would give different data, so identical bytes afterwards prove the file was
  // not rewritten.
  Result again = Simulate(
      {out.string(), "--scans", "3", "--type", "interference", "--cell", "4", "--seed", "9"});
  EXPECT_EQ(again.status, kBadInput);
  EXPECT_NE(again.err.find("00001.IP4 already exists"), std::string::npos) << again.err;
  EXPECT_EQ(ReadAll(out / "00002.IP4"), before);
}

TEST_F(SimulateCli, BadOptionsExitWithStatusTwo) {
  // The species forms are refused because they have two fields, a non-numeric field and four
  // fields, while the examples below use three numbers.
  for (std::vector<std::string> args : {
           std::vector<std::string>{"--species", "4.4:6e-7"},
           std::vector<std::string>{"--species", "4.4:x:1"},
           std::vector<std::string>{"--species", "4.4:6e-7:1:2"},
           std::vector<std::string>{"--type", "fluorescence"},
           std::vector<std::string>{"--cell", "0"},
           std::vector<std::string>{"--bottom", "5.9"},
       }) {
    // The output folder is put first, so args[1] and args[2] are the bad option and its value in
    // the failure message.
    args.insert(args.begin(), (dir_ / "bad").string());
    Result r = Simulate(args);
    EXPECT_EQ(r.status, kBadInput) << args[1] << " " << args[2];
    EXPECT_FALSE(r.err.empty());
    // A refused option must stop the command before it creates the output folder.
    EXPECT_FALSE(fs::exists(dir_ / "bad"));
  }
}

// The committed example runs are exactly what the commands in
// examples/README.md write; a change to the generator shows up here and the
// examples must then be regenerated.
TEST_F(SimulateCli, ExamplesRegenerateByteForByte) {
  struct Example {
    const char* folder;
    std::vector<std::string> args;
  };
  const std::vector<Example> examples = {
      {"bsa-sv-ra1", {"--type",        "absorbance",
                      "--species",     "4.4:6.0e-7:0.88",
                      "--species",     "6.6:4.6e-7:0.12",
                      "--rpm",         "50000",
                      "--scans",       "70",
                      "--first-time",  "300",
                      "--interval",    "180",
                      "--noise",       "0.005",
                      "--seed",        "1",
                      "--meniscus",    "6.0",
                      "--bottom",      "7.2",
                      "--cell",        "1",
                      "--wavelength",  "280",
                      "--temperature", "20",
                      "--description", "BSA-like 4.4 S + 6.6 S dimer, simulated"}},
      {"bsa-sv-ip2", {"--type",         "interference",
                      "--species",      "4.4:6.0e-7:2.64",
                      "--species",      "6.6:4.6e-7:0.36",
                      "--rpm",          "50000",
                      "--scans",        "40",
                      "--first-time",   "300",
                      "--interval",     "300",
                      "--noise",        "0.005",
                      "--jitter",       "0.2",
                      "--fringe-jumps", "0.1",
                      "--seed",         "2",
                      "--meniscus",     "6.0",
                      "--bottom",       "7.2",
                      "--cell",         "2",
                      "--wavelength",   "675",
                      "--temperature",  "20",
                      "--description",  "Simulated"}},
  };
  // Each example is generated into the fixture's folder and compared with the committed one.
  for (const auto& ex : examples) {
    fs::path committed = fs::path(CORVANE_EXAMPLES_DIR) / ex.folder;
    fs::path fresh = dir_ / ex.folder;
    std::vector<std::string> args = ex.args;
    args.insert(args.begin(), fresh.string());
    Result r = Simulate(args);
    ASSERT_EQ(r.status, kOk) << r.err;

    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fresh)) names.insert(e.path().filename().string());
    std::set<std::string> committedNames;
    // The committed folder's ".md" files are left out; every other file must have a generated twin
    // with the same name.
    for (const auto& e : fs::directory_iterator(committed)) {
      if (e.path().extension() != ".md") committedNames.insert(e.path().filename().string());
    }
    ASSERT_EQ(names, committedNames) << ex.folder;
    for (const auto& name : names) {
      // ASSERT stops at the first file that differs, naming the folder and the file.
      ASSERT_EQ(ReadAll(fresh / name), ReadAll(committed / name)) << ex.folder << "/" << name;
    }
  }
}

}  // namespace
}  // namespace corvane::cli
