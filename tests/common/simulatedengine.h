#pragma once
// A simulated run fed straight into an engine, without files: the scans of
// the project's run generator with the headers a reader would give them.
// Shared by the method tests and the benchmarks.

#include <memory>
#include <string>

#include "analysis/simulate.h"
#include "config/settings.h"
#include "engine/realtimegofs.h"
#include "scandata/sedchannelheader.h"

namespace corvane::testing {

/// The engine of one simulated run with the built-in settings (no
/// configuration), meniscus and bottom at the run's own radii.
struct SimulatedEngine {
  std::unique_ptr<TCustomSettings> settings;
  std::unique_ptr<RealTimeGofS> engine;
  int scans = 0;
};

/// Generates the run and adds every scan to a new engine; `chain` also runs
/// the dc/dt update chain. engine is null when the run cannot be made.
inline SimulatedEngine MakeSimulatedEngine(const SimulationParameters& p, bool chain = true) {
  SimulatedEngine e;
  RunSimulator sim(p);
  if (!sim.Valid()) return e;
  e.settings = std::make_unique<TCustomSettings>(nullptr);
  e.settings->UseMwGuess = false;
  e.engine = std::make_unique<RealTimeGofS>(nullptr, *e.settings);
  e.engine->meniscus = p.meniscusCm;
  e.engine->cellBottom = p.bottomCm;
  const bool interference = p.optics == SimulatedOptics::kInterference;
  for (int i = 0; i < p.scanCount; ++i) {
    const SimulatedScan scan = sim.NextScan();
    const unsigned n = unsigned(scan.radius.size());
    if (i == 0 && e.engine->CreateX(scan.radius.data(), n) < 0) {
      e.engine.reset();
      return e;
    }
    SedChannelHeader h;
    h.fileName = scan.fileName;
    h.cell = p.cell;
    h.dataType = interference ? 3 : 1;
    h.rpm = p.rpm;
    h.temperature = p.temperatureC;
    h.wavelength = p.wavelengthNm;
    h.recordedTime = scan.seconds;
    h.omega2t = scan.omega2t;
    // The apparent time, as the reader computes it from ω²t.
    h.time = scan.omega2t / RealTimeGofS::OmegaSquaredOf(p.rpm);
    if (e.engine->AddScan(scan.radius.data(), scan.value.data(), n, h) >= 0) ++e.scans;
  }
  if (chain) e.engine->RunUpdateChain(interference);
  return e;
}

/// One ideal species of `sSvedberg` (D 6e-7 cm²/s, loading 1) at 50000 rpm,
/// absorbance optics, little noise.
inline SimulationParameters SingleSpecies(double sSvedberg, int scans = 60) {
  SimulationParameters p;
  p.species = {{sSvedberg, 6.0e-7, 1.0}};
  p.scanCount = scans;
  p.firstScanSeconds = 300;
  p.intervalSeconds = 180;
  p.noise = 0.002;
  p.seed = 7;
  return p;
}

}  // namespace corvane::testing
