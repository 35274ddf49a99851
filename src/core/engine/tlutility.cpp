/*
 * Numeric helpers for the analyses: summary statistics, smoothing, derivatives and slopes of
 * sampled curves, a least-squares line, nearest-index searches over ascending arrays, rounding for
 * display, and two centrifugation formulas. No function keeps data between calls; each reads its
 * spans and writes only its return value or its reference outputs. MeanAndDeviation and LinearFit
 * build on Mean, and the span-returning Derivative wraps the overload that fills a caller's
 * vector. Bad input is reported through a bool, an empty result or -1 rather than by throwing.
 */
#include "engine/tlutility.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

double TLUtility::Mean(std::span<const double> v) {
  if (v.empty()) return 0.0;
  double sum = 0.0;
  for (double x : v) sum += x;
  return sum / double(v.size());
}

bool TLUtility::MeanAndDeviation(std::span<const double> v, double& mean, double& deviation) {
  if (v.empty()) return false;
  const double m = Mean(v);
  double ss = 0.0;
  // Two passes, mean first and then squared distances from it; e.g. {2, 4} gives mean 3, ss 2 and
  // deviation sqrt(2 / 2) = 1.
  for (double x : v) ss += (x - m) * (x - m);
  mean = m;
  deviation = std::sqrt(ss / double(v.size()));
  return true;
}

bool TLUtility::CarSmooth(std::span<double> v, int count, int passes, int width) {
  if (passes <= 0) return true;
  if (width < 1 || width >= count || std::size_t(count) > v.size()) return false;
  const int w = width;
  // p is a frozen copy of the pass's input, so the running sum reads unsmoothed values while v is
  // overwritten in place.
  std::vector<double> p(v.begin(), v.begin() + count);
  for (int pass = 0; pass < passes; ++pass) {
    double sum = 0.0;
    // Trace for width 3, count 6: the first window sums p[1..3] and its mean lands at d = 2; the
    // loop then slides to windows 2..4 and 3..5, ending at d = 4, so v[1] and v[5] keep their
    // values.
    for (int j = 1; j <= w; ++j) sum += p[j];
    int d = (w + 1) / 2;
    v[d] = sum / w;
    for (int i = 2; i <= count - w; ++i) {
      sum = sum - p[i - 1] + p[w + i - 1];
      ++d;
      v[d] = sum / w;
    }
    // Feeds this pass's result into the next pass; index 0 is skipped because no pass reads or
    // writes it.
    for (int j = 1; j < count; ++j) p[j] = v[j];
  }
  return true;
}

std::vector<double> TLUtility::Derivative(std::span<const double> y, std::span<const double> x) {
  std::vector<double> out;
  Derivative(y, x, out);
  return out;
}

void TLUtility::Derivative(std::span<const double> y, std::span<const double> x,
                           std::vector<double>& out) {
  const std::size_t n = y.size();
  out.clear();
  if (n < 5 || x.size() != n) return;
  out.resize(n);
  out[0] = (y[1] - y[0]) / (x[1] - x[0]);
  out[1] = (y[2] - y[1]) / (x[2] - x[1]);
  // Weights the central difference over one step by 4/3 and the one over two steps by -1/3; for y
  // = x^3 at x = 0..4, i = 2 gives 4/3 * 26/2 - 1/3 * 64/4 = 12, the exact 3 * 2^2.
  for (std::size_t i = 2; i + 3 <= n; ++i)
    out[i] = (4.0 / 3.0) * (y[i + 1] - y[i - 1]) / (x[i + 1] - x[i - 1]) -
             (1.0 / 3.0) * (y[i + 2] - y[i - 2]) / (x[i + 2] - x[i - 2]);
  out[n - 2] = out[n - 3];
  out[n - 1] = out[n - 2];
}

bool TLUtility::SmoothedSlope(std::span<const double> y, std::vector<double>& out) {
  const std::size_t n = y.size();
  out.assign(n, 0.0);
  // j stops at n - 5, so elements below 3 and from n - 4 on stay 0; with n < 8 every element stays
  // 0.
  for (std::size_t j = 3; j + 4 < n; ++j)
    out[j] = ((y[j + 1] + y[j + 2] + y[j + 3]) - (y[j - 1] + y[j - 2] + y[j - 3])) / 6.0;
  return true;
}

bool TLUtility::LinearFit(std::span<const double> x, std::span<const double> y, double& slope,
                          double& slopeError, double& intercept, double& interceptError,
                          double& rSquared) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n < 3) return false;
  const double xm = Mean(x.first(n)), ym = Mean(y.first(n));
  double sxx = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sxx += (x[i] - xm) * (x[i] - xm);
    sxy += (x[i] - xm) * (y[i] - ym);
  }
  // All x equal: the slope is undefined, not a number to report.
  if (!(sxx > 0.0)) return false;
  const double b = sxy / sxx;
  const double a = ym - b * xm;
  double sse = 0.0, sst = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double r = y[i] - (b * x[i] + a);
    sse += r * r;
    sst += (y[i] - ym) * (y[i] - ym);
  }
  // Residual variance over n - 2 degrees of freedom for the two fitted parameters. E.g. x = {0, 1,
  // 2}, y = {1, 3, 5}: sxx 2, sxy 4, slope 2, intercept 1, sse 0, so both errors are 0 and
  // rSquared is 1.
  const double s2 = sse / double(n - 2);
  if (!(sst > 0.0)) sst = 1000.0;
  slope = b;
  intercept = a;
  slopeError = std::sqrt(s2 / sxx);
  interceptError = std::sqrt(s2 * (1.0 / double(n) + xm * xm / sxx));
  rSquared = (sst - sse) / sst;
  return true;
}

int TLUtility::NearestIndex(std::span<const double> v, int count, double r) {
  if (count == -1) count = int(v.size());
  if (count <= 0 || std::size_t(count) > v.size()) return -1;
  if (v[0] >= r) return 0;
  if (v[count - 1] <= r) return -1;
  int lo = 0, hi = count;
  // Stops as soon as r lies between two neighbours and returns the closer one. E.g. v = {0, 10,
  // 20}, r = 15: mid 1 has v[2] = 20 > r, distances 5 and 5, and >= returns the higher index 2.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (v[mid] == r) return mid;
    if (v[mid] > r) {
      if (mid > 0 && v[mid - 1] < r)
        return std::fabs(v[mid - 1] - r) < std::fabs(v[mid] - r) ? mid - 1 : mid;
      hi = mid;
    } else {
      lo = mid + 1;
      if (mid < count - 1 && v[mid + 1] > r)
        return std::fabs(r - v[mid]) >= std::fabs(r - v[mid + 1]) ? mid + 1 : mid;
    }
  }
  return -1;  // not ascending, or r not a number
}

int TLUtility::NearestSeriesIndex(std::span<const double> xValues, double x) {
  const int n = int(xValues.size());
  if (n == 0) return -1;
  if (x <= xValues[0]) return 0;
  if (x >= xValues[n - 1]) return n - 1;
  int lo = 0, hi = n;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (x == xValues[mid]) return mid;
    if (x > xValues[mid]) {
      lo = mid + 1;
    } else if (mid > 0 && x > xValues[mid - 1]) {
      return std::fabs(xValues[mid - 1] - x) < std::fabs(xValues[mid] - x) ? mid - 1 : mid;
    } else {
      hi = mid;
    }
  }
  return -1;
}

bool TLUtility::MinMaxIndex(std::span<const double> v, int count, int& minIndex, int& maxIndex) {
  if (count > 0 && std::size_t(count) > v.size()) return false;
  // Extreme starting values let any ordinary first element set both indices; strict comparisons
  // keep the first of equal values.
  double lowest = 1.7E307, highest = -1.7E307;
  for (int i = 0; i < count; ++i) {
    if (v[i] > highest) highest = v[i], maxIndex = i;
    if (v[i] < lowest) lowest = v[i], minIndex = i;
  }
  return true;
}

double TLUtility::RoundToSignificant(double x, int digits) {
  if (digits > 9 || x == 0.0 || !std::isfinite(x)) return x;
  if (digits < 1) digits = 1;
  // f counts the digits of |x| before the decimal point, and e shifts the last kept digit to the
  // units place. E.g. 0.0123 with 2 digits: f = -1, e = 3, scaled 12.3, n = 12, result 0.012.
  const double f = std::ceil(std::log10(std::fabs(x)));
  const double e = double(digits) - f;
  // Scale by an exact power of ten and divide it out again rather than
  // multiply by its inexact reciprocal, so 0.0123 comes back as 0.0123.
  const double scale = std::pow(10.0, std::fabs(e));
  const double scaled = e >= 0 ? std::fabs(x) * scale : std::fabs(x) / scale;
  const double n = std::floor(scaled + 0.5);
  const double r = e >= 0 ? n / scale : n * scale;
  return x < 0 ? -r : r;
}

double TLUtility::RoundToPowerOfTen(double x, int c) {
  if (c >= 38 || c < -37) return x;
  const double scale = std::pow(10.0, std::abs(c));
  const double q = c >= 0 ? x / scale : x * scale;
  // Whole parts stay in floating point: a huge q would overflow any integer.
  double k = std::trunc(q);
  // The digit after the last kept one decides. E.g. 1260 with c = 2: q = 12.6, fmod(126, 10) = 6 >
  // 4, so k = 13 and the result is 1300; a negative q gives a negative remainder, which never
  // rounds up.
  if (std::trunc(std::fmod(10.0 * q, 10.0)) > 4.0) k += 1.0;
  return c >= 0 ? k * scale : k / scale;
}

double TLUtility::SignalToNoiseDb(double a, double b) {
  if (b == 0.0) return 100.0;
  if (a == 0.0) return -100.0;
  const double db = 20.0 * std::log10(std::fabs(a / b));
  return std::isfinite(db) ? db : 100.0;
}

double TLUtility::SvedbergsFromRadius(double w2t, double rm, double r) {
  if (!(w2t > 0.0 && rm > 0.0 && r > 0.0)) return 0.0;
  return std::log(r / rm) * 1.0E13 / w2t;
}

double TLUtility::OmegaSquared(int rpm) {
  // rpm to rad/s is 2π / 60 = π / 30; e.g. 60000 rpm gives about 6283 rad/s and ω² about 3.95e7.
  const double w = double(rpm) * std::numbers::pi / 30.0;
  return w * w;
}

}  // namespace corvane
