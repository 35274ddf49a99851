/*
 * Tests analyse --report on the example absorbance run: a first run writes an RTF report and a
 * second appends to it; a file that is no RTF report is refused and left as it was; and a ".pdf"
 * target gives a PDF. Scan reads a parsed report back into counts of pictures, header runs and
 * bold captions, which the tests compare between runs. When the build has no report support, one
 * test checks the refusal and the help text, and the others skip.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysisreport.h"
#include "cli.h"
#include "common/clirun.h"
#include "common/tempdir.h"
#include "report/rtfreader.h"
#include "test_paths.h"

namespace corvane::cli {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ReadBytes;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

using Result = corvane::testing::CliResult;

using corvane::testing::RunCli;

const std::string kExample = (fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ra1").string();

// Counts gathered by Scan from a parsed report.
struct Found {
  int pictures = 0;
  int headers = 0;
  std::vector<std::string> captions;
  // Starts true and is only ever ANDed, so it means "every caption is bold"; with no captions it
  // stays true, which is why the caption count is checked on its own.
  bool captionsBold = true;
  bool sentence = false;
};

// Walks every run of every paragraph; rfind(prefix, 0) == 0 is a prefix test. Picture runs are
// only counted and skip the text checks.
Found Scan(const report::Document& doc) {
  Found f;
  for (const report::Paragraph& p : doc.paragraphs) {
    for (const report::Run& r : p.runs) {
      if (r.isPicture) {
        ++f.pictures;
        continue;
      }
      if (r.text.rfind("Report generated ", 0) == 0) ++f.headers;
      if (r.text.rfind("g(s) for ", 0) == 0) {
        f.captions.push_back(r.text);
        f.captionsBold = f.captionsBold && r.style.bold;
      }
      if (r.text.rfind("Signal between ", 0) == 0 && r.style.bold) f.sentence = true;
    }
  }
  return f;
}

TEST(AnalyseReport, WritesThenAppendsAnRtfReport) {
  // Without report support the test checks the refusal and the help text and returns, so it still
  // passes instead of being skipped.
  if (!ReportAvailable()) {
    TempFolder home("cli-report");
    const Result r = RunCli(home.path(), {"analyse", kExample, "--pattern", "*.RA1", "--report",
                                          (home.path() / "r.rtf").string()});
    EXPECT_EQ(r.status, kBadInput);
    const Result help = RunCli(home.path(), {"analyse", "--help"});
    EXPECT_NE(help.out.find("--report is not available"), std::string::npos) << help.out;
    return;
  }
  TempFolder home("cli-report");
  const fs::path file = home.path() / "runs.rtf";
  Result r =
      RunCli(home.path(), {"analyse", kExample, "--pattern", "*.RA1", "--report", file.string()});
  ASSERT_EQ(r.status, kOk) << r.err;
  report::RtfReadResult read = report::ReadRtf(ReadBytes(file));
  ASSERT_TRUE(read.ok) << read.error;
  Found f = Scan(read.document);
  EXPECT_EQ(f.headers, 1);
  EXPECT_EQ(f.pictures, 2);  // the logo and the chart
  ASSERT_EQ(f.captions.size(), 1u);
  EXPECT_TRUE(f.captionsBold);
  EXPECT_TRUE(f.sentence);
  // The chart is a PNG of 600 × 300 pixels.
  bool chart = false;
  for (const auto& p : read.document.paragraphs)
    for (const auto& run : p.runs)
      if (run.isPicture && run.picture.format == report::Picture::Format::kPng) {
        EXPECT_EQ(run.picture.widthPx, 600);
        EXPECT_EQ(run.picture.heightPx, 300);
        // A PNG file starts with one byte and then the letters "PNG".
        EXPECT_EQ(run.picture.bytes.substr(1, 3), "PNG");
        chart = true;
      }
  EXPECT_TRUE(chart);

  // A second run grows the same report: no second header, a second graph.
  const std::string first = ReadBytes(file);
  // --last 40 makes this run differ from the first, and the run adds one more chart picture and
  // one more caption.
  r = RunCli(home.path(), {"analyse", kExample, "--pattern", "*.RA1", "--last", "40", "--report",
                           file.string()});
  ASSERT_EQ(r.status, kOk) << r.err;
  read = report::ReadRtf(ReadBytes(file));
  ASSERT_TRUE(read.ok) << read.error;
  f = Scan(read.document);
  // One header after two runs shows the report was appended to, not written anew.
  EXPECT_EQ(f.headers, 1);
  EXPECT_EQ(f.pictures, 3);
  EXPECT_EQ(f.captions.size(), 2u);
  EXPECT_GT(ReadBytes(file).size(), first.size());
}

TEST(AnalyseReport, NeverReplacesAFileThatIsNoReport) {
  if (!ReportAvailable()) GTEST_SKIP() << "built without reports";
  TempFolder home("cli-report");
  const fs::path file = home.path() / "notes.rtf";
  WriteBytes(file, "my notes, not RTF");
  const Result r =
      RunCli(home.path(), {"analyse", kExample, "--pattern", "*.RA1", "--report", file.string()});
  // Refused as bad input because the existing file does not parse as an RTF report.
  EXPECT_EQ(r.status, kBadInput);
  EXPECT_NE(r.err.find("no RTF report"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(file), "my notes, not RTF");
  // The count of files shows nothing else was written beside them.
  EXPECT_EQ(corvane::testing::FilesBelow(home.path()).size(), 2u);  // notes.rtf and corvane.cfg
}

TEST(AnalyseReport, WritesAPdf) {
  if (!ReportAvailable()) GTEST_SKIP() << "built without reports";
  TempFolder home("cli-report");
  const fs::path file = home.path() / "run.pdf";
  const Result r =
      RunCli(home.path(), {"analyse", kExample, "--pattern", "*.RA1", "--report", file.string()});
  ASSERT_EQ(r.status, kOk) << r.err;
  EXPECT_EQ(ReadBytes(file).substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace corvane::cli
