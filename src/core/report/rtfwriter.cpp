/*
 * Builds an RTF file from a Document in two passes: the first walks every run to collect the font
 * and colour tables, and the second writes the header and then each paragraph. Font and colour
 * numbers in the body are positions in the vectors built by the first pass, so both passes must
 * look at the same runs. The helpers decode UTF-8, escape text as ASCII, clamp font sizes and
 * hex-encode pictures.
 */
#include "report/rtfwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace corvane::report {

namespace {

constexpr const char* kSymbolFont = "Symbol";

// Decodes one UTF-8 sequence at `i`; an invalid byte gives '?' and moves on
// by one byte, so damaged text never stops the writer.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // Counts continuation bytes from the lead byte: 110xxxxx gives 1, 1110xxxx gives 2 and 11110xxx
  // gives 3. A stray continuation byte or a byte of 0xF8 or above gives -1.
  const int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return U'?';
  }
  // Keeps only the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three and 0x07 for
  // four.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return U'?';
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms, surrogates and values past U+10FFFF. For example, C0 80 decodes to 0,
  // which is below 0x80, so it becomes '?'.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return U'?';
  }
  i += extra + 1;
  return cp;
}

void AppendUnicode(std::string& out, unsigned unit) {
  const int n = unit > 32767 ? int(unit) - 65536 : int(unit);
  out += "\\u" + std::to_string(n) + "?";
}

void AppendText(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = NextCodePoint(text, i);
    switch (cp) {
      case U'\\':
        out += "\\\\";
        continue;
      case U'{':
        out += "\\{";
        continue;
      case U'}':
        out += "\\}";
        continue;
      case U'\t':
        out += "\\tab ";
        continue;
      case U'\n':
        out += "\\line ";
        continue;
      default:
        break;
    }
    // Other control characters, CR among them, are dropped.
    if (cp < 0x20 || cp == 0x7F) continue;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp <= 0xFFFF) {
      AppendUnicode(out, unsigned(cp));
    } else {
      // Characters above U+FFFF go out as a surrogate pair. U+1F600 gives v = 0xF600, so the high
      // unit is 0xD83D and the low unit is 0xDE00.
      const char32_t v = cp - 0x10000;
      AppendUnicode(out, unsigned(0xD800 + (v >> 10)));
      AppendUnicode(out, unsigned(0xDC00 + (v & 0x3FF)));
    }
  }
}

// Font names end at ';' in the table; anything that would break the table
// is left out of the name.
std::string TableName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ';' || c == '{' || c == '}' || c == '\\') continue;
    out += c;
  }
  std::string escaped;
  AppendText(escaped, out);
  return escaped;
}

int HalfPoints(double pt) {
  // Works in half-points, so 10.5 pt gives 21. The clamp keeps sizes between 1 pt and 1638 pt.
  return std::clamp(static_cast<int>(std::lround(pt * 2.0)), 2, 3276);
}

void AppendPicture(std::string& out, const Picture& p) {
  static const char kHex[] = "0123456789abcdef";
  out += "{\\pict";
  // Any format other than kJpeg is written as PNG.
  out += p.format == Picture::Format::kJpeg ? "\\jpegblip" : "\\pngblip";
  if (p.widthPx > 0) out += "\\picw" + std::to_string(p.widthPx);
  if (p.heightPx > 0) out += "\\pich" + std::to_string(p.heightPx);
  const int w = ShownWidthTwips(p), h = ShownHeightTwips(p);
  if (w > 0) out += "\\picwgoal" + std::to_string(w);
  if (h > 0) out += "\\pichgoal" + std::to_string(h);
  out += '\n';
  for (std::size_t i = 0; i < p.bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(p.bytes[i]);
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
    // Starts a new line after every 64 bytes, which is 128 hex digits.
    if (i % 64 == 63) out += '\n';
  }
  out += "}";
}

}  // namespace

std::string WriteRtf(const Document& doc) {
  // Font 0 is the default family, or Arial when none is set, to match \deff0. Runs with no family
  // also map to 0.
  std::vector<std::string> fonts{doc.defaultFontFamily.empty() ? "Arial" : doc.defaultFontFamily};
  std::vector<Colour> colours;  // index 0 of the table is the automatic colour (black)
  bool bullets = false;
  for (const Paragraph& para : doc.paragraphs) {
    bullets = bullets || para.bullet;
    for (const Run& run : para.runs) {
      const std::string& family = run.style.fontFamily;
      if (!family.empty() && std::find(fonts.begin(), fonts.end(), family) == fonts.end())
        fonts.push_back(family);
      // Black is not added because colour slot 0, the automatic colour, already stands for it.
      // Duplicate colours are skipped.
      if (run.style.colour != kBlack &&
          std::find(colours.begin(), colours.end(), run.style.colour) == colours.end())
        colours.push_back(run.style.colour);
    }
  }
  // The bullet font is added only when some paragraph uses bullets. Only bullet paragraphs read
  // `symbol`, so it always names a real table entry.
  if (bullets && std::find(fonts.begin(), fonts.end(), kSymbolFont) == fonts.end())
    fonts.push_back(kSymbolFont);
  const auto fontIndex = [&](const std::string& family) {
    if (family.empty()) return 0;
    return static_cast<int>(std::find(fonts.begin(), fonts.end(), family) - fonts.begin());
  };
  const int symbol = fontIndex(kSymbolFont);

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" +
           (fonts[i] == kSymbolFont ? "2 " : "0 ") + TableName(fonts[i]) + ";}";
  }
  // The leading ';' is the empty entry 0, the automatic colour.
  out += "}\n{\\colortbl ;";
  for (const Colour& c : colours) {
    out += "\\red" + std::to_string(c.red) + "\\green" + std::to_string(c.green) + "\\blue" +
           std::to_string(c.blue) + ";";
  }
  out +=
      "}\n{\\*\\generator Corvane;}\\viewkind4\\paperw12240\\paperh15840\\margl1440\\margr1440"
      "\\margt1440\\margb1440\n";

  // With no default size, 10 pt is used, which gives \fs20.
  const int defaultSize = HalfPoints(doc.defaultFontSizePt > 0 ? doc.defaultFontSizePt : 10.0);
  for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
    const Paragraph& para = doc.paragraphs[p];
    out += "\\pard";
    switch (para.alignment) {
      case Alignment::kLeft:
        out += "\\ql";
        break;
      case Alignment::kCentre:
        out += "\\qc";
        break;
      case Alignment::kRight:
        out += "\\qr";
        break;
      case Alignment::kJustify:
        out += "\\qj";
        break;
    }
    if (para.bullet) {
      const std::string f = std::to_string(symbol);
      // Gives a hanging indent: the first line starts 360 twips left of the 720 twip indent.
      // \pntext carries the bullet as literal text, and \pn describes the list level.
      out += "\\fi-360\\li720{\\pntext\\f" + f + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f +
             "\\pnindent360{\\pntxtb\\'b7}}";
    }
    // Neighbouring runs that come out with the same formatting share one
    // group, so that a saved report read and saved again is the same file.
    std::string openGroup;
    const auto closeGroup = [&] {
      if (!openGroup.empty()) out += '}';
      openGroup.clear();
    };
    for (const Run& run : para.runs) {
      if (run.isPicture) {
        // A picture closes any open run group, so the next text run opens a fresh one.
        closeGroup();
        AppendPicture(out, run.picture);
        continue;
      }
      const TextStyle& s = run.style;
      std::string group = "{\\plain\\f" + std::to_string(fontIndex(s.fontFamily)) + "\\fs" +
                          std::to_string(s.fontSizePt > 0 ? HalfPoints(s.fontSizePt) : defaultSize);
      if (s.bold) group += "\\b";
      if (s.italic) group += "\\i";
      if (s.underline) group += "\\ul";
      if (s.strikeOut) group += "\\strike";
      if (s.colour != kBlack) {
        const auto k = std::find(colours.begin(), colours.end(), s.colour) - colours.begin();
        // Adds one because colour slot 0 is the automatic colour.
        group += "\\cf" + std::to_string(k + 1);
      }
      if (group != openGroup) {
        closeGroup();
        // The space ends the last control word, so text that begins with a letter or digit is not
        // read as part of it.
        out += group + ' ';
        openGroup = std::move(group);
      }
      AppendText(out, run.text);
    }
    closeGroup();
    // The last paragraph has no paragraph mark, so reading gives back as
    // many paragraphs as were written.
    if (p + 1 < doc.paragraphs.size()) out += "\\par\n";
  }
  // Closes the outer \rtf1 group opened in the header.
  out += "}\n";
  return out;
}

}  // namespace corvane::report
