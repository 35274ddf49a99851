// The Bridgeman, wide-distribution and CsCl computations on one long run:
// 999 interference scans of 1,600 points from the run generator, a single
// 4.4 S species whose boundary crosses the cell during the run.

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "common/simulatedengine.h"
#include "methods/bridgeman.h"
#include "methods/cscl.h"
#include "methods/wda.h"
#include "scandata/gofs2004.h"

namespace {

using namespace corvane;

const testing::SimulatedEngine& Run() {
  static const testing::SimulatedEngine run = [] {
    SimulationParameters p;
    p.species = {{4.4, 6.0e-7, 3.0}};
    p.optics = SimulatedOptics::kInterference;
    p.radialStepCm = (p.lastRadiusCm - p.firstRadiusCm) / 1599.0;
    p.scanCount = 999;
    p.firstScanSeconds = 300;
    p.intervalSeconds = 14;
    p.seed = 3;
    testing::SimulatedEngine e = testing::MakeSimulatedEngine(p, false);
    if (!e.engine || e.scans != 999) throw std::runtime_error("the benchmark run was not made");
    return e;
  }();
  return run;
}

void Counters(benchmark::State& state) {
  const ChannelDataStore& scans = *Run().engine->ScanStore();
  state.counters["scans"] = scans.CurveCount();
  state.counters["points"] = scans.PointCount();
}

// Recalculate: every scan's dc/dr and c(s) curve, then the average of seven
// curves around the centre.
void BM_BridgemanRecalculate(benchmark::State& state) {
  const testing::SimulatedEngine& run = Run();
  BridgemanParameters p;
  p.numDataSets = 3;
  // The panel keeps its result and recalculates into it.
  BridgemanResult r;
  for (auto _ : state) {
    RunBridgeman(*run.engine, *run.settings, p, 2.0, 6.0, r);
    benchmark::DoNotOptimize(r.average.mean.data());
  }
  Counters(state);
}
BENCHMARK(BM_BridgemanRecalculate)->Unit(benchmark::kMillisecond);

void BM_WdaRun(benchmark::State& state) {
  const testing::SimulatedEngine& run = Run();
  const WdaParameters p;
  for (auto _ : state) {
    WdaResult r = RunWda(*run.engine->ScanStore(), run.engine->meniscus, p);
    benchmark::DoNotOptimize(r.merged.sgValues.data());
  }
  Counters(state);
}
BENCHMARK(BM_WdaRun)->Unit(benchmark::kMillisecond);

// The panel's initial block: the last ten scans against zeros.
void BM_CsClCompute(benchmark::State& state) {
  const testing::SimulatedEngine& run = Run();
  const ChannelDataStore& scans = *run.engine->ScanStore();
  CsClRequest q;
  q.first = int(scans.CurveCount()) - 10;
  q.last = int(scans.CurveCount());
  q.useDensity = true;
  q.region1 = 1.1;
  q.region2 = 1.5;
  q.rpm = 50000;
  for (auto _ : state) {
    CsClResult r =
        ComputeCsCl(scans, run.engine->meniscus, run.engine->cellBottom, *run.settings, q);
    benchmark::DoNotOptimize(r.mean.data());
  }
  Counters(state);
}
BENCHMARK(BM_CsClCompute)->Unit(benchmark::kMillisecond);

}  // namespace
