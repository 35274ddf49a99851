#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace corvane {

/// One ideal, non-interacting sedimenting species.
struct SimulatedSpecies {
  double sSvedberg = 0.0;         ///< sedimentation coefficient, S (1.0E-13 s), not negative
  double diffusionCm2PerS = 0.0;  ///< diffusion coefficient, cm²/s, not negative
  double loading = 0.0;           ///< loading signal (absorbance or fringes) before dilution
};

/// Optical system of a simulated run.
enum class SimulatedOptics { kAbsorbance, kInterference };

/// Everything that defines a simulated sedimentation-velocity run. The same
/// parameters and seed give byte-identical files on every platform.
struct SimulationParameters {
  std::vector<SimulatedSpecies> species;
  SimulatedOptics optics = SimulatedOptics::kAbsorbance;
  double rpm = 50000.0;        ///< constant rotor speed; acceleration is ignored
  double temperatureC = 20.0;  ///< written to the header only
  int wavelengthNm = 280;      ///< written to the header only
  int cell = 1;                ///< 1 to 8; the last character of the extension
  double meniscusCm = 6.0;
  double bottomCm = 7.2;         ///< no signal beyond it
  double firstRadiusCm = 5.88;   ///< first point, in the air space above the meniscus
  double lastRadiusCm = 7.2;     ///< last point
  double radialStepCm = 0.0007;  ///< interference pixel size; absorbance steps are 0.001–0.003 cm
  double firstScanSeconds = 300.0;
  double intervalSeconds = 180.0;
  int scanCount = 70;
  int firstScanNumber = 1;     ///< number in the first file name, "00001"
  double noise = 0.005;        ///< standard deviation of the Gaussian noise, signal units
  double meniscusSpike = 0.5;  ///< height of the optical spike at the meniscus; 0 for none
  double jitter = 0.0;         ///< interference: per-scan offset drawn uniformly in ±jitter
  double fringeJumpProbability = 0.0;  ///< interference: chance per scan of a ±1 fringe slip
  std::uint32_t seed = 1;
  std::string description = "Simulated";  ///< line 1 (after "cm/pixel: ..., " for interference)
  int headerCount = -1;  ///< trailing header integer; -1: 1 (absorbance), rpm/1000 (interference)
};

/// One generated scan: its file name, the whole file text (CR LF line ends)
/// and the points as written.
struct SimulatedScan {
  std::string fileName;
  std::string text;
  double seconds = 0.0;  ///< elapsed time written in the header, whole seconds
  double omega2t = 0.0;  ///< ω²t as written in the header (5 significant digits), rad²/s
  std::vector<double> radius;
  std::vector<double> value;
};

/// Signal of one species at radius `r` (cm) in a sector-shaped cell, by the
/// Faxén approximation of the Lamm equation (infinite cell, no bottom), at a
/// scan with the given ω² (rad²/s²) and ω²t (rad²/s). Zero above the meniscus.
double FaxenSignal(const SimulatedSpecies& species, double omega2, double omega2t,
                   double meniscusCm, double r);

/// Formats `v` as the instrument writes data values: mantissa with five
/// decimals, upper-case "E", a sign and at least `exponentDigits` exponent
/// digits ("1.23450E-01" for 2, "1.23450E-0001" for 4).
std::string FormatScientific(double v, int exponentDigits);

/// Generates the scans of a run one at a time, in time order. Noise comes
/// from std::mt19937 through a Box–Muller transform of our own, so the
/// stream does not depend on the standard library's distributions.
class RunSimulator {
 public:
  explicit RunSimulator(SimulationParameters parameters);

  /// False when the parameters cannot give readable scan files; lastError()
  /// then says why.
  bool Valid() const { return lastError_.empty(); }
  const std::string& lastError() const { return lastError_; }
  const SimulationParameters& parameters() const { return p_; }

  /// File name of scan `index` (0-based): "00001.RA1", "00012.IP4".
  std::string FileName(int index) const;

  /// The next scan; call at most `scanCount` times, and only when Valid().
  SimulatedScan NextScan();

 private:
  double Uniform();   // in (0, 1)
  double Gaussian();  // standard normal
  std::vector<double> Radii();
  std::string HeaderLine(double seconds, double omega2t) const;

  SimulationParameters p_;
  std::string lastError_;
  std::mt19937 rng_;
  bool hasSpare_ = false;
  double spare_ = 0.0;
  int next_ = 0;
};

/// Writes every scan of a run into `directory` (created when missing).
/// Refuses, writing nothing, when the parameters are invalid or any of the
/// run's file names already exists there. Returns the number of files
/// written, or -1 with `error` set.
int WriteSimulatedRun(const SimulationParameters& parameters,
                      const std::filesystem::path& directory, std::string& error);

}  // namespace corvane
