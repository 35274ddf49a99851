// corvane-cli simulate: writes a generated sedimentation-velocity run of ideal
// species as instrument scan files.

#include <charconv>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/simulate.h"
#include "cli.h"

namespace corvane::cli {

namespace {

// Holds the parsed simulate options. The three CLI::Option pointers let RunSimulate tell a value
// given on the command line from the field's default, because the wavelength, jitter and spike
// defaults depend on the optics or the loading.
struct SimulateOptions {
  std::string outDir;
  std::vector<std::string> species;
  std::string type = "absorbance";
  double rpm = 50000.0;
  int scans = 70;
  double interval = 180.0;
  double firstTime = 300.0;
  double noise = 0.005;
  std::uint32_t seed = 1;
  double meniscus = 6.0;
  double bottom = 7.2;
  int cell = 1;
  int wavelength = 0;
  double temperature = 20.0;
  double jitter = 0.0;
  double fringeJumps = 0.0;
  double spike = 0.0;
  std::string description = "Simulated";
  CLI::Option* wavelengthOpt = nullptr;
  CLI::Option* jitterOpt = nullptr;
  CLI::Option* spikeOpt = nullptr;
};

// The number is accepted only when from_chars consumes the whole text. '4.4x', an empty field, a
// leading '+' and leading blanks all fail, because from_chars takes none of them.
bool ParseNumber(std::string_view text, double& v) {
  if (text.empty()) return false;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

SimulatedSpecies ParseSpecies(const std::string& text) {
  SimulatedSpecies sp;
  auto a = text.find(':');
  // With no first colon, b stays npos, so the check below throws before any substr uses a.
  auto b = a == std::string::npos ? a : text.find(':', a + 1);
  std::string_view t(text);
  // Exactly two colons are required: a is the first and b the second. For '4.4:6.0e-7:0.88', a=3
  // and b=10, which gives the fields '4.4', '6.0e-7' and '0.88'.
  if (b == std::string::npos || text.find(':', b + 1) != std::string::npos ||
      !ParseNumber(t.substr(0, a), sp.sSvedberg) ||
      !ParseNumber(t.substr(a + 1, b - a - 1), sp.diffusionCm2PerS) ||
      !ParseNumber(t.substr(b + 1), sp.loading)) {
    throw BadInput("bad --species '" + text +
                   "': expected S:D:SIGNAL (S in svedbergs, D in cm^2/s), e.g. 4.4:6.0e-7:0.88");
  }
  return sp;
}

int RunSimulate(const SimulateOptions& o, Context& ctx) {
  const bool interference = o.type == "interference";
  SimulationParameters p;
  p.optics = interference ? SimulatedOptics::kInterference : SimulatedOptics::kAbsorbance;
  if (o.species.empty()) {
    // A serum-albumin-like monomer with about 12 % dimer; interference sees
    // the same sample as about three fringes.
    double scale = interference ? 3.0 : 1.0;
    // Each entry is S, D and loading. Scale multiplies only the loading, so 0.88 absorbance
    // becomes 2.64 fringes.
    p.species = {{4.4, 6.0e-7, 0.88 * scale}, {6.6, 4.6e-7, 0.12 * scale}};
  } else {
    for (const auto& s : o.species) p.species.push_back(ParseSpecies(s));
  }
  p.rpm = o.rpm;
  p.scanCount = o.scans;
  p.intervalSeconds = o.interval;
  p.firstScanSeconds = o.firstTime;
  p.noise = o.noise;
  p.seed = o.seed;
  p.meniscusCm = o.meniscus;
  p.bottomCm = o.bottom;
  // The simulated points run out to the cell bottom.
  p.lastRadiusCm = o.bottom;
  p.cell = o.cell;
  p.temperatureC = o.temperature;
  // count() is zero only when the option was absent, so an explicit --wavelength 0 still overrides
  // the 675/280 default.
  p.wavelengthNm = o.wavelengthOpt->count() > 0 ? o.wavelength : (interference ? 675 : 280);
  p.jitter = o.jitterOpt->count() > 0 ? o.jitter : (interference ? 0.2 : 0.0);
  p.fringeJumpProbability = o.fringeJumps;
  double total = 0.0;
  for (const auto& sp : p.species) total += sp.loading;
  // The default spike is half the summed loading; the default absorbance species give 0.5 × (0.88
  // + 0.12) = 0.5.
  p.meniscusSpike = o.spikeOpt->count() > 0 ? o.spike : 0.5 * total;
  p.description = o.description;

  std::string error;
  int written = WriteSimulatedRun(p, o.outDir, error);
  // A negative count means nothing usable was written; the reason is in error.
  if (written < 0) throw BadInput(error);
  // Rebuilt from the same parameters so that the message can name the first and last files
  // written.
  RunSimulator names(p);
  ctx.out << "Wrote " << written << (interference ? " interference" : " absorbance") << " scans ("
          << names.FileName(0) << " to " << names.FileName(written - 1) << ") to " << o.outDir
          << "\n";
  return kOk;
}

// The options live in a shared_ptr captured by the returned runner. CLI11 writes into them while
// parsing, and RunSimulate reads them after Setup has returned.
CommandRunner Setup(CLI::App& app) {
  auto o = std::make_shared<SimulateOptions>();
  CLI::App* sub = app.add_subcommand(
      "simulate", "Write a generated sedimentation-velocity run of ideal species as scan files");
  sub->add_option("OUTDIR", o->outDir, "Folder for the scan files (created when missing)")
      ->required();
  sub->add_option("--species", o->species,
                  "One species as S:D:SIGNAL (svedbergs, cm^2/s, loading absorbance or "
                  "fringes); repeat for more. Default: 4.4 S with 12 % of a 6.6 S dimer");
  sub->add_option("--type", o->type, "Optical system")
      ->check(CLI::IsMember({"absorbance", "interference"}))
      ->capture_default_str();
  sub->add_option("--rpm", o->rpm, "Rotor speed (acceleration is ignored)")->capture_default_str();
  sub->add_option("--scans", o->scans, "Number of scans")->capture_default_str();
  sub->add_option("--interval", o->interval, "Seconds between scans")->capture_default_str();
  sub->add_option("--first-time", o->firstTime, "Elapsed seconds at the first scan")
      ->capture_default_str();
  sub->add_option("--noise", o->noise, "Standard deviation of the Gaussian noise, signal units")
      ->capture_default_str();
  sub->add_option("--seed", o->seed, "Seed of the noise; the same seed gives the same files")
      ->capture_default_str();
  sub->add_option("--meniscus", o->meniscus, "Meniscus radius, cm")->capture_default_str();
  sub->add_option("--bottom", o->bottom, "Cell bottom radius, cm; the last point")
      ->capture_default_str();
  sub->add_option("--cell", o->cell, "Cell number 1 to 8")->capture_default_str();
  // Has no captured default, since its default depends on --type; the stored pointer is checked
  // with count() in RunSimulate.
  o->wavelengthOpt = sub->add_option("--wavelength", o->wavelength,
                                     "Wavelength in nm (default 280, interference 675)");
  sub->add_option("--temperature", o->temperature, "Temperature, degrees C")->capture_default_str();
  o->jitterOpt = sub->add_option("--jitter", o->jitter,
                                 "Interference: largest per-scan offset, fringes (default 0.2)");
  sub->add_option("--fringe-jumps", o->fringeJumps,
                  "Interference: probability per scan of a one-fringe slip at the meniscus")
      ->capture_default_str();
  o->spikeOpt = sub->add_option("--spike", o->spike,
                                "Height of the optical spike at the meniscus (default half the "
                                "total loading; 0 for none)");
  sub->add_option("--description", o->description, "Description line of the scan files")
      ->capture_default_str();
  return [o](Context& ctx) { return RunSimulate(*o, ctx); };
}

// Static object whose construction hands the name and Setup to CommandRegistrar.
const CommandRegistrar registrar("simulate", &Setup);

}  // namespace

}  // namespace corvane::cli
