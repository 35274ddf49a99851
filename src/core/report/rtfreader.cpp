/*
 * A single-pass RTF reader that turns a byte string into a Document. Reader walks the input
 * keeping a stack of group States; each State's destination decides where characters and control
 * words go: document text, the font table, the colour table, a picture's hex or binary data,
 * numbering, or nowhere. Text accumulates in styled runs of the current paragraph, which paragraph
 * marks move into the result. A shared element count caps paragraphs, runs, fonts, colours and
 * pictures, and ReadRtf turns hitting that cap into an error.
 */
#include "report/rtfreader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvane::report {

namespace {

// Code page 1252 from 0x80 to 0x9F; the rest of its upper half is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Paragraphs, runs, fonts and colours together; a hostile file of tiny
// alternating runs could otherwise blow memory up far beyond its own size.
constexpr std::size_t kMaxElements = 2'000'000;

char32_t FromCp1252(unsigned char c) {
  // Bytes from 0x80 to 0x9F go through the table; every other byte is taken as the code point of
  // the same value.
  if (c >= 0x80 && c < 0xA0) return kCp1252High[c - 0x80];
  return c;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Encodes one code point as one to four UTF-8 bytes. Example: U+00E9 is below 0x800, giving 0xC0
  // | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// −1 marks a non-hex character; callers use it to reject \' escapes and to ignore spaces in
// picture data.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where a group's content goes; a nested group inherits its parent's destination unless its first
// word names a new one.
enum class Dest { kText, kSkip, kFontTable, kColourTable, kPicture, kNumbering };

// Groups whose contents are not document text, though they carry no \*.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {"annotation",   "author",
                                                  "buptim",       "colorschememapping",
                                                  "comment",      "company",
                                                  "creatim",      "datastore",
                                                  "docvar",       "doccomm",
                                                  "fldinst",      "filetbl",
                                                  "footer",       "footerf",
                                                  "footerl",      "footerr",
                                                  "footnote",     "generator",
                                                  "header",       "headerf",
                                                  "headerl",      "headerr",
                                                  "info",         "keywords",
                                                  "latentstyles", "listoverridetable",
                                                  "listtable",    "listtext",
                                                  "nonshppict",   "objdata",
                                                  "operator",     "pgdsctbl",
                                                  "pntext",       "printim",
                                                  "private",      "revtbl",
                                                  "revtim",       "rsidtbl",
                                                  "rxe",          "stylesheet",
                                                  "subject",      "tc",
                                                  "template",     "themedata",
                                                  "title",        "txe",
                                                  "xe",           "xmlnstbl"};
  // A linear search over a short fixed list.
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

bool IsUnderlineOn(std::string_view w) {
  static constexpr std::string_view kWords[] = {
      "ul",         "uld",       "uldash",     "uldashd", "uldashdd", "uldb",
      "ulhwave",    "ulldash",   "ulth",       "ulthd",   "ulthdash", "ulthdashd",
      "ulthdashdd", "ulthldash", "ululdbwave", "ulw",     "ulwave"};
  // Every underline variant only turns underline on; "ulnone" is handled separately.
  return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

struct State {
  Dest dest = Dest::kText;
  bool bold = false, italic = false, underline = false, strikeOut = false;
  int font = -1;       // -1: the default font
  int colour = 0;      // index into the colour table; 0 is automatic
  int halfPoints = 0;  // 0: the default size
  int uc = 1;
  Alignment alignment = Alignment::kLeft;
  bool bullet = false;
};

// hexHigh is −1 when no half byte is waiting for its partner; the scales are percentages and start
// at 100.
struct PictureState {
  bool supported = false;
  Picture picture;
  int hexHigh = -1;
  long long goalW = 0, goalH = 0, picW = 0, picH = 0;
  long long scaleX = 100, scaleY = 100;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  RtfReadResult Read() {
    RtfReadResult result;
    std::size_t start = 0;
    // Leading whitespace is allowed before "{\rtf"; substr keeps the check in range on shorter
    // input.
    while (start < in_.size() &&
           (in_[start] == ' ' || in_[start] == '\t' || in_[start] == '\r' || in_[start] == '\n'))
      ++start;
    if (in_.substr(start, 5) != "{\\rtf") {
      result.error = "not an RTF document (it does not begin with {\\rtf)";
      return result;
    }
    pos_ = start;
    if (!Parse()) {
      result.error = error_;
      return result;
    }
    doc_.paragraphs = std::move(paragraphs_);
    // An empty result still gets one paragraph, so the Document keeps its at-least-one-paragraph
    // rule.
    if (doc_.paragraphs.empty()) doc_.paragraphs.emplace_back();
    auto deff = fonts_.find(defaultFont_);
    // The \deff font gives the document's default family only if the table named it; an empty name
    // keeps the existing default.
    if (deff != fonts_.end() && !deff->second.empty()) doc_.defaultFontFamily = deff->second;
    result.ok = true;
    result.document = std::move(doc_);
    return result;
  }

 private:
  bool Fail(std::string message) {
    // The byte offset is the parse position at the moment of failure.
    error_ = std::move(message) + " (at byte " + std::to_string(pos_) + ")";
    return false;
  }

  State& Top() { return stack_.back(); }

  bool Parse() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        if (!PushGroup()) return false;
        continue;
      }
      if (c == '}') {
        ++pos_;
        // The last paragraph has no mark of its own: it takes the paragraph
        // properties in force when the document closes.
        if (stack_.size() == 1) FinishParagraph();
        PopGroup();
        if (stack_.empty()) return true;  // whatever follows the document is ignored
        continue;
      }
      if (stack_.empty()) return Fail("text outside the document group");
      if (c == '\\') {
        ++pos_;
        if (!ControlWord()) return false;
        continue;
      }
      ++pos_;
      // Raw line breaks and NULs in RTF source are not text.
      if (c == '\r' || c == '\n' || c == '\0') continue;
      atGroupStart_ = false;
      if (c == '\t') {
        Char(U'\t');
        continue;
      }
      Char(FromCp1252(static_cast<unsigned char>(c)), static_cast<unsigned char>(c));
    }
    return Fail("the document ends inside an open group; the file may be cut short");
  }

  bool PushGroup() {
    if (static_cast<int>(stack_.size()) >= kMaxGroupDepth)
      return Fail("groups nested more than " + std::to_string(kMaxGroupDepth) + " deep");
    // The first group starts from defaults; every later group copies the state of the group around
    // it.
    stack_.push_back(stack_.empty() ? State{} : Top());
    atGroupStart_ = true;
    ignorable_ = false;
    skipChars_ = 0;
    styleDirty_ = true;
    return true;
  }

  // A picture or font table is finished only when its outermost group closes. Nested groups inside
  // it inherit the same destination, and closing one of those commits nothing.
  void PopGroup() {
    skipChars_ = 0;
    atGroupStart_ = false;
    ignorable_ = false;
    styleDirty_ = true;
    if (stack_.empty()) return;
    const Dest closing = Top().dest;
    stack_.pop_back();
    const Dest parent = stack_.empty() ? Dest::kText : Top().dest;
    if (closing == Dest::kPicture && parent != Dest::kPicture) FinishPicture();
    // This commits a last font entry that had no closing semicolon.
    if (closing == Dest::kFontTable && parent != Dest::kFontTable) CommitFont();
  }

  // Reads a control word or symbol after its backslash.
  bool ControlWord() {
    if (pos_ >= in_.size()) return Fail("the document ends after a backslash");
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      return ControlSymbol(c);
    }
    const std::size_t wordStart = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    // A word is a run of ASCII letters; its parameter follows directly, and a single space after
    // it is a delimiter that is consumed. Example: "\fs24 x" gives word "fs", parameter 24, and
    // the next character is "x".
    const std::string_view word = in_.substr(wordStart, pos_ - wordStart);
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // '-' counts as a sign only when a digit follows it.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && in_[pos_ + 1] >= '0' &&
        in_[pos_ + 1] <= '9') {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
      hasParam = true;
      // Out-of-range numbers are held at the limit rather than wrapped.
      param = std::min<long long>(param * 10 + (in_[pos_] - '0'), 1LL << 40);
      ++pos_;
    }
    if (negative) param = -param;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    const int value = static_cast<int>(std::clamp<long long>(param, INT_MIN, INT_MAX));
    return Word(word, hasParam, value, param);
  }

  bool ControlSymbol(char c) {
    switch (c) {
      case '*':
        // "\*" marks only the next control word; Word clears the mark once it has used it.
        ignorable_ = true;
        return true;
      case '\'': {
        if (pos_ + 2 > in_.size()) return Fail("the document ends inside a \\' escape");
        const int hi = HexValue(in_[pos_]), lo = HexValue(in_[pos_ + 1]);
        if (hi < 0 || lo < 0) return Fail("\\' is not followed by two hexadecimal digits");
        pos_ += 2;
        const auto byte = static_cast<unsigned char>(hi * 16 + lo);
        atGroupStart_ = false;
        // The escaped byte is passed on as raw too, so "\'3b" ends a font or colour entry just
        // like a literal ';'.
        Char(FromCp1252(byte), byte);
        return true;
      }
      case '\r':
      case '\n':
        // A backslash before a line break is a paragraph mark.
        return Word("par", false, 0, 0);
      default:
        break;
    }
    atGroupStart_ = false;
    switch (c) {
      case '\\':
      case '{':
      case '}':
        Char(static_cast<unsigned char>(c), static_cast<unsigned char>(c));
        break;
      case '~':
        Char(U'\u00A0');
        break;
      case '_':
        Char(U'\u2011');
        break;
      case '\t':
        Char(U'\t');
        break;
      default:  // \- optional hyphen, \| \: and others: nothing to show
        CountSkipped();
        break;
    }
    return true;
  }

  // A control word that stands for a character while \u's fallback is being
  // skipped counts as one skipped character.
  bool CountSkipped() {
    if (skipChars_ > 0) {
      --skipChars_;
      return true;
    }
    return false;
  }

  bool Word(std::string_view w, bool hasParam, int value, long long wide) {
    const bool groupStart = atGroupStart_;
    atGroupStart_ = false;
    State& s = Top();
    // Only the first word of a group can open a destination.
    if (groupStart && StartDestination(w)) return true;
    // An unknown word after "\*" makes the whole group skipped; the skip ends when the group's
    // state is popped.
    if (ignorable_) {
      // An ignorable destination this reader does not know.
      ignorable_ = false;
      s.dest = Dest::kSkip;
      return true;
    }
    if (w == "u" && hasParam) {
      Unicode(value);
      return true;
    }
    if (w == "uc") {
      s.uc = std::clamp(value, 0, 1 << 20);
      return true;
    }
    if (w == "bin") {
      // \bin's byte count is checked against what is left, and those bytes are stepped over so
      // binary data is never parsed as RTF; they are kept only for a supported picture.
      if (wide < 0 || static_cast<unsigned long long>(wide) > in_.size() - pos_)
        return Fail("\\bin" + std::to_string(wide) + " runs past the end of the document");
      const auto n = static_cast<std::size_t>(wide);
      if (s.dest == Dest::kPicture && pict_.supported)
        pict_.picture.bytes.append(in_.substr(pos_, n));
      pos_ += n;
      return true;
    }
    switch (s.dest) {
      case Dest::kSkip:
        return true;
      case Dest::kFontTable:
        return FontWord(w, hasParam, value);
      case Dest::kColourTable:
        // Colour components fill the pending entry, which a ';' then appends to the table.
        if (w == "red") colour_.red = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        if (w == "green") colour_.green = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        if (w == "blue") colour_.blue = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        return true;
      case Dest::kPicture:
        return PictureWord(w, value);
      case Dest::kNumbering:
        if (w == "pnlvlblt") {
          // The bullet goes on the nearest enclosing text state rather than the numbering group's
          // own state, so it outlasts the group until \pard or the paragraph group closes.
          for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
            if (it->dest == Dest::kText) {
              it->bullet = true;
              break;
            }
          }
        }
        return true;
      case Dest::kText:
        break;
    }
    return TextWord(w, hasParam, value);
  }

  bool StartDestination(std::string_view w) {
    State& s = Top();
    Dest dest;
    if (w == "fonttbl") {
      dest = Dest::kFontTable;
    } else if (w == "colortbl") {
      dest = Dest::kColourTable;
      colour_ = {};
    } else if (w == "pict") {
      dest = Dest::kPicture;
    } else if (w == "pn") {
      dest = Dest::kNumbering;
    } else if (w == "shppict") {
      // Treating shppict as text lets its inner \pict group be read, while nonshppict is skipped,
      // so a picture given both ways is read once.
      dest = Dest::kText;  // the picture of a shape: read its \pict
    } else if (IsSkippedDestination(w)) {
      dest = Dest::kSkip;
    } else {
      // Any other word is not a destination and falls through to normal handling.
      return false;
    }
    ignorable_ = false;
    // Inside skipped content everything stays skipped. This check comes before pict_ is reset, so
    // a skipped \pict cannot clear a picture being read.
    if (s.dest == Dest::kSkip) return true;  // inside skipped text everything stays skipped
    // A picture is kept only once a PNG or JPEG blip is named.
    if (dest == Dest::kPicture) pict_ = PictureState{};
    s.dest = dest;
    return true;
  }

  bool FontWord(std::string_view w, bool hasParam, int value) {
    // Each "\fN" starts a new entry and commits the one before it.
    if (w == "f" && hasParam) {
      CommitFont();
      fontNumber_ = value;
      fontName_.clear();
    }
    return true;
  }

  void CommitFont() {
    // fontNumber_ is −1 when no entry is pending.
    if (fontNumber_ < 0) return;
    std::string name = fontName_;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    // A repeated font number overwrites the earlier name without counting as a new element.
    if (!fonts_.count(fontNumber_)) ++elements_;
    fonts_[fontNumber_] = name;
    fontNumber_ = -1;
    fontName_.clear();
  }

  bool PictureWord(std::string_view w, int value) {
    if (w == "pngblip") {
      pict_.supported = true;
      pict_.picture.format = Picture::Format::kPng;
    } else if (w == "jpegblip") {
      pict_.supported = true;
      pict_.picture.format = Picture::Format::kJpeg;
    } else if (w == "emfblip" || w == "wmetafile" || w == "macpict" || w == "dibitmap" ||
               w == "wbitmap" || w == "pmmetafile") {
      // Naming an unsupported format drops any bytes already collected, and later data is ignored.
      pict_.supported = false;
      pict_.picture.bytes.clear();
    } else if (w == "picw") {
      pict_.picW = value;
    } else if (w == "pich") {
      pict_.picH = value;
    } else if (w == "picwgoal") {
      pict_.goalW = value;
    } else if (w == "pichgoal") {
      pict_.goalH = value;
    } else if (w == "picscalex") {
      pict_.scaleX = value;
    } else if (w == "picscaley") {
      pict_.scaleY = value;
    }
    return true;
  }

  void FinishPicture() {
    // pict_ is reset before the picture is stored, so the next picture starts from scratch
    // whatever happens here.
    PictureState p = std::move(pict_);
    pict_ = PictureState{};
    if (!p.supported || p.picture.bytes.empty()) return;
    Picture& pic = p.picture;
    int w = 0, h = 0;
    // The size from the image header wins; picw and pich are used only when the header cannot be
    // read.
    if (PictureSize(pic.bytes, pic.format, w, h)) {
      pic.widthPx = w;
      pic.heightPx = h;
    } else {
      pic.widthPx = static_cast<int>(std::clamp<long long>(p.picW, 0, INT_MAX));
      pic.heightPx = static_cast<int>(std::clamp<long long>(p.picH, 0, INT_MAX));
    }
    // Goal sizes are scaled by percent, with the scale capped at 100000 and a non-positive scale
    // taken as 100. Example: goal 1440 twips at scale 50 gives 720.
    const auto scaled = [](long long goal, long long scale) {
      if (goal <= 0) return 0;
      if (scale <= 0) scale = 100;
      return static_cast<int>(
          std::clamp<long long>(goal * std::min(scale, 100000LL) / 100, 0, INT_MAX));
    };
    pic.goalWidthTwips = scaled(p.goalW, p.scaleX);
    pic.goalHeightTwips = scaled(p.goalH, p.scaleY);
    // At the element cap the picture is dropped and the overflow is recorded; reading goes on.
    if (!Room()) {
      overflow_ = true;
      return;
    }
    ++elements_;
    Run run;
    run.style = CurrentStyle();
    run.isPicture = true;
    run.picture = std::move(pic);
    current_.runs.push_back(std::move(run));
  }

  bool TextWord(std::string_view w, bool hasParam, int value) {
    State& s = Top();
    // A word without a parameter, or with a non-zero one, turns a property on; "\b0" turns bold
    // off.
    const bool on = !hasParam || value != 0;
    if (w == "par" || w == "sect" || w == "page" || w == "row") {
      if (CountSkipped()) return true;
      FinishParagraph();
      return true;
    }
    if (w == "line") return Char(U'\n'), true;
    if (w == "tab" || w == "cell") return Char(U'\t'), true;
    if (w == "emdash") return Char(U'\u2014'), true;
    if (w == "endash") return Char(U'\u2013'), true;
    if (w == "bullet") return Char(U'\u2022'), true;
    if (w == "lquote") return Char(U'\u2018'), true;
    if (w == "rquote") return Char(U'\u2019'), true;
    if (w == "ldblquote") return Char(U'\u201C'), true;
    if (w == "rdblquote") return Char(U'\u201D'), true;
    if (w == "emspace") return Char(U'\u2003'), true;
    if (w == "enspace") return Char(U'\u2002'), true;
    if (CountSkipped()) return true;
    styleDirty_ = true;
    if (w == "b") {
      s.bold = on;
    } else if (w == "i") {
      s.italic = on;
    } else if (IsUnderlineOn(w)) {
      s.underline = on;
    } else if (w == "ulnone") {
      s.underline = false;
    } else if (w == "strike" || w == "striked") {
      s.strikeOut = on;
    } else if (w == "cf") {
      s.colour = value;
    } else if (w == "fs") {
      // A size equal to the document default is stored as 0, so such runs keep the default. With
      // the default of 10 pt, "\fs20" stores 0 and "\fs24" stores 24, which CurrentStyle shows as
      // 12 pt.
      s.halfPoints = value == static_cast<int>(doc_.defaultFontSizePt * 2) ? 0 : value;
    } else if (w == "f" && hasParam) {
      // The \deff font is stored as −1, so its runs name no family.
      s.font = value == defaultFont_ ? -1 : value;
    } else if (w == "plain") {
      s.bold = s.italic = s.underline = s.strikeOut = false;
      s.font = -1;
      s.colour = 0;
      s.halfPoints = 0;
    } else if (w == "pard") {
      s.alignment = Alignment::kLeft;
      s.bullet = false;
    } else if (w == "ql") {
      s.alignment = Alignment::kLeft;
    } else if (w == "qc") {
      s.alignment = Alignment::kCentre;
    } else if (w == "qr") {
      s.alignment = Alignment::kRight;
    } else if (w == "qj") {
      s.alignment = Alignment::kJustify;
    } else if (w == "ls") {
      s.bullet = hasParam && value > 0;
    } else if (w == "deff" && hasParam) {
      defaultFont_ = value;
    }
    return true;
  }

  void Unicode(int value) {
    if (CountSkipped()) return;
    const char32_t unit = static_cast<char32_t>(value < 0 ? value + 65536 : value) & 0xFFFF;
    const int skip = Top().uc;
    // A high surrogate waits for its low half; a low half arriving alone is dropped. Example:
    // 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      highSurrogate_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (highSurrogate_) Dispatch(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
      highSurrogate_ = 0;
    } else {
      Dispatch(unit);
    }
    skipChars_ = skip;
  }

  // One character of input (after escapes); `raw` is its byte for the
  // tables, which hold names in the file's code page.
  bool Char(char32_t cp, int raw = -1) {
    if (CountSkipped()) return true;
    Dispatch(cp, raw);
    return true;
  }

  void Dispatch(char32_t cp, int raw = -1) {
    State& s = Top();
    switch (s.dest) {
      case Dest::kText:
        AddText(cp);
        break;
      case Dest::kFontTable:
        if (raw == ';') {
          CommitFont();
        } else {
          AppendUtf8(fontName_, cp);
        }
        break;
      case Dest::kColourTable:
        if (raw == ';') {
          // The entry still counts toward the element cap even when the table is full. Index 0 is
          // the file's first entry, which \cf0 and CurrentStyle treat as automatic.
          if (colours_.size() < kMaxElements) colours_.push_back(colour_);
          ++elements_;
          colour_ = {};
        }
        break;
      case Dest::kPicture:
        // Picture data comes from raw bytes, taken in pairs of hex digits; anything that is not a
        // hex digit, such as line breaks or spaces, is ignored.
        if (pict_.supported && raw >= 0) {
          const int v = HexValue(static_cast<char>(raw));
          if (v >= 0) {
            if (pict_.hexHigh < 0) {
              pict_.hexHigh = v;
            } else {
              pict_.picture.bytes += static_cast<char>(pict_.hexHigh * 16 + v);
              pict_.hexHigh = -1;
            }
          }
        }
        break;
      default:
        break;
    }
  }

  TextStyle CurrentStyle() {
    // The style is rebuilt only after a group change or a formatting word; otherwise the cached
    // style is returned.
    if (!styleDirty_) return style_;
    const State& s = Top();
    style_ = TextStyle{};
    style_.bold = s.bold;
    style_.italic = s.italic;
    style_.underline = s.underline;
    style_.strikeOut = s.strikeOut;
    // Colour 0, or an index past the table, leaves the style black.
    if (s.colour > 0 && static_cast<std::size_t>(s.colour) < colours_.size())
      style_.colour = colours_[s.colour];
    style_.fontSizePt = s.halfPoints > 0 ? s.halfPoints / 2.0 : 0.0;
    if (s.font >= 0) {
      auto f = fonts_.find(s.font);
      if (f != fonts_.end()) style_.fontFamily = f->second;
    }
    styleDirty_ = false;
    return style_;
  }

  bool Room() { return elements_ < kMaxElements; }

  void AddText(char32_t cp) {
    if (cp == 0) return;
    const TextStyle style = CurrentStyle();
    // A new run starts when the style changes or when the last run is a picture; otherwise the
    // character joins the last run.
    if (current_.runs.empty() || current_.runs.back().isPicture ||
        !(current_.runs.back().style == style)) {
      if (!Room()) {
        overflow_ = true;
        return;
      }
      ++elements_;
      current_.runs.push_back(Run{{}, style, false, {}});
    }
    AppendUtf8(current_.runs.back().text, cp);
  }

  void FinishParagraph() {
    const State& s = stack_.empty() ? State{} : Top();
    // Alignment and bullet come from the state in force when the paragraph mark is met, not where
    // the paragraph began.
    current_.alignment = s.alignment;
    current_.bullet = s.bullet;
    if (!Room()) {
      overflow_ = true;
      // At the cap the paragraph's runs are dropped and the overflow is recorded; parsing
      // continues.
      current_.runs.clear();
      return;
    }
    ++elements_;
    paragraphs_.push_back(std::move(current_));
    current_ = Paragraph{};
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::string error_;
  std::vector<State> stack_;
  bool atGroupStart_ = false;
  bool ignorable_ = false;
  long long skipChars_ = 0;
  // 0 means no high surrogate is waiting.
  char32_t highSurrogate_ = 0;

  Document doc_;
  std::vector<Paragraph> paragraphs_;
  Paragraph current_;
  TextStyle style_;
  bool styleDirty_ = true;
  // Counts paragraphs, runs, fonts, colours and pictures together against kMaxElements.
  std::size_t elements_ = 0;
  bool overflow_ = false;

  std::map<int, std::string> fonts_;
  int fontNumber_ = -1;
  std::string fontName_;
  int defaultFont_ = 0;
  std::vector<Colour> colours_;
  Colour colour_;
  PictureState pict_;

 public:
  bool Overflowed() const { return overflow_; }
};

}  // namespace

RtfReadResult ReadRtf(std::string_view bytes) {
  Reader reader(bytes);
  RtfReadResult result = reader.Read();
  // An overflow turns a successful read into an error result with a default-constructed document.
  if (result.ok && reader.Overflowed()) {
    result = RtfReadResult{};
    result.error = "more than " + std::to_string(kMaxElements) + " paragraphs and runs";
  }
  return result;
}

}  // namespace corvane::report
