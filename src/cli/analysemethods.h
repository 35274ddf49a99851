#pragma once
// The other analyses of `analyse --method`: Bridgeman, wide distribution and
// CsCl, with their options, checks and outputs. analyse runs the chosen one
// on the session it has read and put into its comparison entry.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/marks.h"
#include "cli.h"
#include "methods/bridgeman.h"
#include "methods/cscl.h"
#include "methods/wda.h"

namespace corvane {
class AnalysisSession;
class Configuration;
class TCustomSettings;
}  // namespace corvane

namespace corvane::cli {

struct SessionOptions;

enum class Method { kDcdt, kBridgeman, kWda, kCsCl };

/// Options of the methods; every value given here is for this run only.
struct MethodOptions {
  std::string method = "dcdt";
  std::optional<int> curves;        ///< bridgeman: 1, 3, 5 or 7
  std::optional<int> smoothSpan;    ///< bridgeman 0…20, wda 0…100
  std::optional<int> smoothPasses;  ///< bridgeman 1…100, wda 1…100
  std::optional<double> rStart;     ///< wda, cm
  std::optional<double> rEnd;       ///< wda, cm
  std::optional<int> iterations;    ///< wda 0…1000
  std::vector<int> block;           ///< cscl: first and last scan (0-based)
  std::optional<double> conc;       ///< cscl, g/ml
  bool density = false;             ///< cscl: x as buoyant density
  bool sFactorGiven = false;

  Method Chosen() const;
};

/// Adds --method and the options of every method to `sub`.
void AddMethodOptions(CLI::App* sub, MethodOptions& o);

/// Refuses options that belong to another method and the values that no
/// run could accept (before anything is read).
void CheckMethodOptions(const MethodOptions& o);

/// The marker set the method's x axis uses.
MarkerSet MarkerSetOf(const MethodOptions& o);

/// Refuses --range and --region values outside the marker fields' limits of
/// the method's marker set (cm and g/ml sets only; the S set is checked by
/// the options themselves).
void CheckMarkerLimits(const MethodOptions& o, const MarkerPositions& markers);

/// What a method computed, for the outputs.
struct MethodOutcome {
  Method method = Method::kDcdt;
  BridgemanParameters bridgeman;
  BridgemanAverage average;
  WdaParameters wda;
  WdaResult wide;
  CsClResult cscl;
  int scans = 0;
};

/// Runs the chosen method (not dc/dt) on the session's engine with the
/// stored parameters and this run's options, puts its distribution into the
/// session's entry and computes the entry's statistics over `markers`.
/// Throws BadInput for values outside the fields' limits (which may depend
/// on the meniscus) and for a CsCl block that averages nothing.
MethodOutcome RunMethod(const MethodOptions& o, AnalysisSession& session, Configuration* config,
                        const TCustomSettings& settings, const MarkerPositions& markers);

/// The method's CSV: index,s,value,sd (Bridgeman, wide distribution) or
/// index,x,value,sd (CsCl), numbers in their shortest round-trip text.
std::vector<std::string> MethodCsvLines(const MethodOutcome& r);

/// The method's own JSON members, each line starting with ",\n  ".
void WriteMethodJson(std::ostream& out, const MethodOutcome& r);

/// A few lines on what the method did, for the plain summary.
void WriteMethodSummary(std::ostream& out, const MethodOutcome& r);

}  // namespace corvane::cli
