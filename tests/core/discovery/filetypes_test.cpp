/*
 * Tests the file-type pattern list. DefaultPatterns gives a fixed, ordered list of distinct
 * patterns. LoadFiletypes reads Filetypes.cfg from a home folder and writes the defaults there
 * when the file is absent. It appends the defaults a user file lacks, treating a pattern that
 * differs only in case as present, and leaves a complete file unchanged. It still returns the
 * defaults, with an error, when the folder cannot be written.
 */
#include "discovery/filetypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "config/atomicfile.h"
#include "tempdir.h"

namespace corvane {
namespace {

// getline splits on '\n' only, so a line ending in "\r" keeps it. Comparing the result with the
// patterns therefore also checks that rewritten files use bare '\n' endings.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(Filetypes, DefaultsAre222DistinctPatternsInOrder) {
  auto d = DefaultPatterns();
  ASSERT_EQ(d.size(), 222u);
  // Every default is distinct: a set of them keeps all 222.
  EXPECT_EQ(std::set<std::string>(d.begin(), d.end()).size(), 222u);
  const std::vector<std::string> head = {"0*.IP1", "A*.IP1",   "B*.IP1", "C*.IP1",
                                         "D*.IP1", "RUN*.IP1", "0*.IP2"};
  EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 7), head);
  // Each optics code takes 48 entries, six prefixes times eight numbered types. That puts IP, RA,
  // RI and FI at 0, 48, 96 and 144, with RUN*.IP8 last in the first block.
  EXPECT_EQ(d[47], "RUN*.IP8");
  EXPECT_EQ(d[48], "0*.RA1");
  EXPECT_EQ(d[96], "0*.RI1");
  EXPECT_EQ(d[144], "0*.FI1");
  EXPECT_EQ(d[191], "RUN*.FI8");
  // Five R00 entries, 192 to 196, then the remaining 25 up to index 221.
  EXPECT_EQ(d[192], "0*.R00");
  EXPECT_EQ(d[196], "D*.R00");
  EXPECT_EQ(d[197], "0*.RA0");
  EXPECT_EQ(d[221], "D*.FIS");
}

TEST(Filetypes, FreshHomeGetsTheDefaultFile) {
  testing::TempDir home;
  FiletypesLoad load = LoadFiletypes(home.path());
  EXPECT_TRUE(load.ok) << load.error;
  EXPECT_EQ(load.patterns, DefaultPatterns());
  EXPECT_EQ(ReadLines(home.path() / "Filetypes.cfg"), DefaultPatterns());
}

TEST(Filetypes, UserFileKeepsItsLinesAndGainsTheMissingDefaults) {
  testing::TempDir home;
  // A custom pattern, a default in other case, and CRLF line ends.
  std::ofstream(home.path() / "Filetypes.cfg", std::ios::binary) << "MY*.RA9\r\na*.ip1\r\n";
  FiletypesLoad load = LoadFiletypes(home.path());
  ASSERT_TRUE(load.ok) << load.error;
  // Two user lines plus 221 defaults, since A*.IP1 counts as present.
  ASSERT_EQ(load.patterns.size(), 223u);
  EXPECT_EQ(load.patterns[0], "MY*.RA9");
  EXPECT_EQ(load.patterns[1], "a*.ip1");
  EXPECT_EQ(load.patterns[2], "0*.IP1");
  EXPECT_EQ(load.patterns[3], "B*.IP1");  // A*.IP1 already present as a*.ip1
  EXPECT_EQ(ReadLines(home.path() / "Filetypes.cfg"), load.patterns);
  // The atomic write leaves no temporary file behind.
  EXPECT_FALSE(std::filesystem::exists(TemporaryNameFor(home.path() / "Filetypes.cfg")));
}

TEST(Filetypes, CompleteFileIsLeftByteForByte) {
  testing::TempDir home;
  std::string text;
  for (const auto& p : DefaultPatterns()) text += p + "\r\n";
  // Nothing is missing, so the file, blank line and CRLF endings included, is not rewritten.
  text += "\r\n";  // a blank line: kept in the file, but no pattern
  std::ofstream(home.path() / "Filetypes.cfg", std::ios::binary) << text;
  FiletypesLoad load = LoadFiletypes(home.path());
  EXPECT_EQ(load.patterns, DefaultPatterns());
  std::ifstream in(home.path() / "Filetypes.cfg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

TEST(Filetypes, UnwritableHomeStillGivesThePatterns) {
  testing::TempDir home;
  std::filesystem::path missing = home.path() / "no" / "such" / "folder";
  // A folder that does not exist cannot take the file.
  FiletypesLoad load = LoadFiletypes(missing);
  EXPECT_FALSE(load.ok);
  EXPECT_FALSE(load.error.empty());
  EXPECT_EQ(load.patterns, DefaultPatterns());
}

}  // namespace
}  // namespace corvane
