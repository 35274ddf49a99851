#pragma once

namespace corvane {

class ChannelDataStore;

/// Viscosity of water at 20 °C, mPa·s (= cP).
inline constexpr double kWaterViscosity20 = 1.0016;

/// Viscosity of liquid water at `temperatureC` (−8 … 150 °C), mPa·s.
double WaterViscosity(double temperatureC);

/// What the s20,w correction needs to know about the run.
struct S20wInput {
  double temperatureC = 20.0;    ///< run temperature
  double vbar = 0.73;            ///< partial specific volume of the sample, ml/g
  double bufferDensity = 0.0;    ///< g/ml at the run temperature; 0 or less: water
  double bufferViscosity = 0.0;  ///< mPa·s at the run temperature; 0 or less: water
};

/// The correction and the numbers behind it.
struct S20wResult {
  bool ok = false;
  const char* error = "";        ///< why there is no factor
  double factor = 1.0;           ///< s20,w = factor · s at the run temperature in the buffer
  double bufferDensity = 0.0;    ///< as used, g/ml
  double bufferViscosity = 0.0;  ///< as used, mPa·s
  double waterDensity20 = 0.0;   ///< g/ml
};

/// The factor that takes s measured at the run temperature in the buffer to
/// standard conditions, water at 20 °C:
///   s20,w = s · (η_T,b / η_20,w) · (1 − v̄·ρ_20,w) / (1 − v̄·ρ_T,b).
/// Refused (ok false) when the sample would float (v̄·ρ ≥ 1), or for a
/// temperature outside −8 … 150 °C or a viscosity, density or v̄ that is not
/// a positive finite number.
S20wResult S20wFactor(const S20wInput& input);

/// The mean header temperature of the scans in `scans`, °C; 20 without scans.
double RunTemperature(const ChannelDataStore& scans);

}  // namespace corvane
