#pragma once

#include <span>
#include <string>

#include "analysis/marks.h"

namespace corvane {

/// Share of the range signal that lies in the region, and the region's
/// weight-average s*. The four results are 0 unless `computed`; the texts are
/// filled only when `computed` (a window keeps its previous texts otherwise).
struct RegionAveragesResult {
  bool computed = false;
  double totalSignal = 0.0;
  double regionSignal = 0.0;
  double fractionPercent = 0.0;
  double sw = 0.0;
  std::string rangeText;     ///< "Range:    1.00 to 100.00"
  std::string regionText;    ///< "Region:   2.00 and 10.00 S", markers in stored order
  std::string fractionText;  ///< "Fraction: 12.34% of total"
  std::string swText;        ///< "Sw:         4.52"
};

/// Peak position, skew and kurtosis of the distribution values in a region.
/// `computed` is false when the region covers a single grid point (nothing
/// then, texts empty). `moments` is false when every value in the region is
/// equal: the peak is found but skew and kurtosis are undefined and their
/// texts stay empty.
struct PeakPropertiesResult {
  bool computed = false;
  bool moments = false;
  double peakS = 0.0;
  double skew = 0.0;
  double kurtosis = 0.0;
  /// √(Σσ²) over the region; 0 means the texts carry no ±.
  double spread = 0.0;
  double skewUncertainty = 0.0;      ///< D³ / D^1.5
  double kurtosisUncertainty = 0.0;  ///< D⁴ / D²
  std::string peakText;              ///< "Peak at:  4.41 S"
  std::string skewText;              ///< "Skew:     0.123±0.05" (± in UTF-8)
  std::string kurtosisText;
};

/// The plus-minus sign as the texts write it (UTF-8).
inline constexpr const char* kPlusMinus = "\xC2\xB1";

/// Region averages over a distribution given as ascending s* (`x`) and
/// values (`y`): the range runs from the nearest point of the low range
/// marker up to, but not including, the nearest point of the high one; the
/// region takes the points strictly between the two region bars.
RegionAveragesResult RegionAverages(std::span<const double> x, std::span<const double> y,
                                    const MarkerPositions& markers);

/// Peak properties over the points from the nearest index of `lower` to the
/// nearest index of `upper`, both included (the bounds are sorted first).
/// `sd` holds one standard deviation per point (missing entries count as 0).
PeakPropertiesResult PeakProperties(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> sd, double lower, double upper);

}  // namespace corvane
