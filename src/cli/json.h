#pragma once
// The few JSON pieces the commands write by hand: quoted strings and numbers.

#include <string>

namespace corvane::cli {

/// `s` as a quoted JSON string. Only '"', '\\' and control characters below
/// 0x20 are escaped; every other byte passes through, so UTF-8 text (a
/// description holding "±" or "°", a non-ASCII file name) stays as it is.
std::string JsonString(const std::string& s);

/// `x` as a JSON number in the shortest text that reads back to it, or
/// `null` for infinities and NaN, which JSON cannot hold (a damaged scan
/// file may).
std::string JsonNumber(double x);

}  // namespace corvane::cli
