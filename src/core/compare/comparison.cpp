/*
 * Builds the comparison of several entries' g(s*) curves: range and region sums, signal-to-noise
 * and ± error bands, averages over shown entries, panel texts and chart axis limits.
 * RefreshComparison sets the order per entry. CompareRegionAverages fills compared.totalSignal,
 * RebuildSignalToNoise fills signalToNoise, and BuildDisplaySeries reads both. The axis functions
 * then read the display, plus and minus curves, the left axis only inside the bottom axis limits.
 * The g series is walked only up to the shorter of its x and y lengths.
 */
#include "compare/comparison.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/tlutility.h"
#include "text/number_picture.h"

namespace corvane {

namespace {

// A point with no standard deviation counts as 0, so its error band has no width.
double SdAt(const TAnData& e, std::size_t i) {
  return i < e.std.y.size() ? e.std.y[i] : 0.0;
}

std::string PlusMinus(double mean, double spread) {
  return FormatFloat("0.00", mean) + kPlusMinus + FormatFloat("0.00", spread);
}

// A quarter of the span gives four intervals. When the span is not positive, half the maximum is
// used instead, e.g. 4 to 4 gives 2.
double Increment(double lo, double hi) {
  return hi - lo > 0.0 ? (hi - lo) / 4.0 : hi / 2.0;
}

}  // namespace

void CompareRegionAverages(TAnData& e, const MarkerPositions& markers) {
  ComparedSignal& r = e.compared;
  // Resetting first means sw and fractionPercent, left unset below when the region signal is not
  // positive, never keep values from an earlier call.
  r = ComparedSignal{};
  const std::size_t count = std::min(e.g.x.size(), e.g.y.size());
  const std::span<const double> x = std::span<const double>(e.g.x).first(count);
  const int n = int(count);

  int a = TLUtility::NearestSeriesIndex(x, markers.region1);
  int b = TLUtility::NearestSeriesIndex(x, markers.region2);
  if (a > b) std::swap(a, b);
  int lo = TLUtility::NearestSeriesIndex(x, markers.lowRange);
  // The low index falls back to 0 when it is negative or is the last point; e.g. index 99 of 100
  // points becomes 0.
  if (lo < 0 || lo == n - 1) lo = 0;
  int hi = TLUtility::NearestSeriesIndex(x, markers.highRange);
  // hi is exclusive. A negative or out-of-range index becomes n, so the sum runs to the last
  // point.
  if (hi < 0 || hi >= n) hi = n;
  if (lo > hi) std::swap(lo, hi);

  double total = 0.0, region = 0.0, weighted = 0.0;
  for (int k = lo; k < hi; ++k) {
    const double yk = e.g.y[std::size_t(k)];
    total += yk;
    // Region points count only inside the range as well. With range 0 to 100 and region indices 10
    // to 20, eleven points are added.
    if (a <= k && k <= b) {
      region += yk;
      weighted += x[std::size_t(k)] * yk;
    }
  }
  // An empty range must not make normalised curves infinite.
  if (total == 0.0) total = 1.0;
  r.totalSignal = total;
  r.regionSignal = region;
  if (region > 0.0) {
    // This is the signal-weighted mean s*. Points at 2 and 4 S with signals 1 and 3 give (2 + 12)
    // / 4 = 3.5 S. With a total of 8, the fraction is 50 %.
    r.sw = weighted / region;
    r.fractionPercent = 100.0 * region / total;
  }
}

void RebuildSignalToNoise(TAnData& e, int multiplier) {
  e.signalToNoise.Clear();
  const std::size_t count = std::min(e.g.x.size(), e.g.y.size());
  e.signalToNoise.x.reserve(count);
  e.signalToNoise.y.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    e.signalToNoise.Add(e.g.x[i], TLUtility::SignalToNoiseDb(e.g.y[i], multiplier * SdAt(e, i)));
}

void BuildDisplaySeries(TAnData& e, const CompareOptions& o) {
  e.display.Clear();
  e.plus.Clear();
  e.minus.Clear();
  const std::size_t count = std::min(e.g.x.size(), e.g.y.size());
  for (DataSeries* s : {&e.display, &e.plus, &e.minus}) {
    s->x.reserve(count);
    s->y.reserve(count);
  }
  e.display.colours.reserve(count);
  e.display.colour = e.colour;
  // This total comes from CompareRegionAverages and is never 0 there, so the division below cannot
  // be by zero.
  const double n = e.compared.totalSignal;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = e.g.x[i];
    double y = e.g.y[i];
    double err = o.multiplier * SdAt(e, i);
    if (o.normalise) {
      y = e.g.y[i] / n;
      err = err / n;
    }
    e.display.Add(x, y);
    e.plus.Add(x, y + err);
    e.minus.Add(x, y - err);
    // A point beyond the signal-to-noise series counts as low signal. Above 0 dB means |value|
    // exceeds n · sd.
    const bool signal = i < e.signalToNoise.y.size() && e.signalToNoise.y[i] > 0.0;
    e.display.colours.push_back(signal || !o.colourLowSignal ? e.colour : o.lowSignalColour);
  }
}

RefreshOutcome RefreshComparison(std::span<TAnData* const> entries, const CompareOptions& options,
                                 const MarkerPositions& markers) {
  RefreshOutcome out;
  out.shown =
      int(std::count_if(entries.begin(), entries.end(), [](const TAnData* e) { return e->shown; }));
  if (out.shown == 0) return out;
  for (TAnData* e : entries) {
    // Every entry is recomputed, hidden ones too, so their figures follow the current markers.
    CompareRegionAverages(*e, markers);
    if (e->shown && e->changed) {
      RebuildSignalToNoise(*e, options.multiplier);
      BuildDisplaySeries(*e, options);
      e->changed = false;
      out.rebuilt.push_back(e);
    }
    // Visibility is set for every entry on each refresh, so hiding an entry needs no rebuild.
    e->display.visible = e->plus.visible = e->minus.visible = e->shown;
  }
  out.rebuildGrids = !out.rebuilt.empty() && out.shown >= 2;
  return out;
}

ShownAverages AveragesOverShown(std::span<TAnData* const> entries, const MarkerPositions& markers) {
  ShownAverages r;
  std::vector<double> fraction, sw;
  for (TAnData* e : entries) {
    CompareRegionAverages(*e, markers);
    if (!e->shown) continue;
    fraction.push_back(e->compared.fractionPercent);
    sw.push_back(e->compared.sw);
  }
  r.shown = int(fraction.size());
  TLUtility::MeanAndDeviation(fraction, r.fraction.mean, r.fraction.deviation);
  TLUtility::MeanAndDeviation(sw, r.sw.mean, r.sw.deviation);
  return r;
}

AreaTexts CompareAreaTexts(const MarkerPositions& m, const ShownAverages& a) {
  AreaTexts t;
  t.range = "Range:    " + FormatFloat("##0.00", m.lowRange) + " to " +
            FormatFloat("##0.00", m.highRange);
  // The region bars are printed lower first, whichever of region1 and region2 that is.
  t.region = "Region:   " + FormatFloat("###0.00", std::min(m.region1, m.region2)) + " and " +
             "  " + FormatFloat("###0.00", std::max(m.region1, m.region2)) + " S";
  t.fraction = "Fraction: " + PlusMinus(a.fraction.mean, a.fraction.deviation) + "% ";
  t.sw = "Sw:         " + PlusMinus(a.sw.mean, a.sw.deviation);
  t.rangeShort = FloatText(TLUtility::RoundToSignificant(m.lowRange, 3)) + " - " +
                 FloatText(TLUtility::RoundToSignificant(m.highRange, 3));
  return t;
}

std::string DifferenceText(double meanDifference, double meanError) {
  return "Difference:  " + PlusMinus(meanDifference, meanError);
}

std::string RatioText(double meanRatio, double meanRatioError) {
  return "Ratio:     " + PlusMinus(meanRatio, meanRatioError);
}

std::string SlopeText(double slope, double slopeError) {
  return "Slope:     " + PlusMinus(slope, slopeError);
}

AxisLimits BottomAxisLimits(std::span<TAnData* const> entries, SZoom zoom, const MarkerPositions& m,
                            bool logS, bool csclRadius) {
  // Only the no-zoom case widens from 1 to 10; the two zooms replace these ends with the bars.
  double lo = 1.0, hi = 10.0;
  switch (zoom) {
    case SZoom::kRange:
      lo = m.lowRange;
      hi = m.highRange;
      break;
    case SZoom::kRegion:
      lo = m.region1;
      hi = m.region2;
      break;
    case SZoom::kNone:
      for (const TAnData* e : entries) {
        if (!e->shown) continue;
        for (double x : e->display.x) {
          if (!std::isfinite(x)) continue;
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
      break;
  }
  // Crossed bars still give an axis that runs upwards.
  if (lo > hi) std::swap(lo, hi);
  AxisLimits a;
  if (csclRadius) {
    // For example, 5.5 to 7.5 is clamped to 5.8 to 7.2, and the axis runs from 5.78 to 7.22.
    lo = std::max(lo, 5.8);
    hi = std::min(hi, 7.2);
    a.min = lo - 0.02;
    a.max = hi + 0.02;
  } else if (logS) {
    // For example, lo 0.5 and hi 20 give low 0.49, whose floor is 0, so the minimum stays 0.49.
    // The maximum is ceil(21.2) = 22.
    const double low = std::max(lo - 0.02 * lo, 0.001);
    a.min = std::floor(low);
    if (a.min <= 0.0) a.min = low;
    a.max = std::ceil(hi + 0.06 * hi);
  } else {
    // For example, lo 1 and hi 10 give floor(0.9) = 0 and ceil(10.2) = 11.
    a.min = std::floor(std::max(lo - 0.1 * lo, 0.001));
    a.max = std::ceil(hi + 0.02 * hi);
  }
  a.increment = Increment(a.min, a.max);
  a.ok = true;
  return a;
}

AxisLimits LeftAxisLimits(std::span<TAnData* const> entries, double bottomMin, double bottomMax) {
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const TAnData* e : entries) {
    if (!e->shown) continue;
    const std::size_t nm = std::min(e->minus.x.size(), e->minus.y.size());
    for (std::size_t i = 0; i < nm; ++i) {
      const double x = e->minus.x[i], y = e->minus.y[i];
      if (x >= bottomMin && x <= bottomMax && std::isfinite(y)) lo = std::min(lo, y);
    }
    const std::size_t np = std::min(e->plus.x.size(), e->plus.y.size());
    for (std::size_t i = 0; i < np; ++i) {
      const double x = e->plus.x[i], y = e->plus.y[i];
      if (x >= bottomMin && x <= bottomMax && std::isfinite(y)) hi = std::max(hi, y);
    }
  }
  AxisLimits a;
  // With no qualifying point, the limits are returned as constructed, with ok not set here.
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) return a;
  // Only limits above 1 are rounded: 0.3 stays 0.3, while 2.4 becomes 3.
  a.min = lo > 1.0 ? std::floor(lo) : lo;
  a.max = hi > 1.0 ? std::ceil(hi) : hi;
  if (!(a.max > a.min)) {
    // A flat curve still needs an axis with some height.
    const double pad = a.min == 0.0 ? 1.0 : std::fabs(a.min) * 0.1;
    a.min -= pad;
    a.max += pad;
  }
  a.increment = Increment(a.min, a.max);
  a.ok = true;
  return a;
}

namespace {

// 1, 2, 5 or 10 times a power of ten, nearest to (round) or at least (not
// round) x.
double NiceNumber(double x, bool round) {
  // x must be positive for log10. For x = 23, p is 10 and f is 2.3. Rounding gives 20; not
  // rounding gives 50.
  const double e = std::floor(std::log10(x));
  const double p = std::pow(10.0, e);
  const double f = x / p;
  double nf;
  if (round) {
    nf = f < 1.5 ? 1.0 : f < 3.0 ? 2.0 : f < 7.0 ? 5.0 : 10.0;
  } else {
    nf = f <= 1.0 ? 1.0 : f <= 2.0 ? 2.0 : f <= 5.0 ? 5.0 : 10.0;
  }
  return nf * p;
}

}  // namespace

AxisLimits NiceAxis(double lo, double hi, int intervals) {
  AxisLimits a;
  if (!std::isfinite(lo) || !std::isfinite(hi)) return a;
  if (lo > hi) std::swap(lo, hi);
  if (intervals < 1) intervals = 1;
  // Equal ends are spread apart so that the range passed to log10 is not zero.
  if (hi == lo) {
    const double pad = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.5;
    lo -= pad;
    hi += pad;
  }
  // For example, lo 0.3, hi 9.7 and 5 intervals give a range of 10 and a step of 2, so the axis
  // runs from 0 to 10.
  const double range = NiceNumber(hi - lo, false);
  const double step = NiceNumber(range / intervals, true);
  a.min = std::floor(lo / step) * step;
  a.max = std::ceil(hi / step) * step;
  a.increment = step;
  a.ok = true;
  return a;
}

}  // namespace corvane
