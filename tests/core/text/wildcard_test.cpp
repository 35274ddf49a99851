/*
 * Checks WildcardMatch on file names. Case is ignored on both sides, * matches any run including
 * an empty one, ? matches exactly one character, and the whole name must be used up.
 */
#include "text/wildcard.h"

#include <gtest/gtest.h>

#include "common/casename.h"

namespace corvane {
namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

class Wildcard : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Wildcard, MatchesLikeTheInstrumentFileSystem) {
  EXPECT_EQ(WildcardMatch(GetParam().pattern, GetParam().name), GetParam().matches)
      << GetParam().pattern << " vs " << GetParam().name;
}

// a*b*c fails on aXXbYYb because no c follows, ? cannot match an empty name, and ** acts like a
// single *.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcard,
    ::testing::Values(MatchCase{"*.RA1", "00012.RA1", true}, MatchCase{"*.RA1", "00012.ra1", true},
                      MatchCase{"*.ra1", "00012.RA1", true}, MatchCase{"*.RA1", "00012.RA2", false},
                      MatchCase{"0*.RA1", "00012.RA1", true},
                      MatchCase{"A*.RA1", "00012.RA1", false},
                      MatchCase{"RUN*.IP?", "run0007.ip4", true},
                      MatchCase{"RUN*.IP?", "RUN0007.IP", false}, MatchCase{"*", "", true},
                      MatchCase{"?", "", false}, MatchCase{"*.*", "a.b", true},
                      MatchCase{"a*b*c", "aXXbYYbc", true}, MatchCase{"a*b*c", "aXXbYYb", false},
                      MatchCase{"**.RA1", "x.RA1", true}),
    [](const auto& i) {
      // Pattern and name are joined and passed through CaseName to form a valid test name.
      return corvane::testing::CaseName(std::string(i.param.pattern) + "_" + i.param.name);
    });

}  // namespace
}  // namespace corvane
