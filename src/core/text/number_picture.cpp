/*
 * Formats doubles from a number picture, and reads and writes plain number text. FormatFloat
 * splits the picture at unquoted semicolons and picks the section for the value's sign. Scan
 * measures that section's placeholders into a Layout, and RoundFor rounds the value's shortest
 * decimal form to the digits that layout can show. Apply then walks the section again and writes
 * literal text, digits, point, separators and exponent where they stand. A value that rounds to
 * nothing is formatted with the zero section, without a sign. FloatText and ParseFloat give the
 * shortest round-trip text and read it back.
 */
#include "text/number_picture.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace corvane {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// |x| as significant digits and a decimal exponent: |x| = 0.digits × 10^exponent.
/// Zero gives no digits.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The digits come from std::to_chars' shortest scientific form. 123.45 gives "1.2345e+02", so the
// digits are "12345" and the exponent is 2 + 1 = 3. Zero gives "0e+00", whose lone '0' is
// stripped, which leaves no digits.
Decimal ShortestDecimal(double x) {
  Decimal d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  int exp10 = 0;
  std::string_view expText = text.substr(e + 1);
  // std::from_chars does not accept a leading '+', so it is dropped first.
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
  d.exponent = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

/// Keeps `keep` significant digits, rounding half away from zero.
void RoundTo(Decimal& d, long keep) {
  if (keep >= static_cast<long>(d.digits.size())) return;
  // A negative count means that even the first digit lies below the half of the last shown place,
  // so the value rounds to zero: 0.0004 with two fraction places gives keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // A keep of 0 still rounds on the first digit. 0.006 with two fraction places has keep 0, and
  // its '6' rounds up. The carry inserts '1' and moves the exponent from -2 to -1, which gives
  // 0.01.
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    long i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      // 9.99 → 10.0: a carry out of the first digit adds one to the exponent.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// A quoted ';' stays literal. The result always holds at least one section, and empty sections
// keep their places, so indices 0, 1 and 2 keep their meaning.
std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

// An 'E' or 'e' with no sign after it is ordinary text. The bounds check keeps an 'E' at the end
// of the picture from reading past it.
bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

/// What one picture section asks for.
struct Layout {
  int digitCount = 0;     // all '0' and '#' of the mantissa
  int decimalIndex = -1;  // placeholders before the decimal point
  int firstZero = -1;     // index of the first '0' placeholder
  int lastZero = -1;      // index after the last '0' placeholder
  bool thousands = false;
  bool scientific = false;
};

// Worked case "#,##0.00": digitCount 6, firstZero 3, decimalIndex 4, lastZero 6 and thousands set,
// so at least one integer digit and two fraction digits are shown.
Layout Scan(std::string_view s) {
  Layout l;
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case '#':
        ++l.digitCount;
        break;
      case '0':
        if (l.firstZero < 0) l.firstZero = l.digitCount;
        ++l.digitCount;
        l.lastZero = l.digitCount;
        break;
      case '.':
        if (l.decimalIndex < 0) l.decimalIndex = l.digitCount;
        break;
      case ',':
        l.thousands = true;
        break;
      default:
        if (IsExponentAt(s, i)) {
          l.scientific = true;
          i = s.size();  // the exponent closes the mantissa
        }
        break;
    }
  }
  // With no point, every placeholder belongs to the integer part.
  if (l.decimalIndex < 0) l.decimalIndex = l.digitCount;
  if (l.scientific) l.thousands = false;
  return l;
}

// Groups are counted from the right: "1234567" becomes "1,234,567".
std::string GroupThousands(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

/// Formats |x|, already rounded into `d`, with one section.
std::string Apply(std::string_view s, const Layout& l, const Decimal& d, bool negative) {
  // minInt counts the integer placeholders from the first '0' to the point, and minFrac counts the
  // fraction placeholders up to the last '0'. Both are filled with zeros below.
  const int minInt =
      (l.firstZero >= 0 && l.firstZero < l.decimalIndex) ? l.decimalIndex - l.firstZero : 0;
  const int minFrac = l.lastZero > l.decimalIndex ? l.lastZero - l.decimalIndex : 0;

  std::string intDigits, fracDigits;
  int shownExponent = 0;
  if (!d.digits.empty()) {
    // In scientific notation the mantissa carries decimalIndex integer digits
    // and the exponent moves by as many places.
    const int intCount = l.scientific ? l.decimalIndex : d.exponent;
    // A value below 1 has exponent 0 or less and gets leading fraction zeros: 0.05 (digits "5",
    // exponent -1) gives the fraction "05".
    if (intCount > 0) {
      const size_t n = static_cast<size_t>(intCount);
      intDigits = d.digits.substr(0, std::min(n, d.digits.size()));
      intDigits.append(n - intDigits.size(), '0');
      if (d.digits.size() > n) fracDigits = d.digits.substr(n);
    } else {
      fracDigits = std::string(static_cast<size_t>(-intCount), '0') + d.digits;
    }
    // 12345 with "0.00E+00" keeps "123" with exponent 5 and shows 1.23 with exponent 5 - 1 = 4,
    // that is "1.23E+04".
    if (l.scientific) shownExponent = d.exponent - l.decimalIndex;
  }
  if (static_cast<int>(intDigits.size()) < minInt) {
    intDigits.insert(0, static_cast<size_t>(minInt) - intDigits.size(), '0');
  }
  if (static_cast<int>(fracDigits.size()) < minFrac) {
    fracDigits.append(static_cast<size_t>(minFrac) - fracDigits.size(), '0');
  }
  if (l.thousands) intDigits = GroupThousands(intDigits);

  std::string out;
  if (negative) out.push_back('-');
  // A positive surplus means more integer digits than placeholders. A negative one leaves the
  // leading placeholders empty: 42 with "###" shows "42".
  const int surplus = static_cast<int>(intDigits.size()) - l.decimalIndex;
  bool intDone = false;
  // Writes the integer part once, at the first point, fraction placeholder, exponent or section
  // end that needs it. This also covers thousands grouping and sections with no integer
  // placeholder.
  auto putAllIntDigits = [&] {
    if (!intDone) out += intDigits;
    intDone = true;
  };
  int placeholder = 0;  // index among the mantissa's '0' and '#'
  bool pointDone = false;
  bool exponentDone = !l.scientific;
  char quote = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        out.push_back(c);
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      const int p = placeholder++;
      if (p >= l.decimalIndex) {
        putAllIntDigits();
        const size_t f = static_cast<size_t>(p - l.decimalIndex);
        if (f < fracDigits.size()) out.push_back(fracDigits[f]);
      } else if (l.thousands) {
        if (p == 0) putAllIntDigits();  // separators leave no digit-by-digit mapping
      } else {
        // Integer digits sit right-aligned on the placeholders; a surplus goes
        // out at the first one.
        if (p == 0 && surplus > 0) out.append(intDigits, 0, static_cast<size_t>(surplus));
        // With "00" and 12345 the surplus is 3, so p 0 writes "123" and then '4', and p 1 writes
        // '5'.
        const int idx = p + surplus;
        if (idx >= 0) out.push_back(intDigits[static_cast<size_t>(idx)]);
        // After the last integer placeholder every integer digit is out, so the later calls of
        // putAllIntDigits must not write them again.
        if (p == l.decimalIndex - 1) intDone = true;
      }
    } else if (c == '.') {
      if (!pointDone) {
        putAllIntDigits();
        // The point is left out when no fraction digit follows, as with "#.##" and 3, which gives
        // "3".
        if (!fracDigits.empty()) out.push_back('.');
      }
      pointDone = true;
    } else if (c == ',') {
      // a flag, not a character of the result
    } else if (!exponentDone && IsExponentAt(s, i)) {
      putAllIntDigits();
      out.push_back(c);
      const char signMode = s[i + 1];
      size_t j = i + 2;
      size_t minDigits = 0;
      // Up to four '0's after the sign set the minimum exponent width. The loop then resumes after
      // them.
      while (j < s.size() && s[j] == '0' && minDigits < 4) {
        ++minDigits;
        ++j;
      }
      i = j - 1;
      if (shownExponent < 0) {
        out.push_back('-');
      } else if (signMode == '+') {
        out.push_back('+');
      }
      std::string e = std::to_string(std::abs(shownExponent));
      if (e.size() < minDigits) e.insert(0, minDigits - e.size(), '0');
      out += e;
      exponentDone = true;
    } else {
      out.push_back(c);
    }
  }
  // This covers a section that ends with no point, fraction placeholder or exponent after its
  // integer digits.
  putAllIntDigits();
  return out;
}

// Scientific notation keeps as many significant digits as there are placeholders, at least one.
// Fixed notation keeps the integer digits plus the fraction placeholders.
Decimal RoundFor(const Layout& l, double x) {
  Decimal d = ShortestDecimal(x);
  if (d.digits.empty()) return d;
  if (l.scientific) {
    RoundTo(d, std::max(l.digitCount, 1));
  } else {
    RoundTo(d, static_cast<long>(d.exponent) + (l.digitCount - l.decimalIndex));
  }
  return d;
}

}  // namespace

std::string FormatFloat(std::string_view picture, double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (picture.empty()) return FloatText(x);
  std::vector<std::string_view> sections = SplitSections(picture);
  auto sectionOrFirst = [&](size_t i) {
    return (i < sections.size() && !sections[i].empty()) ? sections[i] : sections[0];
  };
  // -0.0 has its sign bit set but compares equal to 0.0, so it is not treated as negative.
  const bool negative = std::signbit(x) && x != 0.0;
  // A non-empty negative section writes its own sign, so Apply adds no '-': "0.00;(0.00)" gives
  // "(1.50)" for -1.5.
  const bool ownNegative = negative && sections.size() > 1 && !sections[1].empty();
  std::string_view s = negative ? sectionOrFirst(1) : sections[0];
  Layout l = Scan(s);
  Decimal d = RoundFor(l, x);
  // The value rounded to nothing, so the zero section (or the first section when there is none) is
  // applied with no digits and no sign: -0.001 with "0.00" shows "0.00".
  if (d.digits.empty()) {
    s = sectionOrFirst(2);
    l = Scan(s);
    return Apply(s, l, Decimal{}, false);
  }
  return Apply(s, l, d, negative && !ownNegative);
}

std::string FloatText(double x) {
  char buf[64];
  // With no format or precision given, std::to_chars writes the shortest text that reads back
  // exactly.
  auto res = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, res.ptr);
}

std::optional<double> ParseFloat(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  // std::from_chars rejects a leading '+', so one is stripped here, but a '-' right after it is
  // refused.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  double v = 0.0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // This rejects trailing characters, the range error from from_chars, and the infinities and NaN
  // that from_chars accepts as text.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

}  // namespace corvane
