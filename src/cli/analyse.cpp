// corvane-cli analyse: the analysis window's pipeline for one data set,
// without a window: read the scans, place the meniscus, run the dc/dt chain
// and report the newest distribution with its region statistics.

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysefit.h"
#include "analysemethods.h"
#include "analysis/analysissession.h"
#include "analysis/distfile.h"
#include "analysis/marks.h"
#include "analysisreport.h"
#include "cli.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "distcsv.h"
#include "json.h"
#include "scandata/gofs2004.h"
#include "sessionoptions.h"
#include "text/displaytext.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;

// Holds the parsed command line of one analyse run, filled by SetupAnalyse and read by RunAnalyse.
struct AnalyseOptions {
  std::string directory;
  std::string pattern;
  // Stays -1 when --channel is absent; the option itself accepts 0 to 2.
  int channel = -1;
  SessionOptions session;
  // first and last are 1-based positions in name order. When absent, SelectFiles uses 1 and the
  // file count.
  std::optional<int> first;
  std::optional<int> last;
  std::vector<std::string> exclude;
  // Applied as the s-axis factor only when --s20w does not supply one.
  double sFactor = 1.0;
  std::string out;
  std::string csv;
  std::string report;
  bool json = false;
  MethodOptions method;
  FitOptions fit;
  std::string plot;
};

// The options the window's fields would refuse, checked before anything is
// read or written.
void CheckOptions(const AnalyseOptions& o) {
  CheckSessionOptions("analyse", o.session);
  CheckMethodOptions(o.method);
  // --plot is allowed only with the dc/dt method and a known file extension.
  const bool dcdt = o.method.Chosen() == Method::kDcdt;
  CheckFitOptions(o.fit, o.method.sFactorGiven, dcdt);
  if (!o.plot.empty()) {
    if (!dcdt) throw BadInput("analyse: --plot applies to --method dcdt only");
    if (!PlotFormatKnown(o.plot))
      throw BadInput("analyse: --plot: the file name must end in .svg, .png or .pdf");
  }
  // The order of --first and --last is checked here, before any file is read.
  if (o.first && o.last && *o.first > *o.last)
    throw BadInput("analyse: --first must not be after --last");
}

// Applies --first/--last and --exclude to the data set's own flags, as the
// browser's range and exclusions do.
void SelectFiles(const AnalyseOptions& o, Expt& dataSet) {
  const int count = dataSet.ScanCount();
  if (o.first || o.last) {
    // Each missing bound falls back to the full set. For example, --last 5 with 12 matching files
    // gives UseRange(1, 5). Only --first is compared with the count here.
    const int first = o.first.value_or(1);
    const int last = o.last.value_or(count);
    if (first > count)
      throw BadInput("analyse: --first " + std::to_string(first) + " is beyond the " +
                     std::to_string(count) + " matching files");
    dataSet.UseRange(first, last);
  }
  for (const std::string& name : o.exclude) {
    // Each excluded name is joined to the data set's directory before the lookup, so names are
    // given without a folder.
    const int index = dataSet.IndexOfScan((fs::path(dataSet.directory) / name).string());
    if (index < 0) throw BadInput("analyse: --exclude " + name + ": no such file in the data set");
    dataSet.SetExcluded(index, true);
  }
  // Rejects a selection that leaves no file in use.
  if (dataSet.IncludedCount() == 0) throw BadInput("analyse: every matching file is excluded");
}

// Collects what the run decided so the JSON and text writers can report it.
struct Outcome {
  std::string meniscusSource;
  MarkerPositions markers;
  MethodOutcome method;
  FitOutcome fit;
};

// Writes the JSON by hand; each later member is appended with a leading ",\n".
void WriteJson(std::ostream& out, const AnalysisSession& s, const Outcome& r) {
  const RealTimeGofS& e = s.Engine();
  const TAnData& entry = s.Entry();
  const UpdateChainResult& chain = s.LastChain();
  out << "{\n  \"directory\": " << JsonName(s.DataSet().directory)
      << ",\n  \"pattern\": " << JsonName(s.DataSet().pattern)
      << ",\n  \"description\": " << JsonName(entry.entryDescription)
      << ",\n  \"meniscus\": " << JsonNumber(e.meniscus)
      << ",\n  \"meniscus_source\": " << JsonString(r.meniscusSource)
      << ",\n  \"bottom\": " << JsonNumber(e.cellBottom) << ",\n  \"scans_read\": " << s.ScansRead()
      << ",\n  \"scans_skipped\": [";
  // first decides the separator, so an empty skip list prints as "[]".
  bool first = true;
  for (const FileSkip& skip : s.SkippedFiles()) {
    out << (first ? "\n" : ",\n") << "    {\"file\": " << JsonName(skip.name)
        << ", \"reason\": " << JsonString(skip.reason) << "}";
    first = false;
  }
  out << (first ? "]" : "\n  ]") << ",\n  \"dcdt_sets\": " << chain.dcdtSets
      << ",\n  \"averages\": " << chain.averages << ",\n  \"corrected\": " << chain.corrected;
  const ChannelDataStore* avg = e.AvgStore();
  // Reports the header of the last averaged curve, or null when there is no average.
  if (avg && avg->CurveCount() > 0) {
    const SedChannelHeader& h = avg->Header(avg->CurveCount() - 1);
    out << ",\n  \"newest_average\": {\"first\": " << h.firstScan << ", \"last\": " << h.lastScan
        << ", \"last_complete_point\": " << h.lastCompletePoint << "}";
  } else {
    out << ",\n  \"newest_average\": null";
  }
  const PeakPropertiesResult& p = entry.peak;
  const RegionAveragesResult& a = entry.averages;
  // A result that was not computed prints as null instead of a number.
  auto optional = [](bool have, double x) { return have ? JsonNumber(x) : std::string("null"); };
  out << ",\n  \"s_factor\": " << JsonNumber(s.sAxisFactor) << ",\n  \"range\": ["
      << JsonNumber(r.markers.lowRange) << ", " << JsonNumber(r.markers.highRange)
      << "],\n  \"region\": [" << JsonNumber(r.markers.region1) << ", "
      << JsonNumber(r.markers.region2) << "],\n  \"points\": " << entry.g.Size()
      << ",\n  \"peak_s\": " << optional(p.computed, p.peakS)
      << ",\n  \"total_signal\": " << optional(a.computed, a.totalSignal)
      << ",\n  \"region_signal\": " << optional(a.computed, a.regionSignal)
      << ",\n  \"sw\": " << optional(a.computed, a.sw)
      << ",\n  \"fraction_percent\": " << optional(a.computed, a.fractionPercent)
      << ",\n  \"skew\": " << optional(p.moments, p.skew)
      << ",\n  \"skew_uncertainty\": " << optional(p.moments, p.skewUncertainty)
      << ",\n  \"kurtosis\": " << optional(p.moments, p.kurtosis)
      << ",\n  \"kurtosis_uncertainty\": " << optional(p.moments, p.kurtosisUncertainty);
  // The method and fit members come last, before the closing brace.
  WriteMethodJson(out, r.method);
  WriteFitJson(out, r.fit);
  out << "\n}\n";
}

// Prints the same facts as WriteJson, in readable form.
void WriteSummary(std::ostream& out, const AnalysisSession& s, const Outcome& r) {
  const RealTimeGofS& e = s.Engine();
  const TAnData& entry = s.Entry();
  const UpdateChainResult& chain = s.LastChain();
  out << "Data set: " << DisplayName(entry.entryDescription) << " ("
      << DisplayName(s.DataSet().directory) << " " << DisplayName(s.DataSet().pattern) << ")\n";
  out << "Scans read: " << s.ScansRead();
  if (!s.SkippedFiles().empty()) out << ", skipped: " << s.SkippedFiles().size();
  out << "\n";
  for (const FileSkip& skip : s.SkippedFiles())
    out << "  " << DisplayName(skip.name) << ": " << skip.reason << "\n";
  out << "Meniscus: " << FormatFloat("0.0000", e.meniscus) << " cm (" << r.meniscusSource
      << "), bottom " << FormatFloat("0.000", e.cellBottom) << " cm\n";
  out << "dc/dt sets: " << chain.dcdtSets << ", averages: " << chain.averages
      << ", corrected: " << chain.corrected << "\n";
  WriteMethodSummary(out, r.method);
  WriteFitSummary(out, r.fit);
  const RegionAveragesResult& a = entry.averages;
  const PeakPropertiesResult& p = entry.peak;
  // When averages or the peak were not computed, a fixed notice replaces the numbers.
  if (a.computed) {
    out << a.rangeText << "\n"
        << a.regionText << "\n"
        << a.fractionText << "\n"
        << a.swText << "\n";
  } else {
    out << "Region averages: no signal in the range or region\n";
  }
  if (p.computed) {
    out << p.peakText << "\n";
    if (p.moments) out << p.skewText << "\n" << p.kurtosisText << "\n";
  } else {
    out << "Peak: the region covers one grid point only\n";
  }
}

// Runs one analysis. All options are checked before the data set is opened, and the summary is
// written only after every requested file has been written. A BadInput or runtime_error propagates
// to the caller; a run that yields no distribution or no fit returns kAnalysisFailed.
int RunAnalyse(const AnalyseOptions& o, Context& ctx) {
  CheckOptions(o);
  std::string error;
  std::optional<Expt> dataSet = OpenDataSet(o.directory, o.pattern, o.channel, error);
  if (!dataSet) throw BadInput("analyse: " + error);
  SelectFiles(o, *dataSet);

  Configuration config(ctx.home);
  ReportConfigurationNotice(config, ctx);
  TCustomSettings settings(&config);
  // The molecular-weight guess from the options goes into the settings before the session is built
  // from them.
  ApplyMwGuess(o.session, settings);

  AnalysisSession session(*dataSet, &config, settings);
  if (!session.Valid()) throw std::runtime_error("analyse: " + session.lastError());
  RealTimeGofS& engine = session.Engine();
  ApplyRadii(o.session, engine);
  const std::optional<double>& meniscus = o.session.meniscus;
  // The meniscus is compared here with the cell bottom only when --bottom is not given.
  if (!o.session.bottom && meniscus && *meniscus >= engine.cellBottom)
    throw BadInput("analyse: --meniscus must lie inside the cell bottom (" +
                   FloatText(engine.cellBottom) + " cm)");
  session.ScanDataSetDirectory();
  // At least two readable scans are required; the error lists every skipped file with its reason.
  if (session.ScansRead() < 2) {
    std::string why =
        "analyse: fewer than two readable scans (" + std::to_string(session.ScansRead()) + " read)";
    for (const FileSkip& skip : session.SkippedFiles())
      why += "; " + skip.name + ": " + skip.reason;
    throw BadInput(why);
  }

  Outcome r;
  // The meniscus source is "option" when given, "estimate" when estimation succeeded, and
  // "default" otherwise.
  if (meniscus) {
    session.SetMeniscus(*meniscus);
    r.meniscusSource = "option";
  } else {
    session.EstimateMeniscus();
    r.meniscusSource = session.MeniscusEstimated() ? "estimate" : "default";
  }

  r.markers = SessionMarkers(o.session, &config, MarkerSetOf(o.method));
  CheckMarkerLimits(o.method, r.markers);
  // The s20,w factor is computed before sAxisFactor is set, because when present it replaces
  // --s-factor.
  ComputeS20w(o.fit, session, r.fit);
  session.sAxisFactor = r.fit.s20w ? r.fit.s20w->factor : o.sFactor;
  // The entry is registered before the analysis or method runs and fills it.
  session.RegisterEntry();
  const bool dcdt = o.method.Chosen() == Method::kDcdt;
  if (dcdt)
    session.UpdateAnalysis(r.markers);
  else
    r.method = RunMethod(o.method, session, &config, settings, r.markers);

  // For dc/dt, zero corrected curves means no distribution. The message reports how far the chain
  // got.
  if (dcdt && session.LastChain().corrected == 0) {
    ctx.err << "corvane-cli: analyse: no distribution: " << session.ScansRead() << " scans gave "
            << session.LastChain().dcdtSets << " dc/dt sets and " << session.LastChain().averages
            << " averages\n";
    return kAnalysisFailed;
  }
  if (!RunSpeciesFit(o.fit, session, r.markers, r.fit, error)) {
    ctx.err << "corvane-cli: analyse: --fit: " << error << "\n";
    return kAnalysisFailed;
  }

  if (!o.out.empty()) {
    fs::path out(o.out);
    std::error_code ec;
    const TAnData& entry = session.Entry();
    // o.out is known to be non-empty here. For example, "results/" is taken as a folder even when
    // it does not exist yet, while "results/g.dat" is written as a single file.
    const std::string lastChar = o.out.substr(o.out.size() - 1);
    if (fs::is_directory(out, ec) || lastChar == "/" || lastChar == "\\") {
      fs::path written;
      if (!SaveDistribution(out, session.DataSet().description, entry.g.x, entry.g.y,
                            r.markers.lowRange, r.markers.highRange, written, error))
        throw BadInput("analyse: --out: " + error);
    } else {
      if (!WriteTextLines(
              out, DistributionLines(entry.g.x, entry.g.y, r.markers.lowRange, r.markers.highRange),
              error))
        throw BadInput("analyse: --out: " + error);
    }
  }
  if (!o.csv.empty()) {
    // The dc/dt method writes the newest corrected curve with the current s-axis factor; other
    // methods write their own distribution lines.
    if (dcdt) {
      WriteDistributionCsv(o.csv, session, session.sAxisFactor, "analyse");
    } else if (!WriteTextLines(o.csv, MethodCsvLines(r.method), error)) {
      throw BadInput("analyse: --csv: " + error);
    }
  }
  // One report input feeds both the report and the plot, including the fitted curves when --fit
  // ran.
  if (!o.report.empty() || !o.plot.empty()) {
    AnalysisReportInput report;
    report.entry = &session.Entry();
    report.markers = r.markers;
    report.directoryLine = session.DataSet().directory + " " + session.DataSet().pattern;
    report.config = &config;
    report.home = ctx.home;
    if (r.fit.s20w) report.sAxisTitle = "s20,w log scale";
    if (r.fit.fit) {
      const SpeciesFit& f = *r.fit.fit;
      report.fit.x = f.plotX;
      report.fit.sum = f.gauss.fitted;
      report.fit.residual = f.gauss.residual;
      report.fit.components = f.gauss.componentCurves;
      report.fitLines = SpeciesFitLines(f);
    }
    if (!o.report.empty() && !WriteAnalysisReport(report, o.report, error))
      throw BadInput("analyse: --report: " + error);
    if (!o.plot.empty() && !WriteDistributionPlot(report, o.plot, error))
      throw BadInput("analyse: --plot: " + error);
  }

  // Standard output gets exactly one of the two forms.
  if (o.json) {
    WriteJson(ctx.out, session, r);
  } else {
    WriteSummary(ctx.out, session, r);
  }
  return kOk;
}

// Declares the subcommand and returns its runner. The options live in a shared_ptr so the returned
// lambda still reaches the parsed values after setup returns.
CommandRunner SetupAnalyse(CLI::App& app) {
  auto o = std::make_shared<AnalyseOptions>();
  CLI::App* sub = app.add_subcommand(
      "analyse", "dc/dt analysis of one data set: distribution, region statistics, files");
  sub->add_option("directory", o->directory, "Folder holding the scan files")->required();
  sub->add_option("--pattern", o->pattern, "File-name pattern of the data set, e.g. *.RA1")
      ->required();
  sub->add_option("--channel", o->channel,
                  "Intensity or fluorescence patterns: 1 sample, 2 reference channel")
      ->check(CLI::Range(0, 2));
  AddSessionOptions(sub, o->session);
  sub->add_option("--first", o->first, "First file to use (1-based, name order)")
      ->check(CLI::PositiveNumber);
  sub->add_option("--last", o->last, "Last file to use (1-based, name order)")
      ->check(CLI::PositiveNumber);
  sub->add_option("--exclude", o->exclude, "File names to leave out");
  CLI::Option* sFactor =
      sub->add_option("--s-factor", o->sFactor, "Factor applied to s* (e.g. for viscosity)")
          ->check(CLI::Range(0.1, 5.0));
  sub->add_option(
      "--out", o->out,
      "Distribution file (.dat) over the range; a folder gets \"<description> g_s.dat\"");
  sub->add_option("--csv", o->csv,
                  "Every valid point of the newest corrected curve as CSV (with --method: the "
                  "method's distribution)");
  sub->add_flag("--json", o->json, "Write a JSON object for machines");
  // --report and --plot exist only when report support is available; otherwise the footer explains
  // why they are absent.
  if (ReportAvailable()) {
    sub->add_option("--report", o->report,
                    "Report of the analysis, as \"Copy\" makes it: FILE.rtf (appended to when it "
                    "exists) or FILE.pdf");
    sub->add_option("--plot", o->plot,
                    "The distribution as the dc/dt view draws it: FILE.svg, FILE.png or FILE.pdf");
  } else {
    sub->footer(
        "--report is not available: this corvane-cli was built without the desktop program "
        "(CORVANE_GUI=OFF); nor is --plot.");
  }
  AddMethodOptions(sub, o->method);
  AddFitOptions(sub, o->fit);
  return [o, sFactor](Context& ctx) {
    // count() tells an explicit --s-factor from its default 1.0. It can be read only after
    // parsing, so it is set when the runner is called.
    o->method.sFactorGiven = sFactor->count() > 0;
    return RunAnalyse(*o, ctx);
  };
}

// Registers the subcommand by name during static initialisation.
const CommandRegistrar registrar("analyse", &SetupAnalyse);

}  // namespace

}  // namespace corvane::cli
