#include "engine/realtimegofs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "config/configuration.h"
#include "config/settings.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxMessages = 100;
// The exponent field of a double, all ones for infinities and NaN, and its
// lowest bit.
constexpr std::uint64_t kExponentBits = 0x7ff0000000000000ULL;
constexpr std::uint64_t kExponentUnit = 0x0010000000000000ULL;
// The log is never shown; keep a long session from growing it without end.
constexpr std::size_t kMaxLogChars = 1u << 20;

const char* const kClearFailed = "RealtimeGofS::CreateX failed to clear ChannelData";
const char* const kEstimateFailed = "Failed EstimateDeltaOmsqt";
const char* const kIntegralStepFailed = "RealTimeGofS::MakeCorrecteddCdT ";
const char* const kCorrectionFailed = "MakeCorrecteddcdT ";
const char* const kCorrectionFailedHint =
    "Failed RealTimeGofS::MakeCorrecteddCdT \n If you are using a Mw guess, increase the Mw";

// The first index from h on, short of `last`, whose abscissa is not below
// `bound`. Kept out of line: inside the resampling the compiler runs out of
// registers and this loop, the most frequent step of the dc/dt sets, would
// go through memory.
[[gnu::noinline]] unsigned SkipBelow(const double* x, unsigned h, unsigned last, double bound) {
  while (h < last && x[h] < bound) ++h;
  return h;
}

// Resamples a dc/dt set onto the ln s* grid with the store's own linear
// interpolation. A set's abscissa is not monotonic: every point next to the
// meniscus carries LowLogS and every point next to the bottom HighLogS, while
// the s* of the first usable radius may lie below LowLogS (late scans) and
// that of the last above HighLogS (early scans). The forward-only search
// skips those tagged runs, and a grid point between a tagged and a valid
// point interpolates the tags too, so it stays invalid. Returns the number
// of grid points with data, or -1 when a bracket has no width.
//
// Abscissae may arrive as estimates: x[i] is exact where exact[i] is set and
// otherwise within `slack` of the exact value, which refine(i) writes into
// x[i]. An estimate settles every comparison with a grid point farther than
// `slack` away; the exact value is made only for the rest and for the two
// ends of each bracket, so the result is the same as from exact abscissae.
// (The flags are ints, not bytes: a byte store could alias anything and make
// the compiler reload every pointer in the search.)
template <class Refine>
int ResampleSet(std::span<const double> grid, double* x, int* exact, double slack, Refine refine,
                const double* v, const double* sd, unsigned n, double negativeTag, double* outValue,
                double* outError, std::vector<int>& bracket, std::vector<unsigned>& ends) {
  if (n == 0) return -1;
  // exact[i]: 0 an estimate, 1 exact, 2 an estimate whose exact value is due.
  auto exactAt = [&](unsigned i) {
    if (exact[i] != 1) {
      refine(i);
      exact[i] = 1;
    }
    return x[i];
  };
  const double xFirst = exactAt(0), xLast = exactAt(n - 1);
  // First pass: how each grid point is made, and for an interpolated one the
  // lower end of its bracket (kSame and kOutside mark the other two kinds).
  // The ends of the brackets are made exact afterwards, all together, so
  // that the search never waits for a logarithm.
  constexpr int kSame = -1, kOutside = -2;
  const unsigned points = unsigned(grid.size());
  bracket.resize(points);
  ends.clear();
  auto due = [&](unsigned i) {
    if (exact[i] == 0) {
      exact[i] = 2;
      ends.push_back(i);
    }
  };
  int m = 0;
  unsigned h = 1;
  for (unsigned i = 0; i < points; ++i) {
    const double g = grid[i];
    if (i < n && std::fabs(x[i] - g) <= slack && exactAt(i) == g) {
      bracket[i] = kSame;
      ++m;
    } else if (g < xFirst || g > xLast) {
      bracket[i] = kOutside;
    } else {
      if (n == 1) return -1;
      // Forward to the first abscissa from h on that is not below g: the
      // estimates settle all but those within `slack` of g.
      const double surelyBelow = g - slack, surelyAbove = g + slack;
      for (;;) {
        h = SkipBelow(x, h, n - 1, surelyBelow);
        if (h < n - 1 && x[h] <= surelyAbove && exactAt(h) < g) {
          ++h;
          continue;
        }
        break;
      }
      due(h - 1);
      due(h);
      bracket[i] = int(h - 1);
      ++m;
    }
  }
  for (const unsigned i : ends) {
    if (exact[i] == 2) {
      refine(i);
      exact[i] = 1;
    }
  }
  // Second pass: the values, each grid point on its own.
  for (unsigned i = 0; i < points; ++i) {
    const int b = bracket[i];
    if (b == kSame) {
      outValue[i] = v[i];
      outError[i] = sd[i];
    } else if (b == kOutside) {
      outValue[i] = 0.0;
      outError[i] = (i < n && std::fabs(sd[i]) > 0.0) ? -std::fabs(sd[i]) : negativeTag;
    } else {
      const unsigned lo = unsigned(b), hi = lo + 1;
      const double width = x[hi] - x[lo];
      if (!(width != 0.0) || !std::isfinite(width)) return -1;
      const double f = (grid[i] - x[lo]) / width;
      outValue[i] = v[lo] + f * (v[hi] - v[lo]);
      outError[i] = sd[lo] + f * (sd[hi] - sd[lo]);
    }
  }
  return m;
}

// Error-free transformations, the building blocks of the double-double sums
// below. They rely on every operation being rounded on its own: the build
// forbids contracting a product and a sum into one fused operation.
//
// a + b = s + e exactly (Knuth), whatever the magnitudes.
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// a = hi + lo with hi holding the upper 26 bits (Dekker's split).
inline void Split(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a·b = p + e exactly (Dekker), and a² = p + e the same way.
inline void TwoProduct(double a, double b, double& p, double& e) {
  p = a * b;
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}
inline void TwoSquare(double a, double& p, double& e) {
  p = a * a;
  double ah, al;
  Split(a, ah, al);
  e = ((ah * ah - p) + 2.0 * (ah * al)) + al * al;
}

// (bHi + bLo) − (aHi + aLo) as a double-double: the sum over a window of
// sets as the difference of the running sums at its two ends.
inline void Difference(double bHi, double bLo, double aHi, double aLo, double& hi, double& lo) {
  double s, e;
  TwoSum(bHi, -aHi, s, e);
  TwoSum(s, e + (bLo - aLo), hi, lo);
}

// The latest index i in 1 ... from whose ω²t lies below `limit`, or -1;
// index 0 never counts. Where ω²t never falls from index 1 on, a binary
// search finds the same index as the walk downward.
int LatestBelow(std::span<const double> omega2t, bool rising, int from, double limit) {
  if (from < 1) return -1;
  if (rising) {
    const auto begin = omega2t.begin() + 1, end = omega2t.begin() + from + 1;
    const int i = int(std::lower_bound(begin, end, limit) - omega2t.begin()) - 1;
    return i >= 1 ? i : -1;
  }
  for (int i = from; i >= 1; --i)
    if (omega2t[std::size_t(i)] < limit) return i;
  return -1;
}

// t·(−dc/dt) of a pair at n usable radii, (early − late)·t_h/Δt; true when
// some value is not a number (the exponent bits all set, which the added
// unit carries into the sign bit).
bool PairValues(const double* __restrict early, const double* __restrict late, unsigned n,
                double th, double dt, double* __restrict out) {
  std::uint64_t carried = 0;
  for (unsigned i = 0; i < n; ++i) {
    const double v = (early[i] - late[i]) * th / dt;
    out[i] = v;
    carried |= (std::bit_cast<std::uint64_t>(v) & kExponentBits) + kExponentUnit;
  }
  return (carried >> 63) != 0;
}

// Estimated ln s* of n usable radii: ln ln(r/rm) − ln(t_h·ω²).
void EstimatedAbscissae(const double* __restrict lnLnRatio, unsigned n, double lnScale,
                        double* __restrict x) {
  for (unsigned i = 0; i < n; ++i) x[i] = lnLnRatio[i] - lnScale;
}

// Running sums of one more dc/dt set: the row after `sumHi` ... `count` gets
// the set's values and squares where it has data (error > 0), added without
// loss into double-double sums, and one more in the count there. Counts are
// whole numbers held as doubles (exact far beyond any number of sets), so
// that the loop works on one kind of number and runs a vector at a time.
void AddSetToRunningSums(const double* __restrict value, const double* __restrict error,
                         unsigned points, const double* __restrict sumHi,
                         const double* __restrict sumLo, const double* __restrict squareHi,
                         const double* __restrict squareLo, const double* __restrict count,
                         double* __restrict nextSumHi, double* __restrict nextSumLo,
                         double* __restrict nextSquareHi, double* __restrict nextSquareLo,
                         double* __restrict nextCount) {
  for (unsigned g = 0; g < points; ++g) {
    const double v = value[g];
    const bool has = error[g] > 0;
    const double x = has ? v : 0.0;
    double s, e;
    TwoSum(sumHi[g], x, s, e);
    nextSumHi[g] = s;
    nextSumLo[g] = sumLo[g] + e;
    double p, pe, q, qe;
    TwoSquare(x, p, pe);
    TwoSum(squareHi[g], p, q, qe);
    nextSquareHi[g] = q;
    nextSquareLo[g] = squareLo[g] + (qe + pe);
    nextCount[g] = count[g] + (has ? 1.0 : 0.0);
  }
}

// Mean and population deviation at every grid point of the sets between two
// rows of running sums (row b after the window's last set, row a before its
// first). A point is accepted when more than `threshold` sets have data
// there; the others get 0 and `negativeTag`.
void WindowMeansAndDeviations(const double* __restrict sumHiB, const double* __restrict sumLoB,
                              const double* __restrict squareHiB,
                              const double* __restrict squareLoB, const double* __restrict countB,
                              const double* __restrict sumHiA, const double* __restrict sumLoA,
                              const double* __restrict squareHiA,
                              const double* __restrict squareLoA, const double* __restrict countA,
                              unsigned points, double threshold, double negativeTag,
                              double* __restrict value, double* __restrict error) {
  for (unsigned g = 0; g < points; ++g) {
    const double m = countB[g] - countA[g];
    const double n = m > 0 ? m : 1.0;  // no data: the point is refused below
    double s1, l1, s2, l2;
    Difference(sumHiB[g], sumLoB[g], sumHiA[g], sumLoA[g], s1, l1);
    Difference(squareHiB[g], squareLoB[g], squareHiA[g], squareLoA[g], s2, l2);
    const double mean = s1 / n;
    // Σ(v − mean)² = Σv² − mean·Σv − mean·δ with δ = Σv − m·mean, every
    // product kept exact: the squares nearly cancel where the sets agree.
    double a, ae, p, pe;
    TwoProduct(n, mean, a, ae);
    const double delta = ((s1 - a) - ae) + l1;
    TwoProduct(mean, s1, p, pe);
    const double squares = (s2 - p) + ((l2 - pe) - mean * (l1 + delta));
    const double root = std::sqrt((squares > 0 ? squares : 0.0) / n);
    // One set alone has no spread.
    const double deviation = m > 1 ? root : 0.0;
    const bool accepted = m > threshold;
    value[g] = accepted ? mean : 0.0;
    error[g] = accepted ? deviation : negativeTag;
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
    expGrid_.resize(lnGrid.size());
    for (std::size_t g = 0; g < lnGrid.size(); ++g) expGrid_[g] = std::exp(lnGrid[g]);
  } catch (const std::exception&) {
    ClearChannelData();
    AppendLog("Unexpected error in CreateX.  ");
    AppendLog("\n");
    return -1;
  }
  ready_ = true;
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
  const double* ce = scans.CurveValues(unsigned(early)).data();
  const double* cl = scans.CurveValues(unsigned(late)).data();
  const double* usable = radiusUsable_.data();
  setX_.resize(p);
  setXExact_.resize(p);
  setValue_.resize(p);
  // Radii next to the meniscus or the bottom carry their tags and value 0;
  // the usable ones are normally one stretch [usableBegin_, usableEnd_).
  const unsigned begin = usableRun_ ? usableBegin_ : 0, end = usableRun_ ? usableEnd_ : p;
  auto tag = [&](unsigned from, unsigned to) {
    for (unsigned i = from; i < to; ++i) {
      setValue_[i] = 0.0;
      setX_[i] = radiusX_[i];
      setXExact_[i] = radiusXExact_[i];
    }
  };
  if (usableRun_) {
    tag(0, begin);
    tag(end, p);
  } else {
    tag(0, p);
  }
  // t·(−dc/dt) at the harmonic-mean time; a value that is not a number
  // refuses the set.
  bool notFinite = false;
  if (usableRun_) {
    notFinite = PairValues(ce + begin, cl + begin, end - begin, th, dt, setValue_.data() + begin);
    std::fill(setXExact_.begin() + begin, setXExact_.begin() + end, 0);
  } else {
    for (unsigned i = begin; i < end; ++i) {
      if (usable[i] > 0) {
        setValue_[i] = (ce[i] - cl[i]) * th / dt;
        notFinite = notFinite || !std::isfinite(setValue_[i]);
        setXExact_[i] = 0;
      }
    }
  }

  // The abscissa of a usable radius is the ln s* of a boundary that moved
  // from the meniscus to r in ω²·t_h: ln(ln(r/rm)/t_h/ω²), one logarithm per
  // radius and pair. The resampling needs it exactly only beside the grid
  // points; elsewhere ln ln(r/rm) − ln(t_h·ω²) stands in for it, within a
  // few units in the last place of the true value and so far inside `slack`,
  // as long as no quotient leaves the normal numbers. The quotient grows
  // with r, so its values at the smallest and largest usable ln(r/rm) tell.
  constexpr double kSmallest = std::numeric_limits<double>::min();
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double scale = th * omega2;
  const double qLow = usableLnRatioLow_ / th, yLow = qLow / omega2;
  const double yHigh = usableLnRatioHigh_ / th / omega2;
  const bool estimate = scale >= kSmallest && scale <= kLargest && qLow >= kSmallest &&
                        yLow >= kSmallest && yHigh <= kLargest;
  const double lnScale = estimate ? std::log(scale) : 0.0;
  const double slack = 1e-12 * (2.0 + std::fabs(lnScale) + largestLnLnRatio_);
  if (estimate && usableRun_) {
    EstimatedAbscissae(lnLnRatio_.data() + begin, end - begin, lnScale, setX_.data() + begin);
  } else {
    for (unsigned i = begin; i < end; ++i) {
      if (!(usable[i] > 0)) continue;
      if (estimate) {
        setX_[i] = lnLnRatio_[i] - lnScale;
        continue;
      }
      // ln y is a finite number exactly when y is positive and finite.
      const double y = lnRatio_[i] / th / omega2;
      notFinite = notFinite || !(y > 0.0 && y <= kLargest);
      setX_[i] = std::log(y);
      setXExact_[i] = 1;
    }
  }
  if (notFinite) {
    AppendLog(refusedText);
    return false;
  }
  double* const x = setX_.data();
  const double* const lnRatio = lnRatio_.data();
  auto refine = [x, lnRatio, th, omega2](unsigned i) { x[i] = std::log(lnRatio[i] / th / omega2); };

  SedChannelHeader header = hl;
  header.time = th;
  header.omega2t = omega2 * th;
  header.firstScan = early;
  header.lastScan = late;

  ChannelDataStore& store = *dcdtStore_;
  const std::span<const double> grid = store.Grid();
  gridValue_.resize(grid.size());
  gridError_.resize(grid.size());
  const int good = ResampleSet(grid, x, setXExact_.data(), slack, refine, setValue_.data(),
                               radiusError_.data(), p, settings_.DefaultNegativeTag,
                               gridValue_.data(), gridError_.data(), bracket_, bracketEnds_);
  if (good <= 0 || store.AddCurve(grid, gridValue_, gridError_, header, th) < 0) {
    AppendLog(refusedText);
    return false;
  }
  return true;
}

int RealTimeGofS::Refreshdcdtvss() {
  if (dcdtStore_) dcdtStore_->Clear();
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
  // What every pair of this refresh shares: which radii are usable (beyond
  // the meniscus and short of the bottom by their margins), the abscissa and
  // error of the others, and ln(r/rm) with its logarithm.
  const std::size_t p = radius.size();
  const double inner = meniscus + settings_.DefaultMeniscusIgnore;
  const double outer = cellBottom - settings_.DefaultBottomIgnore;
  lnRatio_.resize(p);
  lnLnRatio_.resize(p);
  radiusUsable_.resize(p);
  radiusX_.resize(p);
  radiusXExact_.resize(p);
  radiusError_.resize(p);
  largestLnLnRatio_ = 0.0;
  usableLnRatioLow_ = std::numeric_limits<double>::infinity();
  usableLnRatioHigh_ = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < p; ++i) {
    const double r = radius[i];
    const bool usable = r > inner && r < outer;
    lnRatio_[i] = std::log(r / meniscus);
    lnLnRatio_[i] = usable && lnRatio_[i] > 0.0 ? std::log(lnRatio_[i]) : 0.0;
    largestLnLnRatio_ = std::max(largestLnLnRatio_, std::fabs(lnLnRatio_[i]));
    radiusUsable_[i] = usable ? 1.0 : 0.0;
    radiusX_[i] = usable ? 0.0 : r <= inner ? settings_.LowLogS : settings_.HighLogS;
    radiusXExact_[i] = usable ? 0 : 1;
    radiusError_[i] = usable ? settings_.DefaultPositiveError : settings_.DefaultIgnoreTag;
    if (usable) {
      usableLnRatioLow_ = std::min(usableLnRatioLow_, lnRatio_[i]);
      usableLnRatioHigh_ = std::max(usableLnRatioHigh_, lnRatio_[i]);
    }
  }
  // Without a usable radius no quotient needs bounding.
  if (usableLnRatioLow_ > usableLnRatioHigh_) usableLnRatioLow_ = usableLnRatioHigh_ = 1.0;
  // Radii ascend, so the usable ones are one stretch; a grid that does not
  // ascend is handled radius by radius.
  usableBegin_ = 0;
  while (usableBegin_ < p && !(radiusUsable_[usableBegin_] > 0)) ++usableBegin_;
  usableEnd_ = unsigned(p);
  while (usableEnd_ > usableBegin_ && !(radiusUsable_[usableEnd_ - 1] > 0)) --usableEnd_;
  usableRun_ = true;
  for (unsigned i = usableBegin_; i < usableEnd_; ++i)
    usableRun_ = usableRun_ && radiusUsable_[i] > 0;

  static const std::string kPairText = std::string("\n+") + "Error adding a set.  ";
  static const std::string kEarlyText = std::string("\n") + "Error adding a set.  ";
  static const std::string kGeneralText =
      std::string("\n") + "Error adding a set in Refreshdcdtvss.  ";

  if (n < 4) {
    AddDcdtSet(0, last, omega2, kPairText.c_str());
    return 0;
  }

  const double factor = settings_.dcdtWindowFactor;
  scanOmega2t_.resize(std::size_t(n));
  bool rising = true;
  for (int i = 0; i < n; ++i) {
    scanOmega2t_[std::size_t(i)] = scans.Header(unsigned(i)).omega2t;
    if (i >= 2 && !(scanOmega2t_[std::size_t(i)] >= scanOmega2t_[std::size_t(i - 1)]))
      rising = false;
  }
  // The latest scan i in searchFrom ... 1 lying more than half a window of
  // ω²t before scan j; scan 0 is never a partner.
  auto partner = [&](int j, int searchFrom) {
    const SedChannelHeader& hj = scans.Header(unsigned(j));
    const double halfWindow =
        EstimateDeltaOmsqt(hj.omega2t, meniscus, cellBottom, hj.rpm, hj.time) * factor * 0.5;
    return LatestBelow(scanOmega2t_, rising, searchFrom, hj.omega2t - halfWindow);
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

void RealTimeGofS::PrepareRunningSums(unsigned throughSet) {
  const ChannelDataStore& sets = *dcdtStore_;
  const unsigned points = sets.PointCount();
  if (preparedSets_ == 0) {
    // The rows cover only the grid points where some set of this refresh has
    // data (elsewhere every window is empty), and there is room for every
    // set at once: rows are never moved while the averages are made.
    unsigned from = points, to = 0;
    for (unsigned i = 0; i < sets.CurveCount(); ++i) {
      const double* sd = sets.CurveStdDevs(i).data();
      unsigned lo = 0, hi = points;
      while (lo < hi && !(sd[lo] > 0)) ++lo;
      while (hi > lo && !(sd[hi - 1] > 0)) --hi;
      if (lo < hi) from = std::min(from, lo), to = std::max(to, hi);
    }
    runFrom_ = from < to ? from : 0;
    runWidth_ = from < to ? to - from : 0;
    const std::size_t rows = std::size_t(sets.CurveCount()) + 1;
    const std::size_t cells = rows * runWidth_;
    for (auto* plane : {&runSumHi_, &runSumLo_, &runSquareHi_, &runSquareLo_, &runCount_}) {
      if (plane->capacity() < cells) {
        // A run grows a scan at a time: room for half as many sets again,
        // and nothing of the old rows is kept (they are all made afresh).
        const std::size_t room = std::min<std::size_t>(sets.Capacity(), rows + rows / 2) + 1;
        plane->clear();
        plane->reserve(std::max(cells, room * points));
      }
      plane->resize(cells);
    }
    if (runInverseTimeHi_.size() < rows) {
      runInverseTimeHi_.resize(rows);
      runInverseTimeLo_.resize(rows);
    }
    setOmega2t_.resize(rows);
    for (auto* plane : {&runSumHi_, &runSumLo_, &runSquareHi_, &runSquareLo_, &runCount_})
      std::fill_n(plane->begin(), runWidth_, 0.0);
    runInverseTimeHi_[0] = runInverseTimeLo_[0] = 0.0;
    setOmega2tRising_ = true;
  }
  const unsigned w = runWidth_;
  for (; preparedSets_ <= throughSet; ++preparedSets_) {
    const unsigned i = preparedSets_;
    const std::size_t row = std::size_t(i) * w, next = row + w;
    AddSetToRunningSums(sets.CurveValues(i).data() + runFrom_,
                        sets.CurveStdDevs(i).data() + runFrom_, w, runSumHi_.data() + row,
                        runSumLo_.data() + row, runSquareHi_.data() + row,
                        runSquareLo_.data() + row, runCount_.data() + row, runSumHi_.data() + next,
                        runSumLo_.data() + next, runSquareHi_.data() + next,
                        runSquareLo_.data() + next, runCount_.data() + next);
    const SedChannelHeader& h = sets.Header(i);
    double s, e;
    TwoSum(runInverseTimeHi_[i], 1 / h.time, s, e);
    runInverseTimeHi_[i + 1] = s;
    runInverseTimeLo_[i + 1] = runInverseTimeLo_[i] + e;
    setOmega2t_[i] = h.omega2t;
    if (i >= 2 && !(setOmega2t_[i] >= setOmega2t_[i - 1])) setOmega2tRising_ = false;
  }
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
  PrepareRunningSums(unsigned(k));
  // The first set below the window is included.
  int first = 0;
  if (!(lower < 0)) first = std::max(0, LatestBelow(setOmega2t_, setOmega2tRising_, k, lower));
  const int count = k - first + 1;
  // Every window is the difference of the running sums after its last set
  // (row k + 1) and before its first (row first).
  double inverseSum, inverseLo;
  Difference(runInverseTimeHi_[std::size_t(k) + 1], runInverseTimeLo_[std::size_t(k) + 1],
             runInverseTimeHi_[std::size_t(first)], runInverseTimeLo_[std::size_t(first)],
             inverseSum, inverseLo);
  const double tAvg = count / inverseSum;

  const unsigned points = sets.PointCount();
  gridValue_.resize(points);
  gridError_.resize(points);
  // Rows k + 1 and first of the running sums enclose the window. Only the
  // grid points where some set of it has data need the arithmetic; the rest
  // are refused as the arithmetic would refuse them.
  const unsigned w = runWidth_;
  const std::size_t b = (std::size_t(k) + 1) * w, a = std::size_t(first) * w;
  const double* countB = runCount_.data() + b;
  const double* countA = runCount_.data() + a;
  unsigned from = 0, to = w;  // within the rows
  while (from < to && !(countB[from] - countA[from] > 0)) ++from;
  while (to > from && !(countB[to - 1] - countA[to - 1] > 0)) --to;
  const double negativeTag = settings_.DefaultNegativeTag;
  const unsigned gridFrom = runFrom_ + from, gridTo = runFrom_ + to;
  std::fill(gridValue_.begin(), gridValue_.begin() + gridFrom, 0.0);
  std::fill(gridError_.begin(), gridError_.begin() + gridFrom, negativeTag);
  std::fill(gridValue_.begin() + gridTo, gridValue_.end(), 0.0);
  std::fill(gridError_.begin() + gridTo, gridError_.end(), negativeTag);
  WindowMeansAndDeviations(runSumHi_.data() + b + from, runSumLo_.data() + b + from,
                           runSquareHi_.data() + b + from, runSquareLo_.data() + b + from,
                           countB + from, runSumHi_.data() + a + from, runSumLo_.data() + a + from,
                           runSquareHi_.data() + a + from, runSquareLo_.data() + a + from,
                           countA + from, to - from,
                           // Every set of the window with StrictSplice, otherwise at least one.
                           settings_.StrictSplice ? double(count - 1) : 0.0, negativeTag,
                           gridValue_.data() + gridFrom, gridError_.data() + gridFrom);
  // The last grid point at which every set of the window had data.
  int lastComplete = 0;
  for (unsigned g = to; g-- > from;) {
    if (countB[g] - countA[g] == double(count)) {
      lastComplete = int(runFrom_ + g);
      break;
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
  const int sets = dcdtStore_ ? int(dcdtStore_->CurveCount()) : 0;
  for (int k = 0; k < sets; ++k) MakeAvgdcdt(k);
  return sets - 1;
}

namespace {

// Radial dilution: the plateau at s* thins by 2·ω²·t times the area of all
// slower material, so the corrected curve is found by a fixed-point
// iteration from the uncorrected average, ten rounds, no convergence test.
// The last point takes half a step with the uncorrected average.
constexpr int kRounds = 10;

// One averaged curve at its valid points: ln s*, e^(ln s*), the average and
// the previous average (the base), with 2·ω²·t.
struct DilutionInput {
  std::span<const double> lnS, expS, avg, base;
  double dilution = 0.0;
};

// Round r at point j needs only round r at j - 1 and round r - 1 at j, so
// one sweep over the points carries all ten running integrals `sum` side by
// side instead of one round after another: the same operations on the same
// numbers, without waiting for each sum before the next. Points from ... to - 1.
void SweepRounds(const DilutionInput& in, std::size_t from, std::size_t to, double* sum,
                 double* corr) {
  for (std::size_t j = from; j < to; ++j) {
    double c = in.avg[j];
    for (int r = 0; r < kRounds; ++r) {
      // e^(ln s)·d(ln s) = ds: the running integral of corr over s.
      sum[r] = sum[r] + in.expS[j] * c * (in.lnS[j] - in.lnS[j - 1]);
      c = in.base[j] - in.dilution * sum[r];
    }
    corr[j] = c;
  }
}

// The first and the last point after the sweep. False when some integral
// step was not a number: a sum that once left the numbers never comes back.
bool FinishRounds(const DilutionInput& in, double* sum, double* corr) {
  const std::size_t l = in.lnS.size() - 1;
  corr[0] = in.base[0] - in.dilution * 0.0;
  const double lastStep = 0.5 * in.expS[l] * in.avg[l] * (in.lnS[l] - in.lnS[l - 1]);
  bool finite = true;
  for (int r = 0; r < kRounds; ++r) {
    sum[r] = sum[r] + lastStep;
    finite = finite && std::isfinite(sum[r]);
  }
  corr[l] = in.base[l] - in.dilution * sum[kRounds - 1];
  return finite;
}

// Round after round, holding the integral at a step that is not a number;
// `onStepFailure` is called for each such step.
template <class OnFailure>
void CorrectRoundByRound(const DilutionInput& in, std::vector<double>& corr,
                         std::vector<double>& integral, OnFailure onStepFailure) {
  const std::size_t m = in.lnS.size(), l = m - 1;
  const double lastStep = 0.5 * in.expS[l] * in.avg[l] * (in.lnS[l] - in.lnS[l - 1]);
  corr.assign(in.avg.begin(), in.avg.end());
  integral.assign(m, 0.0);
  for (int round = 0; round < kRounds; ++round) {
    integral[0] = 0;
    for (std::size_t j = 1; j < l; ++j) {
      const double next = integral[j - 1] + in.expS[j] * corr[j] * (in.lnS[j] - in.lnS[j - 1]);
      if (std::isfinite(next)) {
        integral[j] = next;
      } else {
        onStepFailure();
        integral[j] = integral[j - 1];
      }
    }
    const double next = integral[l - 1] + lastStep;
    if (std::isfinite(next)) {
      integral[l] = next;
    } else {
      onStepFailure();
      integral[l] = integral[l - 1];
    }
    for (std::size_t j = 0; j < m; ++j) corr[j] = in.base[j] - in.dilution * integral[j];
  }
}

// The points of one curve as gathered by the engine.
template <class Points>
DilutionInput Input(const Points& c) {
  return {std::span<const double>(c.lnS.data(), c.valid),
          std::span<const double>(c.expS.data(), c.valid),
          std::span<const double>(c.avg.data(), c.valid),
          std::span<const double>(c.base.data(), c.valid), c.dilution};
}

// The corrected curve of one average (at least two points).
template <class OnFailure>
void CorrectForDilution(const DilutionInput& in, std::vector<double>& corr,
                        std::vector<double>& integral, OnFailure onStepFailure) {
  double sum[kRounds] = {};
  corr.resize(in.lnS.size());
  SweepRounds(in, 1, in.lnS.size() - 1, sum, corr.data());
  if (!FinishRounds(in, sum, corr.data())) CorrectRoundByRound(in, corr, integral, onStepFailure);
}

// Two averages at once, one in each lane of a vector, as long as both have
// middle points; the lanes do exactly what the sweep of one curve does.
// The flags tell whether each curve's steps all were numbers.
void CorrectPairForDilution(const DilutionInput& a, const DilutionInput& b,
                            std::vector<double>& corrA, std::vector<double>& corrB, bool& finiteA,
                            bool& finiteB) {
  const std::size_t lastA = a.lnS.size() - 1, lastB = b.lnS.size() - 1;
  corrA.resize(a.lnS.size());
  corrB.resize(b.lnS.size());
  double sumA[kRounds] = {}, sumB[kRounds] = {};
  std::size_t j = 1;
#if defined(__GNUC__)
  using Lanes = double __attribute__((vector_size(16)));
  const std::size_t common = std::min(lastA, lastB);
  const Lanes dilution = {a.dilution, b.dilution};
  Lanes sum[kRounds] = {};
  for (; j < common; ++j) {
    const Lanes e = {a.expS[j], b.expS[j]};
    const Lanes step = Lanes{a.lnS[j], b.lnS[j]} - Lanes{a.lnS[j - 1], b.lnS[j - 1]};
    const Lanes base = {a.base[j], b.base[j]};
    Lanes c = {a.avg[j], b.avg[j]};
    for (int r = 0; r < kRounds; ++r) {
      sum[r] = sum[r] + e * c * step;
      c = base - dilution * sum[r];
    }
    corrA[j] = c[0];
    corrB[j] = c[1];
  }
  for (int r = 0; r < kRounds; ++r) {
    sumA[r] = sum[r][0];
    sumB[r] = sum[r][1];
  }
#endif
  SweepRounds(a, j, lastA, sumA, corrA.data());
  SweepRounds(b, j, lastB, sumB, corrB.data());
  finiteA = FinishRounds(a, sumA, corrA.data());
  finiteB = FinishRounds(b, sumB, corrB.data());
}

}  // namespace

std::vector<double> RealTimeGofS::CorrectForRadialDilution(std::span<const double> lnS,
                                                           std::span<const double> avg,
                                                           std::span<const double> base,
                                                           double omega2, double t) {
  if (lnS.size() < 2 || avg.size() != lnS.size() || base.size() != lnS.size()) return {};
  std::vector<double> corr, integral, expS(lnS.size());
  for (std::size_t j = 0; j < lnS.size(); ++j) expS[j] = std::exp(lnS[j]);
  CorrectForDilution({lnS, expS, avg, base, 2 * omega2 * t}, corr, integral, [] {});
  return corr;
}

std::size_t RealTimeGofS::GatherValidPoints(int k, int slot) {
  const ChannelDataStore& avgs = *avgStore_;
  const unsigned points = avgs.PointCount();
  const std::span<const double> grid = avgs.Grid();
  const std::span<const double> values = avgs.CurveValues(unsigned(k));
  const std::span<const double> errors = avgs.CurveStdDevs(unsigned(k));
  // The base is the previous average; the first average is its own base.
  const std::span<const double> previous = avgs.CurveValues(k == 0 ? 0u : unsigned(k - 1));
  CorrectionPoints& c = correction_[slot];
  for (auto* v : {&c.lnS, &c.expS, &c.avg, &c.base}) v->resize(points);
  std::size_t valid = 0;
  for (unsigned g = 0; g < points;) {
    if (!(errors[g] >= 0)) {
      ++g;
      continue;
    }
    // Valid points (error 0 or more) come in long runs: copy a run at once.
    unsigned end = g + 1;
    while (end < points && errors[end] >= 0) ++end;
    std::copy(grid.begin() + g, grid.begin() + end, c.lnS.begin() + valid);
    std::copy(expGrid_.begin() + g, expGrid_.begin() + end, c.expS.begin() + valid);
    std::copy(values.begin() + g, values.begin() + end, c.avg.begin() + valid);
    std::copy(previous.begin() + g, previous.begin() + end, c.base.begin() + valid);
    valid += end - g;
    g = end;
  }
  c.valid = valid;
  const SedChannelHeader& header = avgs.Header(unsigned(k));
  c.dilution = 2 * (header.rpm * header.rpm * kOmegaSquaredPerRpm2) * header.time;
  return valid;
}

int RealTimeGofS::AddCorrectedCurve(int k, int slot, bool fillWorking) {
  workLnS_.clear();
  workValue_.clear();
  workStdDev_.clear();
  const ChannelDataStore& avgs = *avgStore_;
  const SedChannelHeader& header = avgs.Header(unsigned(k));
  const CorrectionPoints& c = correction_[slot];
  const unsigned points = avgs.PointCount();
  const std::span<const double> grid = avgs.Grid();
  const std::span<const double> errors = avgs.CurveStdDevs(unsigned(k));
  // The corrected curve at its valid points, resampled onto the whole grid
  // exactly as the store resamples a curve given at some of its points: a
  // grid point at the same index copied, one outside the curve's range 0,
  // any other the linear interpolation between its neighbours (a grid point
  // that is itself a valid point has f = 1). Stored on the grid itself with
  // the spread of the averaged sets as its error, the band shown with
  // s g(s*); that is what adding the curve and then setting every error
  // gives, at a fraction of the cost.
  const double* lnS = c.lnS.data();
  const double* corr = c.corr.data();
  const std::size_t m = c.valid;
  gofsRow_.resize(points);
  std::size_t h = 1;
  for (unsigned i = 0; i < points; ++i) {
    const double g = grid[i];
    if (i < m && g == lnS[i]) {
      gofsRow_[i] = corr[i];
    } else if (g < lnS[0] || g > lnS[m - 1]) {
      gofsRow_[i] = 0.0;
    } else {
      while (h < m - 1 && lnS[h] < g) ++h;
      const double f = g == lnS[h] ? 1.0 : (g - lnS[h - 1]) / (lnS[h] - lnS[h - 1]);
      gofsRow_[i] = corr[h - 1] + f * (corr[h] - corr[h - 1]);
    }
  }
  ChannelDataStore& gofs = *gofsStore_;
  const int d = gofs.AddCurve(gofs.Grid(), gofsRow_, errors, header, header.time);
  if (d < 0) return int(m);

  // Working arrays for the plot: every grid point on the engine's first
  // corrected curve, afterwards the points up to the last complete one.
  // Within a refresh only the newest curve's survive; the others are left
  // empty, as the next curve would empty them anyway.
  if (!fillWorking) {
    workFilledOnce_ = true;
    return int(m);
  }
  const unsigned fillTo =
      workFilledOnce_
          ? std::min<unsigned>(points, unsigned(std::max(0, header.lastCompletePoint)) + 1)
          : points;
  const std::span<const double> corrected = gofs.CurveValues(unsigned(d));
  workLnS_.assign(grid.begin(), grid.begin() + fillTo);
  workValue_.assign(corrected.begin(), corrected.begin() + fillTo);
  workStdDev_.assign(errors.begin(), errors.begin() + fillTo);
  workFilledOnce_ = true;
  return int(m);
}

int RealTimeGofS::MakeCorrecteddCdT(int k) {
  if (!ready_ || !avgStore_ || !gofsStore_) return -1;
  workLnS_.clear();
  workValue_.clear();
  workStdDev_.clear();
  if (k < 0 || unsigned(k) >= avgStore_->CurveCount()) return -1;
  // The integral needs two points; a nearly empty average (a small Mw guess
  // widens the windows until the sets no longer overlap) adds nothing.
  if (GatherValidPoints(k, 0) < 2) {
    Message(kCorrectionFailed);
    Message(kCorrectionFailedHint);
    return -1;
  }
  CorrectionPoints& c = correction_[0];
  CorrectForDilution(Input(c), c.corr, integral_, [this] { Message(kIntegralStepFailed); });
  return AddCorrectedCurve(k, 0);
}

int RealTimeGofS::RefreshCorrecteddCdT() {
  if (gofsStore_) gofsStore_->Clear();
  const int averages = avgStore_ ? int(avgStore_->CurveCount()) : 0;
  int k = 0;
  while (k < averages) {
    // Two averages at a time where both have the points for a correction:
    // the same curves, added in the same order, as one at a time.
    if (k + 1 < averages && ready_ && gofsStore_ && GatherValidPoints(k, 0) >= 2 &&
        GatherValidPoints(k + 1, 1) >= 2) {
      CorrectionPoints &a = correction_[0], &b = correction_[1];
      bool finiteA = true, finiteB = true;
      CorrectPairForDilution(Input(a), Input(b), a.corr, b.corr, finiteA, finiteB);
      auto failed = [this] { Message(kIntegralStepFailed); };
      if (!finiteA) CorrectRoundByRound(Input(a), a.corr, integral_, failed);
      if (!finiteB) CorrectRoundByRound(Input(b), b.corr, integral_, failed);
      AddCorrectedCurve(k, 0, false);
      AddCorrectedCurve(k + 1, 1, k + 1 == averages - 1);
      k += 2;
    } else {
      MakeCorrecteddCdT(k);
      ++k;
    }
  }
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
