#pragma once

#include <span>
#include <vector>

namespace corvane {

/// The shared numerical routines of the analyses. Stateless: every routine
/// is a static function and keeps nothing between calls.
class TLUtility {
 public:
  /// Arithmetic mean; 0 for an empty array.
  static double Mean(std::span<const double> v);
  /// Mean and population standard deviation (divided by n, not n - 1).
  /// Returns false, outputs untouched, for an empty array.
  static bool MeanAndDeviation(std::span<const double> v, double& mean, double& deviation);
  /// Running mean of `width` points, repeated `passes` times, over elements
  /// 1 ... count - 1 of v (element 0 is never used nor changed); the result
  /// sits at the window's middle (the lower middle for an even width), and
  /// elements nearer than about width/2 to either end keep their values.
  /// Returns false, data unchanged, when width < 1, width >= count or count
  /// exceeds v's length. passes <= 0 does nothing.
  static bool CarSmooth(std::span<double> v, int count, int passes, int width);
  /// dy/dx at every point: two-point differences at the first two points,
  /// the five-point central difference inside, the last two copied from the
  /// third from last. Empty when y has fewer than 5 elements or x and y
  /// differ in length. x must be strictly increasing.
  static std::vector<double> Derivative(std::span<const double> y, std::span<const double> x);
  /// The same into `out`, reusing its storage.
  static void Derivative(std::span<const double> y, std::span<const double> x,
                         std::vector<double>& out);
  /// Slope per index step from the means of three points either side:
  /// out[j] = (sum y[j+1..j+3] - sum y[j-3..j-1]) / 6 for 3 <= j < n - 4,
  /// 0 elsewhere. out gets one element per element of y.
  static bool SmoothedSlope(std::span<const double> y, std::vector<double>& out);
  /// Least-squares line y = intercept + slope * x over the first
  /// min(|x|, |y|) points, with the standard errors of slope and intercept
  /// and R^2 (a total sum of squares <= 0 is taken as 1000). Returns false,
  /// outputs untouched, with fewer than 3 points or all x equal.
  static bool LinearFit(std::span<const double> x, std::span<const double> y, double& slope,
                        double& slopeError, double& intercept, double& interceptError,
                        double& rSquared);
  /// Index of the element of ascending v[0 ... count - 1] nearest to r
  /// (count -1: all of v); ties go to the higher index. 0 when r <= v[0];
  /// -1 when r >= v[count - 1], and on failure.
  static int NearestIndex(std::span<const double> v, int count, double r);
  /// Index of the ascending x value nearest to x; ties go to the higher
  /// index. 0 at or below the first, the last index at or beyond the last;
  /// -1 for no values or on failure.
  static int NearestSeriesIndex(std::span<const double> xValues, double x);
  /// Indices of the first minimum and first maximum of v[0 ... count - 1].
  /// An output is written only when a value beats the start (+-1.7E307).
  /// Returns false, outputs untouched, when count exceeds v's length.
  static bool MinMaxIndex(std::span<const double> v, int count, int& minIndex, int& maxIndex);
  /// x rounded to `digits` significant digits (at least 1); x unchanged
  /// when digits > 9, x = 0 or x is not finite.
  static double RoundToSignificant(double x, int digits);
  /// x rounded to a multiple of 10^c by its first digit below 10^c: positive
  /// values round half up, negative values are cut towards zero. x unchanged
  /// when c >= 38 or c < -37.
  static double RoundToPowerOfTen(double x, int c);
  /// a widened upwards or downwards by |a| * fraction (axis padding).
  static double PadUp(double a, double fraction) { return a + (a < 0 ? -a : a) * fraction; }
  static double PadDown(double a, double fraction) { return a - (a < 0 ? -a : a) * fraction; }
  /// 20 log10 |a / b| in dB; 100 when b = 0 or the ratio is not finite,
  /// -100 when a = 0.
  static double SignalToNoiseDb(double a, double b);
  /// s in Svedbergs of a boundary at radius r (cm) after ω²t (rad²/s) from
  /// the meniscus rm (cm): ln(r / rm) / ω²t * 1e13; 0 unless all are > 0.
  static double SvedbergsFromRadius(double w2t, double rm, double r);
  /// ω² in rad²/s² of a rotor speed in rpm.
  static double OmegaSquared(int rpm);
};

}  // namespace corvane
