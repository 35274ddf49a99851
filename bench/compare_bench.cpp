// One comparison refresh over 20 live analyses of 3,000 points each, with the
// grids rebuilt: display curves, region averages, every ordered pair's
// difference and ratio, and the mean curve.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "compare/comparison.h"
#include "compare/entries.h"
#include "compare/meancurve.h"
#include "compare/pairs.h"

namespace corvane {
namespace {

constexpr int kEntries = 20;
constexpr int kPoints = 3000;

// Log-spaced s* from 0.1 to 100 S with two noisy peaks whose positions vary a
// little from entry to entry, as a set of related samples would.
std::vector<TAnData> Entries() {
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 0.01);
  std::vector<TAnData> entries(kEntries);
  for (int e = 0; e < kEntries; ++e) {
    TAnData& d = entries[std::size_t(e)];
    d.entryId = e + 1;
    const double peak = 4.0 + 0.05 * e, dimer = 6.5 + 0.03 * e;
    for (int i = 0; i < kPoints; ++i) {
      const double s = 0.1 * std::pow(1000.0, double(i) / (kPoints - 1));
      const double g = std::exp(-std::pow(std::log(s / peak) / 0.08, 2)) +
                       0.2 * std::exp(-std::pow(std::log(s / dimer) / 0.06, 2)) + noise(rng);
      d.g.Add(s, g);
      d.std.Add(s, 0.01 + 0.05 * std::fabs(g));
    }
  }
  return entries;
}

void Refresh(benchmark::State& state, const MarkerPositions& markers) {
  std::vector<TAnData> entries = Entries();
  ComparisonEntries list;
  for (TAnData& e : entries) list.Register(e);
  CompareOptions options;
  options.normalise = state.range(0) != 0;
  const PairSettings settings = PairSettings::From(markers, 0.0, 1, options.normalise);
  std::size_t points = 0;
  for (auto _ : state) {
    list.MarkAllChanged();
    const RefreshOutcome r = RefreshComparison(list.Entries(), options, markers);
    const ShownAverages averages = AveragesOverShown(list.Entries(), markers);
    benchmark::DoNotOptimize(averages);
    if (r.rebuildGrids) {
      std::vector<PairEntry> sides;
      for (TAnData* e : list.Entries()) sides.emplace_back(*e);
      for (const PairEntry& a : sides) {
        for (const PairEntry& b : sides) {
          const DifferenceResult d = ComputeDifference(a, b, settings);
          const RatioResult q = ComputeRatio(a, b, settings);
          points += d.series.Size() + q.series.Size();
          benchmark::DoNotOptimize(d.meanDifference);
          benchmark::DoNotOptimize(q.slope);
        }
      }
      const MeanCurve mean = ComputeMeanCurve(list.Entries(), options);
      benchmark::DoNotOptimize(mean.mean.data());
    }
  }
  state.counters["pair_points"] =
      benchmark::Counter(double(points), benchmark::Counter::kAvgIterations);
}

// The stored default markers: range 1 – 100 S, region 2 – 10 S.
void BM_RefreshComparisonAndGrids(benchmark::State& state) {
  MarkerPositions m;
  Refresh(state, m);
}
BENCHMARK(BM_RefreshComparisonAndGrids)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A region over the whole curve: every pair point is computed.
void BM_RefreshComparisonAndGridsWholeRegion(benchmark::State& state) {
  MarkerPositions m;
  m.lowRange = 0.1;
  m.highRange = 100.0;
  m.region1 = 0.1;
  m.region2 = 100.0;
  Refresh(state, m);
}
BENCHMARK(BM_RefreshComparisonAndGridsWholeRegion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the window itself does when every curve changed: the refresh, the
// averages and the mean curve; the rebuilt grids start with no cell shown,
// so no pair is computed until one is clicked.
void BM_RefreshAllChangedWithMeanCurve(benchmark::State& state) {
  std::vector<TAnData> entries = Entries();
  ComparisonEntries list;
  for (TAnData& e : entries) list.Register(e);
  MarkerPositions m;
  for (auto _ : state) {
    list.MarkAllChanged();
    RefreshComparison(list.Entries(), CompareOptions{}, m);
    benchmark::DoNotOptimize(AveragesOverShown(list.Entries(), m));
    const MeanCurve mean = ComputeMeanCurve(list.Entries(), CompareOptions{});
    benchmark::DoNotOptimize(mean.mean.data());
  }
}
BENCHMARK(BM_RefreshAllChangedWithMeanCurve)->Unit(benchmark::kMillisecond);

// The refresh alone, as after one analysis update with the grids unchanged.
void BM_RefreshOneChangedEntry(benchmark::State& state) {
  std::vector<TAnData> entries = Entries();
  ComparisonEntries list;
  for (TAnData& e : entries) list.Register(e);
  MarkerPositions m;
  RefreshComparison(list.Entries(), CompareOptions{}, m);
  for (auto _ : state) {
    entries[3].changed = true;
    benchmark::DoNotOptimize(RefreshComparison(list.Entries(), CompareOptions{}, m));
  }
}
BENCHMARK(BM_RefreshOneChangedEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvane
