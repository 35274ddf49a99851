/*
 * Computes the factor that takes a sedimentation coefficient from the run's temperature and buffer
 * to water at 20 °C, and the run temperature as the mean of the scan headers. S20wFactor checks
 * the temperature, then v̄, then the density and viscosity, then buoyancy, and returns at the
 * first failure with ok false and factor still 1. A density or viscosity that is not above zero
 * falls back to water's, from WaterDensity and WaterViscosity.
 */
#include "fit/s20w.h"

#include <cmath>

#include "methods/cscl.h"
#include "scandata/gofs2004.h"

namespace corvane {

double WaterViscosity(double t) {
  // Kestin, Sokolov & Wakeham, "Viscosity of liquid water in the range −8 °C
  // to 150 °C", J. Phys. Chem. Ref. Data 7, 941 (1978), at 0.1 MPa:
  //   log10(η_t/η_20) = (20 − t)/(t + 96) · [1.2378 − 1.303e-3·(20 − t)
  //                     + 3.06e-6·(20 − t)² + 2.55e-8·(20 − t)³]
  // with η_20 = 1.0016 mPa·s.
  const double d = 20.0 - t;
  // The bracketed cubic is in Horner form; at t = 20, d is 0, so the ratio is 10^0 and the result
  // is exactly kWaterViscosity20.
  const double log10Ratio =
      d / (t + 96.0) * (1.2378 + d * (-1.303e-3 + d * (3.06e-6 + d * 2.55e-8)));
  return kWaterViscosity20 * std::pow(10.0, log10Ratio);
}

S20wResult S20wFactor(const S20wInput& in) {
  S20wResult r;
  auto positive = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!std::isfinite(in.temperatureC) || in.temperatureC < -8.0 || in.temperatureC > 150.0) {
    r.error = "the temperature must lie between -8 and 150 C";
    return r;
  }
  if (!positive(in.vbar)) {
    r.error = "the partial specific volume must be a positive number";
    return r;
  }
  // The negated test sends NaN, as well as 0 or less, to water's density.
  const bool water = !(in.bufferDensity > 0.0);
  r.bufferDensity = water ? WaterDensity(in.temperatureC) : in.bufferDensity;
  // A NaN viscosity also fails `> 0.0` and falls back to water.
  r.bufferViscosity =
      in.bufferViscosity > 0.0 ? in.bufferViscosity : WaterViscosity(in.temperatureC);
  r.waterDensity20 = WaterDensity(20.0);
  if (!positive(r.bufferDensity) || !positive(r.bufferViscosity)) {
    r.error = "buffer density and viscosity must be positive numbers";
    return r;
  }
  const double buoyancyT = 1.0 - in.vbar * r.bufferDensity;
  const double buoyancy20 = 1.0 - in.vbar * r.waterDensity20;
  // Negated comparisons also refuse NaN. For example, v̄ 0.73 at ρ 0.9982 gives a buoyancy term of
  // about 0.271.
  if (!(buoyancyT > 0.0) || !(buoyancy20 > 0.0)) {
    r.error = "the sample floats (partial specific volume times density is 1 or more)";
    return r;
  }
  // In water at 20 °C, both buoyancy terms match and the viscosity ratio is 1, so the factor is 1.
  r.factor = r.bufferViscosity / kWaterViscosity20 * buoyancy20 / buoyancyT;
  r.ok = std::isfinite(r.factor);
  if (!r.ok) r.error = "the factor is not a finite number";
  return r;
}

double RunTemperature(const ChannelDataStore& scans) {
  const unsigned n = scans.CurveCount();
  if (n == 0) return 20.0;
  double sum = 0.0;
  // Each scan's header counts equally, whatever its place in the run.
  for (unsigned i = 0; i < n; ++i) sum += scans.Header(i).temperature;
  return sum / n;
}

}  // namespace corvane
