/*
 * Checks the text ExplainMissingDistribution gives for a session: empty for a good run, otherwise
 * a reason such as mixed wavelengths, a single scan or a meniscus away from the data. Analysed
 * copies example scans into a temporary folder and can rewrite the wavelength of the even-numbered
 * scans. It then opens the data set, reads the scans and estimates the meniscus, so every test
 * starts from a session in that state.
 */
#include "analysis/diagnosis.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "analysis/analysissession.h"
#include "common/examplerun.h"
#include "common/tempdir.h"
#include "config/settings.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Rewrites the wavelength field (the seventh) of a scan file's header line.
void SetWavelength(const fs::path& file, const std::string& nm) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  // The header is the second line: l2 is the index just past the first newline, and end is the
  // newline that closes the header.
  const std::size_t l2 = text.find('\n') + 1;
  const std::size_t end = text.find('\n', l2);
  std::istringstream header(text.substr(l2, end - l2));
  // Eight whitespace-separated fields are read and joined again with single spaces, so the rebuilt
  // header has a trailing space and loses the original spacing.
  std::string f[8], line;
  for (std::string& s : f) header >> s;
  f[6] = nm;
  for (const std::string& s : f) line += s + " ";
  // Everything from the header's closing newline onward is kept as it was.
  text = text.substr(0, l2) + line + text.substr(end);
  std::ofstream(file, std::ios::binary) << text;
}

// Holds the temporary folder, the settings and the session together, so the folder outlives the
// session built from its files.
struct Analysed {
  testing::TempFolder dir{"diagnosis"};
  TCustomSettings settings{nullptr};
  std::unique_ptr<AnalysisSession> session;
  void Open(int scans, bool mixWavelengths) {
    testing::CopyScans(dir.path(), 1, scans);
    // Only even scans change: multiples of 4 get 231 nm and the rest get 259 nm. With 20 scans
    // that gives five of each, and the ten odd scans keep their own wavelength.
    if (mixWavelengths)
      for (int i = 2; i <= scans; i += 2) {
        char name[16];
        // Scan files are named by a five-digit number, for example 00002.RA1.
        std::snprintf(name, sizeof name, "%05d.RA1", i);
        SetWavelength(dir.path() / name, i % 4 == 0 ? "231" : "259");
      }
    std::string error;
    auto set = OpenDataSet(dir.path(), "*.RA1", -1, error);
    // A failed fatal assertion here returns from Open only, not from the test that called it.
    ASSERT_TRUE(set) << error;
    session = std::make_unique<AnalysisSession>(*set, nullptr, settings);
    // The scans are read before the meniscus is estimated.
    session->ScanDataSetDirectory();
    session->EstimateMeniscus();
  }
};

TEST(WhyNoDistribution, NothingToSayAboutAGoodRun) {
  Analysed a;
  a.Open(20, false);
  EXPECT_EQ(ExplainMissingDistribution(*a.session), "");
}

TEST(WhyNoDistribution, MixedWavelengthsPointToTheSortUtility) {
  Analysed a;
  a.Open(20, true);
  ASSERT_EQ(a.session->ScansRead(), 20);
  // The rewritten 231 and 259 are expected to group as 230 and 260, next to a third group of 280.
  EXPECT_EQ(ScanWavelengthGroups(*a.session->Engine().ScanStore()),
            (std::vector<int>{230, 260, 280}));
  const std::string why = ExplainMissingDistribution(*a.session);
  EXPECT_NE(why.find("3 wavelengths (230, 260 and 280 nm)"), std::string::npos) << why;
  EXPECT_NE(why.find("Utilities > Sort"), std::string::npos) << why;
}

TEST(WhyNoDistribution, OneScanOrAMeniscusOutsideTheData) {
  Analysed one;
  one.Open(1, false);
  EXPECT_NE(ExplainMissingDistribution(*one.session).find("Only one scan"), std::string::npos);

  Analysed far;
  far.Open(10, false);
  // A meniscus at 5.0 cm is expected to lie outside the radii of the copied scans.
  far.session->SetMeniscus(5.0);
  const std::string why = ExplainMissingDistribution(*far.session);
  EXPECT_NE(why.find("lies outside the scans' radii"), std::string::npos) << why;
}

}  // namespace
}  // namespace corvane
