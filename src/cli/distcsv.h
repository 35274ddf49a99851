#pragma once
// The newest corrected distribution as CSV, written by analyse --csv and by
// watch --csv when the watch ends.

#include <filesystem>

namespace corvane {
class AnalysisSession;
}

namespace corvane::cli {

/// Writes "grid_index,s_star,value,sd" and one line per valid point of the
/// session's newest corrected curve (s* in S times `factor`); only the
/// header line when there is no curve yet. Throws BadInput on a write error.
void WriteDistributionCsv(const std::filesystem::path& path, const AnalysisSession& session,
                          double factor, const char* command);

}  // namespace corvane::cli
