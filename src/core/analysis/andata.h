#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/regionstats.h"

namespace corvane {

/// Colours of the distribution series, as 0xRRGGBB.
inline constexpr std::uint32_t kColourGreen = 0x008000;
inline constexpr std::uint32_t kColourBlue = 0x0000FF;
inline constexpr std::uint32_t kColourBlack = 0x000000;
inline constexpr std::uint32_t kColourAqua = 0x00FFFF;

/// A chart series as plain values: the GUI draws it, core computes it.
struct DataSeries {
  std::vector<double> x;
  std::vector<double> y;
  /// Optional colour per point (0xRRGGBB); empty means `colour` for all.
  std::vector<std::uint32_t> colours;
  std::uint32_t colour = kColourGreen;
  bool visible = true;
  /// Each line segment takes its own colour (a file with error columns).
  bool colourEachSegment = false;
  int tag = 0;

  std::size_t Size() const { return x.size(); }
  void Clear() {
    x.clear();
    y.clear();
    colours.clear();
  }
  void Add(double px, double py) {
    x.push_back(px);
    y.push_back(py);
  }
};

/// Analysis types of an entry.
enum AnalysisType : int {
  kAnalysisCsCl = 700,
  kAnalysisDcdt = 800,
  kAnalysisBridgeman = 850,
  kAnalysisWide = 870,
};

/// The range and region signal of an entry as the comparison counts it
/// (index based, both region bars included). Kept apart from the analysis'
/// own figures, which count the region strictly between the bars.
struct ComparedSignal {
  double totalSignal = 0.0;  ///< never 0: an empty range counts as 1
  double regionSignal = 0.0;
  double fractionPercent = 0.0;
  double sw = 0.0;
};

/// One comparison entry: a distribution of one analysis (or of one opened
/// file) with its band, signal-to-noise and region results, as the
/// comparison overlays it. A plain value; the analysis writes it, the
/// comparison reads it.
struct TAnData {
  int entryId = 0;
  std::string entryDescription;
  std::string directory;
  bool changed = false;
  bool fromFile = false;
  /// The comparison draws and averages the entry (true at creation).
  bool shown = true;
  /// The entry's colour in the comparison (0xRRGGBB), from its palette.
  std::uint32_t colour = kColourBlack;
  int analysisType = kAnalysisDcdt;
  DataSeries g;              ///< s* (S) against the distribution value
  DataSeries std;            ///< s* against the standard deviation
  DataSeries display;        ///< a copy of g as shown
  DataSeries plus;           ///< s* against value + sd
  DataSeries minus;          ///< s* against value − sd
  DataSeries signalToNoise;  ///< s* against 20·log10|value / sd| in dB
  double totalSignal = 0.0;
  double regionSignal = 0.0;
  double fractionPercent = 0.0;
  double sw = 0.0;
  /// The s-axis factor applied to the plotted s* (1.0 for a file).
  double sAxisFactor = 1.0;
  /// Cell, rotor speed ("… rpm"), temperature ("… C"), wavelength ("… nm").
  std::vector<std::string> info;
  RegionAveragesResult averages;
  /// The comparison's own region figures; its normalisation divides by
  /// compared.totalSignal.
  ComparedSignal compared;
  PeakPropertiesResult peak;

  /// Rebuilds display, plus and minus from g and std (points paired by index).
  void RebuildBands();
  /// Rebuilds the signal-to-noise series from g and std.
  void RebuildSignalToNoise();
};

}  // namespace corvane
