/*
 * Computes the dc/dt chart's axis limits and label increments and formats marker-bar labels; each
 * function stands alone and returns plain values for the GUI to apply.
 */
#include "analysis/dcdtscale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tlutility.h"
#include "text/number_picture.h"

namespace corvane {

namespace {
// A quarter of the span, or half the upper limit when the span is zero or negative: 2 to 6 gives
// 1, while 3 to 3 gives 1.5.
double IncrementOf(double lo, double hi) {
  return hi - lo > 0 ? (hi - lo) / 4.0 : hi / 2.0;
}
}  // namespace

AxisLimits SAxisLimits(SZoom zoom, const MarkerPositions& markers, double gMinX, double gMaxX,
                       bool logAxis) {
  AxisLimits a;
  double lo = gMinX, hi = gMaxX;
  if (zoom == SZoom::kRange) {
    lo = markers.lowRange;
    hi = markers.highRange;
  } else if (zoom == SZoom::kRegion) {
    lo = markers.region1;
    hi = markers.region2;
  }
  // A non-finite limit returns ok false, with the default 0 to 1 limits left as they are.
  if (!std::isfinite(lo) || !std::isfinite(hi)) return a;
  if (logAxis) {
    hi *= 1.06;
    lo *= 0.98;
  } else {
    hi *= 1.02;
    lo *= 0.90;
  }
  a.ok = true;
  a.min = lo;
  a.max = hi;
  a.increment = IncrementOf(lo, hi);
  return a;
}

AxisLimits SignalAxisLimits(std::span<const double> x, std::span<const double> y,
                            std::span<const double> sd, const MarkerPositions& markers) {
  AxisLimits a;
  // The range markers may lie in either order; min and max sort them.
  const double lo = std::min(markers.lowRange, markers.highRange);
  const double hi = std::max(markers.lowRange, markers.highRange);
  double top = -std::numeric_limits<double>::max();
  double bottom = std::numeric_limits<double>::max();
  bool any = false;
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] < lo || x[i] > hi) continue;
    // A point without an sd entry counts as sd 0.
    const double e = i < sd.size() ? sd[i] : 0.0;
    top = std::max(top, y[i] + e);
    bottom = std::min(bottom, y[i] - e);
    any = true;
  }
  a.ok = true;
  if (!any) {
    a.min = 0.0;
    a.max = 1.0;
  } else {
    // The lower limit is minus the absolute bottom, so a positive bottom of 0.2 still gives −0.2
    // and zero stays in view.
    a.min = -std::fabs(bottom);
    a.max = 1.05 * top;
  }
  a.increment = IncrementOf(a.min, a.max);
  return a;
}

double ValueAxisIncrement(double bottom, double top) {
  const double t = TLUtility::RoundToSignificant(top, 5);
  const double b = TLUtility::RoundToSignificant(bottom, 5);
  return t - b > 0 ? (t - b) / 4.0 : t / 2.0;
}

std::string MarkerBarLabel(const char* prefix, double position, int digits, const char* unit) {
  return std::string(prefix) + FloatText(TLUtility::RoundToSignificant(position, digits)) + unit;
}

}  // namespace corvane
