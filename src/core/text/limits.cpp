/*
 * std::to_chars ignores the C locale, and a 64-byte buffer holds any 15-digit general form with
 * its sign and exponent.
 */
#include "text/limits.h"

#include <charconv>

namespace corvane {

std::string LimitText(double x) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
  return std::string(buffer, r.ptr);
}

std::string LimitsMessage(double low, double high) {
  return "Value needs to be between \n" + LimitText(low) + "   and   " + LimitText(high);
}

}  // namespace corvane
