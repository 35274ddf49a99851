// Names and scan text with any bytes: --json stays valid JSON, text output
// keeps one name on one line, and nothing is passed through raw.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "common/clirun.h"
#include "common/examplerun.h"
#include "common/jsoncheck.h"
#include "common/tempdir.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using corvane::testing::IsValidJson;
using corvane::testing::ReadBytes;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

using Result = corvane::testing::CliResult;

class HostileNames : public ::testing::Test {
 protected:
  TempFolder dir{"cli-hostile"};
  TempFolder home{"cli-hostile-home"};
  // A folder name with a line break and a byte that is not UTF-8.
  fs::path run = dir.path() / "run\n\xFF";

  void SetUp() override {
    corvane::testing::CopyScans(run, 1, 25);
    // The description line as the instrument's computer writes it:
    // Windows-1252, "20°C Lösung".
    const std::string scan = ReadBytes(run / "00001.RA1");
    WriteBytes(run / "00001.RA1",
               "20\xB0"
               "C L\xF6sung" +
                   scan.substr(scan.find("\r\n")));
    // A file still empty, with a Latin-1 name that sorts last.
    WriteBytes(run / "0000\xE9.RA1", "");
  }
  Result Run(std::vector<std::string> args) {
    return corvane::testing::RunCli(home.path(), std::move(args));
  }
};

TEST_F(HostileNames, JsonOfEveryCommandIsValid) {
  const Result info = Run({"info", "--json", (run / "00001.RA1").string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_TRUE(IsValidJson(info.out)) << info.out;
  EXPECT_NE(info.out.find("\"lineOne\": \"20\xC2\xB0"
                          "C L\xC3\xB6sung\""),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("run\\n\\\\xFF"), std::string::npos) << info.out;

  const Result discover = Run({"discover", "--json", dir.path().string()});
  ASSERT_EQ(discover.status, 0) << discover.err;
  EXPECT_TRUE(IsValidJson(discover.out)) << discover.out;

  const Result analyse = Run({"analyse", "--json", run.string(), "--pattern", "*.RA1"});
  ASSERT_EQ(analyse.status, 0) << analyse.err;
  EXPECT_TRUE(IsValidJson(analyse.out)) << analyse.out;
  EXPECT_NE(analyse.out.find("\"file\": \"0000\\\\xE9.RA1\""), std::string::npos) << analyse.out;
}

TEST_F(HostileNames, TextOutputKeepsEachNameOnItsLine) {
  const Result discover = Run({"discover", dir.path().string()});
  ASSERT_EQ(discover.status, 0) << discover.err;
  // One directory line and one data-set line.
  EXPECT_EQ(std::count(discover.out.begin(), discover.out.end(), '\n'), 2) << discover.out;
  EXPECT_NE(discover.out.find("/run\\n\\xFF\t"), std::string::npos) << discover.out;

  const Result analyse = Run({"analyse", run.string(), "--pattern", "*.RA1"});
  ASSERT_EQ(analyse.status, 0) << analyse.err;
  EXPECT_NE(analyse.out.find("  0000\\xE9.RA1: "), std::string::npos) << analyse.out;
  EXPECT_TRUE(IsValidUtf8(analyse.out));

  const Result info = Run({"info", (run / "00001.RA1").string(), (run / "absent.RA1").string()});
  EXPECT_NE(info.out.find("lineOne: 20\xC2\xB0"
                          "C L\xC3\xB6sung\n"),
            std::string::npos)
      << info.out;
  EXPECT_EQ(std::count(info.err.begin(), info.err.end(), '\n'), 1) << info.err;
  EXPECT_TRUE(IsValidUtf8(info.out + info.err));

  const Result missing = Run({"analyse", (dir.path() / "no\nsuch").string(), "--pattern", "*.RA1"});
  EXPECT_EQ(missing.status, kBadInput);
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;
}

}  // namespace
}  // namespace corvane::cli
