/*
 * Turns the method options of the analyse command into checks, a run and its outputs.
 * AddMethodOptions binds the options to a MethodOptions. CheckMethodOptions refuses options meant
 * for another method, and values out of range, before any data is read. CheckMarkerLimits tests
 * the markers against the chosen method's marker set. RunMethod loads the stored parameters from
 * the configuration, overrides them with the given options, and runs Bridgeman, wide distribution
 * or CsCl on the session's engine, storing the distribution in the session's entry; for dc/dt it
 * returns with no run. MethodCsvLines, WriteMethodJson and WriteMethodSummary read only the
 * MethodOutcome that RunMethod returns.
 */
#include "analysemethods.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "analysis/analysissession.h"
#include "analysis/distfile.h"
#include "config/settings.h"
#include "json.h"
#include "scandata/gofs2004.h"
#include "text/limits.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

// Maps each Method to the word --method accepts; kDcdt breaks out of the switch to the final
// return, so every path returns a name.
const char* MethodName(Method m) {
  switch (m) {
    case Method::kBridgeman:
      return "bridgeman";
    case Method::kWda:
      return "wda";
    case Method::kCsCl:
      return "cscl";
    case Method::kDcdt:
      break;
  }
  return "dcdt";
}

// The field's own check: the value or its limits message, on one line as
// every error of the command line is.
void Limit(const std::string& option, double value, double low, double high) {
  // Written as a negated range test so that a NaN value, which fails every comparison, is refused
  // too. Both bounds are inclusive: with low 0 and high 20, 20 passes and 20.5 throws.
  if (!(low <= value && value <= high)) {
    std::string message = LimitsMessage(low, high);
    // LimitsMessage may span lines; removing its newlines keeps the BadInput text on one line.
    std::erase(message, '\n');
    throw BadInput("analyse: " + option + ": " + message);
  }
}

// Throws only when the option was given and the chosen method is not the one it belongs to; an
// option not given never throws.
void OnlyFor(bool given, Method wanted, Method chosen, const char* option) {
  if (given && wanted != chosen)
    throw BadInput(std::string("analyse: ") + option + " applies to --method " +
                   MethodName(wanted) + " only");
}

}  // namespace

// Any string other than the three named methods maps to dc/dt; the IsMember check on --method
// limits what CLI11 lets through to these four words.
Method MethodOptions::Chosen() const {
  if (method == "bridgeman") return Method::kBridgeman;
  if (method == "wda") return Method::kWda;
  if (method == "cscl") return Method::kCsCl;
  return Method::kDcdt;
}

// CLI11 itself checks only --method, --curves and --block; the numeric ranges of the other options
// depend on the method and are enforced in CheckMethodOptions and RunMethod.
void AddMethodOptions(CLI::App* sub, MethodOptions& o) {
  sub->add_option("--method", o.method,
                  "dcdt (default), bridgeman (fast boundaries), wda (wide distribution) or cscl "
                  "(CsCl equilibrium)")
      ->check(CLI::IsMember({"dcdt", "bridgeman", "wda", "cscl"}));
  sub->add_option("--curves", o.curves,
                  "bridgeman: c(s) curves to average, 1, 3, 5 or 7 (default: stored)")
      ->check(CLI::IsMember({1, 3, 5, 7}));
  sub->add_option("--smooth-span", o.smoothSpan,
                  "bridgeman (0-20), wda (0-100): running-mean width, 0 no smoothing "
                  "(default: stored)");
  sub->add_option("--smooth-passes", o.smoothPasses,
                  "bridgeman, wda: smoothing passes, 1-100 (default: stored)");
  sub->add_option("--r-start", o.rStart, "wda: start of the radial range, cm (default: stored)");
  sub->add_option("--r-end", o.rEnd, "wda: end of the radial range, cm (default: stored)");
  sub->add_option("--iterations", o.iterations,
                  "wda: passes of the plateau correction, 0-1000 (default: stored)");
  // expected(2) makes CLI11 take exactly two integers, so block is either empty or holds first and
  // last, which RunMethod tests by size 2.
  sub->add_option("--block", o.block,
                  "cscl: FIRST LAST scans (0-based); FIRST … LAST-1 are averaged against scan "
                  "LAST, or against zeros when LAST is the number of scans (default: n-10 n)")
      ->expected(2);
  sub->add_option("--conc", o.conc, "cscl: [CsCl] in g/ml for the density axis (default 1.28)");
  sub->add_flag("--density", o.density,
                "cscl: buoyant density (g/ml) as x axis; --range and --region are then in g/ml");
}

void CheckMethodOptions(const MethodOptions& o) {
  // Options of another method are refused first and per-method ranges after, so a misplaced option
  // is reported before its value is judged.
  const Method m = o.Chosen();
  OnlyFor(o.curves.has_value(), Method::kBridgeman, m, "--curves");
  // Smoothing belongs to two methods, so it needs a combined test instead of OnlyFor.
  if ((o.smoothSpan || o.smoothPasses) && m != Method::kBridgeman && m != Method::kWda)
    throw BadInput(
        "analyse: --smooth-span and --smooth-passes apply to --method bridgeman and "
        "wda only");
  OnlyFor(o.rStart.has_value(), Method::kWda, m, "--r-start");
  OnlyFor(o.rEnd.has_value(), Method::kWda, m, "--r-end");
  OnlyFor(o.iterations.has_value(), Method::kWda, m, "--iterations");
  OnlyFor(!o.block.empty(), Method::kCsCl, m, "--block");
  OnlyFor(o.conc.has_value(), Method::kCsCl, m, "--conc");
  OnlyFor(o.density, Method::kCsCl, m, "--density");
  if (o.sFactorGiven && m != Method::kDcdt)
    throw BadInput("analyse: --s-factor applies to --method dcdt only");
  if (m == Method::kBridgeman) {
    // The same option has a different range per method: --smooth-span 50 passes for wda but throws
    // for bridgeman.
    if (o.smoothSpan) Limit("--smooth-span", *o.smoothSpan, 0, 20);
    if (o.smoothPasses) Limit("--smooth-passes", *o.smoothPasses, 1, 100);
  }
  if (m == Method::kWda) {
    if (o.smoothSpan) Limit("--smooth-span", *o.smoothSpan, 0, 100);
    if (o.smoothPasses) Limit("--smooth-passes", *o.smoothPasses, 1, 100);
    if (o.iterations) Limit("--iterations", *o.iterations, 0, 1000);
    // Radii are only tested for being finite here; their range depends on the meniscus and cell
    // bottom, known only once data is read, so RunMethod checks it.
    for (const auto& [name, v] : {std::pair{"--r-start", o.rStart}, std::pair{"--r-end", o.rEnd}})
      if (v && !std::isfinite(*v))
        throw BadInput(std::string("analyse: ") + name + ": not a number");
  }
  // Runs for every method, but a --conc that reaches here belongs to cscl, since OnlyFor above has
  // already thrown otherwise.
  if (o.conc && !std::isfinite(*o.conc)) throw BadInput("analyse: --conc: not a number");
}

MarkerSet MarkerSetOf(const MethodOptions& o) {
  // CsCl's marker set depends on whether the x axis is buoyant density; every other method uses
  // kMarks.
  return o.Chosen() == Method::kCsCl ? MarkerSetFor(true, o.density) : MarkerSet::kMarks;
}

void CheckMarkerLimits(const MethodOptions& o, const MarkerPositions& m) {
  const MarkerSet set = MarkerSetOf(o);
  // The kMarks set needs no check here, so it returns without reading field limits.
  if (set == MarkerSet::kMarks) return;
  double low = 0.0, high = 0.0;
  // Both --range markers and both --region bars are held to one interval, this set's field limits.
  MarkerStore::FieldLimits(set, low, high);
  Limit("--range", m.lowRange, low, high);
  Limit("--range", m.highRange, low, high);
  Limit("--region", m.region1, low, high);
  Limit("--region", m.region2, low, high);
}

MethodOutcome RunMethod(const MethodOptions& o, AnalysisSession& session, Configuration* config,
                        const TCustomSettings& settings, const MarkerPositions& markers) {
  MethodOutcome r;
  // method and scans are filled for every method, including dc/dt, which returns below without
  // touching the entry.
  r.method = o.Chosen();
  RealTimeGofS& engine = session.Engine();
  const ChannelDataStore& scans = *engine.ScanStore();
  r.scans = int(scans.CurveCount());
  TAnData& entry = session.Entry();
  // Usable radii: the meniscus and the cell bottom each trimmed by the configured ignore width;
  // only the wda branch uses them, to bound its radial range.
  const double inner = engine.meniscus + settings.DefaultMeniscusIgnore;
  const double outer = engine.cellBottom - settings.DefaultBottomIgnore;

  switch (r.method) {
    case Method::kBridgeman: {
      r.bridgeman = BridgemanParameters::Load(config);
      // Maps the odd curve count to the stored field: 1, 3, 5 and 7 become 0, 1, 2 and 3.
      if (o.curves) r.bridgeman.numDataSets = (*o.curves - 1) / 2;
      if (o.smoothSpan) r.bridgeman.smoothSpan = *o.smoothSpan;
      if (o.smoothPasses) r.bridgeman.smoothPasses = *o.smoothPasses;
      const BridgemanResult b =
          RunBridgeman(engine, settings, r.bridgeman, markers.region1, markers.region2);
      r.average = b.average;
      entry.analysisType = kAnalysisBridgeman;
      SetDistributionCurves(entry, r.average.s, r.average.mean, r.average.sd);
      break;
    }
    case Method::kWda: {
      r.wda = WdaParameters::Load(config);
      if (o.rStart) r.wda.rStart = *o.rStart;
      // Both overrides are applied before either check, so each end is judged against the other's
      // final value.
      if (o.rEnd) r.wda.rEnd = *o.rEnd;
      // The fields' limits: inside the usable radii, and each end at least
      // 0.01 cm beyond the other.
      if (o.rStart) {
        // Example: inner 5.95 and outer 7.15 with --r-end 6.5 give --r-start the interval 5.95 to
        // 6.49; when rEnd is at or beyond outer, the upper bound stays at outer.
        double high = outer;
        if (r.wda.rEnd < high) high = r.wda.rEnd - 0.01;
        Limit("--r-start", *o.rStart, inner, high);
      }
      if (o.rEnd) {
        double low = inner;
        // Mirrors the rStart check: with --r-start 6.2 and a larger inner bound of 5.95, --r-end
        // must lie between 6.21 and outer.
        if (r.wda.rStart > low) low = r.wda.rStart + 0.01;
        Limit("--r-end", *o.rEnd, low, outer);
      }
      if (o.smoothSpan) r.wda.smoothSpan = *o.smoothSpan;
      if (o.smoothPasses) r.wda.smoothPasses = *o.smoothPasses;
      if (o.iterations) r.wda.iterations = *o.iterations;
      // Only the meniscus is passed on; inner and outer served only to check the options.
      r.wide = RunWda(scans, engine.meniscus, r.wda);
      entry.analysisType = kAnalysisWide;
      SetDistributionCurves(entry, r.wide.merged.sValues, r.wide.merged.sgValues,
                            r.wide.merged.sdValues);
      break;
    }
    case Method::kCsCl: {
      const int n = r.scans;
      CsClRequest q;
      // Without --block the last ten scans are averaged against zeros: with 25 scans first is 15
      // and last 25. With fewer than ten scans first goes below 0; the test below clamps it to 0
      // only for its comparison and message.
      q.first = o.block.size() == 2 ? o.block[0] : n - 10;
      q.last = o.block.size() == 2 ? o.block[1] : n;
      // last may equal n, which averages against zeros, but not exceed it; Limit then reports the
      // range 1 to n.
      if (q.last > n) Limit("--block", q.last, 1, n);
      // --block 5 5, or any last at or below the clamped first, leaves no scan to average, so this
      // throws.
      if (std::max(q.first, 0) >= q.last)
        throw BadInput("analyse: --block: nothing to average: the first scan (" +
                       std::to_string(std::max(q.first, 0)) + ") must come before the last (" +
                       std::to_string(q.last) + ")");
      q.useDensity = o.density;
      q.region1 = markers.region1;
      q.region2 = markers.region2;
      q.concentration = o.conc.value_or(1.28);
      q.temperature = CsClTemperatureOf(entry.info);
      q.rpm = CsClRpmOf(entry.info);
      r.cscl = ComputeCsCl(scans, engine.meniscus, engine.cellBottom, settings, q);
      // ComputeCsCl reports its own failures through computed and error; they surface as bad input
      // under --block.
      if (!r.cscl.computed) throw BadInput("analyse: --block: " + r.cscl.error);
      CopyCsClToEntry(r.cscl, entry);
      break;
    }
    case Method::kDcdt:
      // The entry's analysis is not updated for dc/dt.
      return r;
  }
  // Recomputes the entry's statistics over the markers after its distribution curves were
  // replaced.
  session.UpdateAnalysis(markers);
  return r;
}

std::vector<std::string> MethodCsvLines(const MethodOutcome& r) {
  std::vector<std::string> lines;
  // Each row is index, x, value and sd, with the numbers written by FloatText.
  auto row = [&lines](std::size_t index, double x, double y, double sd) {
    lines.push_back(std::to_string(index) + "," + FloatText(x) + "," + FloatText(y) + "," +
                    FloatText(sd));
  };
  switch (r.method) {
    case Method::kBridgeman:
      lines.push_back("index,s,value,sd");
      for (std::size_t i = 0; i < r.average.s.size(); ++i)
        row(i, r.average.s[i], r.average.mean[i], r.average.sd[i]);
      break;
    case Method::kWda:
      lines.push_back("index,s,value,sd");
      for (std::size_t i = 0; i < r.wide.merged.sValues.size(); ++i)
        row(i, r.wide.merged.sValues[i], r.wide.merged.sgValues[i], r.wide.merged.sdValues[i]);
      break;
    case Method::kCsCl:
      lines.push_back("index,x,value,sd");
      for (std::size_t i = 0; i < r.cscl.x.size(); ++i)
        row(std::size_t(r.cscl.gridIndex[i]), r.cscl.x[i], r.cscl.mean[i], r.cscl.sd[i]);
      break;
    case Method::kDcdt:
      // dc/dt yields no lines at all, not even a header.
      break;
  }
  return lines;
}

void WriteMethodJson(std::ostream& out, const MethodOutcome& r) {
  // Every member begins with a comma and newline, so the caller's object must already hold a
  // member.
  out << ",\n  \"method\": " << JsonString(MethodName(r.method));
  switch (r.method) {
    case Method::kBridgeman: {
      const BridgemanAverage& a = r.average;
      out << ",\n  \"curves\": " << r.bridgeman.CurvesToAverage()
          << ",\n  \"smooth_span\": " << r.bridgeman.smoothSpan
          << ",\n  \"smooth_passes\": " << r.bridgeman.smoothPasses
          << ",\n  \"centre_curve\": " << a.centre << ",\n  \"curves_used\": ";
      // curves_used is written as [first, last] only for a non-empty average whose range is in
      // order; otherwise it is an empty array.
      if (a.lastUsed >= a.firstUsed && !a.Empty())
        out << "[" << a.firstUsed << ", " << a.lastUsed << "]";
      else
        out << "[]";
      break;
    }
    case Method::kWda: {
      out << ",\n  \"r_start\": " << JsonNumber(r.wda.rStart)
          << ",\n  \"r_end\": " << JsonNumber(r.wda.rEnd)
          << ",\n  \"smooth_span\": " << r.wda.smoothSpan
          << ",\n  \"smooth_passes\": " << r.wda.smoothPasses
          << ",\n  \"iterations\": " << r.wda.iterations << ",\n  \"radii\": [";
      for (std::size_t i = 0; i < r.wide.items.size(); ++i)
        out << (i ? ", " : "") << JsonNumber(r.wide.items[i].gridRadius);
      out << "]";
      break;
    }
    case Method::kCsCl: {
      const CsClResult& c = r.cscl;
      out << ",\n  \"rho0\": " << JsonNumber(c.density.rho0) << ",\n  \"block\": [" << c.first
          << ", " << c.last << "],\n  \"deviation\": [";
      // deviation is a list of [scan, mean] pairs taken index by index from devScan and devMean.
      for (std::size_t i = 0; i < c.devScan.size(); ++i)
        out << (i ? ", " : "") << "[" << c.devScan[i] << ", " << JsonNumber(c.devMean[i]) << "]";
      out << "]";
      break;
    }
    case Method::kDcdt:
      break;
  }
}

void WriteMethodSummary(std::ostream& out, const MethodOutcome& r) {
  switch (r.method) {
    case Method::kBridgeman: {
      const BridgemanAverage& a = r.average;
      out << "Bridgeman: " << r.bridgeman.CurvesToAverage() << " c(s) curves around curve "
          << a.centre;
      if (a.Empty())
        out << ": no curve reaches the region, nothing averaged\n";
      else
        out << ", curves " << a.firstUsed << " to " << a.lastUsed << ", " << a.s.size()
            << " points\n";
      break;
    }
    case Method::kWda:
      out << "Wide distribution: " << r.wide.items.size() << " radii from "
          << FormatFloat("0.####", r.wda.rStart) << " to " << FormatFloat("0.####", r.wda.rEnd)
          << " cm, " << r.wide.merged.sValues.size() << " points";
      // The smoothing text is added only when the merged curve has points; an empty curve ends the
      // line after the point count.
      if (!r.wide.merged.sValues.empty())
        out << ", " << WdaSmoothingText(r.wda.smoothSpan, r.wide.merged.sValues.size());
      out << "\n";
      break;
    case Method::kCsCl: {
      const CsClResult& c = r.cscl;
      // last is the reference scan, so the averaged scans end at last - 1; with 25 scans and the
      // default block this prints scans 15 to 24 against zeros.
      out << "CsCl: scans " << c.first << " to " << c.last - 1 << " against "
          << (c.last == r.scans ? std::string("zeros") : "scan " + std::to_string(c.last)) << ", "
          << c.x.size() << " points, rho0 " << FormatFloat("0.0000", c.density.rho0) << " g/ml\n";
      break;
    }
    case Method::kDcdt:
      break;
  }
}

}  // namespace corvane::cli
