// corvane-cli watch: the live update of one data set during a run: every
// interval, list the files the instrument has added, read them, run the
// dc/dt chain again and print one line.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "analysis/analysissession.h"
#include "analysis/marks.h"
#include "cli.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "discovery/newfiles.h"
#include "distcsv.h"
#include "scandata/expt.h"
#include "sessionoptions.h"
#include "text/displaytext.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct WatchOptions {
  std::string directory;
  std::string pattern;
  int channel = -1;
  double interval = 10.0;
  std::optional<int> untilScans;
  std::optional<double> timeout;
  double settle = kLiveSettleSeconds;
  std::string csv;
  SessionOptions session;
};

// Interrupt and terminate end a watch as its end conditions do, so that the
// final distribution is still written.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int) {
  stopRequested = 1;
}

class StopOnSignal {
 public:
  StopOnSignal() {
    stopRequested = 0;
    previousInt_ = std::signal(SIGINT, RequestStop);
    // A watch started in the background keeps ignoring interrupts.
    if (previousInt_ == SIG_IGN) std::signal(SIGINT, SIG_IGN);
    previousTerm_ = std::signal(SIGTERM, RequestStop);
  }
  ~StopOnSignal() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

// A run being watched may have written nothing yet: the data set starts empty.
Expt EmptyDataSet(const WatchOptions& o) {
  Expt e;
  e.directory = (fs::path(o.directory) / "").string();
  e.pattern = o.pattern;
  e.typeCode = PatternTypeCode(o.pattern);
  e.description = PatternName(o.pattern);
  if (IsTwoChannelPattern(o.pattern)) {
    e.channel = o.channel < 0 ? 1 : o.channel;
    if (e.channel == 0) throw BadInput("watch: --channel must be 1 or 2 for " + o.pattern);
  } else if (o.channel > 0) {
    throw BadInput("watch: --channel " + std::to_string(o.channel) + " does not exist for " +
                   o.pattern + " (0 only)");
  }
  return e;
}

std::string Number(bool have, std::string_view picture, double x) {
  return have ? FormatFloat(picture, x) : std::string("-");
}

void PrintLine(std::ostream& out, AnalysisSession& s, const MarkerPositions& markers) {
  s.UpdateAnalysis(markers);
  const TAnData& e = s.Entry();
  out << "scans " << s.ScansRead() << "  meniscus " << FormatFloat("0.0000", s.Engine().meniscus)
      << "  peak " << Number(e.peak.computed, "#0.0#", e.peak.peakS) << " S  Sw "
      << Number(e.averages.computed, "0.00", e.averages.sw) << "  fraction "
      << Number(e.averages.computed, "0.00", e.averages.fractionPercent) << "%\n";
  out.flush();
}

int RunWatch(const WatchOptions& o, Context& ctx) {
  std::error_code ec;
  if (!fs::is_directory(o.directory, ec)) throw BadInput("watch: not a directory: " + o.directory);
  CheckSessionOptions("watch", o.session);
  Expt dataSet = EmptyDataSet(o);

  Configuration config(ctx.home);
  ReportConfigurationNotice(config, ctx);
  TCustomSettings settings(&config);
  ApplyMwGuess(o.session, settings);
  const MarkerPositions markers = SessionMarkers(o.session, &config);

  AnalysisSession session(dataSet, &config, settings);
  if (!session.Valid()) throw std::runtime_error("watch: " + session.lastError());
  ApplyRadii(o.session, session.Engine());
  const std::optional<double>& meniscus = o.session.meniscus;

  // The window estimates the meniscus once; a watch may start before five
  // scans exist, so it tries again after each update until an estimate holds.
  auto placeMeniscus = [&] {
    if (meniscus) {
      if (!session.MeniscusSetByHand()) session.SetMeniscus(*meniscus);
    } else if (!session.MeniscusEstimated()) {
      session.EstimateMeniscus();
    }
  };

  const Clock::time_point start = Clock::now();
  std::uint64_t shownGeneration = 0;
  auto update = [&] {
    placeMeniscus();
    // A scan that grew after it was read changes the result without
    // changing the count.
    if (session.ScanGeneration() != shownGeneration) {
      shownGeneration = session.ScanGeneration();
      if (session.ScansRead() > 0) PrintLine(ctx.out, session, markers);
    }
  };
  auto finish = [&](int status) {
    // What is not (yet) in the result, and why.
    for (const FileSkip& skip : session.SkippedFiles())
      ctx.err << "corvane-cli: watch: " << DisplayName(skip.name) << ": " << skip.reason << "\n";
    if (!o.csv.empty()) WriteDistributionCsv(o.csv, session, 1.0, "watch");
    return status;
  };

  StopOnSignal stopOnSignal;
  session.SetSettleSeconds(o.settle);
  session.ScanDataSetDirectory();
  update();
  const auto interval = std::chrono::duration<double>(o.interval);
  while (true) {
    if (o.untilScans && session.ScansRead() >= *o.untilScans) return finish(kOk);
    if (o.timeout && Clock::now() - start >= std::chrono::duration<double>(*o.timeout)) {
      if (!o.untilScans) return finish(kOk);
      ctx.err << "corvane-cli: watch: timed out with " << session.ScansRead() << " of "
              << *o.untilScans << " scans\n";
      return finish(kAnalysisFailed);
    }
    // Sleep in short steps so that an interrupt ends the watch at once.
    const Clock::time_point wake =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(interval);
    while (!stopRequested && Clock::now() < wake)
      std::this_thread::sleep_for(
          std::min<Clock::duration>(wake - Clock::now(), std::chrono::milliseconds(50)));
    if (stopRequested) return finish(kOk);

    std::vector<std::string> known;
    for (const PendingFile& f : session.PendingFiles()) known.push_back(f.name);
    NewFilesPoll poll = ListNewFiles(session.DataSet().directory, o.pattern, known);
    if (!poll.listed) {
      ctx.err << "corvane-cli: watch: cannot list " << DisplayName(o.directory) << "\n";
      continue;
    }
    std::vector<std::string> names;
    for (const std::string& path : poll.newPaths)
      names.push_back(fs::path(path).filename().string());
    // Scans reach the engine in time order, which is the instrument's name order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) session.AddPendingFile(name);
    // Every tick: pending files may have settled, read ones may have grown.
    session.ProcessFiles();
    update();
  }
}

CommandRunner SetupWatch(CLI::App& app) {
  auto o = std::make_shared<WatchOptions>();
  CLI::App* sub = app.add_subcommand(
      "watch", "Follow a run: read new scans every interval and print the newest distribution");
  sub->add_option("directory", o->directory, "Folder the instrument writes the scans to")
      ->required();
  sub->add_option("--pattern", o->pattern, "File-name pattern of the data set, e.g. *.IP2")
      ->required();
  sub->add_option("--channel", o->channel,
                  "Intensity or fluorescence patterns: 1 sample, 2 reference channel")
      ->check(CLI::Range(0, 2));
  sub->add_option("--interval", o->interval, "Seconds between looks for new files (default 10)")
      ->check(CLI::Range(0.001, 86400.0));
  sub->add_option("--until-scans", o->untilScans, "Stop once this many scans have been read")
      ->check(CLI::PositiveNumber);
  sub->add_option("--timeout", o->timeout, "Stop after this many seconds")
      ->check(CLI::Range(0.0, 1.0e7));
  sub->add_option("--settle", o->settle,
                  "Seconds a scan file must lie unchanged before it is read (default 2)")
      ->check(CLI::Range(0.0, 3600.0));
  sub->add_option("--csv", o->csv,
                  "When the watch ends (also on interrupt), write the newest distribution "
                  "as analyse --csv does");
  AddSessionOptions(sub, o->session);
  return [o](Context& ctx) { return RunWatch(*o, ctx); };
}

const CommandRegistrar registrar("watch", &SetupWatch);

}  // namespace

}  // namespace corvane::cli
