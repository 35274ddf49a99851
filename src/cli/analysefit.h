#pragma once
// analyse --s20w and --fit: the s20,w correction of the s axis and the
// Gaussian species fit of the newest distribution.

#include <optional>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "analysis/marks.h"
#include "fit/peakfit.h"
#include "fit/s20w.h"

namespace corvane {
class AnalysisSession;
}

namespace corvane::cli {

struct FitOptions {
  bool s20w = false;
  std::optional<int> fit;  ///< number of Gaussians
  std::optional<double> vbar;
  std::optional<double> bufferDensity;
  std::optional<double> bufferViscosity;
  std::optional<double> temperature;
};

/// Adds --s20w, --fit and their buffer options to `sub`.
void AddFitOptions(CLI::App* sub, FitOptions& o);

/// Refuses options that need --s20w or --fit without them, --s20w together
/// with --s-factor, and either with another method than dc/dt.
void CheckFitOptions(const FitOptions& o, bool sFactorGiven, bool dcdtMethod);

struct FitOutcome {
  std::optional<S20wResult> s20w;
  double temperatureC = 20.0;  ///< used for s20,w and for M
  std::optional<SpeciesFit> fit;
};

/// The s20,w factor from the options and the scans' header temperature;
/// refuses a factor outside the "Adjust s axis" limits 0.1 … 5.
void ComputeS20w(const FitOptions& o, const AnalysisSession& session, FitOutcome& r);

/// The Gaussian fit between the region bars; false with `error` set when
/// there is no fit.
bool RunSpeciesFit(const FitOptions& o, const AnalysisSession& session,
                   const MarkerPositions& markers, FitOutcome& r, std::string& error);

/// JSON members (each preceded by ",\n"): "s20w_factor" with --s20w and
/// "fit" with --fit.
void WriteFitJson(std::ostream& out, const FitOutcome& r);
void WriteFitSummary(std::ostream& out, const FitOutcome& r);

}  // namespace corvane::cli
