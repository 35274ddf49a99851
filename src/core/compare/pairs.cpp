#include "compare/pairs.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/tlutility.h"

namespace corvane {

namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

// Bitwise the same values: a search gives the same index in both.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Both curves on the same strictly rising s*: a point's nearest index in the
// other curve is its own index.
bool SameGrid(const PairEntry& a, const PairEntry& b) {
  return a.displayAscending && b.displayAscending &&
         SameValues(a.Entry().display.x, b.Entry().display.x);
}

// One side of a pair: its display, std and signal-to-noise curves with a
// nearest-index search on each. The three usually share their s*; then the
// display's index serves for all three.
struct Side {
  const PairEntry& p;
  NearestWalker display, sd, s2n;
  const double* sdY;
  std::size_t sdCount;
  const double* s2nY;
  std::size_t s2nCount;
  bool normalised;
  double divisor;

  Side(const PairEntry& entry, bool normalise)
      : p(entry),
        display(entry.Entry().display.x, entry.displayAscending),
        sd(entry.Entry().std.x),
        s2n(entry.Entry().signalToNoise.x),
        sdY(entry.Entry().std.y.data()),
        sdCount(entry.Entry().std.y.size()),
        s2nY(entry.Entry().signalToNoise.y.data()),
        s2nCount(entry.Entry().signalToNoise.y.size()),
        normalised(normalise),
        divisor(entry.Entry().compared.totalSignal) {}

  // The nearest display index of the display's own point d.
  int OwnIndex(std::size_t d, double x) { return p.displayAscending ? int(d) : display.Find(x); }
  // Standard deviation and signal-to-noise nearest to x, where k is the
  // display index nearest to x.
  double StdNear(double x, int k) {
    if (!p.sdShared) k = sd.Find(x);
    if (k < 0 || std::size_t(k) >= sdCount) return 0.0;
    return normalised ? sdY[k] / divisor : sdY[k];
  }
  double SignalToNoiseNear(double x, int k) {
    if (!p.s2nShared) k = s2n.Find(x);
    if (k < 0 || std::size_t(k) >= s2nCount) return -100.0;
    return s2nY[k];
  }
};

// One point d of the first series against the second, as the difference
// and the ratio take it: the magnitudes a and b (a value of 0 or less counts
// as 1) and both sides' display indices. False when the point is a gap:
// outside the region, no value on either side, or under the threshold.
struct PairPoint {
  double a = 0.0, b = 0.0;
  int i = 0, j = 0;
};

bool TakePoint(Side& first, Side& second, bool sameGrid, const double* y1, const double* y2,
               std::size_t d, double x, const PairSettings& s, PairPoint& p) {
  if (x < s.region1 || x > s.region2) return false;
  p.a = std::fabs(y1[d]);
  p.j = sameGrid ? int(d) : second.display.Find(x);
  p.b = std::fabs(y2[p.j]);
  const bool noA = !(p.a > 0.0), noB = !(p.b > 0.0);
  if (noA) p.a = 1.0;
  if (noB) p.b = 1.0;
  if ((noA && noB) || p.a < s.threshold || p.b < s.threshold) return false;
  p.i = first.OwnIndex(d, x);
  return true;
}

// Fills the five output curves, room made once for the most points a pair
// can give.
class PairWriter {
 public:
  PairWriter(PairSeries& s, std::size_t capacity) : s_(s) { s.Reserve(capacity); }
  void Null(double x) { Add(x, kNull, kNull, kNull, kNull, kNull); }
  // Null points at every s* of [from, to).
  void Nulls(const double* from, const double* to) {
    const std::size_t n = std::size_t(to - from);
    s_.x.insert(s_.x.end(), from, to);
    for (std::vector<double>* v : {&s_.value, &s_.plus, &s_.minus, &s_.error, &s_.signalToNoise})
      v->insert(v->end(), n, kNull);
  }
  void Add(double x, double v, double p, double m, double e, double s2n) {
    s_.x.push_back(x);
    s_.value.push_back(v);
    s_.plus.push_back(p);
    s_.minus.push_back(m);
    s_.error.push_back(e);
    s_.signalToNoise.push_back(s2n);
  }

 private:
  PairSeries& s_;
};

// The points of ascending s* that can lie inside [lo, hi]: those before
// `first` are below lo, those from `last` on above hi. Without a strict
// ascent every point is looked at.
std::pair<std::size_t, std::size_t> InsideRegion(const double* x, std::size_t count, bool ascending,
                                                 double lo, double hi) {
  if (!ascending) return {0, count};
  const std::size_t first = std::size_t(std::lower_bound(x, x + count, lo) - x);
  const std::size_t last = std::size_t(std::upper_bound(x + first, x + count, hi) - x);
  return {first, std::max(first, last)};
}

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

void PairSeries::Reserve(std::size_t n) {
  for (std::vector<double>* v : {&x, &value, &plus, &minus, &error, &signalToNoise}) v->reserve(n);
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

NearestWalker::NearestWalker(std::span<const double> xs) : xs_(xs) {}

NearestWalker::NearestWalker(std::span<const double> xs, bool strictlyAscending)
    : xs_(xs), checked_(true), walk_(strictlyAscending) {}

PairEntry::PairEntry(const TAnData& entry) : entry_(&entry) {
  displayAscending = NearestWalker(entry.display.x).StrictlyAscending();
  sdShared = SameValues(entry.std.x, entry.display.x);
  s2nShared = SameValues(entry.signalToNoise.x, entry.display.x);
}

int NearestWalker::SearchAll(double x) const {
  return TLUtility::NearestSeriesIndex(xs_, x);
}

bool NearestWalker::StrictlyAscending() {
  if (checked_) return walk_;
  checked_ = true;
  // No early exit: the loop vectorises, and most curves pass.
  bool ascending = xs_.size() >= 2;
  for (std::size_t i = 0; i + 1 < xs_.size(); ++i) ascending &= xs_[i] < xs_[i + 1];
  walk_ = ascending && std::isfinite(xs_.front()) && std::isfinite(xs_.back());
  return walk_;
}

DifferenceResult ComputeDifference(const TAnData& first, const TAnData& second,
                                   const PairSettings& s) {
  return ComputeDifference(PairEntry(first), PairEntry(second), s);
}

DifferenceResult ComputeDifference(const PairEntry& firstEntry, const PairEntry& secondEntry,
                                   const PairSettings& s) {
  DifferenceResult r;
  const TAnData& first = firstEntry.Entry();
  const TAnData& second = secondEntry.Entry();
  Side one(firstEntry, s.normalise), two(secondEntry, s.normalise);
  const bool sameGrid = SameGrid(firstEntry, secondEntry);
  const std::size_t count = std::min(std::min(first.display.x.size(), first.display.y.size()),
                                     std::min(second.display.x.size(), second.display.y.size()));
  const double* x1 = first.display.x.data();
  const double* y1 = first.display.y.data();
  const double* y2 = second.display.y.data();
  const double lo = s.region1, hi = s.region2, n = s.multiplier;
  PairWriter out(r.series, count);
  const auto [inFrom, inTo] = InsideRegion(x1, count, firstEntry.displayAscending, lo, hi);
  out.Nulls(x1, x1 + inFrom);
  for (std::size_t d = inFrom; d < inTo; ++d) {
    const double x = x1[d];
    PairPoint p;
    if (!TakePoint(one, two, sameGrid, y1, y2, d, x, s, p)) {
      out.Null(x);
      continue;
    }
    const double a = p.a, b = p.b;
    const int i = p.i, j = p.j;
    // Below the discriminator on either side: no point at all.
    if (!(one.SignalToNoiseNear(x, i) > 0.0 && two.SignalToNoiseNear(x, j) > 0.0)) continue;
    const double sa = one.StdNear(x, i), sb = two.StdNear(x, j);
    const double diff = a - b;
    const double err = n * diff * std::sqrt((sa / a) * (sa / a) + (sb / b) * (sb / b));
    const double s2n = diff != 0.0 && err != 0.0 ? 20.0 * std::log(diff / err) : kNull;
    out.Add(x, diff, diff + err, diff - err, err, s2n);
  }
  out.Nulls(x1 + inTo, x1 + count);

  const auto [from, to] = RegionIndices(r.series, s.region1, s.region2);
  double sumDiff = 0.0, sumErr = 0.0;
  for (std::size_t k = from; k < to; ++k) {
    sumDiff += ZeroIfNull(r.series.value[k]);
    sumErr += ZeroIfNull(r.series.error[k]);
  }
  if (to > from) {
    r.meanDifference = sumDiff / double(to - from);
    r.meanError = sumErr / double(to - from);
  }
  return r;
}

RatioResult ComputeRatio(const TAnData& numerator, const TAnData& denominator,
                         const PairSettings& s) {
  return ComputeRatio(PairEntry(numerator), PairEntry(denominator), s);
}

RatioResult ComputeRatio(const PairEntry& numeratorEntry, const PairEntry& denominatorEntry,
                         const PairSettings& s) {
  RatioResult r;
  const TAnData& numerator = numeratorEntry.Entry();
  const TAnData& denominator = denominatorEntry.Entry();
  Side num(numeratorEntry, s.normalise), den(denominatorEntry, s.normalise);
  const bool sameGrid = SameGrid(numeratorEntry, denominatorEntry);
  const std::size_t count = std::min(numerator.display.x.size(), numerator.display.y.size());
  const bool noDenominator = denominator.display.x.empty() || denominator.display.y.empty();
  const double* x1 = numerator.display.x.data();
  const double* y1 = numerator.display.y.data();
  const double* y2 = denominator.display.y.data();
  const double lo = s.region1, hi = s.region2, n = s.multiplier;
  PairWriter out(r.series, count);
  auto [inFrom, inTo] = InsideRegion(x1, count, numeratorEntry.displayAscending, lo, hi);
  // Nothing to divide by: every point is a gap.
  if (noDenominator) inFrom = inTo = count;
  out.Nulls(x1, x1 + inFrom);
  for (std::size_t d = inFrom; d < inTo; ++d) {
    const double x = x1[d];
    PairPoint p;
    if (!TakePoint(num, den, sameGrid, y1, y2, d, x, s, p)) {
      out.Null(x);
      continue;
    }
    const double a = p.a, b = p.b;
    const int i = p.i, j = p.j;
    const bool signalA = num.SignalToNoiseNear(x, i) > 0.0;
    const bool signalB = den.SignalToNoiseNear(x, j) > 0.0;
    if (signalA && signalB) {
      const double sa = num.StdNear(x, i), sb = den.StdNear(x, j);
      const double ratio = a / b;
      const double err = n * ratio * std::sqrt((sa / a) * (sa / a) + (sb / b) * (sb / b));
      const double s2n = ratio != 0.0 && err != 0.0 ? 20.0 * std::log(ratio / err) : kNull;
      out.Add(x, ratio, ratio + err, ratio - err, err, s2n);
    } else if (signalA) {
      // Signal over no signal counts as a ratio of 10.
      out.Add(x, 10.0, 10.0, 10.0, 0.0, kNull);
    } else if (signalB) {
      out.Add(x, 0.0, 0.0, 0.0, 0.0, kNull);
    }
  }
  out.Nulls(x1 + inTo, x1 + count);

  const auto [from, to] = RegionIndices(r.series, s.region1, s.region2);
  const std::size_t m = to - from;
  std::vector<double> ratios(m);
  double sumRatio = 0.0, sumErr = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    ratios[k] = ZeroIfNull(r.series.value[from + k]);
    sumRatio += ratios[k];
    sumErr += ZeroIfNull(r.series.error[from + k]);
  }
  if (m > 0) {
    r.meanRatio = sumRatio / double(m);
    r.meanRatioError = sumErr / double(m);
  }
  double intercept = 0.0, interceptError = 0.0, rSquared = 0.0;
  TLUtility::LinearFit(std::span<const double>(r.series.x).subspan(from, m), ratios, r.slope,
                       r.slopeError, intercept, interceptError, rSquared);
  return r;
}

}  // namespace corvane
