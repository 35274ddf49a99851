#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class ChannelDataStore;
class TCustomSettings;
struct TAnData;

/// What turns a radius into a buoyant density in a CsCl gradient at the
/// run's speed and temperature.
struct CsClDensity {
  double rho25 = 0.0;         ///< solution density at 25 °C, g/ml
  double temperature = 20.0;  ///< °C
  double rhoWater = 0.0;      ///< density of water at the temperature, g/ml
  double rho0 = 0.0;          ///< solution density at the temperature, g/ml
  double beta = 0.0;          ///< β of CsCl at the temperature
  double omega2 = 0.0;        ///< rad²/s²
  double rmid2 = 0.0;         ///< square of the mid-cell radius, cm²

  /// The density at radius r (cm): ω²/(2β)·(r² − rmid²) + ρ0.
  double At(double r) const { return omega2 / (2.0 * beta) * (r * r - rmid2) + rho0; }
};

/// Density of water at `temperatureC` (Kell's equation), g/ml.
double WaterDensity(double temperatureC);

/// The density parameters from the [CsCl] in g/ml (nothing: not a number,
/// ρ25 = 0.99708), the temperature (°C), the rotor speed as an integer and
/// the meniscus and bottom radii (cm).
CsClDensity CsClDensityOf(std::optional<double> concentration, double temperatureC, int rpm,
                          double meniscus, double cellBottom);

/// The temperature of an entry's info lines: the number at the start of
/// line 3 ("20 C"), 20 when the line is missing or holds no number.
double CsClTemperatureOf(const std::vector<std::string>& info);
/// The rotor speed of an entry's info lines as an integer: the number at the
/// start of line 2 ("50000 rpm"); 0 when there are no lines, 1 when the
/// line holds no number.
int CsClRpmOf(const std::vector<std::string>& info);

/// What the CsCl panel asks for.
struct CsClRequest {
  int first = 0;  ///< first scan of the block (below 0: 0)
  int last = 0;   ///< the reference scan; the number of scans means a zero reference
  bool useDensity = false;
  double region1 = 0.0;  ///< region bars in the x unit (cm or g/ml)
  double region2 = 0.0;
  std::optional<double> concentration = 1.28;  ///< [CsCl], g/ml
  double temperature = 20.0;                   ///< °C
  int rpm = 0;
};

/// The mean profile of a block of scans against a reference, and each
/// scan's mean difference from the reference over the region.
struct CsClResult {
  bool computed = false;
  std::string error;  ///< why nothing was computed
  int first = 0;      ///< after clamping
  int last = 0;
  int iLo = 0;  ///< profile grid indices iLo … iHi − 1
  int iHi = 0;
  int kLo = 0;  ///< deviation grid indices kLo … kHi − 1
  int kHi = 0;
  CsClDensity density;
  std::vector<int> gridIndex;  ///< one per profile point
  std::vector<double> x;       ///< radius (cm) or density (g/ml)
  std::vector<double> mean;
  std::vector<double> sd;       ///< population deviation over the block
  std::vector<int> devScan;     ///< scans First … Last − 1
  std::vector<double> devMean;  ///< mean difference from the reference over the region
};

/// Averages scans first … last − 1 of `scans` point by point relative to
/// scan `last` (zeros when last is the number of scans) between meniscus +
/// DefaultMeniscusIgnore and bottom − DefaultBottomIgnore, on the radius or
/// the density axis. A block that is empty after clamping, a reference
/// beyond the scans, or no scans at all is refused with a message.
CsClResult ComputeCsCl(const ChannelDataStore& scans, double meniscus, double cellBottom,
                       const TCustomSettings& settings, const CsClRequest& request);

/// The number in a [CsCl] field's text, nothing when it is not a number.
std::optional<double> CsClConcentrationOf(std::string_view text);

/// Puts the profile into a comparison entry (analysis type 700): x against
/// the mean in green, the deviation in black, and the bands.
void CopyCsClToEntry(const CsClResult& result, TAnData& entry);

}  // namespace corvane
