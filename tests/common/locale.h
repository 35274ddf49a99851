#pragma once

#include <clocale>

namespace corvane::testing {

/// Switches the process to a comma-decimal locale for the tests that prove
/// numbers never follow it. Returns the locale's name, or nullptr when none
/// is installed on this machine.
inline const char* UseCommaDecimalLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "German_Germany.1252"}) {
    if (std::setlocale(LC_ALL, name)) return name;
  }
  return nullptr;
}

}  // namespace corvane::testing
