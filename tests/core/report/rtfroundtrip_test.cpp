/*
 * Round-trips Document values through WriteRtf and ReadRtf and checks the writer's output
 * directly. Small helpers assemble each case. The parameterised test writes the case, requires
 * 7-bit output, reads it back and compares it paragraph by paragraph after setting each picture's
 * goal to its shown size, then writes the read document again to confirm the file does not change.
 * The remaining tests pin exact output fragments, the handling of damaged UTF-8, the merging of
 * runs that would be written alike, and PictureSize on PNG and JPEG headers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "report/document.h"
#include "report/rtfreader.h"
#include "report/rtfwriter.h"

namespace corvane::report {
namespace {

using testing::MakeJpeg;
using testing::MakePng;

// A text run, never a picture.
Run Text(std::string text, TextStyle style = {}) {
  return Run{std::move(text), std::move(style), false, {}};
}

Run Pic(Picture p) {
  Run r;
  r.isPicture = true;
  r.picture = std::move(p);
  return r;
}

Paragraph Para(std::vector<Run> runs, Alignment a = Alignment::kLeft, bool bullet = false) {
  return Paragraph{a, bullet, std::move(runs)};
}

// Arguments in order: bold, italic, underline, strike, colour, size, family; size 0 and an empty
// family are the defaults.
TextStyle Styled(bool b, bool i, bool u, bool s, Colour c = kBlack, double size = 0,
                 std::string family = {}) {
  return TextStyle{b, i, u, s, c, size, std::move(family)};
}

struct RoundTripCase {
  const char* name;
  Document doc;
};

Document Doc(std::vector<Paragraph> paragraphs) {
  Document d;
  d.paragraphs = std::move(paragraphs);
  return d;
}

// Goal sizes in twips; 9360 × 4680 keeps the 2:1 shape of an 800 × 400 picture.
Picture WithGoal(Picture p, int w, int h) {
  p.goalWidthTwips = w;
  p.goalHeightTwips = h;
  return p;
}

// One document per feature; Pictures puts a JPEG, PNGs with and without goal sizes, and text
// between pictures into the same paragraph.
std::vector<RoundTripCase> Cases() {
  return {
      {"EmptyDocument", Doc({Para({})})},
      {"PlainText", Doc({Para({Text("Report generated 01/02/2024 10:11:12")})})},
      {"EveryStyle", Doc({Para({Text("bold", Styled(true, false, false, false)),
                                Text("italic", Styled(false, true, false, false)),
                                Text("under", Styled(false, false, true, false)),
                                Text("strike", Styled(false, false, false, true)),
                                Text("all", Styled(true, true, true, true))})})},
      {"Colours", Doc({Para({Text("red ", Styled(true, false, false, false, {255, 0, 0})),
                             Text("teal ", Styled(false, false, false, false, {0, 128, 128})),
                             Text("red again", Styled(false, false, false, false, {255, 0, 0})),
                             Text(" black")})})},
      {"Alignments",
       Doc({Para({Text("left")}, Alignment::kLeft), Para({Text("centre")}, Alignment::kCentre),
            Para({Text("right")}, Alignment::kRight),
            Para({Text("justified")}, Alignment::kJustify)})},
      {"FontsAndSizes",
       Doc({Para(
           {Text("big", Styled(false, false, false, false, kBlack, 18)),
            Text("mono", Styled(false, false, false, false, kBlack, 9.5, "Courier New")),
            Text("serif", Styled(false, false, false, false, kBlack, 0, "Times New Roman"))})})},
      {"SpecialCharacters", Doc({Para({Text("back\\slash {braces} tab\there line\nbreak")})})},
      {"Unicode", Doc({Para({Text("s\xC2\xB1sd 5\xC2\xB0"
                                  "C \xE2\x82\xAC \xCF\x89\xC2\xB2t "
                                  "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80")})})},
      {"EmptyParagraphsKept", Doc({Para({}), Para({Text("a")}, Alignment::kCentre),
                                   Para({}, Alignment::kCentre), Para({}), Para({})})},
      {"Bullets", Doc({Para({Text("one")}, Alignment::kLeft, true),
                       Para({Text("two")}, Alignment::kLeft, true), Para({Text("after")})})},
      {"Pictures",
       Doc({Para({Pic(MakeJpeg(360, 90))}),
            Para({Text("caption", Styled(true, false, false, false))}, Alignment::kCentre),
            Para({Pic(MakePng(600, 300)), Text(" beside "),
                  Pic(WithGoal(MakePng(800, 400), 9360, 4680))},
                 Alignment::kCentre),
            Para({})})},
  };
}

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, ReadsBackWhatWasWritten) {
  const Document& doc = GetParam().doc;
  const std::string rtf = WriteRtf(doc);
  // Every byte has to be below 0x80, so all non-ASCII text has to be written as escapes.
  for (char c : rtf) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "written RTF is 7-bit";
  const RtfReadResult read = ReadRtf(rtf);
  ASSERT_TRUE(read.ok) << read.error;
  Document expected = doc;
  // Pictures are read back at the size they are shown at.
  for (Paragraph& p : expected.paragraphs) {
    for (report::Run& r : p.runs) {
      if (!r.isPicture) continue;
      // The reader returns the goal size the picture is shown at, so the expected document is
      // adjusted to match before comparing.
      r.picture.goalWidthTwips = ShownWidthTwips(r.picture);
      r.picture.goalHeightTwips = ShownHeightTwips(r.picture);
    }
  }
  // The counts are compared first so the per-paragraph loop cannot index past the read document.
  ASSERT_EQ(read.document.paragraphs.size(), expected.paragraphs.size()) << rtf;
  for (std::size_t i = 0; i < expected.paragraphs.size(); ++i)
    EXPECT_EQ(read.document.paragraphs[i], expected.paragraphs[i]) << "paragraph " << i;
  EXPECT_EQ(read.document, expected);
  // Writing what was read gives the same file.
  EXPECT_EQ(WriteRtf(read.document), WriteRtf(expected));
}

INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RtfWriter, HeaderHasFontAndColourTablesAndPictureGoals) {
  Document doc = Doc(
      {Para({Text("x", Styled(false, false, false, false, {0, 0, 255})), Pic(MakePng(600, 300))})});
  const std::string rtf = WriteRtf(doc);
  // rfind from position 0 succeeds only at 0, so the file has to start with this header.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0"), std::string::npos);
  // The colour table starts with an empty entry, so the first real colour gets index 1, matched by
  // \cf1 below.
  EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue255;}"), std::string::npos);
  // 600 × 300 pixels with no goal are written as 9000 × 4500 twips, 15 twips per pixel.
  EXPECT_NE(rtf.find("\\pngblip\\picw600\\pich300\\picwgoal9000\\pichgoal4500"), std::string::npos);
  EXPECT_NE(rtf.find("\\cf1 x}"), std::string::npos);
}

TEST(RtfWriter, NonAsciiAsUnicodeEscapes) {
  const std::string rtf = WriteRtf(Doc({Para({Text("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")})}));
  EXPECT_NE(rtf.find("\\u233?\\u8364?\\u-10179?\\u-8704?"), std::string::npos) << rtf;
}

TEST(RtfWriter, DamagedUtf8BecomesQuestionMarks) {
  // \xFF is never valid in UTF-8 and \xC3 ends the string in the middle of a sequence, so each
  // becomes ?.
  const std::string rtf =
      WriteRtf(Doc({Para({Text("a\xFF"
                               "b\xC3")})}));
  const RtfReadResult read = ReadRtf(rtf);
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.document.paragraphs[0].runs[0].text, "a?b?");
}

// A run in the default font and one naming it are written alike; they share
// one group, or the next save would merge them and the file would change.
TEST(RtfWriter, RunsWrittenAlikeShareAGroupAndASaveIsAFixedPoint) {
  TextStyle named;
  named.fontFamily = "Arial";
  const std::string rtf = WriteRtf(Doc({Para({Text("ab"), Text("cd", named), Text("e")})}));
  // All five characters end up in one group: plain, font 0, size 20 in half-points.
  EXPECT_NE(rtf.find("{\\plain\\f0\\fs20 abcde}"), std::string::npos) << rtf;
  const RtfReadResult read = ReadRtf(rtf);
  ASSERT_TRUE(read.ok);
  // Writing the read document reproduces the file exactly.
  EXPECT_EQ(WriteRtf(read.document), rtf);
}

TEST(PictureSize, ReadsPngAndJpegHeaders) {
  int w = 0, h = 0;
  // The width and height come from the header bytes that PngBytes and JpegBytes build.
  EXPECT_TRUE(PictureSize(testing::PngBytes(640, 480), Picture::Format::kPng, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_TRUE(PictureSize(testing::JpegBytes(360, 90), Picture::Format::kJpeg, w, h));
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 90);
  // Too short to hold the PNG header.
  EXPECT_FALSE(PictureSize("\x89PNG", Picture::Format::kPng, w, h));
  // PNG bytes given as JPEG are refused, so the format passed in has to match the bytes.
  EXPECT_FALSE(PictureSize(testing::PngBytes(1, 1), Picture::Format::kJpeg, w, h));
  // The JPEG ends before any frame header that would give the size.
  EXPECT_FALSE(PictureSize(std::string("\xFF\xD8\xFF\xE0\x00", 5), Picture::Format::kJpeg, w, h));
}

}  // namespace
}  // namespace corvane::report
