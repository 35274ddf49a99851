/*
 * Implements the plain-value report model in two parts. Helpers read the pixel size from PNG or
 * JPEG header bytes. DocumentBuilder appends paragraphs, runs and pictures to the end of a
 * Document. The builder keeps one current TextStyle: each text call overwrites its bold, italic
 * and underline, while its colour stays until SetReportTextColour changes it. Every append goes
 * into the last paragraph, and each line of text closes that paragraph by opening a new one that
 * copies its alignment.
 */
#include "report/document.h"

#include <cstddef>

namespace corvane::report {

namespace {

unsigned Byte(const std::string& s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

unsigned BigEndian16(const std::string& s, std::size_t i) {
  // Two bytes, most significant first; the caller keeps i + 1 in range.
  return (Byte(s, i) << 8) | Byte(s, i + 1);
}

// Splits on CR LF, CR or LF: a caller's line break is a paragraph break.
std::vector<std::string> Lines(const std::string& text) {
  // Starting with one empty line means empty text yields {""}. "a\r\nb" gives {"a", "b"}, and
  // "a\n" gives {"a", ""}.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

constexpr const char* kRule = "________________________________________";

}  // namespace

int ShownWidthTwips(const Picture& p) {
  // Example: 200 pixels with no goal width show as 200·15 = 3000 twips.
  return p.goalWidthTwips > 0 ? p.goalWidthTwips : p.widthPx * kTwipsPerPixel;
}

int ShownHeightTwips(const Picture& p) {
  return p.goalHeightTwips > 0 ? p.goalHeightTwips : p.heightPx * kTwipsPerPixel;
}

bool PictureSize(const std::string& bytes, Picture::Format format, int& widthPx, int& heightPx) {
  if (format == Picture::Format::kPng) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // The eight-byte PNG signature must open the bytes and the first chunk must be IHDR. IHDR's
    // width and height are the big-endian 32-bit values at bytes 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
      return false;
    const unsigned long w = (Byte(bytes, 16) << 24) | (Byte(bytes, 17) << 16) |
                            (Byte(bytes, 18) << 8) | Byte(bytes, 19);
    const unsigned long h = (Byte(bytes, 20) << 24) | (Byte(bytes, 21) << 16) |
                            (Byte(bytes, 22) << 8) | Byte(bytes, 23);
    // Zero sizes and values too large for an int are refused; on any PNG failure the outputs stay
    // untouched.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    widthPx = static_cast<int>(w);
    heightPx = static_cast<int>(h);
    return true;
  }
  // JPEG: walk the marker segments up to the first start-of-frame.
  if (bytes.size() < 4 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8) return false;
  std::size_t i = 2;
  // Each step needs four bytes at i: the marker pair and a two-byte segment length.
  while (i + 4 <= bytes.size()) {
    if (Byte(bytes, i) != 0xFF) return false;
    const unsigned marker = Byte(bytes, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // Start-of-image, TEM and restart markers stand alone, with no length field.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    const unsigned length = BigEndian16(bytes, i + 2);
    if (length < 2) return false;
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // After the marker and length comes one precision byte, then the height at i + 5 and the
      // width at i + 7. A zero dimension returns false after the outputs have already been
      // written.
      if (i + 9 > bytes.size()) return false;
      heightPx = static_cast<int>(BigEndian16(bytes, i + 5));
      widthPx = static_cast<int>(BigEndian16(bytes, i + 7));
      return widthPx > 0 && heightPx > 0;
    }
    // The length counts its own two bytes but not the marker.
    i += 2 + length;
  }
  return false;
}

DocumentBuilder::DocumentBuilder(Document& doc) : doc_(doc) {
  if (doc_.paragraphs.empty()) doc_.paragraphs.emplace_back();
  // A document read from a file may end inside a paragraph; what is added
  // starts on a line of its own.
  if (!Last().Empty()) doc_.paragraphs.push_back(Paragraph{Last().alignment, false, {}});
}

void DocumentBuilder::AddReportText(const std::string& text, bool bold, bool italic, bool underline,
                                    bool centred) {
  style_.bold = bold;
  style_.underline = underline;
  style_.italic = italic;
  // Every line, empty ones included, ends by opening a new paragraph. Empty text therefore adds
  // one empty paragraph, and text ending in a line break leaves an extra empty one.
  for (const std::string& line : Lines(text)) {
    Last().alignment = centred ? Alignment::kCentre : Alignment::kLeft;
    if (!line.empty()) Last().runs.push_back(Run{line, style_, false, {}});
    // A new paragraph takes over the alignment of the one it follows.
    doc_.paragraphs.push_back(Paragraph{Last().alignment, false, {}});
  }
}

void DocumentBuilder::AddReportLines(int count) {
  for (int i = 0; i < count; ++i) doc_.paragraphs.push_back(Paragraph{Last().alignment, false, {}});
}

void DocumentBuilder::AddReportRule() {
  AddReportText(kRule, true, false, false, true);
}

void DocumentBuilder::SetReportTextColour(Colour colour) {
  style_.colour = colour;
}

void DocumentBuilder::AddPicture(const Picture& picture) {
  Run run;
  // A picture run carries the current style, including whatever bold, italic and underline the
  // last text call set.
  run.style = style_;
  run.isPicture = true;
  run.picture = picture;
  Last().runs.push_back(std::move(run));
}

void DocumentBuilder::AddReportGraph(const Picture& picture, const std::string& caption,
                                     bool centred) {
  AddReportLines(1);
  AddReportText(kRule, false, false, false, false);
  // The caption's text call opens a paragraph in the caption's alignment, and the AddReportLines
  // after it opens one more, so the picture lands two paragraphs after the caption.
  AddReportText(caption, true, false, false, centred);
  AddReportLines(1);
  AddPicture(picture);
  AddReportLines(1);
}

}  // namespace corvane::report
