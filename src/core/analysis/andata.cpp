/*
 * Rebuilds an entry's derived series from its distribution g and its standard deviation std,
 * pairing points by index over the shorter of g's x and y.
 */
#include "analysis/andata.h"

#include <algorithm>

#include "engine/tlutility.h"

namespace corvane {

void TAnData::RebuildBands() {
  display.Clear();
  plus.Clear();
  minus.Clear();
  const std::size_t n = std::min(g.x.size(), g.y.size());
  for (std::size_t i = 0; i < n; ++i) {
    // A point beyond the length of std counts as sd 0, so its band collapses onto the value.
    const double sd = i < std.y.size() ? std.y[i] : 0.0;
    display.Add(g.x[i], g.y[i]);
    plus.Add(g.x[i], g.y[i] + sd);
    minus.Add(g.x[i], g.y[i] - sd);
  }
}

void TAnData::RebuildSignalToNoise() {
  signalToNoise.Clear();
  const std::size_t n = std::min(g.x.size(), g.y.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double sd = i < std.y.size() ? std.y[i] : 0.0;
    signalToNoise.Add(g.x[i], TLUtility::SignalToNoiseDb(g.y[i], sd));
  }
}

}  // namespace corvane
