#pragma once

#include <string>

namespace corvane {

/// One file of a data set.
struct Scan {
  /// The data set's directory followed by the file name.
  std::string filePath;
  /// True when the user took the file out of analysis; a new scan is included.
  bool excluded = false;
};

}  // namespace corvane
