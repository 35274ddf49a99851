#pragma once

#include <string>
#include <vector>

namespace corvane {

class AnalysisSession;
class ChannelDataStore;

/// The distinct wavelengths (nm, rounded to tens as the sort utility groups
/// them) of the scans in a store, ascending.
std::vector<int> ScanWavelengthGroups(const ChannelDataStore& scans);

/// Why an analysis shows no usable distribution, in words for the user, or
/// empty when nothing stands in its way: no scan read (with the reader's
/// reason), a single scan, scans of several wavelengths mixed in one data set
/// (pointing to Utilities > Sort), a meniscus outside the scans' radii, or a
/// chain that produced no corrected curve yet.
std::string ExplainMissingDistribution(const AnalysisSession& session);

}  // namespace corvane
