// Files in the manner of common word processors, written by hand from the
// RTF format's rules: the reader must find their text, styles, colours,
// alignment and pictures, and step over everything else.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures.h"
#include "report/rtfreader.h"

namespace corvane::report {
namespace {

// Spells each byte as two upper-case hex digits, high half first, and adds CR LF after every 39th
// byte (i % 39 == 38). A picture's data therefore arrives split into lines of 78 digits, and the
// reader has to step over line ends inside it. The cast to unsigned char keeps a byte such as 0xF0
// from turning negative before the shift, which would index outside kHex.
std::string Hex(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    s += kHex[static_cast<unsigned char>(bytes[i]) >> 4];
    s += kHex[static_cast<unsigned char>(bytes[i]) & 15];
    if (i % 39 == 38) s += "\r\n";
  }
  return s;
}

/// The text of every paragraph, runs joined, pictures as "[png]"/"[jpeg]".
std::vector<std::string> Texts(const Document& doc) {
  std::vector<std::string> out;
  for (const Paragraph& p : doc.paragraphs) {
    std::string t;
    for (const Run& r : p.runs) {
      // Any picture that is not kPng shows as "[jpeg]", so these texts only tell the two formats
      // apart; the format itself is checked separately where it matters.
      if (r.isPicture)
        t += r.picture.format == Picture::Format::kPng ? "[png]" : "[jpeg]";
      else
        t += r.text;
    }
    // A paragraph with no runs still adds an empty string, which is how a closing \par with
    // nothing after it shows up as a final "" in the expected lists.
    out.push_back(t);
  }
  return out;
}

// Returns the first text run, in document order, whose whole text equals the argument, or nullptr.
// A match therefore also proves where one run ends and the next begins. The pointer points into
// doc and is only good while doc lives.
const Run* FindRun(const Document& doc, const std::string& text) {
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs)
      if (!r.isPicture && r.text == text) return &r;
  return nullptr;
}

// EXPECT rather than ASSERT: a failed read is reported with the reader's error, but the test goes
// on with whatever document came back, so its later checks fail too instead of the test stopping
// here.
Document ReadOk(const std::string& rtf) {
  RtfReadResult r = ReadRtf(rtf);
  EXPECT_TRUE(r.ok) << r.error;
  return r.document;
}

// A small editor of the operating system: \viewkind, \sa spacing, \lang,
// a trailing paragraph mark, code-page escapes.
TEST(RtfSamples, SmallEditorFile) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
      "Calibri;}{\\f1\\fnil\\fcharset0 Courier New;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green77\\blue187;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\sa200\\sl276\\slmult1\\qc\\b\\f0\\fs32\\lang9 Sedimentation run\\b0\\fs22\\par\r\n"
      "\\pard\\sa200\\sl276\\slmult1 Plain, \\i italic\\i0 , \\ul under\\ulnone , "
      "\\cf1 red\\cf0 , \\cf2\\strike struck\\strike0\\cf0 .\\par\r\n"
      "\\f1 caf\\'e9 \\'80 5\\'b0C\\f0\\par\r\n"
      "}\r\n";
  const Document doc = ReadOk(rtf);
  EXPECT_EQ(Texts(doc),
            (std::vector<std::string>{"Sedimentation run", "Plain, italic, under, red, struck.",
                                      "caf\xC3\xA9 \xE2\x82\xAC 5\xC2\xB0"
                                      "C",
                                      ""}));
  // \deff0 names font 0 as the default, so the first font table entry is the document font.
  EXPECT_EQ(doc.defaultFontFamily, "Calibri");
  // \qc centres the first paragraph; the second starts with \pard, which has to set it back to
  // left, or the centring would carry over.
  EXPECT_EQ(doc.paragraphs[0].alignment, Alignment::kCentre);
  EXPECT_EQ(doc.paragraphs[1].alignment, Alignment::kLeft);
  ASSERT_NE(FindRun(doc, "Sedimentation run"), nullptr);
  EXPECT_TRUE(FindRun(doc, "Sedimentation run")->style.bold);
  // \fs counts half-points: \fs32 is 32 / 2 = 16 pt.
  EXPECT_EQ(FindRun(doc, "Sedimentation run")->style.fontSizePt, 16.0);
  EXPECT_TRUE(FindRun(doc, "italic")->style.italic);
  EXPECT_TRUE(FindRun(doc, "under")->style.underline);
  EXPECT_EQ(FindRun(doc, "red")->style.colour, (Colour{255, 0, 0}));
  EXPECT_TRUE(FindRun(doc, "struck")->style.strikeOut);
  // Colour indices count the empty first entry of \colortbl as 0, so \cf1 is 255,0,0 and \cf2 is
  // 0,77,187; the \cf2 set just before \strike still applies to the struck text.
  EXPECT_EQ(FindRun(doc, "struck")->style.colour, (Colour{0, 77, 187}));
  // The third paragraph opens with \f1, so its first run names the second font table entry, while
  // a run in the default font keeps an empty family (see the open-suite sample).
  EXPECT_EQ(doc.paragraphs[2].runs[0].style.fontFamily, "Courier New");
}

// A large office suite: style sheet, document information, revision table,
// theme data, list tables with \listtext, a picture inside \shppict with a
// metafile stand-in in \nonshppict, and a hyperlink field.
TEST(RtfSamples, OfficeSuiteFile) {
  const std::string png = testing::PngBytes(600, 300);
  // Much of this sample must leave no trace. The \panose and alternate-name groups inside font
  // entries must not join the font names, and the style sheet, list tables, \info, \rsidtbl,
  // \xmlnstbl, \themedata, \datastore and \latentstyles hold no text. Of the two picture groups
  // only the one in \shppict is kept; the \nonshppict one must be skipped, so the second paragraph
  // holds exactly one picture. In the field, \fldinst is hidden and \fldrslt shown, and each
  // \listtext group adds nothing to the text.
  const std::string rtf =
      "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505"
      "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}"
      "Times New Roman;}{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose "
      "020f0502020204030204}Calibri{\\*\\falt Arial};}}\n"
      "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green128\\blue0;}\n"
      "{\\*\\defchp \\f31506\\fs22 }{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f37\\fs22 \\snext0 "
      "Normal;}{\\*\\cs10 \\additive Default Paragraph Font;}}\n"
      "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
      "{\\levelnumbers;}\\f3\\fi-360\\li720}\\listid7}}{\\*\\listoverridetable{\\listoverride"
      "\\listid7\\ls1}}\n"
      "{\\*\\rsidtbl \\rsid1\\rsid2}{\\*\\generator Office Word 16;}{\\info{\\title Run notes}"
      "{\\author Lab}{\\creatim\\yr2024\\mo3\\dy1}}\n"
      "{\\*\\xmlnstbl {\\xmlns1 http://example.org/schema}}\\paperw11906\\paperh16838"
      "\\margl1440\\margr1440\n"
      "\\pard\\plain \\ltrpar\\qc \\li0\\ri0\\widctlpar\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 "
      "\\f37\\fs22\\insrsid1 {\\rtlch\\fcs1 \\ab\\af0 \\ltrch\\fcs0 \\b\\cf2\\insrsid2 "
      "g(s) for cell 2}{\\insrsid1 \\par }\n"
      "\\pard \\ltrpar\\qc {\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn "
      "shapeType}{\\sv 75}}}\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\picw15875"
      "\\pich7938\\picwgoal9000\\pichgoal4500\\pngblip\\bliptag-1\n" +
      Hex(png) +
      "}}{\\nonshppict{\\pict\\picscalex100\\picw15875\\pich7938\\wmetafile8\n"
      "0100090000036e0000000000}}{\\insrsid1 \\par }\n"
      "\\pard \\ltrpar\\ql \\fi-360\\li720\\ls1 {\\listtext\\pard\\plain\\f3\\'b7\\tab}"
      "{\\insrsid1 first point\\par }\n"
      "{\\listtext\\pard\\plain\\f3\\'b7\\tab}{\\insrsid1 second point\\par }\n"
      "\\pard \\ltrpar\\ql {\\insrsid1 See }{\\field{\\*\\fldinst {\\insrsid1 HYPERLINK "
      "\"http://example.org\" }}{\\fldrslt {\\ul\\cf3\\insrsid1 the notes}}}{\\insrsid1 .}"
      "{\\*\\themedata 504b030414000600}{\\*\\datastore 0105000002000000}\n"
      "{\\*\\latentstyles\\lsdstimax376{\\lsdlockedexcept \\lsdqformat1 Normal;}}}\n";
  const Document doc = ReadOk(rtf);
  // Five paragraphs: the last has no \par but ends at the closing brace with text in it, so it is
  // kept, and unlike the first sample no empty paragraph follows.
  EXPECT_EQ(Texts(doc), (std::vector<std::string>{"g(s) for cell 2", "[png]", "first point",
                                                  "second point", "See the notes."}));
  // \deff0 decides the default, although \adeff31507 and \stshfdbch31505 name other font numbers.
  EXPECT_EQ(doc.defaultFontFamily, "Times New Roman");
  const report::Run* caption = FindRun(doc, "g(s) for cell 2");
  ASSERT_NE(caption, nullptr);
  EXPECT_TRUE(caption->style.bold);
  // \cf2 is 0,0,255: entry 0 is the empty one and entry 1 is black.
  EXPECT_EQ(caption->style.colour, (Colour{0, 0, 255}));
  // The family comes from the \f37 set after \plain in the paragraph's opening words, and the
  // inner group inherits it.
  EXPECT_EQ(caption->style.fontFamily, "Calibri");
  EXPECT_EQ(doc.paragraphs[0].alignment, Alignment::kCentre);
  // The picture is the first run of the second paragraph.
  const Picture& pic = doc.paragraphs[1].runs[0].picture;
  EXPECT_EQ(pic.bytes, png);
  EXPECT_EQ(pic.widthPx, 600);  // from the PNG header, not \picw (hundredths of mm)
  // The goal width is \picwgoal9000 in twips, left as it is by \picscalex100; the open-suite
  // sample shows a 50 percent scale halving it.
  EXPECT_EQ(pic.goalWidthTwips, 9000);
  EXPECT_EQ(doc.paragraphs[1].alignment, Alignment::kCentre);
  // \ls1 makes the third and fourth paragraphs list items; the fifth starts with \pard, which must
  // end the list.
  EXPECT_TRUE(doc.paragraphs[2].bullet);
  EXPECT_TRUE(doc.paragraphs[3].bullet);
  EXPECT_FALSE(doc.paragraphs[4].bullet);
  EXPECT_TRUE(FindRun(doc, "the notes")->style.underline);
  EXPECT_EQ(FindRun(doc, "the notes")->style.colour, (Colour{0, 128, 0}));
}

// An open-source office suite: \ltrch\loch pairs, \hich alternatives in
// \uc skips, a JPEG given as \bin data and a scaled picture.
TEST(RtfSamples, OpenSuiteFileWithBinaryPicture) {
  const std::string jpeg = testing::JpegBytes(360, 90, "\x7B\x7D\x5C binary braces");
  const std::string rtf =
      "{\\rtf1\\ansi\\deff4\\adeflang1025\n"
      "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f4\\fswiss\\fprq2\\fcharset0 "
      "Liberation Sans;}}\n"
      "{\\colortbl;\\red0\\green0\\blue0;\\red201\\green33\\blue30;}\n"
      "{\\stylesheet{\\s0\\snext0\\ql\\ltrpar\\hich\\af4\\loch\\f4 Default;}}\n"
      "{\\*\\generator Open Suite/7.0$Linux_X86_64}{\\info{\\creatim\\yr2024}}"
      "\\deftab709\\hyphauto1\n"
      "{\\*\\pgdsctbl{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838 Default;}}\n"
      "\\pgndec\\pard\\plain \\s0\\qr\\ltrpar\\hich\\af4\\loch\\f4\\fs24 "
      "{\\cf2\\i\\loch Wei\\uc2 \\u223\\'73\\'73e {\\b Stra\\u223\\'73\\'73e}}\\par "
      "\\pard\\plain \\s0\\ql{\\*\\flymaincnt5}{\\pict\\picscalex50\\picscaley50\\picw360\\pich90"
      "\\picwgoal5400\\pichgoal1350\\jpegblip\\bin" +
      std::to_string(jpeg.size()) + " " + jpeg + "}\\par }";
  const Document doc = ReadOk(rtf);
  // The first run ends with the space before the bold group, which the FindRun call below relies
  // on. The final empty paragraph comes from the \par right before the closing brace.
  EXPECT_EQ(Texts(doc), (std::vector<std::string>{"Wei\xC3\x9F"
                                                  "e Stra\xC3\x9F"
                                                  "e",
                                                  "[jpeg]", ""}));
  // \qr gives right alignment.
  EXPECT_EQ(doc.paragraphs[0].alignment, Alignment::kRight);
  // \deff4 picks font 4, the second table entry.
  EXPECT_EQ(doc.defaultFontFamily, "Liberation Sans");
  const report::Run* first = FindRun(doc,
                                     "Wei\xC3\x9F"
                                     "e ");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->style.italic);
  EXPECT_EQ(first->style.colour, (Colour{201, 33, 30}));
  // \fs24 is 24 / 2 = 12 pt.
  EXPECT_EQ(first->style.fontSizePt, 12.0);
  EXPECT_EQ(first->style.fontFamily, "");  // \f4 is the default font
  EXPECT_TRUE(FindRun(doc,
                      "Stra\xC3\x9F"
                      "e")
                  ->style.bold);
  const Picture& pic = doc.paragraphs[1].runs[0].picture;
  EXPECT_EQ(pic.format, Picture::Format::kJpeg);
  EXPECT_EQ(pic.bytes, jpeg);
  // \picwgoal5400 scaled by \picscalex50 gives 5400 × 50 / 100 = 2700 twips, and \pichgoal1350
  // gives 675.
  EXPECT_EQ(pic.goalWidthTwips, 2700);
  EXPECT_EQ(pic.goalHeightTwips, 675);
}

// A desktop text editor of another system: \cocoartf words, \f0\fs24 \cf0,
// line ends escaped with a backslash, \uc0.
TEST(RtfSamples, DesktopTextEditorFile) {
  const std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0"
      "{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1\\fnil\\fcharset0 Menlo-Regular;}\n"
      "{\\colortbl;\\red255\\green255\\blue255;\\red24\\green112\\blue43;}\n"
      "{\\*\\expandedcolortbl;;\\csgenericrgb\\c9412\\c43922\\c16863;}\n"
      "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
      "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n\n"
      "\\f0\\fs24 \\cf0 Rotor at 50000 rpm\\\n"
      "\\f1 \\cf2 \\uc0\\u969 \\u178 t = 1.2e10\\\n"
      "}";
  const Document doc = ReadOk(rtf);
  EXPECT_EQ(Texts(doc),
            (std::vector<std::string>{"Rotor at 50000 rpm", "\xCF\x89\xC2\xB2t = 1.2e10", ""}));
  EXPECT_EQ(doc.defaultFontFamily, "Helvetica");
  // \f1 selects the second font for the second paragraph.
  EXPECT_EQ(doc.paragraphs[1].runs[0].style.fontFamily, "Menlo-Regular");
  // \cf2 is the third \colortbl entry (empty, then 255,255,255, then 24,112,43); \expandedcolortbl
  // is ignorable and must not change the table.
  EXPECT_EQ(doc.paragraphs[1].runs[0].style.colour, (Colour{24, 112, 43}));
}

// One text case; name also becomes the test's name, so it must hold only letters, digits or
// underscores.
struct TextCase {
  const char* name;
  const char* body;  ///< what follows "{\rtf1\ansi "
  const char* text;  ///< UTF-8 text of the first paragraph
};

class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsAsUtf8) {
  // The body is wrapped in an RTF header and a closing brace but no \par, so all its text lands in
  // paragraph 0. Runs are joined, so where the reader splits runs does not matter here.
  const RtfReadResult r = ReadRtf(std::string("{\\rtf1\\ansi ") + GetParam().body + "}");
  ASSERT_TRUE(r.ok) << r.error;
  std::string text;
  for (const report::Run& run : r.document.paragraphs[0].runs) text += run.text;
  EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    CodePageAndUnicode, RtfText,
    ::testing::Values(
        TextCase{"Cp1252Upper", "\\'e9\\'c4\\'fc\\'b1", "\xC3\xA9\xC3\x84\xC3\xBC\xC2\xB1"},
        TextCase{"Cp1252Specials", "\\'80\\'93\\'94\\'85\\'99",
                 "\xE2\x82\xAC\xE2\x80\x9C\xE2\x80\x9D\xE2\x80\xA6\xE2\x84\xA2"},
        TextCase{"UnicodeSkipsOneFallback", "\\u8364?x",
                 "\xE2\x82\xAC"
                 "x"},
        TextCase{"UnicodeSkipsEscapedFallback", "\\u8364\\'80x",
                 "\xE2\x82\xAC"
                 "x"},
        TextCase{"Uc2SkipsTwo", "\\uc2\\u26085\\'93\\'fax", "\xE6\x97\xA5x"},
        TextCase{"Uc0SkipsNothing", "\\uc0\\u233 x", "\xC3\xA9x"},
        TextCase{"NegativeUnicode", "\\u-3913?", "\xEF\x82\xB7"},
        TextCase{"SurrogatePair", "\\u-10179?\\u-8704?", "\xF0\x9F\x98\x80"},
        TextCase{"UcScopedToGroup", "{\\uc3 \\u233 abcd}\\u233?e",
                 "\xC3\xA9"
                 "d\xC3\xA9"
                 "e"},
        TextCase{"GroupEndStopsSkip", "{\\uc5\\u233 ab}cd",
                 "\xC3\xA9"
                 "cd"},
        TextCase{"Symbols", "a\\~b\\_c\\-d\\\\\\{\\}",
                 "a\xC2\xA0"
                 "b\xE2\x80\x91"
                 "cd\\{}"},
        TextCase{"Quotes", "\\lquote x\\rquote \\ldblquote y\\rdblquote\\emdash\\endash ",
                 "\xE2\x80\x98x\xE2\x80\x99\xE2\x80\x9Cy\xE2\x80\x9D\xE2\x80\x94\xE2\x80\x93"},
        TextCase{"LineEndsIgnored", "a\r\nb\nc\rd", "abcd"},
        TextCase{"TabAndLine", "a\\tab b\\line c", "a\tb\nc"},
        TextCase{"UnknownWordsSkipped", "\\foo12 a\\barbaz-3 b\\zz c", "abc"},
        TextCase{"UnknownIgnorableDestination", "a{\\*\\secretdest hidden {nested} text}b", "ab"},
        TextCase{"UnknownPlainGroupShown", "a{\\mystery shown}b", "ashownb"},
        TextCase{"KnownDestinationsSkipped",
                 "{\\info{\\title T}}{\\header H}{\\footnote F}{\\stylesheet{S;}}x", "x"},
        TextCase{"BinOutsidePictureSkipped", "a\\bin3 {}\\b", "ab"},
        TextCase{"OtherPictureFormatsLeftOut", "a{\\pict\\wmetafile8 0100ff}b", "ab"},
        TextCase{"NestedGroupsRestoreStyle", "{{{{x}}}}y", "xy"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each change of style starts a new run, which is why six letters give six runs. The group's \i
// and \cf1 end at its closing brace, so c is bold only. \plain then clears bold, and after \b, e
// is bold again with the default colour.
TEST(RtfStyles, GroupsRestoreAndPlainResets) {
  const RtfReadResult r =
      ReadRtf("{\\rtf1{\\colortbl;\\red9\\green8\\blue7;}\\b a{\\i\\cf1 b}c\\plain d\\b e\\b0 f}");
  ASSERT_TRUE(r.ok) << r.error;
  const auto& runs = r.document.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_TRUE(runs[0].style.bold);
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_TRUE(runs[1].style.bold && runs[1].style.italic);
  EXPECT_EQ(runs[1].style.colour, (Colour{9, 8, 7}));
  EXPECT_EQ(runs[2].text, "c");
  EXPECT_TRUE(runs[2].style.bold && !runs[2].style.italic);
  EXPECT_EQ(runs[3].text, "d");
  EXPECT_FALSE(runs[3].style.bold);
  EXPECT_EQ(runs[4].text, "e");
  EXPECT_TRUE(runs[4].style.bold);
  EXPECT_EQ(runs[4].style.colour, kBlack);
  EXPECT_EQ(runs[5].text, "f");
  EXPECT_FALSE(runs[5].style.bold);
}

}  // namespace
}  // namespace corvane::report
