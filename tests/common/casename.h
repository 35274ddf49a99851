#pragma once

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace corvane::testing {

/// A text turned into a valid parameterised test name: letters and digits
/// kept, "." as "p", "-" as "m", "+" as "plus", "*" as "star", "?" as "q",
/// anything else as one "_". An empty text gives "empty".
inline std::string CaseName(std::string_view text) {
  std::string out;
  auto put = [&out](std::string_view s) {
    if (s == "_" && (out.empty() || out.back() == '_')) return;
    out += s;
  };
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      out += c;
    } else if (c == '.') {
      put("p");
    } else if (c == '-') {
      put("m");
    } else if (c == '+') {
      put("plus");
    } else if (c == '*') {
      put("star");
    } else if (c == '?') {
      put("q");
    } else {
      put("_");
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "empty" : out;
}

/// A number as a name part: 1.52 gives "1p52", -0.4 "m0p4", 1e300 "1e300".
inline std::string NumberName(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "minf";
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", x);
  std::string s = CaseName(buffer);
  return s;
}

}  // namespace corvane::testing
