#pragma once

#include <QString>

#include <functional>

namespace corvane {

struct TAnData;

/// How the analysis windows reach the comparison window. Each hook may be
/// empty: without a comparison window nothing happens.
struct ComparisonHooks {
  /// An analysis registers its entry (owned by the analysis, which keeps it
  /// current); `rename` gives the analysis a description typed in the
  /// comparison.
  std::function<void(TAnData& entry, std::function<void(const QString&)> rename)> addEntry;
  /// The analysis with this entry closes: its entry leaves the list.
  std::function<void(int entryId)> removeEntry;
  /// An entry's curves, numbers or description changed.
  std::function<void()> refresh;
};

/// The hooks of this program run (set by the comparison window).
ComparisonHooks& CompareHooks();

}  // namespace corvane
