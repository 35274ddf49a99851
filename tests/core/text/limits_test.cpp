#include "text/limits.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(LimitsMessage, NamesBothLimitsInTheirShortestText) {
  EXPECT_EQ(LimitsMessage(100, 1000000), "Value needs to be between \n100   and   1000000");
  EXPECT_EQ(LimitsMessage(0.01, 5000), "Value needs to be between \n0.01   and   5000");
  // A sum that is not exactly representable still reads as the user typed it.
  EXPECT_EQ(LimitText(6.002 + 0.002), "6.004");
  EXPECT_EQ(LimitText(-10), "-10");
}

}  // namespace
}  // namespace corvane
