#include "engine/realtimegofs.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>

#include "config/configuration.h"
#include "config/settings.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxMessages = 100;
// The log is never shown; keep a long session from growing it without end.
constexpr std::size_t kMaxLogChars = 1u << 20;

const char* const kClearFailed = "RealtimeGofS::CreateX failed to clear ChannelData";
const char* const kEstimateFailed = "Failed EstimateDeltaOmsqt";
const char* const kIntegralStepFailed = "RealTimeGofS::MakeCorrecteddCdT ";
const char* const kCorrectionFailed = "MakeCorrecteddcdT ";
const char* const kCorrectionFailedHint =
    "Failed RealTimeGofS::MakeCorrecteddCdT \n If you are using a Mw guess, increase the Mw";

// Resamples a dc/dt set onto the ln s* grid with the store's own linear
// interpolation. A set's abscissa is not monotonic: every point next to the
// meniscus carries LowLogS and every point next to the bottom HighLogS, while
// the s* of the first usable radius may lie below LowLogS (late scans) and
// that of the last above HighLogS (early scans). The forward-only search
// skips those tagged runs, and a grid point between a tagged and a valid
// point interpolates the tags too, so it stays invalid. Returns the number
// of grid points with data, or -1 when a bracket has no width.
int ResampleSet(std::span<const double> grid, const double* x, const double* v, const double* sd,
                unsigned n, double negativeTag, double* outValue, double* outError) {
  if (n == 0) return -1;
  const double xFirst = x[0], xLast = x[n - 1];
  int m = 0;
  unsigned h = 1;
  for (unsigned i = 0; i < grid.size(); ++i) {
    const double g = grid[i];
    if (i < n && g == x[i]) {
      outValue[i] = v[i];
      outError[i] = sd[i];
      ++m;
    } else if (g < xFirst || g > xLast) {
      outValue[i] = 0.0;
      outError[i] = (i < n && std::fabs(sd[i]) > 0.0) ? -std::fabs(sd[i]) : negativeTag;
    } else {
      if (n == 1) return -1;
      while (h < n - 1 && x[h] < g) ++h;
      const unsigned hi = h, lo = h - 1;
      const double width = x[hi] - x[lo];
      if (!(width != 0.0) || !std::isfinite(width)) return -1;
      const double f = (g - x[lo]) / width;
      outValue[i] = v[lo] + f * (v[hi] - v[lo]);
      outError[i] = sd[lo] + f * (sd[hi] - sd[lo]);
      ++m;
    }
  }
  return m;
}

// The averaging loops only choose between values already computed; telling
// the compiler that no floating-point trap is watched lets it make those
// choices with vector selects. The results are the same bit for bit.
#if defined(__GNUC__) && !defined(__clang__)
#define CORVANE_SELECTS_WITHOUT_TRAPS __attribute__((optimize("no-trapping-math")))
#else
#define CORVANE_SELECTS_WITHOUT_TRAPS
#endif

// Adds one dc/dt set to the running sums: its values where it has data
// (+0 elsewhere, which leaves a sum that is never -0 unchanged) and a count.
CORVANE_SELECTS_WITHOUT_TRAPS void AccumulateRow(const double* __restrict maskedValue,
                                                 const unsigned char* __restrict hasData,
                                                 unsigned points, double* __restrict sum,
                                                 int* __restrict counted) {
  for (unsigned g = 0; g < points; ++g) sum[g] += maskedValue[g];
  for (unsigned g = 0; g < points; ++g) counted[g] += hasData[g];
}

// Adds the squared distances of one set's values from the mean.
CORVANE_SELECTS_WITHOUT_TRAPS void AccumulateSquares(const double* __restrict value,
                                                     const unsigned char* __restrict hasData,
                                                     const double* __restrict mean, unsigned points,
                                                     double* __restrict squares) {
  for (unsigned g = 0; g < points; ++g) {
    const double d = value[g] - mean[g];
    squares[g] += hasData[g] ? d * d : 0.0;
  }
}

}  // namespace

RealTimeGofS::RealTimeGofS(Configuration* config, TCustomSettings& settings,
                           DiagnosticLog* storeLog)
    : config_(config), settings_(settings), storeLog_(storeLog) {
  log_ = "Initialized with () \n";
  arrayMaximum_ = 10000;
  if (config_) arrayMaximum_ = config_->ReadOrCreateInteger("ArraySize", "Maximum", 10000);
}

RealTimeGofS::~RealTimeGofS() {
  ClearChannelData();
}

void RealTimeGofS::AppendLog(std::string_view text) {
  if (log_.size() + text.size() > kMaxLogChars) log_.erase(0, log_.size() / 2);
  log_.append(text);
}

void RealTimeGofS::Message(std::string text) {
  if (messages_.size() >= kMaxMessages) messages_.erase(messages_.begin());
  messages_.push_back(text);
  lastError_ = std::move(text);
}

bool RealTimeGofS::StepsCanRun() const {
  return ready_ && scanStore_ && dcdtStore_ && avgStore_ && gofsStore_ &&
         scanStore_->CurveCount() >= 2 && meniscus > 0.0;
}

double RealTimeGofS::SvedbergsFromLnS(double lnS) {
  return std::exp(lnS) * 1.0E13;
}

void RealTimeGofS::SetUpFromSettings(std::string_view typeCode) {
  meniscus = settings_.DefaultMeniscus;
  cellBottom = settings_.DefaultCellBottom;
  jitterPosition = settings_.DefaultJitter;
  fringePosition = settings_.DefaultIntegralFringe;
  const bool interference = typeCode.size() == 2 && (typeCode[0] == 'I' || typeCode[0] == 'i') &&
                            (typeCode[1] == 'P' || typeCode[1] == 'p');
  removeJitter = interference;
  alignFringes = interference;
}

bool RealTimeGofS::ClearChannelData() {
  try {
    scanStore_.reset();
    dcdtStore_.reset();
    avgStore_.reset();
    gofsStore_.reset();
    return true;
  } catch (...) {
    return false;
  }
}

int RealTimeGofS::CreateX(const double* radii, unsigned pointCount) {
  if (!ClearChannelData()) Message(kClearFailed);
  try {
    const int gridPoints = settings_.sGridNumberOfPoints;
    // A ln s* grid needs two points to have a step; a scan grid needs one.
    if (!radii || pointCount == 0 || gridPoints < 2) throw std::invalid_argument("grid");
    const ChannelStoreOptions options =
        ChannelDataStore::OptionsFrom(config_, &settings_, storeLog_);
    scanStore_ = std::make_unique<ChannelDataStore>(radii, pointCount, options);
    dcdtStore_ = std::make_unique<ChannelDataStore>(unsigned(gridPoints), settings_.HighLogS,
                                                    settings_.LowLogS, options);
    const std::vector<double> lnGrid = dcdtStore_->CopyOfGrid();
    avgStore_ = std::make_unique<ChannelDataStore>(lnGrid.data(), unsigned(lnGrid.size()), options);
    gofsStore_ =
        std::make_unique<ChannelDataStore>(lnGrid.data(), unsigned(lnGrid.size()), options);
    // A store that could not get its memory reports zero points.
    if (scanStore_->PointCount() != pointCount ||
        dcdtStore_->PointCount() != unsigned(gridPoints) ||
        avgStore_->PointCount() != unsigned(gridPoints) ||
        gofsStore_->PointCount() != unsigned(gridPoints))
      throw std::bad_alloc();
    maskedValues_.assign(std::size_t(dcdtStore_->Capacity()) * dcdtStore_->PointCount(), 0.0);
    hasData_.assign(maskedValues_.size(), 0);
  } catch (const std::exception&) {
    ClearChannelData();
    AppendLog("Unexpected error in CreateX.  ");
    AppendLog("\n");
    return -1;
  }
  ready_ = true;
  sumFirst_ = -1;
  preparedSets_ = 0;
  workLnS_.clear();
  workValue_.clear();
  workStdDev_.clear();
  workFilledOnce_ = false;
  return 0;
}

int RealTimeGofS::AddScan(const double* radii, const double* values, unsigned n,
                          const SedChannelHeader& header) {
  if (!ready_ || !scanStore_) return -1;
  return scanStore_->AddCurveWithoutErrors(radii, values, n, header);
}

int RealTimeGofS::IPtransform() {
  if (!scanStore_ || scanStore_->CurveCount() == 0) return -1;
  try {
    if (removeJitter) scanStore_->ZeroAllAtRadius(jitterPosition, settings_.JitterWindow);
    if (alignFringes) scanStore_->RemoveAllFringeJumps(fringePosition);
  } catch (const std::exception&) {
    AppendLog("Unexpected error in IPtransform.  ");
    AppendLog("\n");
    return -1;
  }
  return 0;
}

double RealTimeGofS::EstimateDeltaOmsqt(double w2t, double rm, double rb, double /*rpm*/,
                                        double t) {
  // Every quantity below must be a finite number; a logarithm, power or root
  // taken outside its domain, or a division by zero, ends the estimate.
  bool failed = false;
  auto ok = [&failed](double x) {
    if (!std::isfinite(x)) failed = true;
    return !failed;
  };
  auto divide = [&failed](double a, double b) {
    if (b == 0.0) {
      failed = true;
      return 0.0;
    }
    return a / b;
  };
  const double maxPercent = settings_.MaxAveragingPercent;
  const double rMid = (rb + rm) * 0.5;
  double result = 0.0;
  if (!settings_.UseMwGuess) {
    // The species whose boundary has just reached mid-cell.
    const double s = divide(std::log(divide(rMid, rm)), w2t);
    const double d = ok(s) ? divide(9.34E10 * s, 6270 * std::pow(s * 1.0E13, 1.5)) : 0.0;
    const double width = ok(d) ? 1.665 * std::sqrt(d * t) : 0.0;
    const double delta = ok(width) ? divide(std::log(width + rMid) - std::log(rMid), s) : 0.0;
    const double ratio = ok(delta) ? divide(delta, w2t) : 0.0;
    if (ok(ratio)) result = ratio <= maxPercent ? delta : maxPercent * w2t;
  } else {
    // The species of the guessed molar mass, wherever its boundary is.
    const double mw = settings_.MwGuess;
    const double s = 0.3125 * std::pow(0.001 * mw, 0.6666666) * 1.0E-13;
    const double d = ok(s) ? divide(9.1E10 * s, mw) : 0.0;
    const double width = ok(d) ? 1.665 * std::sqrt(d * t) : 0.0;
    const double rbS = ok(width) ? rm * std::exp(s * w2t) : 0.0;
    const double delta = ok(rbS) ? divide(std::log(width + rbS) - std::log(rbS), s) : 0.0;
    const double ratio = ok(delta) ? divide(delta, w2t) : 0.0;
    // The cap holds only once the guessed species has passed mid-cell.
    if (ok(ratio)) result = (ratio > maxPercent && rbS > rMid) ? maxPercent * w2t : delta;
  }
  if (failed || !std::isfinite(result)) {
    Message(kEstimateFailed);
    return 0.0;
  }
  return result;
}

bool RealTimeGofS::AddDcdtSet(int early, int late, double omega2, const char* refusedText) {
  const ChannelDataStore& scans = *scanStore_;
  const SedChannelHeader& he = scans.Header(unsigned(early));
  const SedChannelHeader& hl = scans.Header(unsigned(late));
  // Times of one pair must be positive and distinct: a pair at equal times
  // has no derivative and would be stored with an infinite value.
  if (!(he.time > 0.0) || !(hl.time > 0.0) || !(hl.time > he.time)) {
    AppendLog("\nSkipped a pair of scans without a time difference.  ");
    return false;
  }
  const double th = 2 / (1 / he.time + 1 / hl.time);
  const double dt = hl.time - he.time;

  const unsigned p = scans.PointCount();
  const std::span<const double> radius = scans.Grid();
  const std::span<const double> ce = scans.CurveValues(unsigned(early));
  const std::span<const double> cl = scans.CurveValues(unsigned(late));
  const double inner = meniscus + settings_.DefaultMeniscusIgnore;
  const double outer = cellBottom - settings_.DefaultBottomIgnore;
  const double positive = settings_.DefaultPositiveError;
  const double ignore = settings_.DefaultIgnoreTag;
  const double lowLogS = settings_.LowLogS, highLogS = settings_.HighLogS;
  setX_.resize(p);
  setValue_.resize(p);
  setError_.resize(p);
  for (unsigned i = 0; i < p; ++i) {
    const double r = radius[i];
    if (r > inner && r < outer) {
      // t·(−dc/dt) at the harmonic-mean time, against the ln s* of a boundary
      // that moved from the meniscus to r in ω²·t_h.
      setValue_[i] = (ce[i] - cl[i]) * th / dt;
      setX_[i] = std::log(lnRatio_[i] / th / omega2);
      setError_[i] = positive;
      if (!std::isfinite(setX_[i]) || !std::isfinite(setValue_[i])) {
        AppendLog(refusedText);
        return false;
      }
    } else {
      setValue_[i] = 0.0;
      setX_[i] = r <= inner ? lowLogS : highLogS;
      setError_[i] = ignore;
    }
  }

  SedChannelHeader header = hl;
  header.time = th;
  header.omega2t = omega2 * th;
  header.firstScan = early;
  header.lastScan = late;

  ChannelDataStore& store = *dcdtStore_;
  const std::span<const double> grid = store.Grid();
  gridValue_.resize(grid.size());
  gridError_.resize(grid.size());
  const int good = ResampleSet(grid, setX_.data(), setValue_.data(), setError_.data(), p,
                               settings_.DefaultNegativeTag, gridValue_.data(), gridError_.data());
  if (good <= 0 || store.AddCurve(grid, gridValue_, gridError_, header, th) < 0) {
    AppendLog(refusedText);
    return false;
  }
  return true;
}

int RealTimeGofS::Refreshdcdtvss() {
  if (dcdtStore_) dcdtStore_->Clear();
  sumFirst_ = -1;
  preparedSets_ = 0;
  if (!StepsCanRun()) return -1;
  const ChannelDataStore& scans = *scanStore_;
  const int n = int(scans.CurveCount());
  const int last = n - 1;
  // One ω², that of the newest scan, for every set of this refresh.
  const double omega2 = OmegaSquaredOf(scans.Header(unsigned(last)).rpm);
  if (!(omega2 > 0.0) || !std::isfinite(omega2)) {
    AppendLog("\nNo rotor speed for the dc/dt sets.  ");
    return 0;
  }
  const std::span<const double> radius = scans.Grid();
  lnRatio_.resize(radius.size());
  for (std::size_t i = 0; i < radius.size(); ++i) lnRatio_[i] = std::log(radius[i] / meniscus);

  static const std::string kPairText = std::string("\n+") + "Error adding a set.  ";
  static const std::string kEarlyText = std::string("\n") + "Error adding a set.  ";
  static const std::string kGeneralText =
      std::string("\n") + "Error adding a set in Refreshdcdtvss.  ";

  if (n < 4) {
    AddDcdtSet(0, last, omega2, kPairText.c_str());
    return 0;
  }

  const double factor = settings_.dcdtWindowFactor;
  // The latest scan i in searchFrom ... 1 lying more than half a window of
  // ω²t before scan j; scan 0 is never a partner.
  auto partner = [&](int j, int searchFrom) {
    const SedChannelHeader& hj = scans.Header(unsigned(j));
    const double halfWindow =
        EstimateDeltaOmsqt(hj.omega2t, meniscus, cellBottom, hj.rpm, hj.time) * factor * 0.5;
    const double limit = hj.omega2t - halfWindow;
    for (int i = searchFrom; i >= 1; --i)
      if (scans.Header(unsigned(i)).omega2t < limit) return i;
    return -1;
  };

  const int b = partner(last, n - 3);
  if (b >= 0 && b < last - b) {
    // Early in the run the last scan's partner lies in its first half: pair
    // scans a fixed offset apart so that every scan contributes.
    const int k = n / 2 - 1;
    for (int j = k; j <= last; ++j) AddDcdtSet(j - k, j, omega2, kEarlyText.c_str());
    return 0;
  }
  for (int j = 0; j <= last; ++j) {
    const int c = partner(j, j - 2);
    if (c >= 0) AddDcdtSet(c, j, omega2, kGeneralText.c_str());
  }
  return 0;
}

int RealTimeGofS::MakeAvgdcdt(int k) {
  if (!StepsCanRun()) return -1;
  const ChannelDataStore& sets = *dcdtStore_;
  if (k < 0 || unsigned(k) >= sets.CurveCount()) return -1;
  if (k == 0) return 0;

  const SedChannelHeader& hk = sets.Header(unsigned(k));
  const double omega2k = OmegaSquaredOf(hk.rpm);
  const double window = EstimateDeltaOmsqt(hk.omega2t, meniscus, cellBottom, hk.rpm, hk.time) *
                        settings_.dcdtWindowFactor;
  const double lower = hk.omega2t - window;
  // The first set below the window is included.
  int first = 0;
  if (!(lower < 0)) {
    for (int i = k; i >= 1; --i) {
      if (sets.Header(unsigned(i)).omega2t < lower) {
        first = i;
        break;
      }
    }
  }
  const int count = k - first + 1;
  double inverseSum = 0.0;
  for (int i = first; i <= k; ++i) inverseSum += 1 / sets.Header(unsigned(i)).time;
  const double tAvg = count / inverseSum;

  const bool strict = settings_.StrictSplice;
  const double negativeTag = settings_.DefaultNegativeTag;
  const unsigned points = sets.PointCount();
  gridValue_.assign(points, 0.0);
  gridError_.assign(points, 0.0);
  // Mean and population deviation of the sets with data at each grid point,
  // summed set by set in increasing order, as the mean-and-deviation helper
  // sums them, but a whole row at a time. A sum from the same first set is
  // the previous average's sum plus one row, the very same additions.
  // Each set's validity as one byte per point, and its values with +0 where
  // it has none: half the memory traffic of values and errors, made once per
  // refresh for every set the averages reach.
  for (; preparedSets_ <= unsigned(k); ++preparedSets_) {
    const unsigned i = preparedSets_;
    const double* v = sets.CurveValues(i).data();
    const double* sd = sets.CurveStdDevs(i).data();
    double* mv = maskedValues_.data() + std::size_t(i) * points;
    unsigned char* has = hasData_.data() + std::size_t(i) * points;
    for (unsigned g = 0; g < points; ++g) {
      has[g] = sd[g] > 0 ? 1 : 0;
      mv[g] = has[g] ? v[g] : 0.0;
    }
  }
  if (!(sumFirst_ == first && sumLast_ == k - 1 && sum_.size() == points)) {
    sum_.assign(points, 0.0);
    count_.assign(points, 0);
    sumFirst_ = first;
    sumLast_ = first - 1;
  }
  for (int i = sumLast_ + 1; i <= k; ++i)
    AccumulateRow(maskedValues_.data() + std::size_t(i) * points,
                  hasData_.data() + std::size_t(i) * points, points, sum_.data(), count_.data());
  sumLast_ = k;
  mean_.resize(points);
  squares_.assign(points, 0.0);
  for (unsigned g = 0; g < points; ++g)
    mean_[g] = count_[g] > 0 ? sum_[g] / double(count_[g]) : 0.0;
  for (int i = first; i <= k; ++i)
    AccumulateSquares(sets.CurveValues(unsigned(i)).data(),
                      hasData_.data() + std::size_t(i) * points, mean_.data(), points,
                      squares_.data());
  int lastComplete = 0;
  for (unsigned g = 0; g < points; ++g) {
    const int m = count_[g];
    const bool accepted = strict ? m > count - 1 : m > 0;
    if (accepted) {
      gridValue_[g] = mean_[g];
      gridError_[g] = std::sqrt(squares_[g] / double(m));
      if (m == count) lastComplete = int(g);
    } else {
      gridValue_[g] = 0.0;
      gridError_[g] = negativeTag;
    }
  }

  SedChannelHeader header = hk;
  header.firstScan = first;
  header.lastScan = k;
  header.lastCompletePoint = lastComplete;
  header.time = tAvg;
  header.omega2t = omega2k * tAvg;
  // An average not later than the previous one is dropped without a note.
  avgStore_->AddCurve(sets.Grid(), gridValue_, gridError_, header, tAvg);
  return 0;
}

int RealTimeGofS::RefreshAvgdcdt() {
  if (avgStore_) avgStore_->Clear();
  sumFirst_ = -1;
  const int sets = dcdtStore_ ? int(dcdtStore_->CurveCount()) : 0;
  for (int k = 0; k < sets; ++k) MakeAvgdcdt(k);
  return sets - 1;
}

namespace {

// Radial dilution: the plateau at s* thins by 2·ω²·t times the area of all
// slower material, so the corrected curve is found by a fixed-point
// iteration from the uncorrected average, ten rounds, no convergence test.
// The last point takes half a step with the uncorrected average.
// `onStepFailure` is called for an integral step that is not a number.
template <class OnFailure>
void CorrectForDilution(std::span<const double> lnS, std::span<const double> avg,
                        std::span<const double> base, double omega2, double t,
                        std::vector<double>& corr, std::vector<double>& integral,
                        std::vector<double>& expS, OnFailure onStepFailure) {
  const std::size_t m = lnS.size();
  corr.assign(avg.begin(), avg.end());
  integral.assign(m, 0.0);
  expS.resize(m);
  for (std::size_t j = 0; j < m; ++j) expS[j] = std::exp(lnS[j]);
  for (int round = 0; round < 10; ++round) {
    integral[0] = 0;
    for (std::size_t j = 1; j + 1 < m; ++j) {
      // e^(ln s)·d(ln s) = ds: the running integral of corr over s.
      const double next = integral[j - 1] + expS[j] * corr[j] * (lnS[j] - lnS[j - 1]);
      if (std::isfinite(next)) {
        integral[j] = next;
      } else {
        onStepFailure();
        integral[j] = integral[j - 1];
      }
    }
    const std::size_t l = m - 1;
    const double next = integral[l - 1] + 0.5 * expS[l] * avg[l] * (lnS[l] - lnS[l - 1]);
    if (std::isfinite(next)) {
      integral[l] = next;
    } else {
      onStepFailure();
      integral[l] = integral[l - 1];
    }
    for (std::size_t j = 0; j < m; ++j) corr[j] = base[j] - 2 * omega2 * t * integral[j];
  }
}

}  // namespace

std::vector<double> RealTimeGofS::CorrectForRadialDilution(std::span<const double> lnS,
                                                           std::span<const double> avg,
                                                           std::span<const double> base,
                                                           double omega2, double t) {
  if (lnS.size() < 2 || avg.size() != lnS.size() || base.size() != lnS.size()) return {};
  std::vector<double> corr, integral, expS;
  CorrectForDilution(lnS, avg, base, omega2, t, corr, integral, expS, [] {});
  return corr;
}

int RealTimeGofS::MakeCorrecteddCdT(int k) {
  if (!ready_ || !avgStore_ || !gofsStore_) return -1;
  workLnS_.clear();
  workValue_.clear();
  workStdDev_.clear();
  const ChannelDataStore& avgs = *avgStore_;
  if (k < 0 || unsigned(k) >= avgs.CurveCount()) return -1;

  const SedChannelHeader& header = avgs.Header(unsigned(k));
  const double omega2 = header.rpm * header.rpm * kOmegaSquaredPerRpm2;
  const double t = header.time;
  const unsigned baseCurve = k == 0 ? 0u : unsigned(k - 1);
  const unsigned points = avgs.PointCount();
  const std::span<const double> grid = avgs.Grid();
  const std::span<const double> values = avgs.CurveValues(unsigned(k));
  const std::span<const double> errors = avgs.CurveStdDevs(unsigned(k));
  const std::span<const double> previous = avgs.CurveValues(baseCurve);
  std::vector<double>& lnS = corrLnS_;
  std::vector<double>& avg = corrAvg_;
  std::vector<double>& base = corrBase_;
  lnS.clear();
  avg.clear();
  base.clear();
  for (unsigned g = 0; g < points; ++g) {
    if (errors[g] >= 0) {
      lnS.push_back(grid[g]);
      avg.push_back(values[g]);
      base.push_back(previous[g]);
    }
  }
  const int m = int(lnS.size());
  // The integral needs two points; a nearly empty average (a small Mw guess
  // widens the windows until the sets no longer overlap) adds nothing.
  if (m < 2) {
    Message(kCorrectionFailed);
    Message(kCorrectionFailedHint);
    return -1;
  }

  CorrectForDilution(lnS, avg, base, omega2, t, corr_, integral_, expS_,
                     [this] { Message(kIntegralStepFailed); });

  positive_.assign(std::size_t(m), settings_.DefaultPositiveError);
  ChannelDataStore& gofs = *gofsStore_;
  const int d = gofs.AddCurve(lnS, corr_, positive_, header, header.time);
  if (d < 0) return m;
  // The band shown with s g(s*) is the spread of the averaged sets.
  for (unsigned g = 0; g < points; ++g) gofs.SetStdDev(unsigned(d), g, errors[g]);

  // Working arrays for the plot: every grid point on the engine's first
  // corrected curve, afterwards the points up to the last complete one.
  const unsigned fillTo =
      workFilledOnce_
          ? std::min<unsigned>(points, unsigned(std::max(0, header.lastCompletePoint)) + 1)
          : points;
  for (unsigned g = 0; g < fillTo; ++g) {
    workLnS_.push_back(gofs.GridValue(g));
    workValue_.push_back(gofs.Value(unsigned(d), g));
    workStdDev_.push_back(errors[g]);
  }
  workFilledOnce_ = true;
  return m;
}

int RealTimeGofS::RefreshCorrecteddCdT() {
  if (gofsStore_) gofsStore_->Clear();
  const int averages = avgStore_ ? int(avgStore_->CurveCount()) : 0;
  for (int k = 0; k < averages; ++k) MakeCorrecteddCdT(k);
  return averages - 1;
}

UpdateChainResult RealTimeGofS::RunUpdateChain(bool transformScans) {
  UpdateChainResult result;
  if (transformScans && scanStore_ && scanStore_->CurveCount() > 0)
    result.transform = IPtransform();
  result.dcdt = Refreshdcdtvss();
  RefreshAvgdcdt();
  RefreshCorrecteddCdT();
  result.dcdtSets = dcdtStore_ ? dcdtStore_->CurveCount() : 0;
  result.averages = avgStore_ ? avgStore_->CurveCount() : 0;
  result.corrected = gofsStore_ ? gofsStore_->CurveCount() : 0;
  return result;
}

}  // namespace corvane
