/*
 * Builds the sentence about a region's Sw and its share of the range signal that a report copy
 * writes, formatting every number through FormatFloat.
 */
#include "analysis/reporttext.h"

#include <algorithm>

#include "text/number_picture.h"

namespace corvane {

std::string RegionSentence(const MarkerPositions& m, double sw, double fractionPercent) {
  // Only the region bars are ordered, so bars 10 and 2 print as 2.00 then 10.00.
  const double r1 = std::min(m.region1, m.region2);
  const double r2 = std::max(m.region1, m.region2);
  return "Signal between " + FormatFloat("0.00", r1) + " S" + " and" + "  " +
         FormatFloat("0.00", r2) + " S" + " = " + " has an Sw of " + FormatFloat("###.##", sw) +
         " and is " + FormatFloat("0.00", fractionPercent) + "%" + " of total signal between " +
         FormatFloat("0.00", m.lowRange) + " S and " + FormatFloat("0.00", m.highRange) + " S";
}

}  // namespace corvane
