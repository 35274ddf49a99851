#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "analysis/andata.h"
#include "compare/comparison.h"

namespace corvane {

/// The point-by-point mean of the shown distributions ("Average" sheet).
struct MeanCurve {
  std::vector<double> x;
  std::vector<double> mean;
  std::vector<double> plus;   ///< mean + n · deviation
  std::vector<double> minus;  ///< mean − n · deviation
  std::vector<double> std;    ///< n · deviation
  std::vector<double> signalToNoise;
  /// Green, or the low-signal colour where the signal-to-noise is at or
  /// below 0 dB and low signal is coloured.
  std::vector<std::uint32_t> colours;

  std::size_t Size() const { return x.size(); }
};

/// The mean curve over the shown entries, on the s* of the first shown
/// entry's display curve: at each s*, every shown entry's display value at
/// its index nearest to it; the mean and n times the population deviation
/// (a single value: itself, deviation 0, signal-to-noise 1.0). Empty with
/// fewer than two shown entries. Follows normalisation, since it reads the
/// display curves.
MeanCurve ComputeMeanCurve(std::span<TAnData* const> entries, const CompareOptions& options);

/// The lines of an average file: s*, mean and the Std column (n times the
/// deviation), each "##0.###", one space apart.
std::vector<std::string> AverageFileLines(const MeanCurve& curve);

/// The name an average is saved under: ".dat" appended when the chosen name
/// has no extension.
std::filesystem::path AverageFilePath(const std::filesystem::path& chosen);

/// Writes the average file (CR LF lines, replacing any old file in one
/// step) under AverageFilePath(chosen). False, with `error`, on failure;
/// `written` receives the path.
bool SaveAverageFile(const std::filesystem::path& chosen, const MeanCurve& curve,
                     std::filesystem::path& written, std::string& error);

}  // namespace corvane
