#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/andata.h"

namespace corvane {

/// The file name of a saved distribution: the description, then " g_s.dat".
/// Characters that would make the description leave the chosen folder or be
/// refused as a file name (path separators, drive colons, wildcards, control
/// characters) become "_".
std::string DistributionFileName(std::string_view description);

/// The lines of a distribution file (no line ends): every point whose s*
/// lies in lo ≤ s* ≤ hi (as given, not sorted, so crossed range bars select
/// nothing), s* and value each with the picture "###.###", one space apart.
/// A number that rounds to zero is written "0" so every line has two fields.
std::vector<std::string> DistributionLines(std::span<const double> sStar,
                                           std::span<const double> value, double lo, double hi);

/// One line of the comparison's average file: s*, mean and standard
/// deviation, each "##0.###", one space apart.
std::string AverageFileLine(double sStar, double mean, double sd);

/// Writes lines with CR LF ends to `path` through a temporary file renamed
/// over the target, so a failed write never leaves a partial file. False,
/// with `error`, on failure.
bool WriteTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines,
                    std::string& error);

/// Saves a distribution into `folder` (created when missing) as
/// DistributionFileName(description). `written` receives the path.
bool SaveDistribution(const std::filesystem::path& folder, std::string_view description,
                      std::span<const double> sStar, std::span<const double> value, double lo,
                      double hi, std::filesystem::path& written, std::string& error);

/// The points of a ".dat" distribution file.
struct DistributionFileData {
  std::vector<double> sStar;
  std::vector<double> value;
  std::vector<double> sd;
  /// At least one line had exactly three numbers.
  bool hasErrors = false;
  /// Reading stopped at a line that is not two or more numbers; the points
  /// before it are kept and `message` says "Unable to read " + path.
  bool stopped = false;
  std::string message;
};

/// Parses the text of a ".dat" file: lines split at white space; an empty
/// line is skipped; x and value from the first two tokens, sd from a third
/// when the line has exactly three, else 0.
DistributionFileData ParseDistributionText(std::string_view text, const std::string& pathText);

/// Puts a distribution into `entry`: g(s*) in green and its standard
/// deviation in black, then the error bands and the signal-to-noise curve
/// that follow from them, and marks the entry changed. The three spans have
/// one value per point.
void SetDistributionCurves(TAnData& entry, std::span<const double> sStar,
                           std::span<const double> value, std::span<const double> sd);

/// Marks `entry` as read from `path`: directory = the file's folder,
/// description = its name, from a file, changed, s-axis factor 1; display,
/// plus and minus shown, g hidden.
void SetFileEntry(TAnData& entry, const std::filesystem::path& path);

/// Reads a ".dat" file (extension compared without regard to case) into a
/// comparison entry: g and std series, bands, signal-to-noise, directory =
/// the file's folder, description = its name, marked as from a file and
/// changed, s-axis factor 1. Returns false, entry untouched, when the file
/// cannot be read or is no ".dat" file (`error` says why). A bad line stops
/// reading but keeps the points before it: true, and `error` holds
/// "Unable to read " + path.
bool ReadDistributionFile(const std::filesystem::path& path, TAnData& entry, std::string& error);

}  // namespace corvane
