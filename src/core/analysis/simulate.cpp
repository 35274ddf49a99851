#include "analysis/simulate.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <system_error>
#include <utility>

namespace corvane {

namespace {

constexpr double kSvedberg = 1.0E-13;
// The instrument writes radii with four decimals; radii are kept on that grid
// so that the values written belong to the radii written.
constexpr double kRadiusUnit = 1.0E-4;
// Optical spike at the meniscus: a narrow peak on the air side whose falling
// flank ends at the meniscus, where the meniscus estimate looks for it, and
// which has died away before the first radius that an analysis uses.
constexpr double kSpikeWidthCm = 0.0015;
constexpr double kSpikeCentreCm = 0.003;  // above the meniscus
constexpr int kMaxPoints = 10000;

std::string Fixed(double v, int decimals) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, res.ptr);
}

std::string PadLeft(std::string s, std::size_t width, char fill = ' ') {
  if (s.size() < width) s.insert(0, width - s.size(), fill);
  return s;
}

std::string ZeroPaddedInt(long long v, std::size_t width) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return PadLeft(std::string(buf, res.ptr), width, '0');
}

std::string Int(long long v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// ω²t as the header carries it: four decimals and a bare exponent, "1.9906E09".
std::string HeaderOmega2t(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 4);
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  std::string mantissa = s.substr(0, e);
  char sign = s[e + 1];
  std::string digits = s.substr(e + 2);
  return mantissa + "E" + (sign == '-' ? "-" : "") + digits;
}

double ParseDouble(const std::string& s) {
  double v = 0.0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

double Omega2(double rpm) {
  double w = 2.0 * std::numbers::pi * rpm / 60.0;
  return w * w;
}

bool Finite(double v) {
  return std::isfinite(v);
}

std::string Check(const SimulationParameters& p) {
  if (p.species.empty()) return "no species given";
  for (const auto& sp : p.species) {
    if (!Finite(sp.sSvedberg) || sp.sSvedberg < 0.0)
      return "sedimentation coefficient must be a number not below 0";
    if (!Finite(sp.diffusionCm2PerS) || sp.diffusionCm2PerS < 0.0)
      return "diffusion coefficient must be a number not below 0";
    if (!Finite(sp.loading)) return "loading signal must be a number";
  }
  if (!Finite(p.rpm) || std::llround(p.rpm) < 1 || std::llround(p.rpm) > 99999)
    return "rotor speed must be between 1 and 99999 rpm";
  if (!Finite(p.temperatureC) || std::fabs(p.temperatureC) >= 99.95)
    return "temperature must lie between -99.9 and 99.9 °C";
  if (p.wavelengthNm < 1 || p.wavelengthNm > 9999) return "wavelength must be 1 to 9999 nm";
  if (p.cell < 1 || p.cell > 8) return "cell must be 1 to 8";
  if (!Finite(p.meniscusCm) || !Finite(p.bottomCm) || p.meniscusCm <= 0.0 ||
      p.bottomCm <= p.meniscusCm)
    return "the cell bottom must lie beyond a positive meniscus";
  if (!Finite(p.firstRadiusCm) || !Finite(p.lastRadiusCm) || p.firstRadiusCm <= 0.0 ||
      p.lastRadiusCm <= p.firstRadiusCm || p.lastRadiusCm >= 100.0)
    return "the radial range must be positive, increasing and below 100 cm";
  double span = p.lastRadiusCm - p.firstRadiusCm;
  if (p.optics == SimulatedOptics::kInterference) {
    if (!Finite(p.radialStepCm) || p.radialStepCm < kRadiusUnit)
      return "the pixel size must be at least 0.0001 cm";
    if (span / p.radialStepCm + 1.0 > kMaxPoints) return "more than 10000 points per scan";
  } else if (span / 0.001 + 1.0 > kMaxPoints) {
    return "more than 10000 points per scan";
  }
  if (p.scanCount < 1) return "at least one scan is needed";
  if (p.firstScanNumber < 0 || p.firstScanNumber > 99999 - (p.scanCount - 1))
    return "scan numbers must stay within 0 to 99999";
  if (!Finite(p.firstScanSeconds) || !Finite(p.intervalSeconds) || p.intervalSeconds <= 0.0 ||
      std::llround(p.firstScanSeconds) < 1)
    return "the first scan time must be at least 1 s and the interval positive";
  if (p.firstScanSeconds + (p.scanCount - 1) * p.intervalSeconds > 9999999.0)
    return "the run would last longer than 9999999 s";
  if (!Finite(p.noise) || p.noise < 0.0) return "noise must not be negative";
  if (!Finite(p.meniscusSpike)) return "the meniscus spike must be a number";
  if (!Finite(p.jitter) || p.jitter < 0.0) return "jitter must not be negative";
  if (!(p.fringeJumpProbability >= 0.0 && p.fringeJumpProbability <= 1.0))
    return "the fringe-jump probability must lie between 0 and 1";
  if (p.description.find_first_of("\r\n") != std::string::npos)
    return "the description must be one line";
  return {};
}

}  // namespace

double FaxenSignal(const SimulatedSpecies& species, double omega2, double omega2t,
                   double meniscusCm, double r) {
  if (r < meniscusCm || omega2 <= 0.0 || omega2t < 0.0) return 0.0;
  // With τ = sω²t, a sector-shaped cell and no bottom (Faxén):
  //   c(r, t) = c0 · e^(−2τ) · ½ · erfc((rm·e^τ − r) / √(2V)),
  //   V = D · (e^(2τ) − 1) / (sω²) = D·t · (e^(2τ) − 1)/τ.
  // The plateau dilutes as e^(−2τ), the boundary midpoint moves as rm·e^τ, and
  // V is the variance of a boundary that spreads by diffusion while the
  // widening sector stretches it; it tends to the free 2·D·t as τ → 0.
  double tau = species.sSvedberg * kSvedberg * omega2t;
  double t = omega2t / omega2;
  double plateau = species.loading * std::exp(-2.0 * tau);
  double boundary = meniscusCm * std::exp(tau);
  double stretch = tau > 0.0 ? std::expm1(2.0 * tau) / tau : 2.0;
  double variance = species.diffusionCm2PerS * t * stretch;
  if (!(variance > 0.0)) {
    if (r > boundary) return plateau;
    return r == boundary ? 0.5 * plateau : 0.0;
  }
  return plateau * 0.5 * std::erfc((boundary - r) / std::sqrt(2.0 * variance));
}

std::string FormatScientific(double v, int exponentDigits) {
  if (!std::isfinite(v) || v == 0.0) v = 0.0;  // never "-0.00000E+00"
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 5);
  std::string s(buf, res.ptr);
  auto e = s.find('e');
  std::string digits = s.substr(e + 2);
  if (digits.size() < static_cast<std::size_t>(exponentDigits))
    digits.insert(0, static_cast<std::size_t>(exponentDigits) - digits.size(), '0');
  return s.substr(0, e) + "E" + s[e + 1] + digits;
}

RunSimulator::RunSimulator(SimulationParameters parameters)
    : p_(std::move(parameters)), lastError_(Check(p_)), rng_(p_.seed) {}

std::string RunSimulator::FileName(int index) const {
  std::string ext = p_.optics == SimulatedOptics::kInterference ? ".IP" : ".RA";
  return ZeroPaddedInt(p_.firstScanNumber + index, 5) + ext + Int(p_.cell);
}

double RunSimulator::Uniform() {
  // Our own mapping of the 32-bit engine output, so that no library
  // distribution enters the stream; never exactly 0 or 1.
  return (static_cast<double>(rng_()) + 0.5) / 4294967296.0;
}

double RunSimulator::Gaussian() {
  if (hasSpare_) {
    hasSpare_ = false;
    return spare_;
  }
  double radius = std::sqrt(-2.0 * std::log(Uniform()));
  double angle = 2.0 * std::numbers::pi * Uniform();
  spare_ = radius * std::sin(angle);
  hasSpare_ = true;
  return radius * std::cos(angle);
}

std::vector<double> RunSimulator::Radii() {
  std::vector<double> radii;
  long long first = std::llround(p_.firstRadiusCm / kRadiusUnit);
  long long last = std::llround(p_.lastRadiusCm / kRadiusUnit);
  if (p_.optics == SimulatedOptics::kInterference) {
    // One uniform pixel grid shared by every scan, written to four decimals.
    for (int i = 0;; ++i) {
      double r = p_.firstRadiusCm + i * p_.radialStepCm;
      long long units = std::llround(r / kRadiusUnit);
      if (units > last || i >= kMaxPoints) break;
      radii.push_back(static_cast<double>(units) * kRadiusUnit);
    }
  } else {
    // The absorbance scanner samples irregularly: every scan has its own
    // radii, 0.001 to 0.003 cm apart.
    long long units = first + static_cast<long long>(rng_() % 10u);
    while (units <= last && static_cast<int>(radii.size()) < kMaxPoints) {
      radii.push_back(static_cast<double>(units) * kRadiusUnit);
      units += 10 + static_cast<long long>(rng_() % 21u);
    }
  }
  return radii;
}

std::string RunSimulator::HeaderLine(double seconds, double omega2t) const {
  std::string temperature = Fixed(p_.temperatureC, 1);
  if (temperature[0] != '-') temperature = PadLeft(temperature, 4, '0');
  long long rpm = std::llround(p_.rpm);
  int count = p_.headerCount;
  if (count < 0)
    count = p_.optics == SimulatedOptics::kInterference
                ? static_cast<int>(std::llround(p_.rpm / 1000.0))
                : 1;
  std::string letter = p_.optics == SimulatedOptics::kInterference ? "P" : "R";
  return letter + " " + Int(p_.cell) + " " + temperature + " " + PadLeft(Int(rpm), 5) + " " +
         ZeroPaddedInt(std::llround(seconds), 7) + " " + HeaderOmega2t(omega2t) + " " +
         Int(p_.wavelengthNm) + " " + Int(count);
}

SimulatedScan RunSimulator::NextScan() {
  SimulatedScan scan;
  if (!Valid() || next_ >= p_.scanCount) return scan;
  const bool interference = p_.optics == SimulatedOptics::kInterference;
  const int index = next_++;
  scan.fileName = FileName(index);

  // Acceleration is ignored: ω²t = ω²·t. The profile is computed from ω²t as
  // the header carries it, so that a reader's apparent time ω²t/ω² and the
  // boundary it sees belong together.
  const double omega2 = Omega2(static_cast<double>(std::llround(p_.rpm)));
  scan.seconds =
      static_cast<double>(std::llround(p_.firstScanSeconds + index * p_.intervalSeconds));
  std::string omega2tText = HeaderOmega2t(omega2 * scan.seconds);
  scan.omega2t = ParseDouble(omega2tText);

  scan.radius = Radii();
  double offset = 0.0;
  double slip = 0.0;
  if (interference) {
    offset = p_.jitter * (2.0 * Uniform() - 1.0);
    if (Uniform() < p_.fringeJumpProbability) slip = Uniform() < 0.5 ? -1.0 : 1.0;
  }

  std::string& text = scan.text;
  if (interference) {
    text += "cm/pixel:  " + Fixed(p_.radialStepCm, 11) + ", " + p_.description + "\r\n";
  } else {
    text += p_.description + "\r\n";
  }
  text += HeaderLine(scan.seconds, scan.omega2t) + "\r\n";

  scan.value.reserve(scan.radius.size());
  for (double r : scan.radius) {
    double signal = 0.0;
    if (r <= p_.bottomCm) {
      // No bottom in the Faxén solution: the plateau runs into the bottom and
      // nothing piles up there (no back-diffusion).
      for (const auto& sp : p_.species)
        signal += FaxenSignal(sp, omega2, scan.omega2t, p_.meniscusCm, r);
    }
    double u = (r - (p_.meniscusCm - kSpikeCentreCm)) / kSpikeWidthCm;
    signal += p_.meniscusSpike * std::exp(-0.5 * u * u);
    // Fringe counting slips at the steep meniscus, so a slip displaces the
    // whole solution column against the air space by one fringe.
    if (r >= p_.meniscusCm) signal += slip;
    signal += offset + p_.noise * Gaussian();
    scan.value.push_back(signal);

    text += PadLeft(Fixed(r, 4), 9);
    if (interference) {
      text += PadLeft(FormatScientific(signal, 2), 15);
    } else {
      double sd = p_.noise * (0.5 + Uniform());
      text += PadLeft(FormatScientific(signal, 4), 15);
      text += PadLeft(FormatScientific(sd, 4), 16);
    }
    text += "\r\n";
  }
  return scan;
}

int WriteSimulatedRun(const SimulationParameters& parameters,
                      const std::filesystem::path& directory, std::string& error) {
  namespace fs = std::filesystem;
  RunSimulator sim(parameters);
  if (!sim.Valid()) {
    error = sim.lastError();
    return -1;
  }
  std::error_code ec;
  if (fs::exists(directory, ec) && !fs::is_directory(directory, ec)) {
    error = directory.string() + " is not a directory";
    return -1;
  }
  for (int i = 0; i < parameters.scanCount; ++i) {
    std::string name = sim.FileName(i);
    if (fs::exists(directory / name, ec)) {
      error = name + " already exists in " + directory.string() + "; not overwriting";
      return -1;
    }
  }
  fs::create_directories(directory, ec);
  if (ec) {
    error = "cannot create " + directory.string() + ": " + ec.message();
    return -1;
  }
  for (int i = 0; i < parameters.scanCount; ++i) {
    SimulatedScan scan = sim.NextScan();
    fs::path path = directory / scan.fileName;
    std::ofstream out(path, std::ios::binary);
    out.write(scan.text.data(), static_cast<std::streamsize>(scan.text.size()));
    out.close();
    if (!out) {
      error = "cannot write " + path.string();
      return -1;
    }
  }
  error.clear();
  return parameters.scanCount;
}

}  // namespace corvane
