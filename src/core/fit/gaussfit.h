#pragma once

#include <string>
#include <vector>

namespace corvane {

/// The most Gaussians one fit takes.
inline constexpr int kMaxGaussians = 4;

/// A distribution s g(s*) against s* as the dc/dt view shows it, and the
/// part of it to fit.
struct GaussFitInput {
  std::vector<double> sStar;  ///< s*, S, ascending
  std::vector<double> value;  ///< s g(s*), signal units
  std::vector<double> sd;     ///< standard deviation per point; negative: no data there
  double lower = 0.0;         ///< region bars, S; points strictly between them are fitted
  double upper = 0.0;
  int species = 1;  ///< number of Gaussians, 1 … kMaxGaussians
};

/// One Gaussian of g(s*): amplitude/(σ√(2π))·exp(−(s* − s)²/(2σ²)). The
/// amplitude is its area over s*, i.e. the signal of the species.
struct GaussComponent {
  double s = 0.0;  ///< centre, S
  double sErr = 0.0;
  double sigma = 0.0;  ///< standard deviation in s*, S
  double sigmaErr = 0.0;
  double amplitude = 0.0;  ///< area, signal units
  double amplitudeErr = 0.0;
  double fraction = 0.0;  ///< amplitude / sum of the amplitudes
  double fractionErr = 0.0;
  double covSSigma = 0.0;  ///< covariance of s and σ, S²
};

/// The fit and what the chart draws of it.
struct GaussFitResult {
  bool ok = false;
  std::string error;                                 ///< why there is no fit
  std::vector<GaussComponent> components;            ///< ascending in s
  int points = 0;                                    ///< points fitted
  double chi2 = 0.0;                                 ///< Σ ((y − model)/w)²
  double reducedChi2 = 0.0;                          ///< chi2 / (points − parameters)
  std::vector<double> x;                             ///< s* of the fitted points, S
  std::vector<double> fitted;                        ///< the model s g(s*) at x
  std::vector<double> residual;                      ///< data − model at x
  std::vector<std::vector<double>> componentCurves;  ///< each Gaussian's s g(s*) at x
};

/// Fits the sum of `species` Gaussians in s* to g(s*) between the region
/// bars by least squares (Levenberg–Marquardt), each point weighted by its
/// standard deviation. The model of the plotted quantity is
/// s*·Σ gaussian_k(s*). Standard errors come from the covariance at the
/// solution scaled by the reduced χ². Several starting guesses are tried
/// and the lowest χ² is kept.
GaussFitResult FitGaussians(const GaussFitInput& input);

}  // namespace corvane
