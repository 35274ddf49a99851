#pragma once
// The options analyse and watch share: where the meniscus and the cell
// bottom lie, the molar mass guess that sizes the scan windows, and the
// range and region markers.

#include <optional>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "cli.h"

namespace corvane {
class Configuration;
class RealTimeGofS;
class TCustomSettings;
}  // namespace corvane

namespace corvane::cli {

struct SessionOptions {
  std::optional<double> meniscus;  ///< cm
  std::optional<double> bottom;    ///< cm
  std::optional<int> mwGuess;      ///< g/mol
  bool noMwGuess = false;
  std::vector<double> range;   ///< low and high range marker, S; empty: stored
  std::vector<double> region;  ///< the two region bars, S; empty: stored
};

/// Adds --meniscus, --bottom, --mw-guess, --no-mw-guess, --range and
/// --region to `sub`, bound to `o`.
void AddSessionOptions(CLI::App* sub, SessionOptions& o);

/// Throws BadInput, prefixed with `command`, for the combinations the
/// window's fields would refuse.
void CheckSessionOptions(const std::string& command, const SessionOptions& o);

/// The user's settings with the one-off molar mass guess of this run; the
/// stored setting stays as it is.
void ApplyMwGuess(const SessionOptions& o, TCustomSettings& settings);

/// The stored markers of `set`, with --range and --region put in their place.
MarkerPositions SessionMarkers(const SessionOptions& o, Configuration* config,
                               MarkerSet set = MarkerSet::kMarks);

/// Puts --bottom and --meniscus into the engine's geometry.
void ApplyRadii(const SessionOptions& o, RealTimeGofS& engine);

}  // namespace corvane::cli
