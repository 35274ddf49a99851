/*
 * Checks how BeckmanFile::ReadScanFile turns scan text files into a header, parallel radius, value
 * and stdDev arrays and a pointCount. It uses fixtures found by Data and files each test writes
 * into its own TempDir. A successful read returns the number of bytes read, which Read compares
 * with the file's size; a failed one returns -1 and sets lastError(). The cases cover line
 * terminators, how data types and channel modes turn columns into values, refused headers and
 * files, size limits, number parsing against std::from_chars, and real runs with their apparent
 * times. Several tests reuse one reader, so what a read replaces or keeps is part of what is
 * checked.
 */
#include "scandata/beckmanfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/casename.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "test_paths.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

fs::path Data(const char* name) {
  return fs::path(CORVANE_TEST_DATA_DIR) / "scandata" / name;
}

// Reads a fixture, failing loudly when it is missing.
BeckmanFile Read(const char* name, int channelMode = 0) {
  // Success means ReadScanFile returned the whole file size in bytes. EXPECT lets the test go on
  // and report its own checks as well.
  BeckmanFile f;
  const fs::path p = Data(name);
  EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_EQ(f.ReadScanFile(p, channelMode), static_cast<int>(fs::file_size(p))) << f.lastError();
  return f;
}

// Gives each test its own empty folder in the system temp directory, named after the suite and
// test, and removes anything an earlier run left under that name first. The destructor uses the
// error_code form of remove_all, so a failed cleanup cannot throw from a destructor.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            (std::string("corvane_scandata_") + info->test_suite_name() + "_" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    fs::path p = path_ / name;
    // The unnamed ofstream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned; binary mode keeps CR and LF bytes exactly as given.
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Line one, then the run line. The apparent-time test reads 40000 as rpm, 0001000 as the recorded
// time and 1.0000E10 as ω²t, and the padded-header test shows the leading R as data type 1.
const char* const kHeader = "Generated\r\nR 1 20.0 40000 0001000 1.0000E10 280 5\r\n";

// The CR LF fixture is the reference. The LF, lone-CR and no-final-terminator files must give the
// same header lines and exactly equal doubles, point by point.
TEST(BeckmanFile, LineEndsGiveTheSamePoints) {
  const BeckmanFile crlf = Read("crlf_line_ends.RA1");
  ASSERT_EQ(crlf.pointCount, 3);
  EXPECT_EQ(crlf.header.lineOne, "Line ends");
  EXPECT_EQ(crlf.header.lineTwo, "R 1 20.0 40000 0001000 1.0000E10 280 5");
  for (const char* name :
       {"lf_line_ends.RA1", "cr_only_line_ends.RA1", "no_final_terminator.RA1"}) {
    SCOPED_TRACE(name);
    const BeckmanFile f = Read(name);
    ASSERT_EQ(f.pointCount, crlf.pointCount);
    EXPECT_EQ(f.header.lineOne, crlf.header.lineOne);
    EXPECT_EQ(f.header.lineTwo, crlf.header.lineTwo);
    for (int i = 0; i < f.pointCount; ++i) {
      EXPECT_EQ(f.radius[i], crlf.radius[i]);
      EXPECT_EQ(f.value[i], crlf.value[i]);
      EXPECT_EQ(f.stdDev[i], crlf.stdDev[i]);
    }
  }
  EXPECT_DOUBLE_EQ(crlf.radius[2], 5.92);
  EXPECT_DOUBLE_EQ(crlf.value[2], 0.3);
  EXPECT_DOUBLE_EQ(crlf.stdDev[2], 0.03);
}

TEST(BeckmanFile, MixedTerminatorsEachEndOneLine) {
  TempDir dir;
  // LF CR is two terminators (an empty line between); CR LF is one.
  const fs::path p = dir.Write("mixed.RA1",
                               "Mixed\rR 1 20.0 40000 0001000 1.0000E10 280 5\n"
                               "5.90 0.1 0.01\n\r5.92 0.3 0.03\r\n5.93 0.4 0.04\r\r\n");
  BeckmanFile f;
  ASSERT_GT(f.ReadScanFile(p, 0), 0);
  EXPECT_EQ(f.header.lineOne, "Mixed");
  ASSERT_EQ(f.pointCount, 5);
  // The terminators read in order: CR ends Mixed, LF ends the run line, LF ends 5.90, and the CR
  // after it ends an empty line. CR LF ends 5.92, CR ends 5.93, and the last CR LF ends another
  // empty line. Each empty line is a point at radius 0, giving five.
  const double radii[] = {5.90, 0.0, 5.92, 5.93, 0.0};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(f.radius[i], radii[i]) << i;
}

TEST(BeckmanFile, AbsorbanceAboveThreeIsCapped) {
  const BeckmanFile f = Read("absorbance_above_cap.RA1");
  ASSERT_EQ(f.pointCount, 3);
  EXPECT_EQ(f.dataType, 1);
  // Both values above 3 become 3.0, while the negative -0.1 is kept as it is.
  EXPECT_DOUBLE_EQ(f.value[0], 3.0);
  EXPECT_DOUBLE_EQ(f.value[1], -0.1);
  EXPECT_DOUBLE_EQ(f.value[2], 3.0);
}

TEST(BeckmanFile, IntensityChannelsGivePseudoAbsorbance) {
  struct Expected {
    int mode;
    double p0, p1;
  };
  // The same file read with channel modes 0, 1 and 2 gives different values for its first two
  // points; for mode 0 the first is log10(33000 / 6600) = log10(5) ≈ 0.699.
  for (const Expected& e : {Expected{0, std::log10(33000.0 / 6600.0), 1.0},
                            Expected{1, std::log10(2.0), 1.0}, Expected{2, 1.0, 2.0}}) {
    SCOPED_TRACE(e.mode);
    const BeckmanFile f = Read("intensity_channels.RI1", e.mode);
    ASSERT_EQ(f.pointCount, 4);
    EXPECT_EQ(f.dataType, 1);
    EXPECT_NEAR(f.value[0], e.p0, 1e-12);
    EXPECT_NEAR(f.value[1], e.p1, 1e-12);
    // A = 0: no light, no value, but still a point to keep.
    EXPECT_EQ(f.value[2], 0.0);
    EXPECT_EQ(f.stdDev[2], 0.0);
    EXPECT_DOUBLE_EQ(f.radius[2], 5.92);
  }
  // A/B overflows: the point is kept with value 0 and marked to be ignored.
  const BeckmanFile ratio = Read("intensity_channels.RI1", 0);
  EXPECT_EQ(ratio.value[3], 0.0);
  EXPECT_EQ(ratio.stdDev[3], -2.0E10);
  // A constructor argument replaces the -2.0E10 that marks a point to be ignored in stdDev: here
  // that point gets -7.0.
  BeckmanFile tagged(-7.0);
  ASSERT_GT(tagged.ReadScanFile(Data("intensity_channels.RI1"), 0), 0);
  EXPECT_EQ(tagged.stdDev[3], -7.0);
}

// Channel modes 1 and 2 must give equal values and deviations for a fluorescence file, and both
// dataType fields read 2.
TEST(BeckmanFile, FluorescenceIgnoresChannel) {
  const BeckmanFile sample = Read("fluorescence.FI1", 1);
  const BeckmanFile reference = Read("fluorescence.FI1", 2);
  ASSERT_EQ(sample.pointCount, 2);
  EXPECT_EQ(sample.dataType, 2);
  EXPECT_EQ(sample.header.dataType, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(sample.value[i], reference.value[i]);
    EXPECT_EQ(sample.stdDev[i], reference.stdDev[i]);
  }
  EXPECT_DOUBLE_EQ(sample.value[1], 4500.0);
  EXPECT_DOUBLE_EQ(sample.stdDev[1], 20.0);
  EXPECT_EQ(sample.header.note, "");
}

TEST(BeckmanFile, LowerCaseExtensionReadsAsAbsorbance) {
  const BeckmanFile f = Read("lower_case_extension.ra1");
  EXPECT_EQ(f.dataType, 1);
  EXPECT_EQ(f.pointCount, 3);
  // The kind comes from the extension, with letters in any case. The path must end in that
  // extension, so dir.RA1/x is no scan, and a one-letter extension such as .R is too short.
  EXPECT_EQ(ScanFileKindOf("x.r00"), ScanFileKind::kAbsorbance);
  EXPECT_EQ(ScanFileKindOf("x.Ip4"), ScanFileKind::kInterference);
  EXPECT_EQ(ScanFileKindOf("x.fIs"), ScanFileKind::kFluorescence);
  EXPECT_EQ(ScanFileKindOf("x.RI"), ScanFileKind::kIntensity);
  EXPECT_EQ(ScanFileKindOf("dir.RA1/x"), ScanFileKind::kNone);
  EXPECT_EQ(ScanFileKindOf("x.R"), ScanFileKind::kNone);
}

TEST(BeckmanFile, RejectedHeadersGiveMinusOne) {
  for (const char* name : {"header_letter_w.RA1", "header_rpm_zero.RA1", "header_omega2t_zero.RA1",
                           "header_leading_blank.RA1", "header_missing.RA1"}) {
    SCOPED_TRACE(name);
    BeckmanFile f;
    // A good file is read first, so pointCount 0 afterwards shows that a refused header clears the
    // earlier points, unlike a missing file, which leaves them.
    ASSERT_GT(f.ReadScanFile(Data("crlf_line_ends.RA1"), 0), 0);
    ASSERT_EQ(f.pointCount, 3);
    EXPECT_EQ(f.ReadScanFile(Data(name), 0), -1);
    EXPECT_EQ(f.pointCount, 0);
    EXPECT_FALSE(f.lastError().empty());
  }
}

// Infinite or NaN run parameters are refused like a zero speed: the engine
// would otherwise divide by them.
class NonFiniteHeader : public ::testing::TestWithParam<const char*> {};

TEST_P(NonFiniteHeader, IsRefused) {
  TempDir dir;
  // The refusal must not depend on useApparentTime, which is set on the header before each read.
  for (int apparent : {0, 1}) {
    BeckmanFile f;
    f.header.useApparentTime = apparent;
    const fs::path p =
        dir.Write("00001.RA1", std::string("Generated\r\n") + GetParam() + "\r\n5.9 0.1 0.01\r\n");
    EXPECT_EQ(f.ReadScanFile(p, 0), -1) << GetParam();
    EXPECT_EQ(f.pointCount, 0);
    EXPECT_FALSE(f.lastError().empty());
  }
}

// 1E400 already overflows to infinity when parsed, while 1E200 is finite but squares to 1E400; the
// -nan case checks that a sign does not let a NaN through.
INSTANTIATE_TEST_SUITE_P(
    Headers, NonFiniteHeader,
    ::testing::Values("R 1 20.0 inf 1000 1.0E10 280 5", "R 1 20.0 nan 1000 1.0E10 280 5",
                      "R 1 20.0 1E400 1000 1.0E10 280 5",
                      "R 1 20.0 1E200 1000 1.0E10 280 5",  // ω² overflows
                      "R 1 20.0 40000 1000 infinity 280 5", "R 1 20.0 40000 1000 NaN 280 5",
                      "R 1 20.0 40000 inf 1.0E10 280 5", "R 1 20.0 40000 -nan 1.0E10 280 5"),
    [](const ::testing::TestParamInfo<const char*>& info) {
      // The parameters hold spaces and dots, which test names may not, so the cases are numbered
      // instead.
      return "case" + std::to_string(info.index);
    });

TEST(BeckmanFile, FifoNamedLikeAScanIsRefusedWithoutBlocking) {
  TempDir dir;
  const fs::path fifo = dir.path() / "00001.RA1";
  // A FIFO opened for reading waits for a writer that never comes; the expected "not a regular
  // file" error shows that the file type is checked before any read.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);  // a blocking open would end the test program here
  BeckmanFile f;
  EXPECT_EQ(f.ReadScanFile(fifo, 0), -1);
  EXPECT_EQ(f.lastError(), "not a regular file");
  EXPECT_EQ(f.ReadScanFile(dir.path(), 0), -1);  // a folder
  ::alarm(0);
}

TEST(BeckmanFile, ApparentTimeFromOmegaSquaredT) {
  // 40000 rpm, ω²t = 1.0E10, recorded 1000 s.
  const BeckmanFile apparent = Read("crlf_line_ends.RA1");
  // Apparent time is ω²t / ω², with ω = 40000 × 2π / 60 ≈ 4188.79 rad/s: 1.0E10 / 17546363.6 ≈
  // 569.93 s.
  EXPECT_NEAR(apparent.header.time, 569.93166, 1e-4);
  EXPECT_EQ(apparent.header.recordedTime, 1000.0);

  BeckmanFile recorded;
  // useApparentTime is read by ReadScanFile, not reset by it: with 0 the time is the recorded 1000
  // s, and the flag is still 0 afterwards.
  recorded.header.useApparentTime = 0;
  ASSERT_GT(recorded.ReadScanFile(Data("crlf_line_ends.RA1"), 0), 0);
  EXPECT_EQ(recorded.header.time, 1000.0);
  EXPECT_EQ(recorded.header.useApparentTime, 0);
}

TEST(BeckmanFile, BlankAndShortLinesStillCountAsPoints) {
  const BeckmanFile blank = Read("blank_line_in_data.RA1");
  ASSERT_EQ(blank.pointCount, 3);
  // The blank second line still counts as a point, with zeros, so later points keep their
  // positions.
  EXPECT_EQ(blank.radius[1], 0.0);
  EXPECT_EQ(blank.value[1], 0.0);
  EXPECT_DOUBLE_EQ(blank.radius[2], 5.92);

  const BeckmanFile shortLines = Read("short_data_line.RA1");
  ASSERT_EQ(shortLines.pointCount, 3);
  EXPECT_DOUBLE_EQ(shortLines.value[0], 0.1);
  // A line with fewer columns leaves the missing ones at 0.0.
  EXPECT_EQ(shortLines.stdDev[0], 0.0);
  EXPECT_EQ(shortLines.radius[1], 0.0);
  EXPECT_DOUBLE_EQ(shortLines.stdDev[2], 0.03);
}

TEST(BeckmanFile, PaddedHeaderAndSignedNumbers) {
  const BeckmanFile f = Read("header_padding_and_signs.RA1");
  const SedChannelHeader& h = f.header;
  EXPECT_EQ(h.dataType, 1);
  EXPECT_EQ(h.cell, 1);
  EXPECT_DOUBLE_EQ(h.temperature, 3.9);
  EXPECT_DOUBLE_EQ(h.rpm, 9000.0);
  EXPECT_DOUBLE_EQ(h.recordedTime, 5858.0);
  EXPECT_DOUBLE_EQ(h.omega2t, 3.645E9);
  EXPECT_DOUBLE_EQ(h.wavelength, 281.0);
  EXPECT_EQ(h.headerCount, 5);
  ASSERT_EQ(f.pointCount, 2);
  EXPECT_DOUBLE_EQ(f.radius[0], 5.9);
  EXPECT_DOUBLE_EQ(f.value[0], 3.0);  // +1.0E+0002, capped
  EXPECT_DOUBLE_EQ(f.stdDev[0], 0.1);
  EXPECT_DOUBLE_EQ(f.value[1], -4.2E-3);
}

TEST(BeckmanFile, InterferenceLineOneGivesNumberAndLastWord) {
  const BeckmanFile f = Read("interference_line_one.IP1");
  EXPECT_EQ(f.dataType, 3);
  EXPECT_EQ(f.header.dataType, 3);
  // From "cm/pixel: 0.0007, My sample" the number after the colon becomes lineOneNumber and
  // description is "My", while lineOne keeps the whole line.
  EXPECT_DOUBLE_EQ(f.header.lineOneNumber, 0.0007);
  EXPECT_EQ(f.header.description, "My");
  EXPECT_EQ(f.header.lineOne, "cm/pixel: 0.0007, My sample");
  EXPECT_DOUBLE_EQ(f.value[1], 0.015);
}

TEST(BeckmanFile, UnknownTypeLeavesRecordAlone) {
  BeckmanFile f;
  ASSERT_GT(f.ReadScanFile(Data("crlf_line_ends.RA1"), 0), 0);
  const int size = static_cast<int>(fs::file_size(Data("unknown_type.FLS")));
  // A file of unknown type still returns its size, yet the header and points of the earlier read
  // stay; a fresh reader gets dataType 2 and no points.
  EXPECT_EQ(f.ReadScanFile(Data("unknown_type.FLS"), 0), size);
  EXPECT_EQ(f.pointCount, 3);
  EXPECT_EQ(f.header.lineOne, "Line ends");

  BeckmanFile fresh;
  EXPECT_EQ(fresh.ReadScanFile(Data("unknown_type.FLS"), 0), size);
  EXPECT_EQ(fresh.pointCount, 0);
  EXPECT_EQ(fresh.dataType, 2);
}

TEST(BeckmanFile, MissingFileLeavesRecordAlone) {
  BeckmanFile f;
  ASSERT_GT(f.ReadScanFile(Data("crlf_line_ends.RA1"), 0), 0);
  TempDir dir;
  EXPECT_EQ(f.ReadScanFile(dir.path() / "absent.RA1", 0), -1);
  EXPECT_EQ(f.ReadScanFile(dir.path(), 0), -1);  // a directory is no scan
  EXPECT_FALSE(f.lastError().empty());
  // Failed opens leave both the points and the filePath of the earlier read.
  EXPECT_EQ(f.pointCount, 3);
  EXPECT_EQ(f.filePath, Data("crlf_line_ends.RA1").string());
}

TEST(BeckmanFile, AtMostTenThousandPoints) {
  TempDir dir;
  std::string text = kHeader;
  // 12000 identical lines, 2000 more than fit.
  for (int i = 0; i < 12000; ++i) text += "   6.0000   1.00000E-001   1.00000E-002\r\n";
  BeckmanFile f;
  ASSERT_GT(f.ReadScanFile(dir.Write("long.RA1", text), 0), 0);
  // Reading stops at kCapacity points and radius is sized to it, so index 9999 is the last one
  // filled.
  EXPECT_EQ(f.pointCount, CorvaneScanData::kCapacity);
  EXPECT_EQ(f.radius.size(), static_cast<std::size_t>(CorvaneScanData::kCapacity));
  EXPECT_DOUBLE_EQ(f.radius[9999], 6.0);
}

TEST(BeckmanFile, FileLargerThanBufferIsRefused) {
  TempDir dir;
  std::string text = kHeader;
  // Pads the header with spaces to exactly kBufferBytes, the largest file the read accepts here.
  text.resize(BeckmanFile::kBufferBytes, ' ');
  BeckmanFile f;
  EXPECT_EQ(f.ReadScanFile(dir.Write("exact.RA1", text), 0),
            static_cast<int>(BeckmanFile::kBufferBytes));
  EXPECT_EQ(f.pointCount, 1);  // the blank run is one line
  text += "\n";
  // One byte more makes the file too large: the read fails with a message naming 1 MiB and leaves
  // the one point from before.
  EXPECT_EQ(f.ReadScanFile(dir.Write("big.RA1", text), 0), -1);
  EXPECT_NE(f.lastError().find("1 MiB"), std::string::npos);
  EXPECT_EQ(f.pointCount, 1);
}

TEST(BeckmanFile, ReusedReaderReplacesEverything) {
  BeckmanFile f;
  ASSERT_GT(f.ReadScanFile(Data("interference_line_one.IP1"), 0), 0);
  ASSERT_GT(f.ReadScanFile(Data("short_data_line.RA1"), 0), 0);
  // The second file has no line-one number, so the first file's 0.0007 must not survive.
  EXPECT_EQ(f.header.lineOneNumber, 0.0);
  EXPECT_EQ(f.header.description, "Short");
  EXPECT_EQ(f.pointCount, 3);
  // Columns the second file lacks are zero, not left from the first.
  EXPECT_EQ(f.stdDev[0], 0.0);
  EXPECT_EQ(f.radius[3], 0.0);
}

// Every number form a writer may use reads as exactly the double that a
// correctly rounding parser gives.
TEST(BeckmanFile, NumbersReadCorrectlyRounded) {
  // A fixed seed makes the random tokens the same on every run.
  std::mt19937_64 rng(20240611);
  std::vector<std::string> tokens = {"0.1",
                                     "-0.0",
                                     "5.8999",
                                     "1.0E+0002",
                                     "+7.25",
                                     "9007199254740993",
                                     "12345678901234567890123",
                                     "1e-30",
                                     "4.94e-324",
                                     "1.7976931348623157e308",
                                     "0.000000000000000000000001",
                                     "123456789.123456789",
                                     "-4.20000E-0003",
                                     "3.6450E09",
                                     "2.00451e+00",
                                     "1E"};
  // Exponents written with more digits than they need.
  for (const char* t : {"1.5E0000000000003", "-2.5e-000000000000000000000001", "0e99999999999",
                        "-0E-000000000000000000000007"}) {
    tokens.push_back(t);
  }
  const char* formats[] = {"%.4f", "%.5E", "%.17g", "%.3e", "%.20f", "%.12E"};
  // rng() >> 11 keeps 53 bits, and dividing by 2^53 gives a fraction in [0, 1) at full double
  // precision. ldexp then scales it by 2^-70 up to 2^69, and the sign is random.
  for (int i = 0; i < 3000; ++i) {
    const double x = std::ldexp(static_cast<double>(rng() >> 11) / 9007199254740992.0,
                                static_cast<int>(rng() % 140) - 70) *
                     ((rng() & 1) ? -1.0 : 1.0);
    char buf[80];
    std::snprintf(buf, sizeof buf, formats[i % 6], x);
    std::string t = buf;
    // The instrument pads exponents to three or four digits.
    if (i % 5 == 0 && t.find('E') != std::string::npos) t.insert(t.find('E') + 2, "0");
    tokens.push_back(t);
  }
  TempDir dir;
  // Each token is written twice on a line, once as radius and once as value.
  std::string text = "cm/pixel: 0.0007, Numbers\r\nP 1 20.0 40000 1000 1.0E10 675 50\r\n";
  for (const std::string& t : tokens) text += "   " + t + "  " + t + "\r\n";
  BeckmanFile f;
  ASSERT_GT(f.ReadScanFile(dir.Write("numbers.IP1", text), 0), 0) << f.lastError();
  ASSERT_EQ(f.pointCount, static_cast<int>(tokens.size()));
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    // from_chars does not accept a leading +, so it is stripped for the expected value only; the
    // reader gets the + as written.
    const std::string unsignedText = t[0] == '+' ? t.substr(1) : t;
    double expected = 0.0;
    // For "1E" from_chars stops after the 1, so the reader must likewise give 1.0 and ignore the
    // dangling E.
    std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), expected);
    EXPECT_EQ(f.radius[i], expected) << t;
    // Values are compared by sign only, which still checks that -0.0 and the padded negative zeros
    // keep their minus sign.
    EXPECT_EQ(std::signbit(f.value[i]), std::signbit(expected)) << t;
  }
}

// Expected facts of one real run, in the order the cases below list them.
struct RealCase {
  const char* file;
  int dataType;
  int points;
  int cell;
  double rpm;
  double omega2t;
  double wavelength;
  double apparentTime;
  double firstRadius, firstValue, lastRadius, lastValue;
  const char* description;
};

class RealFile : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFile, HeaderPointsAndApparentTime) {
  const RealCase& c = GetParam();
  const BeckmanFile f = Read(c.file);
  const SedChannelHeader& h = f.header;
  EXPECT_EQ(f.dataType, c.dataType);
  EXPECT_EQ(f.pointCount, c.points);
  EXPECT_EQ(h.cell, c.cell);
  EXPECT_DOUBLE_EQ(h.rpm, c.rpm);
  EXPECT_DOUBLE_EQ(h.omega2t, c.omega2t);
  EXPECT_DOUBLE_EQ(h.wavelength, c.wavelength);
  // Apparent times are compared within 1e-3 s. For 00001.RA2, ω = 10000 × 2π / 60 ≈ 1047.20 rad/s,
  // and 3.316E9 / 1047.20² ≈ 3023.83 s.
  EXPECT_NEAR(h.time, c.apparentTime, 1e-3);
  EXPECT_EQ(h.description, c.description);
  EXPECT_EQ(h.fileName, c.file);
  // fileName is the bare name and filePath the full path that was opened.
  EXPECT_EQ(h.filePath, Data(c.file).string());
  EXPECT_DOUBLE_EQ(f.radius[0], c.firstRadius);
  EXPECT_DOUBLE_EQ(f.value[0], c.firstValue);
  // The last point sits at index points - 1, so the count and the final line are checked together.
  EXPECT_DOUBLE_EQ(f.radius[c.points - 1], c.lastRadius);
  EXPECT_DOUBLE_EQ(f.value[c.points - 1], c.lastValue);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RealFile,
    ::testing::Values(RealCase{"00010.IP4", 3, 1852, 4, 50000, 1.5265E10, 675, 556.800433, 5.8999,
                               0.0, 7.2206, 5.56222, "Sample"},
                      RealCase{"00001.RA1", 1, 326, 1, 16000, 6.1260E10, 280, 21821.258355, 6.5990,
                               -4.2E-3, 7.1990, 0.479, "0.6uM DNA"},
                      RealCase{"00001.RA2", 1, 402, 2, 10000, 3.3160E09, 280, 3023.829405, 5.7030,
                               -0.119, 7.3010, 0.0925, "SegB"},
                      RealCase{"xf0011.r00", 1, 875, 1, 50000, 9.047E10, 100, 3299.949894, 6.2210,
                               -0.403715, 7.0950, 2.00451, ""}),
    [](const auto& i) { return corvane::testing::CaseName(i.param.file); });

}  // namespace
}  // namespace corvane
