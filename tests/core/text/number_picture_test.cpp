/*
 * Checks FormatFloat, which formats a double by a picture made of 0, #, point, comma, quoted
 * literals, semicolon sections and exponent markers. It also checks FloatText and ParseFloat,
 * which write the shortest text that reads back and parse whole strings only. Rounding is half
 * away from zero on the decimal text. The last test switches to a comma-decimal locale to show
 * that none of these follow the C locale.
 */
#include "text/number_picture.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include "common/locale.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace corvane {
namespace {

struct PictureCase {
  const char* picture;
  double x;
  const char* text;
};

class Picture : public ::testing::TestWithParam<PictureCase> {};

// Joins picture and number into a name that identifies each instantiated case.
std::string PictureName(const ::testing::TestParamInfo<PictureCase>& i) {
  return corvane::testing::CaseName(i.param.picture) + "_" +
         corvane::testing::NumberName(i.param.x);
}

TEST_P(Picture, FormatsLikeTheClassicPictures) {
  EXPECT_EQ(FormatFloat(GetParam().picture, GetParam().x), GetParam().text)
      << GetParam().picture << " of " << GetParam().x;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// 0 forces a digit, while # prints one only when significant, so ###.### prints .5 and nothing for
// zero. Integer digits beyond the picture still print (000000 of 1234567 gives 1234567). Rounding
// can add a place (99.96 with ##.# gives 100). A comma groups thousands, and quoted or apostrophe
// text is copied.
INSTANTIATE_TEST_SUITE_P(
    Fixed, Picture,
    ::testing::Values(
        // Zeros always show, '#' only when significant, the point only before a digit.
        PictureCase{"##0.###", 0.0004, "0"}, PictureCase{"##0.###", 12345.6789, "12345.679"},
        PictureCase{"###.###", 0.5, ".5"}, PictureCase{"###.###", 0, ""},
        PictureCase{"#0.0##", 1.5, "1.5"}, PictureCase{"#0.0##", 3, "3.0"},
        PictureCase{"#0.0##", 0.1, "0.1"}, PictureCase{"#0.0##", 2.0005, "2.001"},
        PictureCase{"#0.0##", 2.00049, "2.0"}, PictureCase{"000000", 42, "000042"},
        PictureCase{"000000", 1234567, "1234567"}, PictureCase{"0.00", 1234.5, "1234.50"},
        PictureCase{"#####", 0, ""}, PictureCase{"#####", 123456.5, "123457"},
        PictureCase{"##.#", 99.96, "100"}, PictureCase{"##.#", 0.05, ".1"},
        PictureCase{"###", 7.5, "8"}, PictureCase{"0.####", 3.14159265, "3.1416"},
        PictureCase{"0.####", 2, "2"}, PictureCase{"0", 1e20, "100000000000000000000"},
        PictureCase{"#,##0.00", 1234567.891, "1,234,567.89"}, PictureCase{"#,##0", 999, "999"},
        PictureCase{"\"n=\"0 'scans'", 12, "n=12 scans"}, PictureCase{".##", 12.345, "12.35"},
        // Half away from zero on the decimal text, not on the binary value.
        PictureCase{"0.00", 0.125, "0.13"}, PictureCase{"0.00", -0.125, "-0.13"},
        PictureCase{"0.00", 2.675, "2.68"}, PictureCase{"0.0", 0.15, "0.2"},
        PictureCase{"#####", -2.5, "-3"},
        // What rounds to zero carries no sign.
        PictureCase{"0.00", -0.001, "0.00"}, PictureCase{"##0.###", -0.0004, "0"},
        PictureCase{"0.00", -0.0, "0.00"},
        // Sections: positive; negative; zero.
        PictureCase{"0.0;(0.0);zero", -1.25, "(1.3)"}, PictureCase{"0.0;(0.0);zero", 0.01, "zero"},
        PictureCase{"0.0;;zero", -2, "-2.0"}, PictureCase{"", 6.475, "6.475"},
        PictureCase{"0.00", kInf, "INF"}, PictureCase{"0.00", -kInf, "-INF"},
        PictureCase{"0.00", std::nan(""), "NAN"}),
    PictureName);

// The mantissa takes the picture's integer places: one for #.#, two for 00.0, so 1000 becomes
// 10.0E+2. E+ always prints the exponent sign, E- only a minus, and the zeros after it set the
// minimum exponent digits. Rounding can carry into the exponent: 999999.6 gives 1e+06.
INSTANTIATE_TEST_SUITE_P(Scientific, Picture,
                         ::testing::Values(PictureCase{"#.#####e+00", 12345.678, "1.23457e+04"},
                                           PictureCase{"#.#####e+00", 0.00012, "1.2e-04"},
                                           PictureCase{"#.#####e+00", -1e-300, "-1e-300"},
                                           PictureCase{"#.#####e+00", 999999.6, "1e+06"},
                                           PictureCase{"#.0 \"x10\" E+0", 12345, "1.2 x10 E+4"},
                                           PictureCase{"#.0 \"x10\" E+0", 0.00056, "5.6 x10 E-4"},
                                           PictureCase{"#.0 \"x10\" E+0", 1, "1.0 x10 E+0"},
                                           PictureCase{"0.00E-00", 1500, "1.50E03"},
                                           PictureCase{"0.00E-00", 0.015, "1.50E-02"},
                                           PictureCase{"00.0E+0", 1000, "10.0E+2"},
                                           PictureCase{"0.00E+00", 0, "0.00E+00"}),
                         PictureName);

TEST(FloatText, IsTheShortestTextThatReadsBack) {
  // Each value, including a subnormal, must parse back to the identical double and contain no
  // comma.
  for (double x : {6.475, 1.0E-14, 0.1, -1e10, 1.23456789E-10, std::log(5.0E-14), 5e-324}) {
    std::string t = FloatText(x);
    EXPECT_EQ(ParseFloat(t), x) << t;
    EXPECT_EQ(t.find(','), std::string::npos);
  }
  EXPECT_EQ(FloatText(6.475), "6.475");
  EXPECT_EQ(FloatText(1.0E-14), "1e-14");
  EXPECT_EQ(FloatText(10000), "10000");
}

TEST(ParseFloat, TakesWholeNumbersOnly) {
  EXPECT_EQ(ParseFloat(" 1.0E-14\t"), 1.0E-14);
  EXPECT_EQ(ParseFloat("+.5"), 0.5);
  EXPECT_EQ(ParseFloat("-32.2361913"), -32.2361913);
  // Each input here yields an empty optional: empty or blank text, a comma, trailing characters,
  // doubled signs, overflow, inf, nan and hex floats.
  for (const char* bad : {"", " ", "1,5", "1.5x", "+-1", "--1", "1e999", "inf", "nan", "0x1p3"}) {
    EXPECT_FALSE(ParseFloat(bad).has_value()) << '"' << bad << '"';
  }
}

TEST(NumberPicture, ACommaDecimalLocaleChangesNothing) {
  // The locale is restored before any assertion, so a failure cannot leave the process in the
  // comma locale.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = corvane::testing::UseCommaDecimalLocale();
  if (!chosen) GTEST_SKIP() << "no comma-decimal locale (de_DE) is installed on this machine";
  const std::string picture = FormatFloat("#0.0##", 1.5);
  const std::string text = FloatText(6.475);
  const auto back = ParseFloat("6.475");
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(picture, "1.5") << chosen;
  EXPECT_EQ(text, "6.475");
  EXPECT_EQ(back, 6.475);
}

}  // namespace
}  // namespace corvane
