/*
 * Builds the Bridgeman panel's per-scan derivative curves and averages a window of them into one
 * s·dc/ds distribution. BridgemanCurves cuts the shared radial grid to rLow … rHigh once. Then,
 * for each scan, it differentiates the signal against r and against s from that scan's ω²t,
 * smooths both, and keeps only the s points within the settings' log-s limits.
 * BridgemanCentreCurve picks the newest curve that reaches the region bars, and
 * BridgemanAverageCurves resamples the curves around it onto one s grid. RunBridgeman chains the
 * three into a result whose storage it reuses.
 */
#include "methods/bridgeman.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "config/configuration.h"
#include "config/settings.h"
#include "engine/realtimegofs.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"

namespace corvane {

BridgemanParameters BridgemanParameters::Load(Configuration* config) {
  BridgemanParameters p;
  // Without a configuration, nothing is read or written, and the struct's defaults are returned.
  if (!config) return p;
  p.rStart = config->ReadOrCreateFloat("dcds", "RStart", p.rStart);
  p.rEnd = config->ReadOrCreateFloat("dcds", "REnd", p.rEnd);
  // The choice is a radio group of four items; a stored index outside it
  // falls back to the nearest item.
  p.numDataSets =
      std::clamp(config->ReadOrCreateInteger("dcds", "NumDataSets", p.numDataSets), 0, 3);
  p.smoothSpan = config->ReadOrCreateInteger("dcdr", "SmoothSpan", p.smoothSpan);
  p.smoothPasses = config->ReadOrCreateInteger("dcdr", "SmoothPasses", p.smoothPasses);
  return p;
}

void BridgemanParameters::Store(Configuration* config) const {
  if (!config) return;
  config->WriteFloat("dcds", "RStart", rStart);
  config->WriteFloat("dcds", "REnd", rEnd);
  config->WriteInteger("dcds", "NumDataSets", numDataSets);
  config->WriteInteger("dcdr", "SmoothSpan", smoothSpan);
  config->WriteInteger("dcdr", "SmoothPasses", smoothPasses);
}

BridgemanCurveSet BridgemanCurves(const ChannelDataStore& scans, double meniscus, double cellBottom,
                                  const TCustomSettings& settings, int span, int passes) {
  BridgemanCurveSet set;
  BridgemanCurves(scans, meniscus, cellBottom, settings, span, passes, set);
  return set;
}

void BridgemanCurves(const ChannelDataStore& scans, double meniscus, double cellBottom,
                     const TCustomSettings& settings, int span, int passes,
                     BridgemanCurveSet& set) {
  set.maxDcdr = -1000.0;
  set.rLow = meniscus + 2.0 * settings.DefaultMeniscusIgnore;
  set.rHigh = cellBottom - 2.0 * settings.DefaultBottomIgnore;
  // LowLogS and HighLogS are natural logs of s in seconds, and × 1e13 gives Svedbergs:
  // exp(LowLogS) = 1e-13 s becomes 1 S.
  const double sLow = std::exp(settings.LowLogS) * 1.0E13;
  const double sHigh = std::exp(settings.HighLogS) * 1.0E13;

  // The usable radii are the same for every scan, and so is ln(r / rm).
  const std::span<const double> grid = scans.Grid();
  std::size_t first = 0;
  while (first < grid.size() && !(set.rLow <= grid[first])) ++first;
  std::size_t end = first;
  while (end < grid.size() && grid[end] >= set.rLow && grid[end] <= set.rHigh) ++end;
  const std::size_t n = end - first;
  set.r.assign(grid.begin() + std::ptrdiff_t(first), grid.begin() + std::ptrdiff_t(end));
  std::vector<double> lnRatio(n);
  // Every scan shares the grid, so ln(r/rm) is computed once and only ω²t changes per scan.
  for (std::size_t i = 0; i < n; ++i) lnRatio[i] = std::log(set.r[i] / meniscus);

  std::vector<double> s(n), dcds;
  const unsigned count = scans.CurveCount();
  set.curves.resize(count);
  for (unsigned k = 0; k < count; ++k) {
    BridgemanCurve& curve = set.curves[k];
    curve.scan = int(k);
    const double w2t = scans.Header(k).omega2t;
    const std::span<const double> c = scans.CurveValues(k).subspan(first, n);
    // For example, ln(r/rm) = 0.1 with ω²t = 1e12 gives 1e-13 s, which is 1 S.
    for (std::size_t i = 0; i < n; ++i) s[i] = lnRatio[i] / w2t * 1.0E13;
    TLUtility::Derivative(c, set.r, curve.dcdr);
    TLUtility::Derivative(c, s, dcds);
    // A span of 0 leaves both derivatives unsmoothed.
    if (span > 0) {
      TLUtility::CarSmooth(curve.dcdr, int(curve.dcdr.size()), passes, span);
      TLUtility::CarSmooth(dcds, int(dcds.size()), passes, span);
    }
    // maxDcdr was reset to −1000 above, so it covers this call's scans only.
    for (double d : curve.dcdr) set.maxDcdr = std::max(set.maxDcdr, d);
    // Clearing matters because a reused set still holds the previous calculation's points.
    curve.s.clear();
    curve.sdcds.clear();
    for (std::size_t i = 0; i < dcds.size(); ++i) {
      // Only points inside the s limits survive, so curve.s can be shorter than r, or empty.
      if (sLow <= s[i] && s[i] <= sHigh) {
        curve.s.push_back(s[i]);
        curve.sdcds.push_back(s[i] * dcds[i]);
      }
    }
  }
}

int BridgemanCentreCurve(std::span<const BridgemanCurve> curves, double region1, double region2) {
  const double d = std::max(region1, region2);
  for (int k = int(curves.size()) - 1; k >= 0; --k) {
    const std::vector<double>& s = curves[std::size_t(k)].s;
    if (!s.empty() && s.back() >= d) return k;
  }
  // The sentinel still yields a window: with 10 curves and h = 1, centre 10 gives curve 9 alone,
  // while h = 0 gives an empty window.
  return int(curves.size());
}

BridgemanAverage BridgemanAverageCurves(std::span<const BridgemanCurve> curves, int centre,
                                        int halfWidth) {
  BridgemanAverage a;
  a.centre = centre;
  a.firstUsed = std::max(centre - halfWidth, 0);
  a.lastUsed = std::min(centre + halfWidth, int(curves.size()) - 1);
  if (a.lastUsed < a.firstUsed) {
    a.firstUsed = 0;
    a.lastUsed = -1;
    return a;
  }
  const std::span<const BridgemanCurve> used =
      curves.subspan(std::size_t(a.firstUsed), std::size_t(a.lastUsed - a.firstUsed + 1));

  bool any = false;
  double sMin = 0.0, sMax = 0.0;
  for (const BridgemanCurve& c : used) {
    if (c.s.empty()) continue;
    // The range takes each curve's first and last s as its extremes, so it relies on ascending s
    // within each curve.
    sMin = any ? std::min(sMin, c.s.front()) : c.s.front();
    sMax = any ? std::max(sMax, c.s.back()) : c.s.back();
    any = true;
  }
  if (!any) return a;

  // The grid is built by adding the step again and again, so its length is
  // whatever that sum gives; it ends at the first value beyond sMax.
  const double step = std::fabs(sMax - sMin) / 3000.0;
  std::vector<double> grid;
  for (double x = sMin;;) {
    grid.push_back(x);
    if (x > sMax) break;
    const double next = x + step;
    if (!(next > x)) break;  // a zero step (one s value) would never get past sMax
    x = next;
  }

  a.s.reserve(grid.size());
  a.mean.reserve(grid.size());
  a.sd.reserve(grid.size());
  std::vector<double> contributions;
  contributions.reserve(used.size());
  double deviationSum = 0.0;
  std::size_t deviationCount = 0;
  for (double x : grid) {
    contributions.clear();
    double lastValue = 0.0;
    for (const BridgemanCurve& c : used) {
      int n = TLUtility::NearestSeriesIndex(c.s, x);
      if (n < 0) continue;
      // Steps back so that index i is the point at or below x rather than the nearest one above
      // it.
      if (x < c.s[std::size_t(n)] && n > 0) --n;
      const std::size_t i = std::size_t(n);
      lastValue = c.sdcds[i];
      // A curve contributes only where x lies strictly above one point and at or below the next.
      // For example, s 2 and 3 with values 10 and 20 give 15 at x = 2.5.
      if (i + 1 < c.s.size() && c.s[i] < x && x <= c.s[i + 1])
        contributions.push_back(c.sdcds[i] + (c.sdcds[i + 1] - c.sdcds[i]) * (x - c.s[i]) /
                                                 (c.s[i + 1] - c.s[i]));
    }
    double mean = 0.0, deviation = 0.0;
    if (TLUtility::MeanAndDeviation(contributions, mean, deviation)) {
      // Only real deviations feed the running sum that fills gaps further along the grid.
      deviationSum += deviation;
      ++deviationCount;
    } else {
      // Nothing on both sides here: keep the line going with the nearest
      // value and the typical spread seen so far (0 before any).
      mean = lastValue;
      deviation = deviationCount > 0 ? deviationSum / double(deviationCount) : 0.0;
    }
    a.s.push_back(x);
    a.mean.push_back(mean);
    a.sd.push_back(deviation);
  }
  return a;
}

BridgemanResult RunBridgeman(const RealTimeGofS& engine, const TCustomSettings& settings,
                             const BridgemanParameters& parameters, double region1,
                             double region2) {
  BridgemanResult result;
  RunBridgeman(engine, settings, parameters, region1, region2, result);
  return result;
}

void RunBridgeman(const RealTimeGofS& engine, const TCustomSettings& settings,
                  const BridgemanParameters& parameters, double region1, double region2,
                  BridgemanResult& result) {
  const ChannelDataStore* scans = engine.ScanStore();
  if (!scans) {
    // Without scans, the whole result is reset, so stale curves from an earlier run are not shown.
    result = BridgemanResult{};
    return;
  }
  BridgemanCurves(*scans, engine.meniscus, engine.cellBottom, settings, parameters.smoothSpan,
                  parameters.smoothPasses, result.curves);
  const int centre = BridgemanCentreCurve(result.curves.curves, region1, region2);
  // numDataSets serves as the half-width: a value of 2 averages the centre curve with two on each
  // side, five in all.
  result.average = BridgemanAverageCurves(result.curves.curves, centre, parameters.numDataSets);
}

}  // namespace corvane
