#pragma once
// The report as plain values: paragraphs of styled text runs and pictures.
// The desktop program converts it to and from its editor's document; the
// command-line tool builds it directly. RTF files are read into it and
// written from it (rtfreader.h, rtfwriter.h).

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::report {

/// A colour as red, green and blue bytes.
struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};

/// How the characters of a run look.
struct TextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Colour colour = kBlack;
  /// Font size in points; 0 keeps the document's default size.
  double fontSizePt = 0.0;
  /// Font family; empty keeps the document's default font.
  std::string fontFamily;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

/// A picture kept as the bytes of its file, so that a report saved and read
/// again holds the very same picture.
struct Picture {
  enum class Format { kPng, kJpeg };
  Format format = Format::kPng;
  std::string bytes;
  /// The picture's own size in pixels (0 when unknown).
  int widthPx = 0;
  int heightPx = 0;
  /// The size it is shown at, in twips (1/1440 inch); 0 shows it at its own
  /// size at 96 pixels per inch.
  int goalWidthTwips = 0;
  int goalHeightTwips = 0;
  friend bool operator==(const Picture&, const Picture&) = default;
};

/// Twips per pixel at 96 pixels per inch.
inline constexpr int kTwipsPerPixel = 15;

/// A piece of a paragraph: styled text (UTF-8; '\n' is a line break inside
/// the paragraph, '\t' a tab) or, when `isPicture`, one picture.
struct Run {
  std::string text;
  TextStyle style;
  bool isPicture = false;
  Picture picture;
  friend bool operator==(const Run&, const Run&) = default;
};

enum class Alignment { kLeft, kCentre, kRight, kJustify };

struct Paragraph {
  Alignment alignment = Alignment::kLeft;
  bool bullet = false;
  std::vector<Run> runs;
  bool Empty() const { return runs.empty(); }
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

/// A whole report. A document always holds at least one paragraph; the last
/// one is where new text goes.
struct Document {
  std::vector<Paragraph> paragraphs{Paragraph{}};
  std::string defaultFontFamily = "Arial";
  double defaultFontSizePt = 10.0;
  friend bool operator==(const Document&, const Document&) = default;
};

/// The width of a picture as shown, in twips.
int ShownWidthTwips(const Picture& p);
/// The height of a picture as shown, in twips.
int ShownHeightTwips(const Picture& p);

/// Reads the pixel size from the header of PNG or JPEG bytes. False when
/// the bytes are neither or the header is cut short.
bool PictureSize(const std::string& bytes, Picture::Format format, int& widthPx, int& heightPx);

/// Appends to a document the way the report's operations append to the
/// editor: always at the end, with a current text colour that stays in
/// force until it is set again.
class DocumentBuilder {
 public:
  explicit DocumentBuilder(Document& doc);

  /// One paragraph: the text and a line break, in the given styles, the
  /// paragraph centred or left-aligned.
  void AddReportText(const std::string& text, bool bold, bool italic, bool underline, bool centred);
  /// `count` paragraph breaks.
  void AddReportLines(int count);
  /// 40 underscores, bold and centred.
  void AddReportRule();
  /// The colour of the text inserted from now on.
  void SetReportTextColour(Colour colour);
  /// A picture at the insertion point (in the current paragraph's alignment).
  void AddPicture(const Picture& picture);
  /// A chart picture with its caption: an empty line, a plain left-aligned
  /// rule, the bold caption and the picture, centred or left-aligned.
  void AddReportGraph(const Picture& picture, const std::string& caption, bool centred);

 private:
  Paragraph& Last() { return doc_.paragraphs.back(); }
  Document& doc_;
  TextStyle style_;
};

}  // namespace corvane::report
