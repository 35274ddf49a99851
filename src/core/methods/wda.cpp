/*
 * Builds the wide distribution analysis from a scan store. For each sampled grid radius it
 * collects one point per scan and turns the signal into an s*·dc/ds* curve. It then corrects that
 * curve for plateau dilution and merges the points of all radii into one s*-sorted, smoothed
 * curve. RunWda calls BuildRadiusItems, CorrectPlateau and MergeAndSmooth in that order; the
 * correction must come first, because the merge copies the values it finds. WdaParameters carries
 * the range and smoothing settings to and from the configuration's "WDA" section.
 */
#include "methods/wda.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "config/configuration.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane {

WdaParameters WdaParameters::Load(Configuration* config) {
  WdaParameters p;
  // A null configuration yields the struct's defaults untouched.
  if (!config) return p;
  p.rStart = config->ReadOrCreateFloat("WDA", "RStart", p.rStart);
  p.rEnd = config->ReadOrCreateFloat("WDA", "REnd", p.rEnd);
  p.smoothSpan = config->ReadOrCreateInteger("WDA", "SmoothSpan", p.smoothSpan);
  p.smoothPasses = config->ReadOrCreateInteger("WDA", "SmoothPasses", p.smoothPasses);
  p.iterations = config->ReadOrCreateInteger("WDA", "Iterations", p.iterations);
  return p;
}

void WdaParameters::Store(Configuration* config) const {
  // A null configuration stores nothing.
  if (!config) return;
  config->WriteFloat("WDA", "RStart", rStart);
  config->WriteFloat("WDA", "REnd", rEnd);
  config->WriteInteger("WDA", "SmoothSpan", smoothSpan);
  config->WriteInteger("WDA", "SmoothPasses", smoothPasses);
}

WdaRadius MakeWdaRadius(const ChannelDataStore& scans, double meniscus, int radiusIndex) {
  WdaRadius item;
  item.radiusIndex = radiusIndex;
  item.meniscus = meniscus;
  item.gridRadius = scans.GridValue(unsigned(radiusIndex));
  const unsigned n = scans.CurveCount();
  item.scanIndex.reserve(n);
  item.signal.reserve(n);
  item.scanTime.reserve(n);
  item.scanOmega2t.reserve(n);
  item.sStar.reserve(n);
  for (unsigned j = 0; j < n; ++j) {
    const SedChannelHeader& h = scans.Header(j);
    item.scanIndex.push_back(int(j));
    item.scanTime.push_back(h.time);
    item.scanOmega2t.push_back(h.omega2t);
    // The s* of a boundary at this radius, from the scan's ω²t and the meniscus; later scans have
    // larger ω²t, so s* falls from scan to scan.
    item.sStar.push_back(TLUtility::SvedbergsFromRadius(h.omega2t, meniscus, item.gridRadius));
    item.signal.push_back(scans.Value(j, unsigned(radiusIndex)));
  }
  // The derivative and the products below work on the scan-ordered arrays; only sStar and sgValues
  // are reversed afterwards, so slope stays in scan order.
  item.slope = TLUtility::Derivative(item.signal, item.sStar);
  item.sgValues.resize(item.slope.size());
  // The loop runs over slope.size(), which can be shorter than sStar (slope is empty with too few
  // scans), so sgValues can be shorter too; later code pairs the two arrays by the shorter length.
  for (std::size_t i = 0; i < item.slope.size(); ++i)
    item.sgValues[i] = item.sStar[i] * item.slope[i];
  // s* falls as the run goes on: reversed, both arrays ascend in s*.
  std::reverse(item.sStar.begin(), item.sStar.end());
  std::reverse(item.sgValues.begin(), item.sgValues.end());
  return item;
}

std::vector<int> WdaRadiusIndices(std::span<const double> grid, double rStart, double rEnd) {
  std::vector<int> indices;
  const int a = TLUtility::NearestIndex(grid, -1, rStart);
  const int b = TLUtility::NearestIndex(grid, -1, rEnd);
  // Example: a = 10 and b = 55 give step 45 / 20 = 2 and indices 10, 12, …, 54. When b < a the
  // loop runs zero times, and an index of −1 fails the bounds check.
  const int step = std::max((b - a) / 20, 1);
  for (int i = a; i <= b; i += step)
    if (i >= 0 && std::size_t(i) < grid.size()) indices.push_back(i);
  return indices;
}

std::vector<WdaRadius> BuildRadiusItems(const ChannelDataStore& scans, double meniscus,
                                        double rStart, double rEnd) {
  std::vector<WdaRadius> items;
  for (int i : WdaRadiusIndices(scans.Grid(), rStart, rEnd))
    items.push_back(MakeWdaRadius(scans, meniscus, i));
  return items;
}

void CorrectPlateau(WdaRadius& item, int iterations) {
  std::vector<double>& p = item.sgValues;
  const std::vector<double>& x = item.sStar;
  const std::size_t n = std::min(p.size(), x.size());
  // With fewer than two points there is no interval to integrate over.
  if (n < 2 || iterations <= 0) return;
  // p0 keeps the uncorrected values, because p is overwritten in place while later points still
  // need the originals. Example: x = {1, 2}, p0 = {4, 6}, L = 0.5 give integral[0] = 4,
  // integral[1] = 1·4 + 4 = 8, p[1] = 6 − 8·2·0.5/2 = 2.
  const std::vector<double> p0(p.begin(), p.begin() + std::ptrdiff_t(n));
  const double L = std::log(item.gridRadius / item.meniscus);
  std::vector<double> integral(n);
  for (int pass = 0; pass < iterations; ++pass) {
    integral[0] = (x[1] - x[0]) * p0[0];
    for (std::size_t i = 1; i < n; ++i) {
      integral[i] = (x[i] - x[i - 1]) * p[i - 1] + integral[i - 1];
      p[i] = p0[i] - integral[i] * 2.0 * L / x[i];
    }
  }
}

WdaMerged MergeAndSmooth(std::span<const WdaRadius> items, int span, int passes) {
  WdaMerged m;
  std::size_t total = 0;
  // Each item contributes only as many points as both of its arrays hold.
  for (const WdaRadius& item : items) total += std::min(item.sStar.size(), item.sgValues.size());
  m.sValues.reserve(total);
  m.sgValues.reserve(total);
  for (const WdaRadius& item : items) {
    const std::size_t n = std::min(item.sStar.size(), item.sgValues.size());
    m.sValues.insert(m.sValues.end(), item.sStar.begin(), item.sStar.begin() + std::ptrdiff_t(n));
    m.sgValues.insert(m.sgValues.end(), item.sgValues.begin(),
                      item.sgValues.begin() + std::ptrdiff_t(n));
  }
  // Points of all radii interleave in s*; equal s* keep the order they came in.
  std::vector<std::size_t> order(total);
  std::iota(order.begin(), order.end(), std::size_t(0));
  // Sorting an index permutation keeps each sg value tied to its s*. Example: items with s* {1, 3}
  // and {2, 3} merge to {1, 2, 3, 3}, with the first item's 3 placed first.
  std::stable_sort(order.begin(), order.end(),
                   [&m](std::size_t a, std::size_t b) { return m.sValues[a] < m.sValues[b]; });
  std::vector<double> s(total), v(total);
  for (std::size_t k = 0; k < total; ++k) {
    s[k] = m.sValues[order[k]];
    v[k] = m.sgValues[order[k]];
  }
  m.sValues = std::move(s);
  m.sgValues = std::move(v);
  m.sdValues.assign(total, 0.0);
  // Only the sg values are smoothed; the s values stay as sorted.
  if (span >= 1) TLUtility::CarSmooth(m.sgValues, int(total), passes, span);
  return m;
}

std::string WdaSmoothingText(int span, std::size_t n) {
  if (n == 0) return {};
  // The percentage is an integer quotient before it is formatted: span 3 over 200 points gives 300
  // / 200 = 1.
  const long long percent = (long long)span * 100 / (long long)n;
  return "Smoothing is " + FormatFloat("##0.0##", double(percent)) + "% of S range";
}

WdaResult RunWda(const ChannelDataStore& scans, double meniscus, const WdaParameters& parameters) {
  WdaResult r;
  r.items = BuildRadiusItems(scans, meniscus, parameters.rStart, parameters.rEnd);
  // With no radius in range, the result has no items and an empty merged curve.
  if (r.items.empty()) return r;
  for (WdaRadius& item : r.items) CorrectPlateau(item, parameters.iterations);
  r.merged = MergeAndSmooth(r.items, parameters.smoothSpan, parameters.smoothPasses);
  return r;
}

}  // namespace corvane
