#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace corvane {

class ChannelDataStore;
class Configuration;

/// The wide distribution parameters shared by every analysis window,
/// section "WDA" of the configuration.
struct WdaParameters {
  double rStart = 6.7;   ///< "RStart", cm
  double rEnd = 7.0;     ///< "REnd", cm
  int smoothSpan = 3;    ///< "SmoothSpan": points averaged; below 1 no smoothing
  int smoothPasses = 3;  ///< "SmoothPasses"
  int iterations = 5;    ///< "Iterations": passes of the plateau correction

  /// Reads every key, writing the default of a missing one (read-or-create).
  static WdaParameters Load(Configuration* config);
  /// Writes the four keys of the panel's fields ("Iterations" has no field).
  void Store(Configuration* config) const;
};

/// What one fixed radius saw over the run: the signal of every scan at that
/// grid radius, each scan's s* of a boundary there, and the plateau-
/// uncorrected s*·dc/ds* curve. sStar and sgValues run from the latest scan
/// to the first, so ascending in s*; the other arrays are in scan order.
struct WdaRadius {
  int radiusIndex = 0;
  double meniscus = 0.0;    ///< cm, when the radius was analysed
  double gridRadius = 0.0;  ///< cm
  std::vector<int> scanIndex;
  std::vector<double> signal;
  std::vector<double> scanTime;     ///< s
  std::vector<double> scanOmega2t;  ///< rad²/s
  std::vector<double> sStar;        ///< Svedbergs
  std::vector<double> slope;        ///< dc/ds*, scan order; empty with fewer than 5 scans
  std::vector<double> sgValues;     ///< s*·dc/ds*; corrected in place by CorrectPlateau
};

/// The radius data of grid point `radiusIndex` of the scan store.
WdaRadius MakeWdaRadius(const ChannelDataStore& scans, double meniscus, int radiusIndex);

/// Grid indices analysed for a radial range: from the nearest grid point of
/// rStart to that of rEnd, in steps of (b − a) / 20 (integer division, at
/// least 1). A bound at or beyond the last radius has no nearest point
/// (−1); no index outside the grid is returned.
std::vector<int> WdaRadiusIndices(std::span<const double> grid, double rStart, double rEnd);

/// Removes the plateau dilution from an item's s*·dc/ds* curve: each pass
/// builds the running integral R from the original values and the values
/// already corrected in that pass, and sets p[i] = p0[i] − R[i]·2·ln(r/rm)/s*[i]
/// (p[0] stays). Every pass gives the same result; `iterations` 0 changes nothing.
void CorrectPlateau(WdaRadius& item, int iterations);

/// The merged curve: the points of every item sorted by s* (points with
/// equal s* keep their order), smoothed by CarSmooth when span ≥ 1; sd is 0.
struct WdaMerged {
  std::vector<double> sValues;
  std::vector<double> sgValues;
  std::vector<double> sdValues;
};
WdaMerged MergeAndSmooth(std::span<const WdaRadius> items, int span, int passes);

/// "Smoothing is <span · 100 / n> % of S range", n the merged points; empty
/// when n is 0.
std::string WdaSmoothingText(int span, std::size_t n);

/// A whole run: radius items of the range, their plateau correction, the
/// merge and its smoothing.
struct WdaResult {
  std::vector<WdaRadius> items;
  WdaMerged merged;
};
WdaResult RunWda(const ChannelDataStore& scans, double meniscus, const WdaParameters& parameters);

/// The radius items alone (the panel shows them before correcting them).
std::vector<WdaRadius> BuildRadiusItems(const ChannelDataStore& scans, double meniscus,
                                        double rStart, double rEnd);

}  // namespace corvane
