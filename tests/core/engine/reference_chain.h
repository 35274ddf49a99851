/*
 * Rebuilds the engine's dc/dt sets, their windowed averages and their radial-dilution corrections
 * from the engine's scan store, its meniscus, cell bottom and window estimate, and the settings.
 * Run drives three stages in a fixed order, and each stage clears its own store before it reads
 * the store of the stage before it. The three stores are built on one grid and capacity copied
 * from the engine's dc/dt store, so sets and averages are indexed on the same points. Tests
 * compare each store against the engine's.
 */
#pragma once

// The engine's dc/dt, averaging and radial-dilution steps as they were before
// the averages came from running sums: every average re-adds its whole window
// of dc/dt sets, set by set in increasing order, exactly as the
// mean-and-deviation helper sums them, and every set takes one logarithm per
// radius. Kept for the tests only: the dc/dt sets and the correction must stay
// the same bit for bit, the averages may move in the last bits only.

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/settings.h"
#include "engine/realtimegofs.h"
#include "scandata/gofs2004.h"

namespace corvane::reference {

/// The stores that the previous arithmetic makes from the engine's scans,
/// meniscus, bottom, settings and window estimate. Run the engine's chain
/// first (its interference corrections change the scans in place).
class ReferenceChain {
 public:
  // Each store gets its own copy of the engine's dc/dt grid, so later changes to the engine's
  // store do not move these grids.
  ReferenceChain(RealTimeGofS& engine, const TCustomSettings& settings)
      : engine_(engine), settings_(settings) {
    ChannelStoreOptions options;
    options.capacity = engine.DcdtStore()->Capacity();
    options.negativeTag = settings.DefaultNegativeTag;
    const std::vector<double> grid = engine.DcdtStore()->CopyOfGrid();
    for (auto* store : {&sets_, &avg_, &gofs_})
      *store = std::make_unique<ChannelDataStore>(grid.data(), unsigned(grid.size()), options);
  }

  /// dc/dt sets from the engine's scans, averages of those sets, and their
  /// corrected curves.
  void Run() {
    // The order is required: MakeAverages reads sets_, and MakeCorrected reads avg_.
    MakeSets();
    MakeAverages(*sets_);
    MakeCorrected(*avg_);
  }
  /// The corrected curves of the given averages only.
  void MakeCorrected(const ChannelDataStore& averages) {
    // Can be called with averages from outside this object; any corrected curves from an earlier
    // call are dropped first.
    gofs_->Clear();
    // Curve k is corrected against curve k-1 of the same averages, so the result depends on the
    // averages' order.
    for (int k = 0; k < int(averages.CurveCount()); ++k) Correct(averages, k);
  }

  const ChannelDataStore& Sets() const { return *sets_; }
  const ChannelDataStore& Averages() const { return *avg_; }
  const ChannelDataStore& Corrected() const { return *gofs_; }

 private:
  RealTimeGofS& engine_;
  const TCustomSettings& settings_;
  std::unique_ptr<ChannelDataStore> sets_, avg_, gofs_;

  // Maps one set, sampled at increasing x, onto grid by linear interpolation. It returns the
  // number of grid points filled, or -1 when the set cannot be interpolated. A grid point that
  // equals x at the same index is copied as it is. A grid point outside [x[0], x[n-1]] gets value
  // 0 and a negative error: the negated sd when there is one, otherwise negativeTag.
  static int ResampleSet(std::span<const double> grid, const double* x, const double* v,
                         const double* sd, unsigned n, double negativeTag, double* outValue,
                         double* outError) {
    if (n == 0) return -1;
    const double xFirst = x[0], xLast = x[n - 1];
    int m = 0;
    // h only moves forward, so grid must be increasing for the search to find the right bracket.
    unsigned h = 1;
    for (unsigned i = 0; i < grid.size(); ++i) {
      const double g = grid[i];
      // The i < n guard keeps x, v and sd in range when the grid is longer than the set.
      if (i < n && g == x[i]) {
        outValue[i] = v[i];
        outError[i] = sd[i];
        ++m;
      } else if (g < xFirst || g > xLast) {
        outValue[i] = 0.0;
        outError[i] = (i < n && std::fabs(sd[i]) > 0.0) ? -std::fabs(sd[i]) : negativeTag;
      } else {
        // A single sample has no interval to interpolate over.
        if (n == 1) return -1;
        while (h < n - 1 && x[h] < g) ++h;
        const unsigned hi = h, lo = h - 1;
        const double width = x[hi] - x[lo];
        // A repeated or non-finite x makes the whole set fail, not just this point.
        if (!(width != 0.0) || !std::isfinite(width)) return -1;
        // Example: x = {1, 2, 4} and g = 3 moves h to 2, so lo = 1, hi = 2 and f = (3 - 2) / 2 =
        // 0.5.
        const double f = (g - x[lo]) / width;
        outValue[i] = v[lo] + f * (v[hi] - v[lo]);
        outError[i] = sd[lo] + f * (sd[hi] - sd[lo]);
        ++m;
      }
    }
    return m;
  }

  // Adds the set for the scan pair (early, late). Its value is the concentration drop per unit
  // time, scaled by the harmonic-mean time th, at x = ln of the apparent sedimentation
  // coefficient.
  void AddSet(int early, int late, double omega2, const std::vector<double>& lnRatio) {
    const ChannelDataStore& scans = *engine_.ScanStore();
    const SedChannelHeader& he = scans.Header(unsigned(early));
    const SedChannelHeader& hl = scans.Header(unsigned(late));
    // Zero, negative or non-increasing times give no set.
    if (!(he.time > 0.0) || !(hl.time > 0.0) || !(hl.time > he.time)) return;
    // Harmonic mean: times 100 and 300 give 2 / (0.01 + 0.00333) = 150, with dt = 200.
    const double th = 2 / (1 / he.time + 1 / hl.time);
    const double dt = hl.time - he.time;
    const unsigned p = scans.PointCount();
    const std::span<const double> radius = scans.Grid();
    const std::span<const double> ce = scans.CurveValues(unsigned(early));
    const std::span<const double> cl = scans.CurveValues(unsigned(late));
    // Only radii strictly between meniscus + ignore and bottom - ignore take part.
    const double inner = engine_.meniscus + settings_.DefaultMeniscusIgnore;
    const double outer = engine_.cellBottom - settings_.DefaultBottomIgnore;
    std::vector<double> x(p), value(p), error(p);
    for (unsigned i = 0; i < p; ++i) {
      const double r = radius[i];
      if (r > inner && r < outer) {
        value[i] = (ce[i] - cl[i]) * th / dt;
        // s = ln(r / meniscus) / (ω² th), so x = ln s. lnRatio is precomputed per radius.
        x[i] = std::log(lnRatio[i] / th / omega2);
        error[i] = settings_.DefaultPositiveError;
        // One non-finite point drops the whole set.
        if (!std::isfinite(x[i]) || !std::isfinite(value[i])) return;
      } else {
        value[i] = 0.0;
        // Excluded radii are pinned to the ends of the ln s range and tagged to be ignored.
        x[i] = r <= inner ? settings_.LowLogS : settings_.HighLogS;
        error[i] = settings_.DefaultIgnoreTag;
      }
    }
    // The header comes from the later scan, but its time and ω²t are replaced by the harmonic-mean
    // values.
    SedChannelHeader header = hl;
    header.time = th;
    header.omega2t = omega2 * th;
    header.firstScan = early;
    header.lastScan = late;
    const std::span<const double> grid = sets_->Grid();
    std::vector<double> gridValue(grid.size()), gridError(grid.size());
    // A set that fills no grid point (0 or -1) is not added.
    if (ResampleSet(grid, x.data(), value.data(), error.data(), p, settings_.DefaultNegativeTag,
                    gridValue.data(), gridError.data()) > 0)
      sets_->AddCurve(grid, gridValue, gridError, header, th);
  }

  // Chooses the scan pairs for the dc/dt sets.
  void MakeSets() {
    sets_->Clear();
    const ChannelDataStore& scans = *engine_.ScanStore();
    const int n = int(scans.CurveCount());
    if (n < 2) return;
    const int last = n - 1;
    // The last scan's ω² is used for every pair.
    const double omega2 = RealTimeGofS::OmegaSquaredOf(scans.Header(unsigned(last)).rpm);
    if (!(omega2 > 0.0) || !std::isfinite(omega2)) return;
    const std::span<const double> radius = scans.Grid();
    std::vector<double> lnRatio(radius.size());
    for (std::size_t i = 0; i < radius.size(); ++i)
      lnRatio[i] = std::log(radius[i] / engine_.meniscus);
    // With two or three scans, only one set, from the first scan to the last, is made.
    if (n < 4) {
      AddSet(0, last, omega2, lnRatio);
      return;
    }
    // Walks back from searchFrom to index 1 and returns the first scan whose ω²t lies below scan
    // j's ω²t minus half the scaled window. It returns -1 if there is none, and it never returns
    // 0.
    auto partner = [&](int j, int searchFrom) {
      const SedChannelHeader& hj = scans.Header(unsigned(j));
      const double halfWindow = engine_.EstimateDeltaOmsqt(hj.omega2t, engine_.meniscus,
                                                           engine_.cellBottom, hj.rpm, hj.time) *
                                settings_.dcdtWindowFactor * 0.5;
      const double limit = hj.omega2t - halfWindow;
      for (int i = searchFrom; i >= 1; --i)
        if (scans.Header(unsigned(i)).omega2t < limit) return i;
      return -1;
    };
    const int b = partner(last, n - 3);
    // b < last - b means the last scan's partner lies before the middle of the run. In that case
    // every set spans a fixed k scans instead; for n = 10, k = 4 gives pairs (0,4) through (5,9).
    if (b >= 0 && b < last - b) {
      const int k = n / 2 - 1;
      for (int j = k; j <= last; ++j) AddSet(j - k, j, omega2, lnRatio);
      return;
    }
    // Otherwise partners are sought at least two scans back, so j < 3 never gets a set.
    for (int j = 0; j <= last; ++j) {
      const int c = partner(j, j - 2);
      if (c >= 0) AddSet(c, j, omega2, lnRatio);
    }
  }

  // Average k ends at set k and starts at k = 1, so averages hold one curve fewer than sets.
  void MakeAverages(const ChannelDataStore& sets) {
    avg_->Clear();
    for (int k = 1; k < int(sets.CurveCount()); ++k) Average(sets, k);
  }

  // Averages sets [first, k], where first is the latest set below set k's ω²t minus the full
  // scaled window. If no set qualifies, or the bound is negative, first is 0.
  void Average(const ChannelDataStore& sets, int k) {
    const SedChannelHeader& hk = sets.Header(unsigned(k));
    const double omega2k = RealTimeGofS::OmegaSquaredOf(hk.rpm);
    const double window = engine_.EstimateDeltaOmsqt(hk.omega2t, engine_.meniscus,
                                                     engine_.cellBottom, hk.rpm, hk.time) *
                          settings_.dcdtWindowFactor;
    const double lower = hk.omega2t - window;
    int first = 0;
    if (!(lower < 0)) {
      for (int i = k; i >= 1; --i) {
        if (sets.Header(unsigned(i)).omega2t < lower) {
          // The first set below the bound is itself included in the window.
          first = i;
          break;
        }
      }
    }
    const int count = k - first + 1;
    double inverseSum = 0.0;
    for (int i = first; i <= k; ++i) inverseSum += 1 / sets.Header(unsigned(i)).time;
    // Harmonic-mean time: times 100 and 200 give 2 / 0.015 ≈ 133.3.
    const double tAvg = count / inverseSum;

    const unsigned points = sets.PointCount();
    std::vector<double> sum(points, 0.0), squares(points, 0.0), mean(points, 0.0);
    std::vector<int> counted(points, 0);
    for (int i = first; i <= k; ++i) {
      const std::span<const double> v = sets.CurveValues(unsigned(i));
      const std::span<const double> sd = sets.CurveStdDevs(unsigned(i));
      for (unsigned g = 0; g < points; ++g) {
        // Only points with a positive error are counted, so each grid point has its own count.
        sum[g] += sd[g] > 0 ? v[g] : 0.0;
        counted[g] += sd[g] > 0 ? 1 : 0;
      }
    }
    for (unsigned g = 0; g < points; ++g)
      mean[g] = counted[g] > 0 ? sum[g] / double(counted[g]) : 0.0;
    // A second pass sums squared deviations from the per-point mean; dividing by m gives the
    // population deviation.
    for (int i = first; i <= k; ++i) {
      const std::span<const double> v = sets.CurveValues(unsigned(i));
      const std::span<const double> sd = sets.CurveStdDevs(unsigned(i));
      for (unsigned g = 0; g < points; ++g) {
        const double d = v[g] - mean[g];
        squares[g] += sd[g] > 0 ? d * d : 0.0;
      }
    }
    std::vector<double> value(points, 0.0), error(points, 0.0);
    int lastComplete = 0;
    for (unsigned g = 0; g < points; ++g) {
      const int m = counted[g];
      // StrictSplice accepts only points where every set in the window contributed; otherwise one
      // set is enough.
      const bool accepted = settings_.StrictSplice ? m > count - 1 : m > 0;
      if (accepted) {
        value[g] = mean[g];
        error[g] = std::sqrt(squares[g] / double(m));
        // Records the highest grid index that all sets covered. It stays 0 if none did.
        if (m == count) lastComplete = int(g);
      } else {
        // A rejected point keeps value 0.
        error[g] = settings_.DefaultNegativeTag;
      }
    }
    SedChannelHeader header = hk;
    header.firstScan = first;
    header.lastScan = k;
    header.lastCompletePoint = lastComplete;
    header.time = tAvg;
    // ω²t is rebuilt from set k's rpm and the averaged time.
    header.omega2t = omega2k * tAvg;
    avg_->AddCurve(sets.Grid(), value, error, header, tAvg);
  }

  // Removes radial dilution by fixed-point iteration. It keeps points with non-negative error,
  // reads the grid as ln s, and repeats corr = base - 2ω²t ∫ s·corr d(ln s), where base is the
  // previous average, or the same average for k = 0.
  void Correct(const ChannelDataStore& avgs, int k) {
    const SedChannelHeader& header = avgs.Header(unsigned(k));
    const double omega2 = header.rpm * header.rpm * RealTimeGofS::kOmegaSquaredPerRpm2;
    const double t = header.time;
    const unsigned baseCurve = k == 0 ? 0u : unsigned(k - 1);
    const std::span<const double> grid = avgs.Grid();
    const std::span<const double> values = avgs.CurveValues(unsigned(k));
    const std::span<const double> errors = avgs.CurveStdDevs(unsigned(k));
    const std::span<const double> previous = avgs.CurveValues(baseCurve);
    std::vector<double> lnS, avg, base;
    for (unsigned g = 0; g < avgs.PointCount(); ++g) {
      if (errors[g] >= 0) {
        lnS.push_back(grid[g]);
        avg.push_back(values[g]);
        base.push_back(previous[g]);
      }
    }
    const std::size_t m = lnS.size();
    // Fewer than two usable points give no corrected curve.
    if (m < 2) return;
    std::vector<double> corr(avg), integral(m, 0.0), expS(m);
    for (std::size_t j = 0; j < m; ++j) expS[j] = std::exp(lnS[j]);
    // Always exactly ten rounds, with no convergence test.
    for (int round = 0; round < 10; ++round) {
      integral[0] = 0;
      // Each step uses the value at its right end times the step in ln s; a non-finite step keeps
      // the running integral.
      for (std::size_t j = 1; j + 1 < m; ++j) {
        const double next = integral[j - 1] + expS[j] * corr[j] * (lnS[j] - lnS[j - 1]);
        integral[j] = std::isfinite(next) ? next : integral[j - 1];
      }
      const std::size_t l = m - 1;
      // The last point adds half a step and uses the uncorrected average.
      const double next = integral[l - 1] + 0.5 * expS[l] * avg[l] * (lnS[l] - lnS[l - 1]);
      integral[l] = std::isfinite(next) ? next : integral[l - 1];
      for (std::size_t j = 0; j < m; ++j) corr[j] = base[j] - 2 * omega2 * t * integral[j];
    }
    const std::vector<double> positive(m, settings_.DefaultPositiveError);
    const int d = gofs_->AddCurve(lnS, corr, positive, header, header.time);
    // A negative index means the curve was not added, so there are no errors to copy.
    if (d < 0) return;
    for (unsigned g = 0; g < avgs.PointCount(); ++g) gofs_->SetStdDev(unsigned(d), g, errors[g]);
  }
};

}  // namespace corvane::reference
