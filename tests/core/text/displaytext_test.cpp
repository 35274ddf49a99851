/*
 * Checks text helpers that make raw bytes from scan files displayable as UTF-8. IsValidUtf8
 * applies the encoding rules, and DisplayText keeps valid UTF-8 but otherwise decodes the bytes as
 * Windows-1252. EscapeInvalidUtf8 and DisplayName escape bytes that would be unreadable or
 * misleading.
 */
#include "text/displaytext.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct Utf8Case {
  const char* label;
  std::string bytes;
  bool valid;
};
class Utf8Validity : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Validity, FollowsTheEncodingRules) {
  EXPECT_EQ(IsValidUtf8(GetParam().bytes), GetParam().valid);
}

// Valid two-, three- and four-byte sequences, then the usual invalid forms named by their labels:
// a lone continuation byte, overlong encodings, a surrogate, a value above U+10FFFF and a
// truncated sequence.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Validity,
                         ::testing::Values(Utf8Case{"ascii", "R 1 20.0", true},
                                           Utf8Case{"degree_plus_minus",
                                                    "20 \xC2\xB0"
                                                    "C \xC2\xB1",
                                                    true},
                                           Utf8Case{"euro_three_bytes", "\xE2\x82\xAC", true},
                                           Utf8Case{"four_bytes", "\xF0\x9F\x98\x80", true},
                                           Utf8Case{"latin1_degree",
                                                    "20 \xB0"
                                                    "C",
                                                    false},
                                           Utf8Case{"stray_continuation", "\x80", false},
                                           Utf8Case{"overlong_slash", "\xC0\xAF", false},
                                           Utf8Case{"overlong_three", "\xE0\x80\xAF", false},
                                           Utf8Case{"surrogate", "\xED\xA0\x80", false},
                                           Utf8Case{"above_10FFFF", "\xF4\x90\x80\x80", false},
                                           Utf8Case{"cut_short", "\xE2\x82", false}),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) {
                           return info.param.label;
                         });

TEST(DisplayText, Utf8StaysWindows1252IsDecoded) {
  EXPECT_EQ(DisplayText("DNA \xC2\xB1"
                        "0.5"),
            "DNA \xC2\xB1"
            "0.5");
  // "20°C Probe ä – €" as the instrument's computer writes it.
  EXPECT_EQ(DisplayText("20\xB0"
                        "C Probe \xE4 \x96 \x80"),
            "20\xC2\xB0"
            "C Probe \xC3\xA4 \xE2\x80\x93 \xE2\x82\xAC");
  EXPECT_EQ(DisplayText("\x81"), "\xEF\xBF\xBD");  // undefined in that code page
  // Whatever mix of bytes goes in, the output must itself pass IsValidUtf8.
  EXPECT_TRUE(IsValidUtf8(DisplayText("\xFF\xFE\x00\x9D\xC0\xAF")));
}

TEST(DisplayName, InvalidBytesAndControlsAreEscapedValidTextKept) {
  EXPECT_EQ(EscapeInvalidUtf8("Probe_\xC2\xB5M.RA1"), "Probe_\xC2\xB5M.RA1");
  // EscapeInvalidUtf8 rewrites only bytes that are not valid UTF-8 as \xHH and leaves the newline
  // as it is.
  EXPECT_EQ(EscapeInvalidUtf8("r\xE9sultat\n.RA1"), "r\\xE9sultat\n.RA1");
  // DisplayName also escapes controls: newline, tab and carriage return by their C escapes, ESC
  // and DEL in hex. The slash and valid multibyte text are kept.
  EXPECT_EQ(DisplayName("run\n\xFF/\tx\x1B\x7F\r"), "run\\n\\xFF/\\tx\\x1B\\x7F\\r");
  EXPECT_EQ(DisplayName("\xC2\xB5M/00001.RA1"), "\xC2\xB5M/00001.RA1");
}

}  // namespace
}  // namespace corvane
