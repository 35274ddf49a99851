#include "compare/pairs.h"

#include <algorithm>
#include <limits>

#include "engine/tlutility.h"

namespace corvane {

namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// One side of a pair: its display, std and signal-to-noise curves with a
// nearest-index search on each.
struct Side {
  const TAnData& e;
  NearestWalker display, sd, s2n;
  double divisor;

  Side(const TAnData& entry, bool normalise)
      : e(entry),
        display(entry.display.x),
        sd(entry.std.x),
        s2n(entry.signalToNoise.x),
        divisor(normalise ? entry.totalSignal : 1.0) {}

  double StdNear(double x) {
    const int k = sd.Find(x);
    if (k < 0 || std::size_t(k) >= e.std.y.size()) return 0.0;
    return e.std.y[std::size_t(k)] / divisor;
  }
  double SignalToNoiseNear(double x) {
    const int k = s2n.Find(x);
    if (k < 0 || std::size_t(k) >= e.signalToNoise.y.size()) return -100.0;
    return e.signalToNoise.y[std::size_t(k)];
  }
};

// Indices of the output series that the region means take: from the index
// nearest region 1 (0 when it is the last) up to, not including, the index
// nearest region 2.
std::pair<std::size_t, std::size_t> RegionIndices(const PairSeries& s, double region1,
                                                  double region2) {
  const int n = int(s.Size());
  int i1 = TLUtility::NearestSeriesIndex(s.x, region1);
  if (i1 < 0 || i1 == n - 1) i1 = 0;
  int i2 = TLUtility::NearestSeriesIndex(s.x, region2);
  if (i2 < 0 || i2 >= n) i2 = n;
  return {std::size_t(std::min(i1, i2)), std::size_t(std::max(i1, i2))};
}

double ZeroIfNull(double v) {
  return PairSeries::IsNull(v) ? 0.0 : v;
}

}  // namespace

void PairSeries::Clear() {
  for (std::vector<double>* v : {&x, &value, &plus, &minus, &error, &signalToNoise}) v->clear();
}

void PairSeries::AddNull(double px) {
  Add(px, kNull, kNull, kNull, kNull, kNull);
}

void PairSeries::Add(double px, double v, double p, double m, double e, double s2n) {
  x.push_back(px);
  value.push_back(v);
  plus.push_back(p);
  minus.push_back(m);
  error.push_back(e);
  signalToNoise.push_back(s2n);
}

PairSettings PairSettings::From(const MarkerPositions& markers, double threshold, int multiplier,
                                bool normalise) {
  PairSettings s;
  s.multiplier = multiplier;
  s.region1 = markers.region1;
  s.region2 = markers.region2;
  s.threshold = threshold;
  s.normalise = normalise;
  return s;
}

NearestWalker::NearestWalker(std::span<const double> xs) : xs_(xs) {
  walk_ = xs.size() >= 2;
  for (std::size_t i = 0; walk_ && i + 1 < xs.size(); ++i) walk_ = xs[i] < xs[i + 1];
  if (walk_) walk_ = std::isfinite(xs.front()) && std::isfinite(xs.back());
}

int NearestWalker::Find(double x) {
  if (!walk_ || !std::isfinite(x)) return TLUtility::NearestSeriesIndex(xs_, x);
  const std::size_t n = xs_.size();
  if (x <= xs_[0]) return 0;
  if (x >= xs_[n - 1]) return int(n - 1);
  if (x < last_) k_ = 1;
  last_ = x;
  // xs_[k_ - 1] < x stays true; xs_[n - 1] > x ends the walk.
  while (xs_[k_] < x) ++k_;
  if (xs_[k_] == x) return int(k_);
  return std::fabs(xs_[k_ - 1] - x) < std::fabs(xs_[k_] - x) ? int(k_ - 1) : int(k_);
}

DifferenceResult ComputeDifference(const TAnData& first, const TAnData& second,
                                   const PairSettings& s) {
  DifferenceResult r;
  Side one(first, s.normalise), two(second, s.normalise);
  const std::vector<double>& x1 = first.display.x;
  const std::vector<double>& y1 = first.display.y;
  const std::size_t count = std::min(std::min(x1.size(), y1.size()),
                                     std::min(second.display.x.size(), second.display.y.size()));
  const double lo = s.region1, hi = s.region2, n = s.multiplier;
  for (std::size_t d = 0; d < count; ++d) {
    const double x = x1[d];
    if (x < lo || x > hi) {
      r.series.AddNull(x);
      continue;
    }
    double a = std::fabs(y1[d]);
    const int j = two.display.Find(x);
    double b = std::fabs(second.display.y[std::size_t(j)]);
    const double sa = one.StdNear(x), qa = one.SignalToNoiseNear(x);
    const double sb = two.StdNear(x), qb = two.SignalToNoiseNear(x);
    const bool noA = !(a > 0.0), noB = !(b > 0.0);
    if (noA) a = 1.0;
    if (noB) b = 1.0;
    if ((noA && noB) || a < s.threshold || b < s.threshold) {
      r.series.AddNull(x);
      continue;
    }
    if (!(qa > 0.0 && qb > 0.0)) continue;  // below the discriminator: no point at all
    const double diff = a - b;
    const double err = n * diff * std::sqrt((sa / a) * (sa / a) + (sb / b) * (sb / b));
    const double s2n = diff != 0.0 && err != 0.0 ? 20.0 * std::log(diff / err) : kNull;
    r.series.Add(x, diff, diff + err, diff - err, err, s2n);
  }

  const auto [from, to] = RegionIndices(r.series, s.region1, s.region2);
  std::vector<double> diffs, errors;
  for (std::size_t k = from; k < to; ++k) {
    diffs.push_back(ZeroIfNull(r.series.value[k]));
    errors.push_back(ZeroIfNull(r.series.error[k]));
  }
  r.meanDifference = TLUtility::Mean(diffs);
  r.meanError = TLUtility::Mean(errors);
  return r;
}

RatioResult ComputeRatio(const TAnData& numerator, const TAnData& denominator,
                         const PairSettings& s) {
  RatioResult r;
  Side num(numerator, s.normalise), den(denominator, s.normalise);
  const std::vector<double>& x1 = numerator.display.x;
  const std::vector<double>& y1 = numerator.display.y;
  const std::size_t count = std::min(x1.size(), y1.size());
  const bool noDenominator = denominator.display.x.empty() || denominator.display.y.empty();
  const double lo = s.region1, hi = s.region2, n = s.multiplier;
  for (std::size_t d = 0; d < count; ++d) {
    const double x = x1[d];
    // Nothing to divide by: every point is a gap.
    if (x < lo || x > hi || noDenominator) {
      r.series.AddNull(x);
      continue;
    }
    double a = std::fabs(y1[d]);
    const int j = den.display.Find(x);
    double b = std::fabs(denominator.display.y[std::size_t(j)]);
    const double sa = num.StdNear(x), qa = num.SignalToNoiseNear(x);
    const double sb = den.StdNear(x), qb = den.SignalToNoiseNear(x);
    const bool noA = !(a > 0.0), noB = !(b > 0.0);
    if (noA) a = 1.0;
    if (noB) b = 1.0;
    if ((noA && noB) || a < s.threshold || b < s.threshold) {
      r.series.AddNull(x);
      continue;
    }
    if (qa > 0.0 && qb > 0.0) {
      const double ratio = a / b;
      const double err = n * ratio * std::sqrt((sa / a) * (sa / a) + (sb / b) * (sb / b));
      const double s2n = ratio != 0.0 && err != 0.0 ? 20.0 * std::log(ratio / err) : kNull;
      r.series.Add(x, ratio, ratio + err, ratio - err, err, s2n);
    } else if (qa > 0.0) {
      // Signal over no signal counts as a ratio of 10.
      r.series.Add(x, 10.0, 10.0, 10.0, 0.0, kNull);
    } else if (qb > 0.0) {
      r.series.Add(x, 0.0, 0.0, 0.0, 0.0, kNull);
    }
  }

  const auto [from, to] = RegionIndices(r.series, s.region1, s.region2);
  std::vector<double> xs, ratios, errors;
  for (std::size_t k = from; k < to; ++k) {
    xs.push_back(r.series.x[k]);
    ratios.push_back(ZeroIfNull(r.series.value[k]));
    errors.push_back(ZeroIfNull(r.series.error[k]));
  }
  double intercept = 0.0, interceptError = 0.0, rSquared = 0.0;
  TLUtility::LinearFit(xs, ratios, r.slope, r.slopeError, intercept, interceptError, rSquared);
  r.meanRatio = TLUtility::Mean(ratios);
  r.meanRatioError = TLUtility::Mean(errors);
  return r;
}

}  // namespace corvane
