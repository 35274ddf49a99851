#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fit/gaussfit.h"

namespace corvane {

class RealTimeGofS;

/// Gas constant, erg/(mol·K).
inline constexpr double kGasConstant = 8.314462618e7;

/// The times of one dc/dt set: its early and late scan and their harmonic mean.
struct DcdtSetTimes {
  double early = 0.0;  ///< s
  double late = 0.0;   ///< s
  double mean = 0.0;   ///< t_h, the time at which its s* axis is drawn
};

/// The dc/dt sets averaged into the newest distribution (and into the one
/// before it, which the radial-dilution correction starts from): what,
/// besides diffusion, shapes a species' peak in g(s*).
struct DcdtAveraging {
  double omega2 = 0.0;                 ///< rad²/s²
  double meniscus = 0.0;               ///< cm
  double time = 0.0;                   ///< the newest average's time, s
  std::vector<DcdtSetTimes> sets;      ///< of the newest average
  std::vector<DcdtSetTimes> previous;  ///< of the average before it (the newest's own when first)
};

/// The sets behind the newest corrected curve of `engine`; nothing when the
/// engine has no corrected curve.
std::optional<DcdtAveraging> NewestAveraging(const RealTimeGofS& engine);

/// Variance in s* (s²) of the g(s*) peak of a species with sedimentation
/// coefficient `sSeconds` and diffusion coefficient `d` (cm²/s) when the
/// scans of each set are close together: the mean over the sets of
///   D·(1 − e^(−2τ))/(τ·rm²·ω⁴·t_h) + (s·Δt/t_h)²/12,   τ = s·ω²·t_h
/// (boundary spreading, then the boundary's travel between the set's two
/// scans). See docs/peak-width.md.
double PeakVariance(double sSeconds, double d, const DcdtAveraging& a);

/// The newest corrected distribution s g(s*) that the dc/dt chain makes of
/// one ideal species of unit signal (Faxén's boundary) at the s* values
/// `sStar` (S, ascending, from the low end of the curve, since the
/// dilution correction integrates from there).
std::vector<double> ModelDistribution(double sSeconds, double d, const DcdtAveraging& a,
                                      const std::vector<double>& sStar);

/// A species (s in seconds, D in cm²/s) whose modelled distribution, fitted
/// with one Gaussian over the points of `sStar` between `lower` and `upper`
/// (S) with the weights `sd` (as the data were), has its centre at `peakS` and standard deviation
/// `sigmaS` (S): the inverse of the method's broadening. Nothing when no D > 0 makes a peak that
/// wide.
struct SpeciesFromPeak {
  double s = 0.0;  ///< s
  double d = 0.0;  ///< cm²/s
  /// ∂(peak, σ)/∂(s, D) at the solution, for error propagation: row 0 the
  /// peak, row 1 σ (S per s and S per cm²/s).
  double jacobian[2][2] = {{0, 0}, {0, 0}};
};
std::optional<SpeciesFromPeak> SpeciesOfPeak(double peakS, double sigmaS, const DcdtAveraging& a,
                                             const std::vector<double>& sStar,
                                             const std::vector<double>& sd, double lower,
                                             double upper);

/// Molar mass (g/mol) by the Svedberg equation M = s·R·T / (D·(1 − v̄·ρ)),
/// with s in seconds and D in cm²/s measured in the same solvent at
/// `temperatureC`, v̄ in ml/g and ρ in g/ml.
double SvedbergMolarMass(double sSeconds, double d, double vbar, double density,
                         double temperatureC);

/// What a species fit asks for.
struct SpeciesFitRequest {
  int species = 1;       ///< Gaussians, 1 … kMaxGaussians
  double region1 = 0.0;  ///< region bars on the plotted s* axis, S
  double region2 = 0.0;
  double sAxisFactor = 1.0;             ///< the plotted s* is this times the measured s*
  std::optional<double> s20wFactor;     ///< when set, s20,w = this · s
  double vbar = 0.73;                   ///< ml/g
  std::optional<double> bufferDensity;  ///< g/ml; nothing: water at the run temperature
  std::optional<double> temperatureC;   ///< nothing: the scans' header temperature
};

/// One species of the fit, in the units of the screen.
struct FittedSpecies {
  /// At the run temperature in the buffer, S: the s whose modelled peak
  /// lies at the Gaussian's centre.
  double s = 0.0;
  double sErr = 0.0;
  std::optional<double> s20w;  ///< S
  std::optional<double> s20wErr;
  double amplitude = 0.0;  ///< signal units
  double amplitudeErr = 0.0;
  double fraction = 0.0;  ///< of the fitted signal, 0 … 1
  double fractionErr = 0.0;
  double peak = 0.0;   ///< centre of the Gaussian, S (s* at the run temperature)
  double sigma = 0.0;  ///< its standard deviation in s*, S
  /// cm²/s and g/mol; nothing when the peak is no wider than the
  /// method's own broadening.
  std::optional<double> d, dErr, m, mErr;
};

/// The fit of the newest distribution and the species it gives.
struct SpeciesFit {
  bool ok = false;
  std::string error;
  GaussFitResult gauss;  ///< in measured s*, S
  std::vector<FittedSpecies> species;
  double temperatureC = 20.0;
  double vbar = 0.73;
  double bufferDensity = 0.0;
  double sAxisFactor = 1.0;
  bool s20w = false;
  /// The fitted points, the sum and each Gaussian on the plotted s* axis.
  std::vector<double> plotX;
};

/// Fits Gaussians to the newest corrected curve of `engine` between the
/// region bars and turns each into s, D and M.
SpeciesFit FitSpecies(const RealTimeGofS& engine, const SpeciesFitRequest& request);

/// The fit as text lines, for the report and the command line: one line per
/// species ("Species 1: s = 4.40±0.01 S, s20,w = …, 88.0±0.4 % of the fitted
/// signal, D = 6.02±0.15 x10^-7 cm²/s, M = 67,400±1,700 g/mol") and a last
/// line with the reduced χ², v̄, the buffer density and the temperature.
std::vector<std::string> SpeciesFitLines(const SpeciesFit& fit);

}  // namespace corvane
