#pragma once
// Small hand-made distributions for the comparison tests.

#include <vector>

#include "analysis/andata.h"
#include "analysis/marks.h"
#include "compare/comparison.h"

namespace corvane::testing {

/// An entry with g = (x, y) and std = (x, sd), as an analysis writes it.
inline TAnData Distribution(std::vector<double> x, std::vector<double> y, std::vector<double> sd) {
  TAnData e;
  for (std::size_t i = 0; i < x.size(); ++i) {
    e.g.Add(x[i], y[i]);
    e.std.Add(x[i], sd[i]);
  }
  e.changed = true;
  return e;
}

/// Markers with the range and region given, all as stored.
inline MarkerPositions Markers(double low, double high, double region1, double region2) {
  MarkerPositions m;
  m.lowRange = low;
  m.highRange = high;
  m.region1 = region1;
  m.region2 = region2;
  return m;
}

/// The comparison's refresh over the given entries (all shown and changed),
/// so that their display and signal-to-noise curves are what the pair
/// computations read.
inline void Refresh(std::vector<TAnData*> entries, const CompareOptions& options,
                    const MarkerPositions& markers) {
  RefreshComparison(entries, options, markers);
}

}  // namespace corvane::testing
