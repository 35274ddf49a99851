#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/andata.h"
#include "analysis/marks.h"
#include "engine/realtimegofs.h"
#include "scandata/expt.h"

namespace corvane {

class ChannelDataStore;
class Configuration;
class TCustomSettings;

/// How many raw scans are drawn: every scan below `drawAllSetsCutoff`,
/// otherwise the first `displayNumberStart` and about `displayNumberMid`
/// spread over the rest.
struct ScanDisplaySettings {
  int drawAllSetsCutoff = 20;
  int displayNumberMid = 10;
  int displayNumberStart = 5;
  static ScanDisplaySettings From(const TCustomSettings& settings);
};

/// The user's own choice of scans, made in the scan selector: the flags of
/// scans 0 … endIndex − 1 are the chosen ones; later scans are thinned with
/// `step`.
struct ManualScanChoice {
  bool active = false;
  int step = 1;      ///< the selector's increment
  int endIndex = 0;  ///< the scan count when the choice was made
};

/// Sets the display flags of `n` scans (flags.size() ≥ n; flags beyond n are
/// left alone) and returns the step between displayed scans.
/// Automatic: every scan when n < drawAllSetsCutoff; otherwise step =
/// n / displayNumberMid, flags 5 … n − 1 cleared, 0 … displayNumberStart − 1
/// set, then step + 6, 2·step + 6, … and n − 1. Manual: step = the choice's
/// step, or n / 10 when n / step exceeds 40; the scans after the choice's end
/// index are cleared and n − 1, n − 1 − step, … above the end index set.
/// A step that would be 0 is taken as 1.
int ApplyScanDisplayRules(std::span<int> flags, int n, const ScanDisplaySettings& settings,
                          const ManualScanChoice& manual, int previousStep = 1);

/// Indices of the scans whose flag is positive, ascending.
std::vector<int> DisplayedScans(std::span<const int> flags, int n);

/// The meniscus window within which an estimate is believed, cm.
inline constexpr double kMeniscusEstimateLow = 5.83;
inline constexpr double kMeniscusEstimateHigh = 6.5;

/// Meniscus radius (cm) estimated from the steepest fall of the signal inside
/// 6.5 cm, averaged over the first five displayed scans. Needs at least five
/// scans in the store; returns `fallback` with fewer, when anything fails, or
/// when the mean lies outside 5.83–6.5 cm. `estimated` tells which.
double EstimateMeniscusRadius(const ChannelDataStore& scans, std::span<const int> displayed,
                              double fallback, bool* estimated = nullptr);

/// One scan file that is not (yet) in the analysis and why.
struct FileSkip {
  std::string name;
  std::string reason;
  bool retried = true;  ///< still pending: the next ProcessFiles tries it again
};

/// How long a scan file must lie unchanged before a live analysis reads it,
/// in seconds: the instrument writes a file in pieces while it is polled.
inline constexpr double kLiveSettleSeconds = 2.0;

/// Size and modification time of a scan file, as one look saw them.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// One file name of the analysis, with its pending mark and what the looks
/// at it saw.
struct PendingFile {
  std::string name;
  bool pending = true;
  /// The file's scan is in the engine's store.
  bool inStore = false;
  /// The latest look, and since when (steady clock) the file has looked so.
  bool looked = false;
  FileStamp seen;
  std::chrono::steady_clock::time_point seenSince{};
  /// The file as it was when it was last read: into the store, refused by
  /// it, or (readFailed) not accepted.
  FileStamp read;
  bool readFailed = false;
};

/// The analysis of one data set without a window: the pending scan files,
/// the dc/dt engine fed with them, the meniscus estimate, the raw-scan
/// display choice and the latest distribution with its region statistics.
/// The desktop window, the command line and the tests drive it alike.
class AnalysisSession {
 public:
  /// Copies the data set and creates the engine with the settings' defaults
  /// for meniscus, bottom, jitter and fringe radii and the channel; the
  /// interference corrections are on exactly for type code "IP". `config`
  /// may be null; `settings` must outlive the session.
  AnalysisSession(Expt dataSet, Configuration* config, TCustomSettings& settings);
  ~AnalysisSession();
  AnalysisSession(const AnalysisSession&) = delete;
  AnalysisSession& operator=(const AnalysisSession&) = delete;

  /// False when the engine could not be created ("Failure to create
  /// RealTimeGofS"); the session then reads nothing.
  bool Valid() const { return engine_ != nullptr; }
  RealTimeGofS& Engine() { return *engine_; }
  const RealTimeGofS& Engine() const { return *engine_; }
  const Expt& DataSet() const { return dataSet_; }
  Expt& DataSet() { return dataSet_; }

  // Scan files.
  /// Adds a name as pending unless the list already holds it (exact text).
  bool AddPendingFile(const std::string& name);
  const std::vector<PendingFile>& PendingFiles() const { return pendingFiles_; }
  int PendingCount() const;
  /// Lists the data set's directory once (at the first call only), adds
  /// every matching file that the data set does not exclude, in name order,
  /// and runs ProcessFiles when any was added. The number added.
  int ScanDataSetDirectory();
  /// Seconds a scan file must lie still before it is read. 0 (the default)
  /// reads what is there, right for a finished run; a live analysis uses
  /// kLiveSettleSeconds.
  void SetSettleSeconds(double seconds) { settleSeconds_ = seconds > 0 ? seconds : 0.0; }
  double SettleSeconds() const { return settleSeconds_; }
  /// The one call a live analysis makes at every tick (and after adding new
  /// names); cheap when nothing changed: a status look per file, no read.
  ///
  /// First the files already read are looked at again: when one has grown
  /// or been rewritten and has settled since, every scan is dropped, the
  /// radial grid forgotten and all files read again in list order, so no
  /// result and no grid is kept from a scan caught half-written (the
  /// meniscus then counts as not estimated, see MeniscusEstimated).
  /// Then every pending file is read, in list order, once it has settled:
  /// with a settle time, a file stays pending while its size or
  /// modification time differs from the previous look, or while it is
  /// younger than the settle time (by its modification time) unless it
  /// has looked the same for the settle time (clock skew); a file still
  /// being written holds back the files after it, so scans reach the
  /// engine in order. A read of more than MinimumDataSetSize bytes with at
  /// least one point is accepted (the first one makes the radial grid) and
  /// its mark cleared; other files stay pending. A file accepted after a
  /// later one was read makes every file be read again, in order.
  /// When any settled file was tried (read, or failed in a way it had not
  /// failed before) the update chain runs, the display choice is renewed
  /// and the entry marked changed. False when
  /// reading failed as a whole. ScanGeneration() tells whether the scans
  /// changed.
  bool ProcessFiles();
  /// Grows each time the scans in the engine change (a scan added, or all
  /// read again): a live caller redraws when it differs from the value it
  /// saw last.
  std::uint64_t ScanGeneration() const { return scanGeneration_; }
  /// Files tried and not accepted, one per name, with the latest reason.
  const std::vector<FileSkip>& SkippedFiles() const { return skipped_; }
  int ScansRead() const;
  /// Result of the latest update chain.
  const UpdateChainResult& LastChain() const { return lastChain_; }

  // Radii.
  /// Estimates the meniscus from the displayed scans (the window does so
  /// once at creation), makes it the engine's and re-runs the dc/dt steps.
  /// The meniscus used.
  double EstimateMeniscus();
  /// True when the latest EstimateMeniscus found the meniscus in the scans;
  /// false again after every scan was read anew (ProcessFiles), since the
  /// estimate may have come from a scan caught half-written.
  bool MeniscusEstimated() const { return meniscusEstimated_; }
  /// A meniscus placed by hand: the dc/dt steps run again on the scans as
  /// they are.
  void SetMeniscus(double radiusCm);
  bool MeniscusSetByHand() const { return meniscusSetByHand_; }
  void SetCellBottom(double radiusCm);
  /// The jitter and fringe reference radii: the interference corrections
  /// run again before the dc/dt steps.
  void SetJitterPosition(double radiusCm);
  void SetFringePosition(double radiusCm);

  // Raw-scan display.
  /// Renews the display flags of the scan store (automatic or after a manual
  /// choice) and returns the displayed scan indices.
  std::vector<int> ShowRawScans();
  /// Records a choice made in the scan selector; the flags of the scans
  /// 0 … end − 1 are expected in the store already.
  void SetManualScanChoice(bool manual, int step, int endIndex);
  const ManualScanChoice& ManualChoice() const { return manual_; }
  int DisplayStep() const { return displayStep_; }

  // Results.
  /// The "Adjust s axis" factor applied to every plotted s*.
  double sAxisFactor = 1.0;
  /// The comparison entry this analysis keeps current.
  TAnData& Entry() { return entry_; }
  const TAnData& Entry() const { return entry_; }
  /// Copies the latest distribution into the entry's series (s* in S times
  /// the s-axis factor), rebuilds its bands and signal-to-noise.
  void PlotDistribution();
  /// PlotDistribution, the region averages over `markers` and the peak
  /// properties between the region bars, into the entry.
  void UpdateAnalysis(const MarkerPositions& markers);
  /// Peak properties between two bounds; a negative bound means the region
  /// marker. Stored in the entry.
  const PeakPropertiesResult& PeakPropertiesBetween(double lower, double upper,
                                                    const MarkerPositions& markers);

  /// The analysis description from the first scan: its cell character and
  /// the type ("1- 280", "2Int", "3 Samp Flo", …); the data set's own
  /// description when there is no scan.
  std::string BuildDescription() const;
  /// "Cell c", "<rpm> rpm", "<temperature> C", "<wavelength> nm" of the first
  /// scan; empty when there is no scan.
  std::vector<std::string> ShowExperimentInfo() const;
  /// Fills the entry's description, directory, info and s-axis factor.
  void RegisterEntry();

  /// The distribution as the window plots it: s* (S, with the factor),
  /// value and sd, one entry per shown grid point.
  struct Distribution {
    std::vector<int> gridIndex;
    std::vector<double> sStar;
    std::vector<double> value;
    std::vector<double> sd;
  };
  Distribution LatestDistribution() const;

  const std::string& lastError() const { return lastError_; }

 private:
  Expt dataSet_;
  Configuration* config_;
  TCustomSettings& settings_;
  std::unique_ptr<RealTimeGofS> engine_;
  std::vector<PendingFile> pendingFiles_;
  std::vector<FileSkip> skipped_;
  bool checkPending_ = true;
  bool gridReady_ = false;
  double settleSeconds_ = 0.0;
  std::uint64_t scanGeneration_ = 0;
  bool meniscusSetByHand_ = false;
  bool meniscusEstimated_ = false;
  ManualScanChoice manual_;
  int displayStep_ = 1;
  UpdateChainResult lastChain_;
  TAnData entry_;
  std::string lastError_;

  void NoteSkip(const std::string& name, std::string reason, bool retried);
  bool Settled(PendingFile& file, const FileStamp& stamp,
               std::chrono::steady_clock::time_point now) const;
  bool ReadFileChanged(std::chrono::steady_clock::time_point now);
  void ForgetScans();
  enum class ReadPass { kDone, kOutOfOrder };
  ReadPass ReadPendingFiles(bool& tried, std::chrono::steady_clock::time_point now);
  void ClearSkip(const std::string& name);
  void RunChain(bool transformScans);
};

/// The data set of `pattern` in `directory`, its files in name order (the
/// instrument numbers scans in time order). `channel` picks the sample (1)
/// or reference (2) data set of a two-channel pattern; -1 takes the first.
/// Nothing, with `error`, for a missing directory, no matching file or a
/// channel the pattern does not have.
std::optional<Expt> OpenDataSet(const std::filesystem::path& directory, std::string_view pattern,
                                int channel, std::string& error);

}  // namespace corvane
