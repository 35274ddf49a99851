// Resampling one absorbance-like scan onto a store's grid: the cost paid for
// every new scan entering the radius store (same size, different radii) and
// for every dc/dt curve entering an ln s* store (501 points).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "scandata/gofs2004.h"

namespace corvane {
namespace {

constexpr unsigned kScanPoints = 1600;

// Irregular radii as absorbance scans have them: steps of 0.001-0.008 cm that
// differ from scan to scan.
std::vector<double> IrregularRadii(unsigned n, unsigned seed) {
  std::vector<double> r(n);
  double x = 5.9;
  unsigned s = seed;
  for (unsigned i = 0; i < n; ++i) {
    r[i] = x;
    s = s * 1103515245u + 12345u;
    x += 0.001 + 0.007 * double((s >> 16) & 0x7fff) / 32767.0;
  }
  return r;
}

struct Scan {
  std::vector<double> radii, values, stdDevs;
};

Scan MakeScan(unsigned seed) {
  Scan s;
  s.radii = IrregularRadii(kScanPoints, seed);
  for (double r : s.radii) {
    s.values.push_back(1.0 / (1.0 + std::exp(-(r - 6.5) * 40.0)));
    s.stdDevs.push_back(0.01);
  }
  return s;
}

// Stores fill up; clearing them between batches keeps the timing to the
// resampling alone.
void AddScans(benchmark::State& state, ChannelDataStore& store, const Scan& scan) {
  SedChannelHeader header;
  double time = 1.0;
  for (auto _ : state) {
    if (store.CurveCount() + 1 >= store.Capacity()) {
      state.PauseTiming();
      store.Clear();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(store.AddCurve(scan.radii, scan.values, scan.stdDevs, header, time));
    time += 1.0;
  }
  state.SetItemsProcessed(state.iterations() * kScanPoints);
}

void BM_AddCurveOntoRadiusGrid(benchmark::State& state) {
  const std::vector<double> grid = IrregularRadii(kScanPoints, 1);
  ChannelDataStore store(grid.data(), kScanPoints);
  AddScans(state, store, MakeScan(2));
}
BENCHMARK(BM_AddCurveOntoRadiusGrid);

void BM_AddCurveSameRadii(benchmark::State& state) {
  const Scan scan = MakeScan(1);
  ChannelDataStore store(scan.radii.data(), kScanPoints);
  AddScans(state, store, scan);
}
BENCHMARK(BM_AddCurveSameRadii);

void BM_AddCurveOntoLogSGrid(benchmark::State& state) {
  // A 501-point grid spanning the same range as the scan.
  const Scan scan = MakeScan(2);
  ChannelDataStore store(501, scan.radii.back(), scan.radii.front());
  AddScans(state, store, scan);
}
BENCHMARK(BM_AddCurveOntoLogSGrid);

}  // namespace
}  // namespace corvane
