#pragma once

#include <span>
#include <vector>

namespace corvane {

class ChannelDataStore;
class Configuration;
class RealTimeGofS;
class TCustomSettings;

/// The Bridgeman panel's stored parameters: sections "dcds" (radial range
/// bars, number of curves to average) and "dcdr" (smoothing of the
/// derivatives).
struct BridgemanParameters {
  double rStart = 6.7;   ///< "dcds"/"RStart", cm: the first range bar
  double rEnd = 7.0;     ///< "dcds"/"REnd", cm: the second range bar
  int numDataSets = 0;   ///< "dcds"/"NumDataSets": 0, 1, 2, 3 for 1, 3, 5, 7 curves
  int smoothSpan = 3;    ///< "dcdr"/"SmoothSpan": running-mean width, 0 switches smoothing off
  int smoothPasses = 3;  ///< "dcdr"/"SmoothPasses"

  /// Reads every key, writing the default of a missing one (read-or-create).
  /// Without a configuration, the defaults.
  static BridgemanParameters Load(Configuration* config);
  /// Writes every key.
  void Store(Configuration* config) const;
  /// Number of c(s) curves averaged: 2 · numDataSets + 1.
  int CurvesToAverage() const { return 2 * numDataSets + 1; }
};

/// One scan's curves: dc/dr at the usable radii (the set's `r`; empty with
/// fewer than five of them), and s·dc/ds against s (Svedbergs) for the
/// points inside the engine's s range.
struct BridgemanCurve {
  int scan = 0;
  std::vector<double> dcdr;
  std::vector<double> s;
  std::vector<double> sdcds;
};

/// Every scan's curves, in scan order.
struct BridgemanCurveSet {
  double rLow = 0.0;         ///< meniscus + 2 · DefaultMeniscusIgnore, cm
  double rHigh = 0.0;        ///< cell bottom − 2 · DefaultBottomIgnore, cm
  double maxDcdr = -1000.0;  ///< largest dc/dr of all scans (−1000 when none)
  std::vector<double> r;     ///< the usable radii rLow ≤ r ≤ rHigh, shared by every scan
  std::vector<BridgemanCurve> curves;
};

/// The averaged c(s) distribution of the curves first … last around the
/// centre curve; empty arrays when nothing was averaged (lastUsed < firstUsed).
struct BridgemanAverage {
  int centre = 0;  ///< centre curve; the number of curves when none reaches the region
  int firstUsed = 0;
  int lastUsed = -1;
  std::vector<double> s;  ///< Svedbergs, ascending
  std::vector<double> mean;
  std::vector<double> sd;  ///< population deviation of the curves at each s
  bool Empty() const { return s.empty(); }
};

/// dc/dr and s·dc/ds of every scan of `scans` between rLow and rHigh (both
/// included), with s = ln(r / meniscus) / ω²t · 1e13 from each scan's
/// header; both derivatives smoothed by CarSmooth(passes, span) when span > 0.
BridgemanCurveSet BridgemanCurves(const ChannelDataStore& scans, double meniscus, double cellBottom,
                                  const TCustomSettings& settings, int span, int passes);
/// The same into `set`, reusing the storage of its previous curves (a
/// panel recalculating keeps its set).
void BridgemanCurves(const ChannelDataStore& scans, double meniscus, double cellBottom,
                     const TCustomSettings& settings, int span, int passes, BridgemanCurveSet& set);

/// The highest curve index whose last s reaches the larger of the two
/// region positions; the number of curves when none does.
int BridgemanCentreCurve(std::span<const BridgemanCurve> curves, double region1, double region2);

/// Averages the curves max(centre − h, 0) … min(centre + h, n − 1) on a grid
/// of about 3000 steps from the smallest first s to the first value beyond
/// the largest last s, interpolating each curve linearly; where no curve has
/// a point on both sides, the last curve's nearest value and the mean of the
/// deviations found so far (0 before any) stand in.
BridgemanAverage BridgemanAverageCurves(std::span<const BridgemanCurve> curves, int centre,
                                        int halfWidth);

/// The whole Recalculate: every curve of the engine's scans, then the
/// average of 2 · numDataSets + 1 curves around the centre chosen by the
/// region bars.
struct BridgemanResult {
  BridgemanCurveSet curves;
  BridgemanAverage average;
};
BridgemanResult RunBridgeman(const RealTimeGofS& engine, const TCustomSettings& settings,
                             const BridgemanParameters& parameters, double region1, double region2);
/// The same into `result`, reusing its storage.
void RunBridgeman(const RealTimeGofS& engine, const TCustomSettings& settings,
                  const BridgemanParameters& parameters, double region1, double region2,
                  BridgemanResult& result);

}  // namespace corvane
