#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "analysis/andata.h"
#include "analysis/marks.h"

namespace corvane {

/// The five output curves of a difference or ratio. A null point keeps its
/// s* and has NaN values (a gap in the drawing, 0 in the region means);
/// signal-to-noise can be null where the value is not.
struct PairSeries {
  std::vector<double> x;
  std::vector<double> value;
  std::vector<double> plus;
  std::vector<double> minus;
  std::vector<double> error;
  std::vector<double> signalToNoise;

  std::size_t Size() const { return x.size(); }
  static bool IsNull(double v) { return std::isnan(v); }
  void Clear();
  void Reserve(std::size_t n);
  void AddNull(double px);
  void Add(double px, double v, double p, double m, double e, double s2n);
};

/// What a pair computation reads besides the two entries.
struct PairSettings {
  /// The discriminator multiplier n.
  int multiplier = 1;
  /// Region bars as stored (not reordered: bars entered in descending order
  /// leave no point inside).
  double region1 = 2.0;
  double region2 = 10.0;
  /// The g(s)-threshold: a point whose value is below it is a gap.
  double threshold = 0.0;
  /// The display curves are normalised: the standard deviations are divided
  /// by the same range signal (compared.totalSignal) as the values.
  bool normalise = false;

  static PairSettings From(const MarkerPositions& markers, double threshold, int multiplier,
                           bool normalise);
};

/// One entry as the pair computations read it, with what can be known of
/// its curves in advance, worked out once for all the pairs it takes part
/// in. The entry must outlive it and stay unchanged meanwhile.
class PairEntry {
 public:
  explicit PairEntry(const TAnData& entry);
  const TAnData& Entry() const { return *entry_; }
  /// The display s* rise strictly (a point's nearest index is its own).
  bool displayAscending = false;
  /// The std and signal-to-noise curves have the display's s*.
  bool sdShared = false;
  bool s2nShared = false;

 private:
  const TAnData* entry_;
};

/// One difference cell.
struct DifferenceResult {
  PairSeries series;
  double meanDifference = 0.0;
  double meanError = 0.0;
};

/// One ratio cell.
struct RatioResult {
  PairSeries series;
  double meanRatio = 0.0;
  double meanRatioError = 0.0;
  double slope = 0.0;
  double slopeError = 0.0;
};

/// The point-wise difference of two entries' display curves inside the
/// region, over the smaller point count of the two. At each s* x of the
/// first curve: outside the region a null point; a = |first value|, b =
/// |second value nearest x|, a zero replaced by 1 (both zero: a null
/// point); either below the threshold: a null point; both above the
/// discriminator (signal-to-noise > 0 dB): a − b with the error
/// n·(a − b)·√((sa/a)² + (sb/b)²) and signal-to-noise 20·ln(diff/err) (null
/// when either is 0); otherwise no point at all. The means run over the
/// output indices from the one nearest region 1 up to, not including, the
/// one nearest region 2. Both entries' signal-to-noise curves must be
/// current for n (RebuildSignalToNoise).
DifferenceResult ComputeDifference(const TAnData& first, const TAnData& second,
                                   const PairSettings& settings);
DifferenceResult ComputeDifference(const PairEntry& first, const PairEntry& second,
                                   const PairSettings& settings);

/// The point-wise ratio, numerator over denominator, at every s* of the
/// numerator's display curve: gaps as for the difference; both above the
/// discriminator: a/b with the error n·r·√((sa/a)² + (sb/b)²); numerator
/// above and denominator at or below: 10 with no band; numerator at or
/// below and denominator above: 0; both at or below: no point at all. Over
/// the region indices also the straight-line fit of ratio against s* (slope
/// and its standard error; 0 below 3 points).
RatioResult ComputeRatio(const TAnData& numerator, const TAnData& denominator,
                         const PairSettings& settings);
RatioResult ComputeRatio(const PairEntry& numerator, const PairEntry& denominator,
                         const PairSettings& settings);

/// Nearest-index search over ascending x values for queries that mostly
/// come in ascending order: the same index as TLUtility::NearestSeriesIndex
/// (ties to the higher index), found by walking on from the previous query
/// on strictly ascending data and by the binary search otherwise.
class NearestWalker {
 public:
  explicit NearestWalker(std::span<const double> xs);
  /// With the ascent already known.
  NearestWalker(std::span<const double> xs, bool strictlyAscending);
  int Find(double x) {
    if (!checked_) StrictlyAscending();
    // NaN takes the binary search's own path.
    if (!walk_ || x != x) return SearchAll(x);
    const double* v = xs_.data();
    const std::size_t n = xs_.size();
    if (x <= v[0]) return 0;
    if (x >= v[n - 1]) return int(n - 1);
    // v[k - 1] < x holds from here on; v[n - 1] > x ends the walk.
    std::size_t k = x < last_ ? 1 : k_;
    while (v[k] < x) ++k;
    k_ = k;
    last_ = x;
    if (v[k] == x) return int(k);
    return std::fabs(v[k - 1] - x) < std::fabs(v[k] - x) ? int(k - 1) : int(k);
  }
  /// The x values rise strictly (checked once, at the first call).
  bool StrictlyAscending();

 private:
  int SearchAll(double x) const;
  std::span<const double> xs_;
  bool checked_ = false;
  bool walk_ = false;
  std::size_t k_ = 1;
  double last_ = 0.0;
};

}  // namespace corvane
