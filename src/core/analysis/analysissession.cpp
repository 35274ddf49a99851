/*
 * Drives the live reading of one data set into a RealTimeGofS engine and turns the engine's output
 * into the plotted entry. Names enter a pending list through ScanDataSetDirectory or
 * AddPendingFile. ProcessFiles then waits until each file has settled, reads settled ones in list
 * order into the scan store, and reruns the update chain when anything was tried. When a stored
 * file changes, or a scan becomes readable behind later ones, the session clears the store and
 * reads everything again; it bumps a generation counter that callers compare. Meniscus, cell
 * bottom and markers feed RunChain, UpdateAnalysis and LatestDistribution, which fill the entry's
 * curves, averages and peak.
 */
#include "analysis/analysissession.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <utility>

#include "analysis/distfile.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "scandata/beckmanfile.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane {

namespace fs = std::filesystem;

ScanDisplaySettings ScanDisplaySettings::From(const TCustomSettings& settings) {
  return {settings.DrawAllSetsCutoff, settings.DisplayNumberMid, settings.DisplayNumberStart};
}

// Marks which of the first n scans are drawn and returns the step it used. Manual mode clears
// everything after endIndex, then marks every displayStep-th scan counting back from the newest.
// Otherwise a run shorter than the cutoff is drawn in full. A longer one keeps the first
// displayNumberStart scans, marks every displayStep-th scan from displayStep+6 on, and marks the
// newest.
int ApplyScanDisplayRules(std::span<int> flags, int n, const ScanDisplaySettings& settings,
                          const ManualScanChoice& manual, int previousStep) {
  n = std::clamp(n, 0, int(flags.size()));
  if (manual.active) {
    const int step = std::max(1, manual.step);
    int displayStep = step;
    // A long run would otherwise draw hundreds of new scans.
    if (n / step > 40) displayStep = std::max(1, n / 10);
    // Clears down from the second-newest scan; the next loop starts by marking n-1. Scans at or
    // below endIndex keep their flags.
    for (int i = n - 2; i > manual.endIndex; --i) flags[std::size_t(i)] = 0;
    for (int i = n - 1; i > manual.endIndex; i -= displayStep) flags[std::size_t(i)] = 1;
    return displayStep;
  }
  if (n < settings.drawAllSetsCutoff) {
    for (int i = 0; i < n; ++i) flags[std::size_t(i)] = 1;
    // No thinning was done here, so the earlier step is handed back unchanged.
    return previousStep;
  }
  // A displayNumberMid of 0 or less makes the step n, so the loop below marks nothing and only the
  // start scans and the newest are drawn.
  int displayStep = settings.displayNumberMid > 0 ? n / settings.displayNumberMid : n;
  if (displayStep < 1) displayStep = 1;
  // Indices below 5 keep whatever flags they had; everything from 5 on is cleared before it is
  // marked again.
  for (int i = 5; i < n; ++i) flags[std::size_t(i)] = 0;
  for (int i = 0; i < std::min(settings.displayNumberStart, n); ++i) flags[std::size_t(i)] = 1;
  // For n=100 and displayNumberMid 10 the step is 10, which marks 16, 26, …, 96. The long long
  // keeps displayStep+6 from overflowing int.
  for (long long k = displayStep + 6; k < n; k += displayStep) flags[std::size_t(k)] = 1;
  if (n > 0) flags[std::size_t(n - 1)] = 1;
  return displayStep;
}

std::vector<int> DisplayedScans(std::span<const int> flags, int n) {
  std::vector<int> shown;
  n = std::clamp(n, 0, int(flags.size()));
  for (int i = 0; i < n; ++i)
    if (flags[std::size_t(i)] > 0) shown.push_back(i);
  return shown;
}

// Takes up to five drawn scans. For each it finds the radius where the smoothed slope of the
// signal below kMeniscusEstimateHigh is lowest, then averages those radii. Fewer than five scans
// in the store, a failed step, or a mean outside [kMeniscusEstimateLow, kMeniscusEstimateHigh]
// gives fallback with *estimated left false.
double EstimateMeniscusRadius(const ChannelDataStore& scans, std::span<const int> displayed,
                              double fallback, bool* estimated) {
  if (estimated) *estimated = false;
  if (scans.CurveCount() < 5) return fallback;
  std::vector<double> radii;
  std::vector<double> y, x, slope;
  for (int curve : displayed) {
    if (radii.size() >= 5) break;
    // Indices outside the store are skipped and do not count toward the five.
    if (curve < 0 || unsigned(curve) >= scans.CurveCount()) continue;
    y.clear();
    x.clear();
    // The points of the drawn series inside 6.5 cm: the meniscus spike and
    // its fall lie there.
    for (unsigned i = 0; i < scans.PointCount(); ++i) {
      // Points whose standard deviation is negative are left out, the same test LatestDistribution
      // applies to corrected points.
      if (scans.StdDev(unsigned(curve), i) < 0) continue;
      // The first grid point at or past the limit ends this curve's points.
      if (scans.GridValue(i) >= kMeniscusEstimateHigh) break;
      x.push_back(scans.GridValue(i));
      y.push_back(scans.Value(unsigned(curve), i));
    }
    // One curve that cannot be smoothed abandons the whole estimate rather than just that curve.
    if (y.empty() || !TLUtility::SmoothedSlope(y, slope)) return fallback;
    int minIndex = -1, maxIndex = -1;
    if (!TLUtility::MinMaxIndex(slope, int(slope.size()), minIndex, maxIndex) || minIndex < 0 ||
        std::size_t(minIndex) >= x.size())
      return fallback;
    radii.push_back(x[std::size_t(minIndex)]);
  }
  double mean = 0.0, deviation = 0.0;
  if (!TLUtility::MeanAndDeviation(radii, mean, deviation)) return fallback;
  // Written negated so that a NaN mean is rejected as well; only the mean is tested, not the
  // deviation.
  if (!(mean >= kMeniscusEstimateLow && mean <= kMeniscusEstimateHigh)) return fallback;
  if (estimated) *estimated = true;
  return mean;
}

// If the engine cannot be created, engine_ stays null and lastError_ holds the reason. The methods
// that use the engine then return early, while the entry still gets its directory and description.
AnalysisSession::AnalysisSession(Expt dataSet, Configuration* config, TCustomSettings& settings)
    : dataSet_(std::move(dataSet)), config_(config), settings_(settings) {
  try {
    engine_ = std::make_unique<RealTimeGofS>(config_, settings_);
    engine_->filePattern = dataSet_.pattern;
    engine_->channel = dataSet_.channel;
    engine_->SetUpFromSettings(dataSet_.typeCode);
  } catch (const std::exception&) {
    engine_.reset();
    lastError_ = "Failure to create RealTimeGofS";
  }
  entry_.directory = dataSet_.directory;
  entry_.entryDescription = dataSet_.description;
}

AnalysisSession::~AnalysisSession() = default;

// Each name appears once in the list. A repeated name returns false and leaves the existing
// record, with its read state, as it was.
bool AnalysisSession::AddPendingFile(const std::string& name) {
  for (const PendingFile& f : pendingFiles_)
    if (f.name == name) return false;
  PendingFile file;
  file.name = name;
  pendingFiles_.push_back(std::move(file));
  return true;
}

int AnalysisSession::PendingCount() const {
  return int(std::count_if(pendingFiles_.begin(), pendingFiles_.end(),
                           [](const PendingFile& f) { return f.pending; }));
}

// Counts the curves in the engine's store, so files that are pending, failed or refused are not
// included.
int AnalysisSession::ScansRead() const {
  const ChannelDataStore* store = engine_ ? engine_->ScanStore() : nullptr;
  return store ? int(store->CurveCount()) : 0;
}

int AnalysisSession::ScanDataSetDirectory() {
  // After the first call checkPending_ is false, so a repeat returns 0 unless something sets it
  // again; later files must come through AddPendingFile.
  if (!checkPending_) return 0;
  checkPending_ = false;
  std::vector<std::string> names =
      MatchingNames(dataSet_.pattern, ListRegularFiles(fs::path(dataSet_.directory)));
  // Scans must reach the engine in time order; the instrument numbers its
  // files in that order, while a directory listing has no order of its own.
  std::sort(names.begin(), names.end());
  int added = 0;
  for (const std::string& name : names) {
    const std::string path = (fs::path(dataSet_.directory) / name).string();
    const int index = dataSet_.IndexOfScan(path);
    // Scans the data set marks as excluded are never queued.
    if (index >= 0 && dataSet_.IsExcluded(index)) continue;
    if (AddPendingFile(name)) ++added;
  }
  // The files are read at once only when this call queued at least one new name.
  if (added > 0) ProcessFiles();
  return added;
}

// Keeps one record per name; a later skip of the same file replaces its reason and retried flag.
void AnalysisSession::NoteSkip(const std::string& name, std::string reason, bool retried) {
  for (FileSkip& s : skipped_) {
    if (s.name == name) {
      s.reason = std::move(reason);
      s.retried = retried;
      return;
    }
  }
  skipped_.push_back({name, std::move(reason), retried});
}

void AnalysisSession::ClearSkip(const std::string& name) {
  std::erase_if(skipped_, [&name](const FileSkip& s) { return s.name == name; });
}

namespace {

// Size and modification time of a regular file; nothing for a missing file
// or anything else (a FIFO is never opened).
std::optional<FileStamp> LookAt(const fs::path& path) {
  std::error_code ec;
  // status() with ec does not throw. A missing path yields a not-found status, which is not a
  // regular file, so it gives nullopt.
  if (!fs::is_regular_file(fs::status(path, ec))) return std::nullopt;
  FileStamp stamp;
  stamp.size = fs::file_size(path, ec);
  if (ec) return std::nullopt;
  stamp.modified = fs::last_write_time(path, ec);
  if (ec) return std::nullopt;
  return stamp;
}

}  // namespace

// Decides whether a file may be read and updates its remembered stamp. Take a settle time of 2 s:
// a file seen for the first time with a 5 s old modification time is settled at once. One whose
// size or time changed since the last look starts waiting again and is not settled. One unchanged
// since a look at least 2 s ago is settled.
bool AnalysisSession::Settled(PendingFile& file, const FileStamp& stamp,
                              std::chrono::steady_clock::time_point now) const {
  const std::chrono::duration<double> settle(settleSeconds_);
  if (!file.looked || !(stamp == file.seen)) {
    const bool firstLook = !file.looked;
    file.looked = true;
    file.seen = stamp;
    file.seenSince = now;
    // With no settle time, every file counts as settled on sight, but its stamp is still recorded
    // for later comparisons.
    if (settleSeconds_ <= 0) return true;
    // A file that changed since the previous look may still be growing; one
    // seen for the first time is judged by its age alone.
    return firstLook && fs::file_time_type::clock::now() - stamp.modified >= settle;
  }
  if (settleSeconds_ <= 0) return true;
  // Unchanged since a look at least the settle time ago counts even when the
  // modification time looks young: the instrument's clock may run ahead.
  return now - file.seenSince >= settle ||
         fs::file_time_type::clock::now() - stamp.modified >= settle;
}

// Returns true when a file already in the store has settled at a stamp different from the one it
// was read at, which makes ProcessFiles drop and reread every scan. A changed refused file is only
// queued again, which needs no reset.
bool AnalysisSession::ReadFileChanged(std::chrono::steady_clock::time_point now) {
  bool changed = false;
  for (PendingFile& file : pendingFiles_) {
    // Read files: those in the store, and those the store refused (a scan
    // cut off inside a number can end in a radius that steps back).
    const bool refused = !file.pending && !file.inStore && file.looked;
    if (!file.inStore && !refused) continue;
    const std::optional<FileStamp> stamp = LookAt(fs::path(dataSet_.directory) / file.name);
    // A scan whose file went away keeps its place in the analysis.
    if (!stamp) continue;
    if (!Settled(file, *stamp, now) || *stamp == file.read) continue;
    if (file.inStore) {
      changed = true;
    } else {
      file.pending = true;  // read again; in its place in time, if need be
    }
  }
  return changed;
}

// Empties the engine's store and queues every file of a known kind again, so the next pass
// rebuilds the store in order. The grid is made again from the first file read, and the meniscus
// counts as not estimated. The generation bump tells callers the result changed even when the scan
// count did not.
void AnalysisSession::ForgetScans() {
  engine_->ClearChannelData();
  gridReady_ = false;
  meniscusEstimated_ = false;
  for (PendingFile& file : pendingFiles_) {
    file.inStore = false;
    file.readFailed = false;
    if (ScanFileKindOf(file.name) != ScanFileKind::kNone) file.pending = true;
  }
  ++scanGeneration_;
}

// Walks the list in order and reads each settled pending file into the store. tried is set when a
// scan was offered to the store or a new failure appeared, which tells ProcessFiles to rerun the
// chain. Returns kOutOfOrder when a file becomes readable at a position before one already stored.
AnalysisSession::ReadPass AnalysisSession::ReadPendingFiles(
    bool& tried, std::chrono::steady_clock::time_point now) {
  BeckmanFile reader(settings_.DefaultIgnoreTag);
  // Position of the last file in the store; any file read before it would break the store's time
  // order.
  std::ptrdiff_t lastInStore = -1;
  for (std::size_t k = 0; k < pendingFiles_.size(); ++k)
    if (pendingFiles_[k].inStore) lastInStore = std::ptrdiff_t(k);
  bool holdBack = false;
  for (std::size_t k = 0; k < pendingFiles_.size(); ++k) {
    PendingFile& file = pendingFiles_[k];
    if (!file.pending) continue;
    const fs::path path = fs::path(dataSet_.directory) / file.name;
    if (ScanFileKindOf(path) == ScanFileKind::kNone) {
      // Nothing in such a file can become a scan; reading it again won't help.
      file.pending = false;
      NoteSkip(file.name, "not a scan file type the reader knows", false);
      continue;
    }
    // A file that fails is tried again at every look (its permissions may
    // change without its size or time), but only a new failure reruns the chain.
    auto failed = [&](const FileStamp& seen, std::string reason) {
      // A file that fails again with the same stamp sets tried only on its first failure, so
      // repeated looks do not rerun the chain.
      if (!file.readFailed || !(seen == file.read)) tried = true;
      file.readFailed = true;
      file.read = seen;
      NoteSkip(file.name, std::move(reason), true);
    };
    const std::optional<FileStamp> stamp = LookAt(path);
    if (!stamp) {
      std::error_code ec;
      // The UINTMAX_MAX size gives the missing file a stamp unlike any real file's, so a later
      // real stamp counts as a new failure.
      failed(FileStamp{UINTMAX_MAX, {}},
             fs::exists(path, ec) ? "not a regular file" : "unreadable: the file is missing");
      continue;
    }
    // Scans reach the engine in time order: nothing after a file still being
    // written is read before it.
    if (holdBack) {
      // The stamp is still recorded, so the file's settle clock keeps running while it waits.
      Settled(file, *stamp, now);
      NoteSkip(file.name, "waits for an earlier scan still being written", true);
      continue;
    }
    if (!Settled(file, *stamp, now)) {
      NoteSkip(file.name, "still being written", true);
      holdBack = true;
      continue;
    }
    reader.header.useApparentTime = settings_.ComputeApparentStartTime != 0 ? 1 : 0;
    const int bytes = reader.ReadScanFile(path, dataSet_.channel);
    const std::optional<FileStamp> after = LookAt(path);
    // The stamp after reading must match the one before; a file that changed during the read is
    // treated as still being written and holds back the files after it.
    if (settleSeconds_ > 0 && !(after && *after == *stamp)) {
      if (after) Settled(file, *after, now);
      NoteSkip(file.name, "still being written", true);
      holdBack = true;
      continue;
    }
    // A size equal to MinimumDataSetSize is refused as well; a negative count is a read error.
    if (bytes <= settings_.MinimumDataSetSize) {
      failed(*stamp, bytes < 0 ? "unreadable: " + reader.lastError()
                               : "only " + std::to_string(bytes) + " bytes, not more than " +
                                     std::to_string(settings_.MinimumDataSetSize));
      continue;
    }
    // A file still being written can hold its header and no point yet.
    if (reader.pointCount < 1) {
      failed(*stamp, "no data points yet");
      continue;
    }
    // A scan that became readable after later ones were read belongs before
    // them: the store takes scans in time order only.
    if (std::ptrdiff_t(k) < lastInStore) return ReadPass::kOutOfOrder;
    const unsigned n = unsigned(reader.pointCount);
    if (!gridReady_) {
      // The radial grid comes from the first file read after a reset; later scans are placed on
      // it.
      if (engine_->CreateX(reader.radius.data(), n) < 0) {
        failed(*stamp, "the radial grid could not be made from it");
        continue;
      }
      gridReady_ = true;
    }
    SedChannelHeader header = reader.header;
    if (header.fileName.empty()) header.fileName = file.name;
    const int index = engine_->AddScan(reader.radius.data(), reader.value.data(), n, header);
    // Set even when the store refuses the scan, so the chain still reruns.
    tried = true;
    file.pending = false;
    file.readFailed = false;
    file.read = *stamp;
    // A refused file ends up not pending and not in the store, so ReadFileChanged queues it again
    // only if the file changes.
    if (index < 0) {
      NoteSkip(file.name,
               "refused by the scan store: not later than the previous scan, outside the "
               "radial grid, or the store is full",
               false);
    } else {
      file.inStore = true;
      lastInStore = std::ptrdiff_t(k);
      ++scanGeneration_;
      ClearSkip(file.name);
    }
  }
  return ReadPass::kDone;
}

// One tick of the session. It drops all scans if a stored file changed, reads what has settled,
// and on kOutOfOrder empties the store and reads once more. The second pass cannot report
// kOutOfOrder, because lastInStore starts at -1 and only ever takes earlier positions of that same
// pass. Exceptions become false, with the message in lastError_.
bool AnalysisSession::ProcessFiles() {
  if (!engine_) return false;
  try {
    const auto now = std::chrono::steady_clock::now();
    if (ReadFileChanged(now)) ForgetScans();
    bool tried = false;
    if (ReadPendingFiles(tried, now) == ReadPass::kOutOfOrder) {
      ForgetScans();
      ReadPendingFiles(tried, now);
    }
    // The chain and the display rules run only when this tick offered a scan or recorded a new
    // failure.
    if (tried) {
      RunChain(true);
      ShowRawScans();
      entry_.changed = true;
    }
    return true;
  } catch (const std::exception& e) {
    lastError_ = std::string("ProcessFiles failed: ") + e.what();
    return false;
  }
}

void AnalysisSession::RunChain(bool transformScans) {
  if (!engine_) return;
  lastChain_ = engine_->RunUpdateChain(transformScans);
}

double AnalysisSession::EstimateMeniscus() {
  if (!engine_) return 0.0;
  // Resets to the default first, so a failed estimate leaves the default in place rather than an
  // older estimate.
  engine_->meniscus = settings_.DefaultMeniscus;
  meniscusEstimated_ = false;
  const ChannelDataStore* store = engine_->ScanStore();
  if (store) {
    // The display flags are refreshed first because the estimate reads only the drawn scans.
    const std::vector<int> shown = ShowRawScans();
    bool estimated = false;
    engine_->meniscus =
        EstimateMeniscusRadius(*store, shown, settings_.DefaultMeniscus, &estimated);
    meniscusEstimated_ = estimated;
  }
  RunChain(false);
  ShowRawScans();
  entry_.changed = true;
  return engine_->meniscus;
}

void AnalysisSession::SetMeniscus(double radiusCm) {
  if (!engine_) return;
  engine_->meniscus = radiusCm;
  // Recorded so that callers such as watch do not override a radius set by hand.
  meniscusSetByHand_ = true;
  RunChain(false);
  ShowRawScans();
  entry_.changed = true;
}

void AnalysisSession::SetCellBottom(double radiusCm) {
  if (!engine_) return;
  engine_->cellBottom = radiusCm;
  RunChain(false);
  entry_.changed = true;
}

void AnalysisSession::SetJitterPosition(double radiusCm) {
  if (!engine_) return;
  engine_->jitterPosition = radiusCm;
  // Unlike the meniscus and bottom setters, this one passes true to RunChain.
  RunChain(true);
  ShowRawScans();
  entry_.changed = true;
}

void AnalysisSession::SetFringePosition(double radiusCm) {
  if (!engine_) return;
  engine_->fringePosition = radiusCm;
  RunChain(true);
  ShowRawScans();
  entry_.changed = true;
}

std::vector<int> AnalysisSession::ShowRawScans() {
  ChannelDataStore* store = engine_ ? engine_->ScanStore() : nullptr;
  if (!store) return {};
  const int n = int(store->CurveCount());
  displayStep_ = ApplyScanDisplayRules(store->displayFlags, n, ScanDisplaySettings::From(settings_),
                                       manual_, displayStep_);
  return DisplayedScans(store->displayFlags, n);
}

void AnalysisSession::SetManualScanChoice(bool manual, int step, int endIndex) {
  manual_.active = manual;
  // A step below 1 becomes 1; displayStep_ starts at that step until ShowRawScans computes the
  // next one.
  manual_.step = std::max(1, step);
  manual_.endIndex = endIndex;
  displayStep_ = manual_.step;
}

// Builds the newest distribution from the corrected curve paired with the last average. Where that
// curve has no valid point, it falls back to the engine's working arrays wherever their standard
// deviation is positive. Each s* is the svedberg value of ln s times sAxisFactor.
AnalysisSession::Distribution AnalysisSession::LatestDistribution() const {
  Distribution d;
  if (!engine_) return d;
  const ChannelDataStore* gofs = engine_->GofsStore();
  const ChannelDataStore* avg = engine_->AvgStore();
  if (!gofs || !avg) return d;
  // c is -1 when there are no averages, which makes haveCurve false so that only the working
  // arrays are used.
  const int c = int(avg->CurveCount()) - 1;
  // A corrected curve is missing when its average had too few points; the
  // slot then holds nothing of this update and is not read.
  const bool haveCurve = c >= 0 && unsigned(c) < gofs->CurveCount();
  const std::span<const double> workLnS = engine_->WorkingLnS();
  const std::span<const double> workValue = engine_->WorkingValue();
  const std::span<const double> workSd = engine_->WorkingStdDev();
  const double f = sAxisFactor;
  for (unsigned i = 0; i < gofs->PointCount(); ++i) {
    if (haveCurve && gofs->StdDev(unsigned(c), i) >= 0) {
      d.gridIndex.push_back(int(i));
      d.sStar.push_back(f * RealTimeGofS::SvedbergsFromLnS(gofs->GridValue(i)));
      d.value.push_back(gofs->Value(unsigned(c), i));
      d.sd.push_back(gofs->StdDev(unsigned(c), i));
    } else if (i < workSd.size() && i < workValue.size() && workSd[i] > 0) {
      // Uses the working ln s when that array reaches i, and the store's grid otherwise.
      const double lnS = i < workLnS.size() ? workLnS[i] : gofs->GridValue(i);
      d.gridIndex.push_back(int(i));
      d.sStar.push_back(f * RealTimeGofS::SvedbergsFromLnS(lnS));
      d.value.push_back(workValue[i]);
      d.sd.push_back(workSd[i]);
    }
  }
  return d;
}

void AnalysisSession::PlotDistribution() {
  const Distribution d = LatestDistribution();
  SetDistributionCurves(entry_, d.sStar, d.value, d.sd);
  entry_.sAxisFactor = sAxisFactor;
}

void AnalysisSession::UpdateAnalysis(const MarkerPositions& markers) {
  // Only dc/dt entries get new curves here; the averages and the peak below are taken from the
  // entry's g curve for every type.
  if (entry_.analysisType == kAnalysisDcdt) PlotDistribution();
  entry_.averages = RegionAverages(entry_.g.x, entry_.g.y, markers);
  entry_.totalSignal = entry_.averages.totalSignal;
  entry_.regionSignal = entry_.averages.regionSignal;
  entry_.fractionPercent = entry_.averages.fractionPercent;
  entry_.sw = entry_.averages.sw;
  // Negative bounds select the region bars from the markers.
  PeakPropertiesBetween(-1.0, -1.0, markers);
  entry_.changed = true;
}

const PeakPropertiesResult& AnalysisSession::PeakPropertiesBetween(double lower, double upper,
                                                                   const MarkerPositions& markers) {
  if (lower < 0) lower = markers.region1;
  if (upper < 0) upper = markers.region2;
  entry_.peak = PeakProperties(entry_.g.x, entry_.g.y, entry_.std.y, lower, upper);
  return entry_.peak;
}

// Starts from the last character of the first scan's file name and appends a tag for the type
// code. For example, type 'ra' with a name ending in '3' gives '3- ' followed by the wavelength
// text. Unknown codes give the character alone.
std::string AnalysisSession::BuildDescription() const {
  const ChannelDataStore* store = engine_ ? engine_->ScanStore() : nullptr;
  if (!store || store->CurveCount() == 0) return dataSet_.description;
  const SedChannelHeader& h = store->Header(0);
  if (h.fileName.empty()) return dataSet_.description;
  std::string code = dataSet_.typeCode;
  // Upper-cases the code so that the comparisons below ignore its case.
  for (char& c : code) c = char(std::toupper(static_cast<unsigned char>(c)));
  std::string d(1, h.fileName.back());
  if (code == "RA") {
    d += "- " + FloatText(h.wavelength);
  } else if (code == "IP") {
    d += "Int";
  } else if (code == "FI") {
    // Channel 2 is the reference channel's data set, 1 the sample's.
    d += dataSet_.channel == 2 ? " Ref" : " Samp";
    d += " Flo";
  } else if (code == "RI") {
    d += dataSet_.channel == 2 ? " Ref " : " Samp ";
    d += FloatText(h.wavelength);
  }
  return d;
}

std::vector<std::string> AnalysisSession::ShowExperimentInfo() const {
  const ChannelDataStore* store = engine_ ? engine_->ScanStore() : nullptr;
  if (!store || store->CurveCount() == 0) return {};
  const SedChannelHeader& h = store->Header(0);
  std::string cell = "Cell ";
  // The cell number is the last character of the first scan's file name.
  if (!h.fileName.empty()) cell += h.fileName.back();
  return {cell, FloatText(h.rpm) + " rpm", FloatText(h.temperature) + " C",
          FloatText(h.wavelength) + " nm"};
}

void AnalysisSession::RegisterEntry() {
  entry_.info = ShowExperimentInfo();
  entry_.sAxisFactor = sAxisFactor;
  entry_.directory = dataSet_.directory;
  entry_.entryDescription = BuildDescription();
  entry_.g.visible = false;
  entry_.display.visible = true;
}

// Lists the matching files in name order and groups them with CreateDataSets. It returns the first
// set when channel is negative, otherwise the set with that channel. On failure it puts a reason
// in error and returns nullopt.
std::optional<Expt> OpenDataSet(const fs::path& directory, std::string_view pattern, int channel,
                                std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    error = "not a directory: " + directory.string();
    return std::nullopt;
  }
  std::vector<std::string> names = MatchingNames(pattern, ListRegularFiles(directory));
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    error = "no file in " + directory.string() + " matches " + std::string(pattern);
    return std::nullopt;
  }
  int nextId = 0;
  // The lambda numbers the sets 1, 2, 3… in the order CreateDataSets asks for ids.
  std::vector<Expt> sets =
      CreateDataSets(directory, pattern, names, [&nextId] { return ++nextId; });
  if (sets.empty()) {
    error = "no file in " + directory.string() + " matches " + std::string(pattern);
    return std::nullopt;
  }
  if (channel < 0) return std::move(sets.front());
  for (Expt& e : sets)
    if (e.channel == channel) return std::move(e);
  error = "channel " + std::to_string(channel) + " does not exist for " + std::string(pattern) +
          (sets.size() > 1 ? " (1 sample, 2 reference)" : " (0 only)");
  return std::nullopt;
}

}  // namespace corvane
