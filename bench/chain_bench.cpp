// The engine's whole update chain (interference corrections, dc/dt sets,
// averages, radial-dilution correction) on synthetic runs of 1,600-point
// scans held in memory, and the cost of one scan arriving late in a run.
// The chain should grow in proportion to the scans: compare the times per
// scan from 100 to 3,000 scans.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "config/configuration.h"
#include "config/settings.h"
#include "core/engine/synthetic_run.h"
#include "engine/realtimegofs.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

constexpr double kSpecies = 4.4e-13;            // s
constexpr double kFirst = 300, kInterval = 30;  // s: a scan every half minute

struct Fixture {
  fs::path dir;
  std::unique_ptr<Configuration> config;
  std::unique_ptr<TCustomSettings> settings;
  std::unique_ptr<RealTimeGofS> engine;
  synthetic::Run run;

  Fixture(unsigned scans, bool interference, bool mwGuess, unsigned extra = 0) {
    dir = fs::temp_directory_path() /
          ("corvane-chain-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    config = std::make_unique<Configuration>(dir);
    // The stores hold 999 curves unless the configuration allows more.
    if (scans + extra > 999)
      config->WriteInteger("NumberOfFiles", "Maximum", int(scans + extra) + 1);
    settings = std::make_unique<TCustomSettings>(config.get());
    settings->UseMwGuess = mwGuess;
    engine = std::make_unique<RealTimeGofS>(config.get(), *settings);
    engine->SetUpFromSettings(interference ? "IP" : "RA");
    run = synthetic::SingleSpeciesRun(scans + extra, kFirst, kInterval, kSpecies, 50000, 1600,
                                      interference);
    engine->CreateX(run.radii.data(), unsigned(run.radii.size()));
    for (unsigned j = 0; j < scans; ++j) AddScan(j);
  }
  ~Fixture() {
    engine.reset();
    settings.reset();
    config.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void AddScan(unsigned j) {
    engine->AddScan(run.radii.data(), run.values[j].data(), unsigned(run.radii.size()),
                    run.headers[j]);
  }
};

// Args: scans, interference (0/1), Mw guess (0/1).
void BM_UpdateChain(benchmark::State& state) {
  Fixture f(unsigned(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  UpdateChainResult r;
  for (auto _ : state) {
    r = f.engine->RunUpdateChain(true);
    benchmark::DoNotOptimize(r);
  }
  state.counters["sets"] = r.dcdtSets;
  state.counters["averages"] = r.averages;
  state.counters["corrected"] = r.corrected;
  state.counters["per_scan"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateChain)
    ->ArgsProduct({{100, 300, 999, 2000, 3000}, {0}, {1, 0}})
    ->ArgsProduct({{100, 300, 999, 2000, 3000}, {1}, {1}})
    ->Unit(benchmark::kMillisecond);

// The three steps of the chain on their own, on 999 scans with the default
// Mw guess. Args: step (0 dc/dt sets, 1 averages, 2 corrected curves). The
// averages step keeps the running sums of the unchanged dc/dt sets, so it
// times the averages alone; the chain also builds the sums.
void BM_ChainStep(benchmark::State& state) {
  Fixture f(999, false, true);
  f.engine->RunUpdateChain(true);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(f.engine->Refreshdcdtvss());
        break;
      case 1:
        benchmark::DoNotOptimize(f.engine->RefreshAvgdcdt());
        break;
      default:
        benchmark::DoNotOptimize(f.engine->RefreshCorrecteddCdT());
    }
  }
}
BENCHMARK(BM_ChainStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Scan 600 of a run arrives: add it to the scan store and run the chain,
// after the chain has run on the first 599 scans as it did in the live run.
void BM_NewScanAt600(benchmark::State& state) {
  const bool interference = state.range(0) != 0;
  std::unique_ptr<Fixture> f;
  for (auto _ : state) {
    state.PauseTiming();
    f.reset();
    f = std::make_unique<Fixture>(599, interference, true, 1);
    f->engine->RunUpdateChain(true);
    state.ResumeTiming();
    f->AddScan(599);
    benchmark::DoNotOptimize(f->engine->RunUpdateChain(true));
  }
}
BENCHMARK(BM_NewScanAt600)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
