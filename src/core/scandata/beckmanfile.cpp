#include "scandata/beckmanfile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>
#include <system_error>

#include "config/regularfile.h"

namespace corvane {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

void SkipBlanks(const char*& q, const char* e) {
  while (q != e && IsBlank(*q)) ++q;
}

// A value too large or too small for a double: the instrument never writes
// one, but a damaged file may; follow the C library (±huge on overflow, 0 on
// underflow) instead of failing the whole line.
double OutOfRangeValue(const char* s, const char* end) {
  bool negative = *s == '-';
  for (const char* c = s; c != end; ++c) {
    if (*c == 'e' || *c == 'E') {
      if (c + 1 != end && c[1] == '-') return negative ? -0.0 : 0.0;
      break;
    }
  }
  double inf = std::numeric_limits<double>::infinity();
  return negative ? -inf : inf;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Powers of ten that a double holds exactly.
constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Appends the run of digits at `p` to `m` and returns its length. kWide
// takes four digits in one step while it can, which suits the instrument's
// fixed-width fields; it needs four readable bytes after the text's end.
template <bool kWide>
std::ptrdiff_t AddDigits(const char*& p, std::uint64_t& m) {
  const char* const start = p;
  if constexpr (kWide && std::endian::native == std::endian::little) {
    // One step only: fields are rarely longer than five digits, and a
    // second try would mostly fail.
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    // Each byte a digit: high nibble 3, still 3 after adding 6.
    if ((w & 0xF0F0F0F0U) == 0x30303030U && ((w + 0x06060606U) & 0xF0F0F0F0U) == 0x30303030U) {
      // The first character is the lowest byte: pair up tens and units,
      // then hundreds.
      std::uint32_t d = w - 0x30303030U;
      d = d * 10 + (d >> 8);
      m = m * 10000 + (d & 0xFF) * 100 + ((d >> 16) & 0xFF);
      p += 4;
    }
  }
  for (unsigned d; (d = static_cast<unsigned char>(*p) - unsigned{'0'}) <= 9; ++p) m = m * 10 + d;
  return p - start;
}

// The common case of scan data, "5.9010" or "-4.20000E-0003": a mantissa of
// at most 2^53 and a power of ten that a double holds exactly give the
// correctly rounded value with one multiplication or division, the same
// value from_chars gives, several times faster. Anything else (more digits,
// large exponents, inf, nan) is left to from_chars by returning nullptr.
// The text must be followed by a byte that continues no number (the read
// buffer's NUL sentinel, a std::string's terminator), so no end checks.
// Returns the end of the number.
template <bool kWide>
const char* FastDecimal(const char* p, double& out) {
  const bool negative = *p == '-';
  p += negative ? 1 : 0;
  // Unsigned arithmetic may wrap on long digit runs; those are refused below.
  std::uint64_t m = 0;
  // Integer parts are mostly a digit or two: the four-digit step would not pay.
  std::ptrdiff_t digits = AddDigits<false>(p, m);
  int scale = 0;
  if (*p == '.') {
    ++p;
    const std::ptrdiff_t fraction = AddDigits<kWide>(p, m);
    scale = -static_cast<int>(fraction);
    digits += fraction;
  }
  // 19 digits, leading zeros included, always fit in 64 bits.
  if (digits == 0 || digits > 19) return nullptr;
  if ((*p | 0x20) == 'e') {
    // An exponent counts only with at least one digit; "1E" is the number 1.
    const char* q = p + 1;
    const bool negativeExponent = *q == '-';
    q += (*q == '-' || *q == '+') ? 1 : 0;
    if (IsDigit(*q)) {
      std::uint64_t x = 0;
      // Beyond nine digits the value no longer matters: far past any exact
      // power of ten either way.
      const int x9 = AddDigits<kWide>(q, x) > 9 ? 1000000000 : static_cast<int>(x);
      scale += negativeExponent ? -x9 : x9;
      p = q;
    }
  }
  double v = 0.0;
  if (m != 0) {
    if (m > (std::uint64_t{1} << 53) || scale < -22 || scale > 22) return nullptr;
    v = scale < 0 ? static_cast<double>(m) / kExactPow10[-scale]
                  : static_cast<double>(m) * kExactPow10[scale];
  }
  out = negative ? -v : v;
  return p;
}

// One "%lf" conversion: leading blanks, an optional sign (from_chars refuses
// '+'), any exponent width (E09, E-001, E+0002, e-01). Returns the end of the
// number, or nullptr, leaving `out` alone, when no number starts at `q`. The
// byte at `e` must be NUL, as FastDecimal needs. Positions travel by value so
// that they stay in registers from one column to the next.
template <bool kWide>
const char* ParseDouble(const char* q, const char* e, double& out) {
  // Columns are padded with spaces; the other blanks are rare.
  while (*q == ' ') ++q;
  while (IsBlank(*q)) ++q;
  const char* s = q;
  if (*s == '+') {
    ++s;
    if (*s == '-' || *s == '+') return nullptr;
  }
  double v = 0.0;
  if (const char* stop = FastDecimal<kWide>(s, v)) {
    out = v;
    return stop;
  }
  auto [ptr, ec] = std::from_chars(s, e, v);
  if (ec == std::errc::invalid_argument) return nullptr;
  if (ec == std::errc::result_out_of_range) v = OutOfRangeValue(s, ptr);
  out = v;
  return ptr;
}

bool ScanDouble(const char*& q, const char* e, double& out) {
  const char* stop = ParseDouble<false>(q, e, out);
  if (stop == nullptr) return false;
  q = stop;
  return true;
}

// One "%i" conversion, read as a decimal number: header fields are written
// in decimal, and a zero-padded field must not turn octal.
bool ScanInt(const char*& q, const char* e, int& out) {
  SkipBlanks(q, e);
  const char* s = q;
  if (s != e && *s == '+') {
    ++s;
    if (s != e && (*s == '-' || *s == '+')) return false;
  }
  int v = 0;
  auto [ptr, ec] = std::from_chars(s, e, v);
  if (ec != std::errc()) return false;
  out = v;
  q = ptr;
  return true;
}

// One "%s" conversion: a run of non-blank characters.
bool ScanWord(const char*& q, const char* e, std::string_view& out) {
  SkipBlanks(q, e);
  const char* s = q;
  while (q != e && !IsBlank(*q)) ++q;
  if (q == s) return false;
  out = std::string_view(s, static_cast<std::size_t>(q - s));
  return true;
}

// Steps over one line terminator: CR LF, a lone CR or a lone LF.
const char* SkipTerminator(const char* q, const char* e) {
  if (q == e) return q;
  if (*q == '\r' && q + 1 != e && q[1] == '\n') return q + 2;
  return q + 1;
}

// The next line, without its terminator. A terminator at the very end of the
// file ends the last line; it does not start an empty one.
bool NextLine(const char*& p, const char* e, std::string_view& line) {
  if (p == e) return false;
  const char* q = p;
  while (q != e && *q != '\r' && *q != '\n') ++q;
  line = std::string_view(p, static_cast<std::size_t>(q - p));
  p = SkipTerminator(q, e);
  return true;
}

// The line as a C string would see it: a stray NUL ends the text.
std::string LineText(std::string_view line) {
  return std::string(line.substr(0, line.find('\0')));
}

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

ScanFileKind ScanFileKindOf(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() < dot + 3) return ScanFileKind::kNone;
  const char a = Upper(name[dot + 1]);
  const char b = Upper(name[dot + 2]);
  if (a == 'I' && b == 'P') return ScanFileKind::kInterference;
  if (a == 'R' && (b == 'A' || b == '0')) return ScanFileKind::kAbsorbance;
  if (a == 'R' && b == 'I') return ScanFileKind::kIntensity;
  if (a == 'F' && b == 'I') return ScanFileKind::kFluorescence;
  return ScanFileKind::kNone;
}

int DataTypeOf(ScanFileKind kind) {
  switch (kind) {
    case ScanFileKind::kInterference:
      return 3;
    case ScanFileKind::kAbsorbance:
    case ScanFileKind::kIntensity:
      return 1;
    case ScanFileKind::kFluorescence:
      return 2;
    case ScanFileKind::kNone:
      break;
  }
  return 0;
}

const char* KindName(ScanFileKind kind) {
  switch (kind) {
    case ScanFileKind::kInterference:
      return "interference";
    case ScanFileKind::kAbsorbance:
      return "absorbance";
    case ScanFileKind::kIntensity:
      return "intensity";
    case ScanFileKind::kFluorescence:
      return "fluorescence";
    case ScanFileKind::kNone:
      break;
  }
  return "none";
}

BeckmanFile::BeckmanFile(double ignoreTag) : ignoreTag_(ignoreTag) {}

BeckmanFile::BeckmanFile(const BeckmanFile& other)
    : CorvaneScanData(other),
      header(other.header),
      lastError_(other.lastError_),
      ignoreTag_(other.ignoreTag_) {}

BeckmanFile& BeckmanFile::operator=(const BeckmanFile& other) {
  if (this != &other) {
    CorvaneScanData::operator=(other);
    header = other.header;
    lastError_ = other.lastError_;
    ignoreTag_ = other.ignoreTag_;
  }
  return *this;
}

int BeckmanFile::ReadScanFile(const std::filesystem::path& path, int channelMode) {
  // A FIFO or device named like a scan must never block or be read.
  std::string openError;
  UniqueFile file = OpenRegularFile(path, &openError);
  if (!file) {
    lastError_ = openError == "not a regular file" ? openError : "cannot open the file";
    return -1;
  }
  // One read straight into our buffer; a stdio buffer would only add a copy.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  if (!buffer_) buffer_.reset(new char[kBufferBytes + 1 + kSentinelBytes]);
  // Asking for one byte more than the buffer takes tells a file too large.
  const std::size_t bytes = std::fread(buffer_.get(), 1, kBufferBytes + 1, file.get());
  const bool failed = std::ferror(file.get()) != 0;
  file.reset();
  if (failed) {
    lastError_ = "cannot read the file";
    return -1;
  }
  if (bytes > kBufferBytes) {
    lastError_ = "file larger than the 1 MiB read buffer";
    return -1;
  }
  std::memset(buffer_.get() + bytes, 0, kSentinelBytes);

  lastError_.clear();
  filePath = path.string();
  const ScanFileKind kind = ScanFileKindOf(path);
  if (kind == ScanFileKind::kNone) return static_cast<int>(bytes);

  dataType = DataTypeOf(kind);
  BeginFill();
  const char* p = buffer_.get();
  const char* const end = p + bytes;
  std::string_view lineOne;
  std::string_view lineTwo;
  NextLine(p, end, lineOne);
  NextLine(p, end, lineTwo);

  SedChannelHeader fresh;
  fresh.useApparentTime = header.useApparentTime;
  header = std::move(fresh);
  header.lineOne = LineText(lineOne);
  header.lineTwo = LineText(lineTwo);
  if (ParseHeader() != 0) {
    pointCount = 0;
    EndFill(0);
    return -1;
  }
  header.filePath = path.string();
  header.fileName = path.filename().string();

  ParseDataLines(p, end, kind, channelMode);
  return static_cast<int>(bytes);
}

int BeckmanFile::ParseHeader() {
  const char* q = header.lineTwo.data();
  const char* const e = q + header.lineTwo.size();
  // "%c": the very first character, blank or not.
  const char letter = q != e ? *q++ : '\0';
  // Conversions stop at the first field that does not parse; the fields
  // after it keep their fresh zero (so a short line fails the speed check).
  (void)(ScanInt(q, e, header.cell) && ScanDouble(q, e, header.temperature) &&
         ScanDouble(q, e, header.rpm) && ScanDouble(q, e, header.recordedTime) &&
         ScanDouble(q, e, header.omega2t) && ScanDouble(q, e, header.wavelength) &&
         ScanInt(q, e, header.headerCount));

  int result = 0;
  switch (letter) {
    case 'P':
      header.dataType = 3;
      break;
    case 'R':
    case 'I':
      header.dataType = 1;
      break;
    case 'F':
      header.dataType = 2;
      break;
    default:
      header.dataType = 0;
      result = 1;
      lastError_ = "header line does not start with R, I, F or P";
      break;
  }
  // An infinite or NaN speed or ω² t (a damaged file, or "inf" in the field)
  // is as unusable as a zero one.
  const bool rpmUsable = header.rpm > 0.0 && std::isfinite(header.rpm);
  const bool omega2tUsable = header.omega2t > 0.0 && std::isfinite(header.omega2t);
  if (!rpmUsable || !omega2tUsable) {
    if (result == 0) {
      lastError_ = !rpmUsable ? "rotor speed in the header is not a positive finite number"
                              : "omega2t in the header is not a positive finite number";
    }
    result = 2;
  }

  // ω² in rad²/s²; the apparent time is how long a run at this speed would
  // have needed to reach the scan's ω²t, which hides the acceleration phase.
  const double omega2 = header.rpm * header.rpm * 4.0 * std::numbers::pi * std::numbers::pi *
                        (1.0 / 60.0) * (1.0 / 60.0);
  if (header.useApparentTime == 0) {
    header.time = header.recordedTime;
  } else {
    header.time = omega2 > 0.0 ? header.omega2t / omega2 : 0.0;
  }
  if (result == 0 && (!std::isfinite(omega2) || !std::isfinite(header.recordedTime) ||
                      !std::isfinite(header.time))) {
    lastError_ = "time in the header is not a finite number";
    result = 2;
  }

  if (header.dataType == 3) {
    // "%s %lf, %s": e.g. "cm/pixel:  0.00071350165, Sample".
    const char* r = header.lineOne.data();
    const char* const re = r + header.lineOne.size();
    std::string_view word;
    double number = 0.0;
    if (ScanWord(r, re, word) && ScanDouble(r, re, number)) {
      header.lineOneNumber = number;
      if (r != re && *r == ',') {
        ++r;
        if (ScanWord(r, re, word)) header.description = std::string(word);
      }
    }
  } else if (header.dataType == 1) {
    header.description = header.lineOne;
  } else if (header.dataType == 2) {
    header.note.clear();
  }
  return result;
}

void BeckmanFile::ParseDataLines(const char* p, const char* end, ScanFileKind kind,
                                 int channelMode) {
  const int columns = kind == ScanFileKind::kInterference ? 2 : 3;
  int i = 0;
  while (p != end && i < kCapacity) {
    // Columns a line does not supply stay 0; the line still makes a point.
    double col[3] = {0.0, 0.0, 0.0};
    const char* q = p;
    for (int c = 0; c < columns; ++c) {
      const char* stop = ParseDouble<true>(q, end, col[c]);
      if (stop == nullptr) break;
      q = stop;
    }
    while (q != end && *q != '\r' && *q != '\n') ++q;
    p = SkipTerminator(q, end);

    const auto k = static_cast<std::size_t>(i);
    radius[k] = col[0];
    switch (kind) {
      case ScanFileKind::kInterference:
        value[k] = col[1];
        stdDev[k] = 0.0;
        break;
      case ScanFileKind::kAbsorbance:
        // Beyond 3 OD the detector sees almost no light; larger readings are noise.
        value[k] = col[1] > 3.0 ? 3.0 : col[1];
        stdDev[k] = col[2];
        break;
      case ScanFileKind::kIntensity: {
        const double a = col[1];
        const double b = col[2];
        double v = 0.0;
        double sd = 0.0;
        if (a > 0.0 && b > 0.0) {
          switch (channelMode) {
            case 0:
              v = std::log10(a / b);
              break;
            case 1:
              v = std::log10(kFullScaleIntensity / a);
              break;
            case 2:
              v = std::log10(kFullScaleIntensity / b);
              break;
            default:
              break;
          }
          if (!std::isfinite(v)) {
            v = 0.0;
            sd = ignoreTag_;
          }
        }
        value[k] = v;
        stdDev[k] = sd;
        break;
      }
      case ScanFileKind::kFluorescence:
        value[k] = col[1];
        stdDev[k] = col[2];
        break;
      case ScanFileKind::kNone:
        value[k] = 0.0;
        stdDev[k] = 0.0;
        break;
    }
    ++i;
  }
  pointCount = i;
  EndFill(i);
}

}  // namespace corvane
