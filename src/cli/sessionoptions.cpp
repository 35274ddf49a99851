/*
 * Binds the session options to a subcommand, checks how they combine, and hands them on. The molar
 * mass guess goes into the settings, the radii into the engine's geometry, and the two marker
 * pairs over the stored markers. Callers add the options at setup; at run time they check them
 * before applying them.
 */
#include "sessionoptions.h"

#include "analysis/marks.h"
#include "config/settings.h"
#include "engine/realtimegofs.h"

namespace corvane::cli {

void AddSessionOptions(CLI::App* sub, SessionOptions& o) {
  sub->add_option("--meniscus", o.meniscus, "Meniscus radius in cm (default: estimated)")
      ->check(CLI::Range(5.0, 7.5));
  sub->add_option("--bottom", o.bottom, "Cell bottom radius in cm (default: the setting)")
      ->check(CLI::Range(5.0, 7.5));
  sub->add_option("--mw-guess", o.mwGuess,
                  "Use this molar mass (g/mol) to size the scan windows, for this run only")
      ->check(CLI::Range(100, 1000000));
  sub->add_flag("--no-mw-guess", o.noMwGuess, "Size the scan windows without a molar mass guess");
  sub->add_option("--range", o.range, "Low and high range marker, S (default: stored markers)")
      ->expected(2)
      ->check(CLI::Range(0.01, 5000.0));
  sub->add_option("--region", o.region, "The two region bars, S (default: stored markers)")
      ->expected(2)
      ->check(CLI::Range(0.01, 5000.0));
}

void CheckSessionOptions(const std::string& command, const SessionOptions& o) {
  // The radii are compared only when both are given; a single one is held by its range alone, so
  // --meniscus 7.3 on its own passes here.
  if (o.meniscus && o.bottom && *o.meniscus >= *o.bottom)
    throw BadInput(command + ": --meniscus must lie inside --bottom");
  if (o.mwGuess && o.noMwGuess)
    throw BadInput(command + ": --mw-guess and --no-mw-guess exclude each other");
}

void ApplyMwGuess(const SessionOptions& o, TCustomSettings& settings) {
  if (o.mwGuess) {
    settings.UseMwGuess = true;
    settings.MwGuess = *o.mwGuess;
  }
  // Applied after the guess, so --no-mw-guess would win. CheckSessionOptions refuses the pair, so
  // the order counts only if that check is skipped.
  if (o.noMwGuess) settings.UseMwGuess = false;
}

MarkerPositions SessionMarkers(const SessionOptions& o, Configuration* config, MarkerSet set) {
  MarkerPositions markers = MarkerStore(config, set).Positions();
  // Each option takes two values, so an empty vector means it was not given and the stored pair
  // stays.
  if (o.range.size() == 2) {
    markers.lowRange = o.range[0];
    markers.highRange = o.range[1];
  }
  if (o.region.size() == 2) {
    markers.region1 = o.region[0];
    markers.region2 = o.region[1];
  }
  return markers;
}

void ApplyRadii(const SessionOptions& o, RealTimeGofS& engine) {
  if (o.bottom) engine.cellBottom = *o.bottom;
  if (o.meniscus) engine.meniscus = *o.meniscus;
}

}  // namespace corvane::cli
