#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/andata.h"

namespace corvane {

/// Points read from another program's distribution file.
struct OtherFormatData {
  std::vector<double> sStar;
  std::vector<double> value;
  std::vector<double> sd;
};

/// Parses ".csv" text: the first line is a header; every later non-empty
/// line (its LF or CR LF end removed) is split at commas, and column 1 (s*)
/// and column 2 (value) each lose their first and last character (the
/// quotation marks) before they are read as numbers; sd is 0. False, with
/// nothing kept, when a value in either column cannot be read.
bool ParseCsvDistribution(std::string_view text, OtherFormatData& out);

/// Parses ".txt" text: every line up to and including the first one that
/// contains "iGrid" is skipped; a later line of exactly 20 fields (split at
/// white space) gives s* = field 3, value = field 7 and sd = field 7
/// (counted from 1); other lines are ignored. False, with nothing kept, when
/// one of those fields is no number.
bool ParseTxtDistribution(std::string_view text, OtherFormatData& out);

/// Reads a distribution file for the comparison by its extension (without
/// regard to case): ".dat" (this program's own and average files), ".csv"
/// or ".txt". On success `entry` holds the curves, the file's folder and
/// name, and is marked as read from a file; true. A ".dat" line that cannot
/// be read ends reading but keeps the points before it: true, with `error`
/// "Unable to read " + path. Any other failure (no such file, another
/// extension, an unreadable value in a ".csv" or ".txt" file) returns false
/// with `error` "Unable to read data from " + path and leaves `entry` as it
/// was.
bool ReadComparisonFile(const std::filesystem::path& path, TAnData& entry, std::string& error);

}  // namespace corvane
