#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

/// Formats `x` with a number picture, always with "." as the decimal point:
///   '0'  digit placeholder, always shown ("000000" of 42 is "000042");
///   '#'  optional digit, shown only when significant ("###.###" of 0.5 is ".5",
///        "###" of 0 is empty);
///   '.'  decimal point (the first one counts), left out when no fraction
///        digit is shown;
///   ','  anywhere in the integer part: thousands separated by ",";
///   E+ E- e+ e-  scientific notation; the '0's that follow give the minimum
///        exponent digits, "+" always shows the exponent's sign, "-" only a
///        negative one;
///   "..." or '...'  literal text; any other character is copied as is;
///   ';'  separates the pictures for positive, negative and zero values.
/// The shortest decimal text of `x` is rounded half away from zero; a value
/// that rounds to zero carries no minus sign. Infinities and NaN give "INF",
/// "-INF" and "NAN".
std::string FormatFloat(std::string_view picture, double x);

/// The shortest text that reads back as exactly `x` ("6.475", "1e-14",
/// "-32.23619130191664"), with "." whatever the locale.
std::string FloatText(double x);

/// Reads a whole decimal or scientific number ("1.0E-14", "+2", ".5") with "."
/// as the decimal point; surrounding blanks are allowed. Nothing for empty,
/// partial, out-of-range or non-finite text.
std::optional<double> ParseFloat(std::string_view text);

}  // namespace corvane
