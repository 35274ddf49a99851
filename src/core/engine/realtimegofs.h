#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scandata/diagnostics.h"
#include "scandata/gofs2004.h"
#include "scandata/sedchannelheader.h"

namespace corvane {

class Configuration;
class TCustomSettings;

/// What one run of the update chain did, for the caller that drives it.
struct UpdateChainResult {
  int transform = 0;       ///< IPtransform: 0, or -1 (not run counts as 0)
  int dcdt = -1;           ///< Refreshdcdtvss: 0 when it ran, -1 when it could not
  unsigned dcdtSets = 0;   ///< curves in the dc/dt store afterwards
  unsigned averages = 0;   ///< curves in the averaged store afterwards
  unsigned corrected = 0;  ///< curves in the s g(s*) store afterwards
  /// True when the dc/dt step could run (grid made, two scans, a meniscus).
  bool Ran() const { return dcdt == 0; }
};

/// The time-derivative engine of one data set: holds the scans of one cell
/// channel on the radial grid of the first accepted scan and turns them into
/// dc/dt sets, their averages and the radial-dilution corrected distribution
/// s g(s*), all on a common ln s* grid (s* in seconds). Nothing derived is
/// kept between updates: every update chain rebuilds the three derived
/// stores from the scans, `meniscus`, `cellBottom` and the settings, which
/// are read afresh at every step (a `Reload` of the settings is seen at the
/// next step).
///
/// Steps keep the results -1 / 0 / counts of the engine's operations; a
/// failing step appends a text to `Log()`. Where the desktop program would
/// show a message, the text is added to `Messages()` for the caller.
class RealTimeGofS {
 public:
  /// `config` may be null (capacity hints and store sizes then take their
  /// defaults); `settings` must outlive the engine. `storeLog`, when given,
  /// receives the stores' own diagnostics.
  RealTimeGofS(Configuration* config, TCustomSettings& settings, DiagnosticLog* storeLog = nullptr);
  ~RealTimeGofS();
  RealTimeGofS(const RealTimeGofS&) = delete;
  RealTimeGofS& operator=(const RealTimeGofS&) = delete;

  // Inputs written by the owner (radii in cm).
  double meniscus = 0.0;        ///< meniscus radius
  double cellBottom = 0.0;      ///< cell bottom radius
  double jitterPosition = 0.0;  ///< end of the air-space window zeroed in interference scans
  double fringePosition = 0.0;  ///< plateau radius where scans are aligned to whole fringes
  bool removeJitter = false;    ///< zero interference scans at `jitterPosition`
  bool alignFringes = false;    ///< remove whole-fringe jumps at `fringePosition`
  std::string filePattern;      ///< the data set's file-name pattern
  int channel = 0;              ///< the data set's channel selector

  /// Sets meniscus, bottom, jitter and fringe radii from the settings'
  /// defaults, and the interference corrections on for type code "IP".
  void SetUpFromSettings(std::string_view typeCode);

  /// Makes the four stores: scans on the first `pointCount` radii, the
  /// other three on the ln s* grid of the settings. 0, or -1 on failure.
  int CreateX(const double* radii, unsigned pointCount);
  /// Releases the four stores; true when released. Leaves `Ready()` alone.
  bool ClearChannelData();

  /// Adds one scan (radii ascending, cm) to the scan store at its header's
  /// time. The new curve's index, or -1 when not ready or refused.
  int AddScan(const double* radii, const double* values, unsigned n,
              const SedChannelHeader& header);

  /// Interference corrections in place on the stored scans: zero each scan
  /// over `JitterWindow` + 1 points ending beyond `jitterPosition`, then align
  /// each scan to its predecessor by whole fringes at `fringePosition`.
  /// 0, or -1 when there are no scans or it failed.
  int IPtransform();
  /// Rebuilds the dc/dt store from the scans. 0 when it ran, -1 when not
  /// ready, with fewer than two scans or with no meniscus.
  int Refreshdcdtvss();
  /// Rebuilds the averaged store; the number of dc/dt sets minus 1.
  int RefreshAvgdcdt();
  /// Adds the average of the dc/dt sets in the window ending at set k.
  /// -1 when it cannot run; 0 otherwise (also for k = 0, which adds nothing).
  int MakeAvgdcdt(int k);
  /// Rebuilds the corrected store; the number of averaged curves minus 1.
  int RefreshCorrecteddCdT();
  /// Adds the radial-dilution corrected curve of averaged curve k. The
  /// number of valid points used, or -1 when not ready or the curve has fewer
  /// than two valid points (nothing is added then).
  int MakeCorrecteddCdT(int k);
  /// The radial-dilution correction of one averaged curve given at its valid
  /// points (ln s* ascending, at least two): `base` minus 2·ω²·t times the
  /// running integral over s of the corrected curve, ten fixed rounds from
  /// `avg`. Empty when the arrays do not fit.
  static std::vector<double> CorrectForRadialDilution(std::span<const double> lnS,
                                                      std::span<const double> avg,
                                                      std::span<const double> base, double omega2,
                                                      double t);
  /// Width in ω²t (rad²/s) of the window over which a boundary broadens by
  /// diffusion no more than it moves. `rpm` is not used. 0 when the inputs
  /// make it undefined (a message is recorded).
  double EstimateDeltaOmsqt(double w2t, double rm, double rb, double rpm, double t);

  /// The whole update chain in its fixed order: IPtransform (only when
  /// `transformScans`, i.e. scans were added or a jitter or fringe bar moved),
  /// Refreshdcdtvss, RefreshAvgdcdt, RefreshCorrecteddCdT.
  UpdateChainResult RunUpdateChain(bool transformScans);

  bool Ready() const { return ready_; }
  int ArrayMaximum() const { return arrayMaximum_; }
  /// Null before CreateX.
  const ChannelDataStore* ScanStore() const { return scanStore_.get(); }
  ChannelDataStore* ScanStore() { return scanStore_.get(); }
  const ChannelDataStore* DcdtStore() const { return dcdtStore_.get(); }
  const ChannelDataStore* AvgStore() const { return avgStore_.get(); }
  const ChannelDataStore* GofsStore() const { return gofsStore_.get(); }
  /// Axis titles of a store, as the views label them.
  struct AxisTitles {
    std::string x;
    std::string y;
  };
  static AxisTitles ScanTitles() { return {"Radius cm", "c"}; }
  static AxisTitles DcdtTitles() { return {"s* Svedburgs", "t (dc/dt)"}; }
  static AxisTitles AvgTitles() { return {"s* Svedburgs", "t (dc/dt)"}; }
  static AxisTitles GofsTitles() { return {"s* Svedburgs", "s g(s)"}; }

  /// s* in Svedbergs of a ln s* grid value (s* in seconds).
  static double SvedbergsFromLnS(double lnS);
  /// ω² in rad²/s² of a rotor speed, as the dc/dt steps compute it.
  static double OmegaSquaredOf(double rpm) { return rpm * rpm * kOmegaSquaredPerRpm2; }

  /// The working arrays left by the latest MakeCorrecteddCdT: on the
  /// engine's first corrected curve the grid, values and errors of every
  /// grid point; afterwards grid values, values and errors of grid points
  /// 0 ... lastCompletePoint of the latest average. Empty after a call that
  /// added no curve. Readers must stay within each array's own size.
  std::span<const double> WorkingLnS() const { return workLnS_; }
  std::span<const double> WorkingValue() const { return workValue_; }
  std::span<const double> WorkingStdDev() const { return workStdDev_; }

  /// Diagnostic text of the steps; never shown to the user.
  const std::string& Log() const { return log_; }
  /// Texts the desktop program shows as messages, oldest first.
  const std::vector<std::string>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  /// The latest message, empty when none.
  const std::string& lastError() const { return lastError_; }

  static constexpr double kOmegaSquaredPerRpm2 = 0.01096622711;

 private:
  Configuration* config_;
  TCustomSettings& settings_;
  DiagnosticLog* storeLog_;
  bool ready_ = false;
  int arrayMaximum_ = 10000;
  std::string log_;
  std::vector<std::string> messages_;
  std::string lastError_;
  std::unique_ptr<ChannelDataStore> scanStore_;
  std::unique_ptr<ChannelDataStore> dcdtStore_;
  std::unique_ptr<ChannelDataStore> avgStore_;
  std::unique_ptr<ChannelDataStore> gofsStore_;

  std::vector<double> workLnS_;
  std::vector<double> workValue_;
  std::vector<double> workStdDev_;
  bool workFilledOnce_ = false;

  // Scratch reused across updates so a chain allocates little: one dc/dt
  // set at the radii (ln s*, exact or estimated, and value), its brackets on
  // the ln s* grid, ln(r/rm) and ln ln(r/rm) per radius, ω²t per scan.
  std::vector<double> setX_, setValue_, lnRatio_, lnLnRatio_, scanOmega2t_;
  std::vector<int> setXExact_, bracket_;
  std::vector<unsigned> bracketEnds_;
  // Per radius for one refresh: usable (1) or not (0), the abscissa and
  // error of an unusable radius, and the range of ln(r/rm) over usable ones.
  std::vector<double> radiusUsable_, radiusX_, radiusError_;
  std::vector<int> radiusXExact_;
  double largestLnLnRatio_ = 0.0;
  double usableLnRatioLow_ = 1.0, usableLnRatioHigh_ = 1.0;
  unsigned usableBegin_ = 0, usableEnd_ = 0;
  bool usableRun_ = false;  // the usable radii are exactly usableBegin_ ... usableEnd_ - 1
  std::vector<double> gridValue_, gridError_;
  std::vector<double> integral_, gofsRow_;
  // The valid points of one averaged curve and its corrected values, for the
  // radial-dilution correction; two of them, so that two curves go at once.
  struct CorrectionPoints {
    std::vector<double> lnS, expS, avg, base, corr;
    std::size_t valid = 0;
    double dilution = 0.0;  // 2·ω²·t of the average
  };
  CorrectionPoints correction_[2];
  std::vector<double> expGrid_;  // e^x of every ln s* grid point, made once in CreateX
  // Running sums over the dc/dt sets of the current refresh, so that an
  // average of any window costs one pass over the grid: row i holds, at the
  // grid points runFrom_ ... runFrom_ + runWidth_ - 1 (where some set has
  // data), the number of sets 0 ... i - 1 with data there and the sums of
  // their values and of their squares, each sum as a double-double (hi + lo)
  // so that the difference of two rows keeps the window's own precision
  // however many sets lie before it. Rows 0 ... preparedSets_.
  std::vector<double> runSumHi_, runSumLo_, runSquareHi_, runSquareLo_, runCount_;
  unsigned runFrom_ = 0, runWidth_ = 0;
  // Per row, the double-double sum of 1/time of the sets before it.
  std::vector<double> runInverseTimeHi_, runInverseTimeLo_;
  // ω²t of the prepared sets, and whether it never falls from set 1 on.
  std::vector<double> setOmega2t_;
  bool setOmega2tRising_ = true;
  unsigned preparedSets_ = 0;

  void AppendLog(std::string_view text);
  void Message(std::string text);
  bool StepsCanRun() const;
  bool AddDcdtSet(int early, int late, double omega2, const char* refusedText);
  void PrepareRunningSums(unsigned throughSet);
  std::size_t GatherValidPoints(int k, int slot);
  int AddCorrectedCurve(int k, int slot, bool fillWorking = true);
};

}  // namespace corvane
