// Damaged and hostile files: a clear refusal, never a crash, a hang or an
// allocation out of proportion to the file.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "pictures.h"
#include "report/rtfreader.h"
#include "report/rtfwriter.h"

namespace corvane::report {
namespace {

// errorPart is a piece of text the refusal message has to contain.
struct BadCase {
  const char* name;
  std::string bytes;
  const char* errorPart;
};

class RtfRefused : public ::testing::TestWithParam<BadCase> {};

TEST_P(RtfRefused, WithAReason) {
  const RtfReadResult r = ReadRtf(GetParam().bytes);
  EXPECT_FALSE(r.ok);
  // The whole message is printed on failure, so a wrong reason is easy to see.
  EXPECT_NE(r.error.find(GetParam().errorPart), std::string::npos) << r.error;
}

// The cases cover a missing header, input ending inside text, a group, a control word or a hex
// escape, a \bin count beyond the data, huge or negative, and nesting deeper than the reader
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RtfRefused,
    ::testing::Values(
        BadCase{"Empty", "", "not an RTF document"},
        BadCase{"PlainText", "Report generated today", "not an RTF document"},
        BadCase{"OtherFormat", std::string("\x89PNG\r\n\x1a\n", 8), "not an RTF document"},
        BadCase{"CutShort", "{\\rtf1\\ansi some text", "cut short"},
        BadCase{"CutShortInGroup", "{\\rtf1 a{\\b b}{\\i c", "cut short"},
        BadCase{"CutAfterBackslash", "{\\rtf1 a\\", "backslash"},
        BadCase{"CutInHexEscape", "{\\rtf1 a\\'e", "escape"},
        BadCase{"BadHexEscape", "{\\rtf1 a\\'zz}", "hexadecimal"},
        BadCase{"BinPastEnd", "{\\rtf1 {\\pict\\pngblip\\bin99999 abc}}", "past the end"},
        BadCase{"HugeBin", "{\\rtf1 \\bin99999999999999999999 x}", "past the end"},
        BadCase{"NegativeBin", "{\\rtf1 \\bin-5 x}", "past the end"},
        BadCase{"TooDeep",
                "{\\rtf1 " + std::string(100000, '{') + "x" + std::string(100000, '}') + "}",
                "nested"}),
    [](const auto& info) { return std::string(info.param.name); });

// Six paragraphs mixing alignments, one bullet, styled text with non-ASCII bytes and a PNG picture
// in paragraph 2, so cuts and damage land in every kind of construct.
std::string SampleDocument() {
  Document doc;
  // Drops the paragraph a fresh Document starts with, so only the six built here are written.
  doc.paragraphs.clear();
  for (int i = 0; i < 6; ++i) {
    Paragraph p;
    p.alignment = i % 2 ? Alignment::kCentre : Alignment::kLeft;
    p.bullet = i == 3;
    p.runs.push_back(
        Run{"caption \xE2\x82\xAC " + std::to_string(i),
            TextStyle{true, i % 2 == 0, false, false, Colour{200, 10, 10}, 12, "Serif"},
            false,
            {}});
    if (i == 2) {
      Run pic;
      pic.isPicture = true;
      pic.picture = testing::MakePng(60, 30);
      p.runs.push_back(pic);
    }
    doc.paragraphs.push_back(p);
  }
  return WriteRtf(doc);
}

// Every cut of a real document either reads or is refused; none crashes.
TEST(RtfTruncated, EveryPrefixIsReadOrRefused) {
  const std::string rtf = SampleDocument();
  // The uncut file has to read, or the refusal count below would mean nothing.
  ASSERT_TRUE(ReadRtf(rtf).ok);
  int refused = 0;
  for (std::size_t n = 0; n < rtf.size(); ++n) {
    // Each strict prefix, from the empty string up to the file minus its last byte.
    const RtfReadResult r = ReadRtf(std::string_view(rtf).substr(0, n));
    if (!r.ok) {
      ++refused;
      EXPECT_FALSE(r.error.empty());
    }
  }
  // Only the final closing brace and line end may go without harm.
  EXPECT_GE(refused, static_cast<int>(rtf.size()) - 2);
}

// Random damage: flipped bytes, inserted braces and backslashes.
TEST(RtfDamaged, RandomDamageNeverCrashes) {
  const std::string rtf = SampleDocument();
  // A fixed seed makes the 3000 damaged files the same on every run.
  std::mt19937 random(20240611);
  const char kNoise[] = "{}\\'*u0123456789-abinpict ";
  for (int round = 0; round < 3000; ++round) {
    std::string damaged = rtf;
    // Between 1 and 8 edits per file.
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      const std::size_t at = random() % damaged.size();
      // Half of the edits replace a byte with a character from kNoise; the others insert any byte
      // value.
      if (random() % 2)
        damaged[at] = kNoise[random() % (sizeof kNoise - 1)];
      else
        damaged.insert(at, 1, static_cast<char>(random() % 256));
    }
    const RtfReadResult r = ReadRtf(damaged);
    if (r.ok) {
      // An accepted file has to yield at least one paragraph.
      EXPECT_FALSE(r.document.paragraphs.empty());
    } else {
      EXPECT_FALSE(r.error.empty());
    }
  }
}

// Tiny runs that alternate their style cost more memory per byte than
// anything else; past a fixed count of paragraphs and runs the file is refused.
TEST(RtfHostile, TooManyRunsRefused) {
  std::string rtf = "{\\rtf1 ";
  // The text is about 2.1 million × 4.5 ≈ 9.5 MB, so reserving avoids repeated regrowth.
  rtf.reserve(20'000'000);
  // Bold is switched on every run, so no two neighbouring runs share a style and none can merge.
  for (int i = 0; i < 2'100'000; ++i) rtf += (i % 2) ? "\\b a" : "\\b0 a";
  rtf += "}";
  const RtfReadResult r = ReadRtf(rtf);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("paragraphs and runs"), std::string::npos) << r.error;
}

TEST(RtfHostile, HugeUnicodeSkipCountEndsAtGroup) {
  const RtfReadResult r = ReadRtf("{\\rtf1 {\\uc2147483647\\u233 aaaa}b}");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.document.paragraphs[0].runs[0].text,
            "\xC3\xA9"
            "b");
}

TEST(RtfHostile, TrailingBytesAfterDocumentIgnored) {
  // The explicit length 17 keeps the embedded NUL bytes that a C string would stop at.
  const RtfReadResult r = ReadRtf(std::string("{\\rtf1 a}\r\n\0\0garbage{", 17));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.document.paragraphs[0].runs[0].text, "a");
}

}  // namespace
}  // namespace corvane::report
