#pragma once
// The few JSON pieces the commands write by hand: quoted strings and numbers.

#include <string>

namespace corvane::cli {

/// `s` as a quoted JSON string. Only '"', '\\' and control characters below
/// 0x20 are escaped; valid UTF-8 text (a description holding "±" or "°")
/// stays as it is. Text that is not valid UTF-8 is read as Windows-1252
/// (DisplayText), as scan files from the instrument's computer are, so the
/// output is always valid JSON.
std::string JsonString(const std::string& s);

/// A file or folder name as a quoted JSON string: bytes that are not valid
/// UTF-8 are written as the text "\xNN" (EscapeInvalidUtf8), never raw.
std::string JsonName(const std::string& name);

/// `x` as a JSON number in the shortest text that reads back to it, or
/// `null` for infinities and NaN, which JSON cannot hold (a damaged scan
/// file may).
std::string JsonNumber(double x);

}  // namespace corvane::cli
