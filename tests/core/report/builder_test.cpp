/*
 * Checks the paragraphs DocumentBuilder appends to a Document. Each text call adds styled runs and
 * leaves an empty paragraph open for the next call; line breaks inside text split it into
 * paragraphs that share its alignment and style. The text colour persists across calls until set
 * again. A graph becomes a fixed sequence of empty line, rule, caption, empty line and picture.
 * TextOf flattens a paragraph's runs so whole lines can be compared, with a marker in place of
 * each picture.
 */
#include <gtest/gtest.h>

#include <string>

#include "pictures.h"
#include "report/document.h"

namespace corvane::report {
namespace {

const std::string kRule(40, '_');

// Picture runs become "[picture]" so a picture paragraph can be compared as text.
std::string TextOf(const Paragraph& p) {
  std::string t;
  for (const Run& r : p.runs) t += r.isPicture ? "[picture]" : r.text;
  return t;
}

TEST(DocumentBuilder, TextEndsWithALineBreakAndKeepsAlignment) {
  Document doc;
  DocumentBuilder b(doc);
  // The flags after the text are bold, italic, underline and centre, as the assertions below show.
  b.AddReportText("centred", true, false, true, true);
  b.AddReportText("left", false, true, false, false);
  // Three paragraphs: the two texts plus the empty one left open for what comes next.
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  EXPECT_EQ(TextOf(doc.paragraphs[0]), "centred");
  EXPECT_EQ(doc.paragraphs[0].alignment, Alignment::kCentre);
  const TextStyle& s0 = doc.paragraphs[0].runs[0].style;
  EXPECT_TRUE(s0.bold && s0.underline && !s0.italic);
  EXPECT_EQ(doc.paragraphs[1].alignment, Alignment::kLeft);
  EXPECT_TRUE(doc.paragraphs[1].runs[0].style.italic);
  EXPECT_TRUE(doc.paragraphs[2].Empty());
}

TEST(DocumentBuilder, RuleIsFortyBoldCentredUnderscores) {
  Document doc;
  DocumentBuilder b(doc);
  b.AddReportRule();
  // kRule is forty underscores, the same text AddReportRule writes.
  EXPECT_EQ(TextOf(doc.paragraphs[0]), kRule);
  EXPECT_TRUE(doc.paragraphs[0].runs[0].style.bold);
  EXPECT_EQ(doc.paragraphs[0].alignment, Alignment::kCentre);
}

TEST(DocumentBuilder, ColourStaysUntilSetAgain) {
  Document doc;
  DocumentBuilder b(doc);
  // The colour is stored in the builder and applied to each later run until changed.
  b.SetReportTextColour({255, 0, 0});
  b.AddReportText("red", true, false, false, false);
  b.AddReportText("still red", false, false, false, false);
  b.SetReportTextColour(kBlack);
  b.AddReportText("black", false, false, false, false);
  EXPECT_EQ(doc.paragraphs[0].runs[0].style.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(doc.paragraphs[1].runs[0].style.colour, (Colour{255, 0, 0}));
  EXPECT_EQ(doc.paragraphs[2].runs[0].style.colour, kBlack);
}

TEST(DocumentBuilder, LineBreaksInTextStartParagraphs) {
  Document doc;
  DocumentBuilder b(doc);
  b.AddReportText("a\r\nb\nc", false, false, false, true);
  // "\r\n" and "\n" both break, giving three lines plus the trailing empty paragraph.
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_EQ(TextOf(doc.paragraphs[1]), "b");
  // The centre flag applies to every line of the text, not only the first.
  EXPECT_EQ(doc.paragraphs[2].alignment, Alignment::kCentre);
}

class GraphLayout : public ::testing::TestWithParam<bool> {};

TEST_P(GraphLayout, PlainRuleThenBoldCaptionAndPictureAligned) {
  const bool centred = GetParam();
  Document doc;
  DocumentBuilder b(doc);
  b.AddReportGraph(testing::MakePng(600, 300), "g(s) for cell 1", centred);
  // empty line, rule, caption, empty line, picture, then where text goes next
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  EXPECT_TRUE(doc.paragraphs[0].Empty());
  EXPECT_EQ(TextOf(doc.paragraphs[1]), kRule);
  // The rule in a graph block is plain and left-aligned, unlike the bold, centred rule of
  // AddReportRule.
  EXPECT_FALSE(doc.paragraphs[1].runs[0].style.bold);
  EXPECT_EQ(doc.paragraphs[1].alignment, Alignment::kLeft);
  EXPECT_EQ(TextOf(doc.paragraphs[2]), "g(s) for cell 1");
  EXPECT_TRUE(doc.paragraphs[2].runs[0].style.bold);
  const Alignment expected = centred ? Alignment::kCentre : Alignment::kLeft;
  EXPECT_EQ(doc.paragraphs[2].alignment, expected);
  EXPECT_TRUE(doc.paragraphs[3].Empty());
  EXPECT_EQ(TextOf(doc.paragraphs[4]), "[picture]");
  EXPECT_EQ(doc.paragraphs[4].alignment, expected);
  EXPECT_TRUE(doc.paragraphs[5].Empty());
}

INSTANTIATE_TEST_SUITE_P(Centring, GraphLayout, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Centred" : "Left"; });

TEST(DocumentBuilder, AppendingToAReadDocumentStartsANewLine) {
  Document doc;
  // A fresh Document already holds one paragraph; filling it mimics a document whose last line has
  // text.
  doc.paragraphs[0].runs.push_back(report::Run{"last line", {}, false, {}});
  DocumentBuilder b(doc);
  b.AddReportText("added", false, false, false, false);
  // The builder starts a new paragraph after a non-empty last one instead of appending to it.
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  EXPECT_EQ(TextOf(doc.paragraphs[0]), "last line");
  EXPECT_EQ(TextOf(doc.paragraphs[1]), "added");
}

}  // namespace
}  // namespace corvane::report
