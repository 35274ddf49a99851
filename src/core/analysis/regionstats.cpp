/*
 * Computes two summaries over a sampled distribution and formats their display texts.
 * RegionAverages sums the signal over the range markers' index span and over the points strictly
 * between the region bars, giving the region's share and its signal-weighted mean s*.
 * PeakProperties finds the maximum between two bounds and derives the skew and excess kurtosis of
 * the values there. Both map positions to indices with TLUtility::NearestSeriesIndex over the
 * first min(|x|, |y|) points. Both return a default result with computed false when there is
 * nothing to summarise.
 */
#include "analysis/regionstats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/tlutility.h"
#include "text/number_picture.h"

namespace corvane {

RegionAveragesResult RegionAverages(std::span<const double> x, std::span<const double> y,
                                    const MarkerPositions& markers) {
  RegionAveragesResult r;
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0) return r;
  const std::span<const double> xs = x.first(n);
  const double rLo = std::min(markers.region1, markers.region2);
  const double rHi = std::max(markers.region1, markers.region2);
  int iLo = TLUtility::NearestSeriesIndex(xs, markers.lowRange);
  int iHi = TLUtility::NearestSeriesIndex(xs, markers.highRange);
  // A negative index from either lookup gives the empty result.
  if (iLo < 0 || iHi < 0) return r;
  // The range markers may be stored in either order; the region bounds were already sorted above.
  if (iLo > iHi) std::swap(iLo, iHi);

  double total = 0.0, region = 0.0, weighted = 0.0;
  // The point nearest the high range bar is not part of the range.
  for (int k = iLo; k < iHi; ++k) {
    const double xk = x[std::size_t(k)], yk = y[std::size_t(k)];
    total += yk;
    // The comparisons are strict: a point exactly on a region bar counts in the total but not in
    // the region.
    if (rLo < xk && xk < rHi) {
      region += yk;
      weighted += yk * xk;
    }
  }
  // A non-positive total or region sum (for example noise below zero) leaves computed false, which
  // also avoids dividing by a zero region.
  if (!(total > 0.0 && region > 0.0)) return r;
  r.computed = true;
  r.totalSignal = total;
  r.regionSignal = region;
  // Example: x = y = {1,2,3,4}, range indices 0 to 3, bars 1.5 and 3.5. Total = 1+2+3 = 6 and
  // region = 5, so the fraction is 83.33%; the weighted sum is 4+9 = 13, so sw = 13/5 = 2.6.
  r.fractionPercent = 100.0 * region / total;
  r.sw = weighted / region;
  r.rangeText = "Range:    " + FormatFloat("##0.00", markers.lowRange) + " to " +
                FormatFloat("##0.00", markers.highRange);
  r.regionText = "Region:   " + FormatFloat("###0.00", markers.region1) + " and " +
                 FormatFloat("###0.00", markers.region2) + " S";
  r.fractionText = "Fraction: " + FormatFloat("0.00", r.fractionPercent) + "% of total";
  r.swText = "Sw:         " + FormatFloat("0.00", r.sw);
  return r;
}

PeakPropertiesResult PeakProperties(std::span<const double> x, std::span<const double> y,
                                    std::span<const double> sd, double lower, double upper) {
  PeakPropertiesResult r;
  const std::size_t count = std::min(x.size(), y.size());
  if (count == 0) return r;
  if (lower > upper) std::swap(lower, upper);
  const std::span<const double> xs = x.first(count);
  int i = TLUtility::NearestSeriesIndex(xs, lower);
  int a = TLUtility::NearestSeriesIndex(xs, upper);
  const int last = int(count) - 1;
  // A failed lower lookup falls back to the first point, and a failed upper one to the last.
  if (i < 0 || i > last) i = 0;
  if (a < 0 || a > last) a = last;
  // Equal indices mean a single point, which has no shape, so the result stays uncomputed.
  if (i == a) return r;
  if (i > a) std::swap(i, a);

  const int n = a - i + 1;
  int peak = i;
  double sum = 0.0, variance = 0.0;
  for (int k = i; k <= a; ++k) {
    // The strict > keeps the first of several equal maxima.
    if (y[std::size_t(k)] > y[std::size_t(peak)]) peak = k;
    sum += y[std::size_t(k)];
    // sd entries beyond its size count as 0.
    const double s = std::size_t(k) < sd.size() ? sd[std::size_t(k)] : 0.0;
    variance += s * s;
  }
  r.computed = true;
  r.peakS = x[std::size_t(peak)];
  r.peakText = "Peak at:  " + FormatFloat("#0.0#", r.peakS) + " S";

  const double mean = sum / n;
  double m2 = 0.0, m3 = 0.0, m4 = 0.0;
  for (int k = i; k <= a; ++k) {
    const double d = y[std::size_t(k)] - mean;
    m2 += d * d;
    m3 += d * d * d;
    m4 += d * d * d * d;
  }
  const double D = std::sqrt(variance);
  r.spread = D;
  // A flat region has no shape: skew and kurtosis stay undefined.
  if (!(m2 > 0.0)) return r;
  r.moments = true;
  // These are population moments (divided by n); 3 is subtracted so that a normal shape gives
  // kurtosis 0.
  r.skew = (m3 / n) / std::pow(m2 / n, 1.5);
  r.kurtosis = (m4 / n) / ((m2 / n) * (m2 / n)) - 3.0;
  r.skewText = "Skew:     " + FormatFloat("#0.0##", r.skew);
  r.kurtosisText = "Kurtosis: " + FormatFloat("#0.0##", r.kurtosis);
  if (D != 0.0) {
    // With D > 0 these reduce to D^1.5 and D²; for D = 0.5 they are 0.3536 and 0.25.
    r.skewUncertainty = std::pow(D, 3.0) / std::pow(D, 1.5);
    r.kurtosisUncertainty = std::pow(D, 4.0) / (D * D);
    r.skewText += kPlusMinus + FormatFloat("#0.0##", r.skewUncertainty);
    r.kurtosisText += kPlusMinus + FormatFloat("#0.0##", r.kurtosisUncertainty);
  }
  return r;
}

}  // namespace corvane
