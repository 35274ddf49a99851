#pragma once

#include <string>

namespace corvane {

/// A number as a bounded field's message writes it: the shortest general
/// text with up to 15 significant digits ("0.01", "5000", "6.004"), with "."
/// whatever the locale.
std::string LimitText(double x);

/// The message of a bounded numeric field whose value lies outside its
/// limits: "Value needs to be between \n" + low + "   and   " + high.
std::string LimitsMessage(double low, double high);

}  // namespace corvane
