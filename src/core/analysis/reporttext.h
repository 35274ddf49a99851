#pragma once
// Texts that a copy of a distribution to the report writes below its graph.

#include <string>

#include "analysis/marks.h"

namespace corvane {

/// "Signal between r1 S and  r2 S =  has an Sw of sw and is f% of total
/// signal between low S and high S": r1 and r2 the region bars in order, the
/// range bars as they are (not sorted); "0.00" for positions and the
/// fraction, "###.##" for Sw.
std::string RegionSentence(const MarkerPositions& markers, double sw, double fractionPercent);

}  // namespace corvane
