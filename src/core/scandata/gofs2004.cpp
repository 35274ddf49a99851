#include "scandata/gofs2004.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

namespace corvane {

namespace {
const SedChannelHeader kEmptyHeader{};
}  // namespace

ChannelDataStore::ChannelDataStore(unsigned pointCount, double gridMax, double gridMin,
                                   const ChannelStoreOptions& options) {
  if (!Allocate(pointCount, options)) return;
  gridMin_ = gridMin;
  gridMax_ = gridMax;
  // A one-point grid has no step; keep the division away from zero.
  gridStep_ = pointCount_ > 1 ? (gridMax - gridMin) / double(pointCount_ - 1) : 0.0;
  for (unsigned i = 0; i < pointCount_; ++i) grid_[i] = gridMin + double(i) * gridStep_;
  gridAscending_ = Ascending(grid_.data(), pointCount_);
}

ChannelDataStore::ChannelDataStore(const double* gridArray, unsigned pointCount,
                                   const ChannelStoreOptions& options) {
  if (!Allocate(gridArray ? pointCount : 0, options) || pointCount_ == 0) return;
  for (unsigned i = 0; i < pointCount_; ++i) grid_[i] = gridArray[i];
  gridMin_ = grid_.front();
  gridMax_ = grid_.back();
  gridStep_ = pointCount_ > 1 ? (gridMax_ - gridMin_) / double(pointCount_ - 1) : 0.0;
  gridAscending_ = Ascending(grid_.data(), pointCount_);
}

bool ChannelDataStore::Ascending(const double* radii, unsigned n) {
  if (n == 0 || !(radii[0] == radii[0])) return false;  // NaN
  for (unsigned j = 1; j < n; ++j)
    if (!(radii[j - 1] < radii[j])) return false;
  return true;
}

bool ChannelDataStore::Allocate(unsigned pointCount, const ChannelStoreOptions& options) {
  log_ = options.log;
  negativeTag_ = options.negativeTag;
  try {
    // Checked before anything is allocated: a product beyond what a vector can
    // hold must fail here rather than wrap or ask the system for it.
    const std::size_t cells = std::size_t(options.capacity) * pointCount;
    if (pointCount != 0 && (cells / pointCount != options.capacity || cells > values_.max_size()))
      throw std::length_error("store too large");
    values_.assign(cells, 0.0);
    stdDevs_.assign(cells, 0.0);
    grid_.assign(pointCount, 0.0);
    headers_.assign(options.capacity, SedChannelHeader{});
    displayFlags.assign(options.capacity, 0);
    capacity_ = options.capacity;
    pointCount_ = pointCount;
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  AllocationFailed();
  return false;
}

void ChannelDataStore::AllocationFailed() {
  AppendDiagnostic(log_, "\nTrouble allocating memory in ChannelDataStore::ChannelDataStore.  ");
  grid_ = {};
  values_ = {};
  stdDevs_ = {};
  headers_ = {};
  displayFlags = {};
  // An unusable store: every query gives 0 and every addition -1.
  capacity_ = 0;
  pointCount_ = 0;
  gridMin_ = 0.0;
  gridMax_ = -1.0;
  gridStep_ = 1.0;
}

int ChannelDataStore::AddCurve(const double* radii, const double* values, const double* stdDevs,
                               unsigned n, const SedChannelHeader& header, double time) {
  // Scans enter in strictly increasing time.
  if (curveCount_ > 0 && headers_[curveCount_ - 1].time >= time) return -1;
  if (curveCount_ >= capacity_) return -1;
  headers_[curveCount_] = header;
  // One slot always stays free: the store is full at capacity - 1 curves.
  if (curveCount_ + 1 >= capacity_) return -1;
  const unsigned k = curveCount_;
  if (n == 0 || !radii || !values || pointCount_ == 0) return -1;

  // A curve on this store's own grid (the derived stores of the dc/dt engine
  // add hundreds of them per update) matches every grid point at its own
  // index: copied as the point-by-point path below would copy it.
  if (n == pointCount_ && gridAscending_ &&
      (radii == grid_.data() || std::equal(radii, radii + n, grid_.data()))) {
    std::copy(values, values + n, Row(k));
    if (stdDevs) {
      std::copy(stdDevs, stdDevs + n, SdRow(k));
    } else {
      std::fill_n(SdRow(k), n, 0.0);
    }
    curveCount_ = k + 1;
    return int(k);
  }

  // Interpolation needs strictly increasing radii; a step backwards means a
  // damaged or mixed-up file and is worth a note, a repeated radius is not.
  bool nonSequential = false, unusable = false;
  for (unsigned j = 1; j < n; ++j) {
    if (radii[j - 1] > radii[j]) nonSequential = true;
    if (!(radii[j - 1] < radii[j])) unusable = true;
  }
  if (!(radii[0] == radii[0])) unusable = true;  // NaN
  if (unusable) {
    if (nonSequential)
      AppendDiagnostic(
          log_, "\nA file read has a non-sequential R.  File index:  " + std::to_string(k) + "  ");
    return -1;
  }

  double* row = Row(k);
  double* sdRow = SdRow(k);
  const double rFirst = radii[0], rLast = radii[n - 1];
  unsigned m = 0;
  unsigned h = 1;  // search position in radii, carried from one grid point to the next
  for (unsigned i = 0; i < pointCount_; ++i) {
    const double g = grid_[i];
    if (i < n && g == radii[i]) {
      // The same radius at the same index: the common case of scans sharing
      // one pixel grid, copied without interpolation.
      row[i] = values[i];
      sdRow[i] = stdDevs ? stdDevs[i] : 0.0;
      ++m;
    } else if (g < rFirst || g > rLast) {
      row[i] = 0.0;
      double tag = negativeTag_;
      // Mark the padding with the incoming error made negative; a zero error
      // would not mark anything, so the tag stands in for it.
      if (stdDevs && i < n && std::fabs(stdDevs[i]) > 0.0) tag = -std::fabs(stdDevs[i]);
      sdRow[i] = tag;
    } else if (n == 1) {
      // A single point can only match a grid point exactly.
      row[i] = values[0];
      sdRow[i] = stdDevs ? stdDevs[0] : 0.0;
      ++m;
    } else {
      while (h < n - 1 && radii[h] < g) ++h;
      const unsigned hi = h, lo = h - 1;
      const double f = (g - radii[lo]) / (radii[hi] - radii[lo]);
      row[i] = values[lo] + f * (values[hi] - values[lo]);
      sdRow[i] = stdDevs ? stdDevs[lo] + f * (stdDevs[hi] - stdDevs[lo]) : 0.0;
      ++m;
    }
  }
  if (m == 0) return -1;
  curveCount_ = k + 1;
  return int(k);
}

int ChannelDataStore::AddCurve(std::span<const double> radii, std::span<const double> values,
                               std::span<const double> stdDevs, const SedChannelHeader& header,
                               double time) {
  const std::size_t n = radii.size();
  if (values.size() < n || (!stdDevs.empty() && stdDevs.size() < n) ||
      n > std::numeric_limits<unsigned>::max())
    return -1;
  return AddCurve(radii.data(), values.data(), stdDevs.empty() ? nullptr : stdDevs.data(),
                  unsigned(n), header, time);
}

int ChannelDataStore::AddCurveWithoutErrors(const double* radii, const double* values, unsigned n,
                                            const SedChannelHeader& header) {
  return AddCurve(radii, values, nullptr, n, header, header.time);
}

int ChannelDataStore::AddCurveWithoutErrors(std::span<const double> radii,
                                            std::span<const double> values,
                                            const SedChannelHeader& header) {
  return AddCurve(radii, values, {}, header, header.time);
}

double ChannelDataStore::GridValue(unsigned i) const {
  return i < pointCount_ ? grid_[i] : 0.0;
}

double ChannelDataStore::Value(unsigned curve, unsigned i) const {
  if (curve >= capacity_ || i >= pointCount_) return 0.0;
  return values_[std::size_t(curve) * pointCount_ + i];
}

double ChannelDataStore::StdDev(unsigned curve, unsigned i) const {
  if (curve >= capacity_ || i >= pointCount_) return 0.0;
  return stdDevs_[std::size_t(curve) * pointCount_ + i];
}

const SedChannelHeader& ChannelDataStore::Header(unsigned curve) const {
  return curve < capacity_ ? headers_[curve] : kEmptyHeader;
}

std::vector<double> ChannelDataStore::CopyOfGrid() const {
  return grid_;
}

std::vector<double> ChannelDataStore::CopyOfCurve(unsigned curve) const {
  if (curve >= capacity_) return std::vector<double>(pointCount_, 0.0);
  const auto v = CurveValues(curve);
  return {v.begin(), v.end()};
}

std::vector<double> ChannelDataStore::CopyOfStdDev(unsigned curve) const {
  if (curve >= capacity_) return std::vector<double>(pointCount_, 0.0);
  const auto v = CurveStdDevs(curve);
  return {v.begin(), v.end()};
}

std::span<const double> ChannelDataStore::CurveValues(unsigned curve) const {
  if (curve >= capacity_) return {};
  return std::span<const double>(values_).subspan(std::size_t(curve) * pointCount_, pointCount_);
}

std::span<const double> ChannelDataStore::CurveStdDevs(unsigned curve) const {
  if (curve >= capacity_) return {};
  return std::span<const double>(stdDevs_).subspan(std::size_t(curve) * pointCount_, pointCount_);
}

StoreExtents ChannelDataStore::Extents(unsigned curve, bool validOnly) const {
  StoreExtents e;
  unsigned first = 0, last = curveCount_;
  if (curve < curveCount_) first = curve, last = curve + 1;
  for (unsigned c = first; c < last; ++c) {
    const std::size_t base = std::size_t(c) * pointCount_;
    for (unsigned i = 0; i < pointCount_; ++i) {
      if (validOnly && !(stdDevs_[base + i] >= 0.0)) continue;
      const double x = grid_[i], y = values_[base + i];
      if (x > e.maxX) e.maxX = x;
      if (x < e.minX) e.minX = x;
      if (y > e.maxY) e.maxY = y;
      if (y < e.minY) e.minY = y;
    }
  }
  return e;
}

void ChannelDataStore::SetStdDev(unsigned curve, unsigned i, double x) {
  if (curve < curveCount_ && i < pointCount_) SdRow(curve)[i] = x;
}

void ChannelDataStore::AddConstant(unsigned curve, double x) {
  if (curve >= curveCount_) return;
  double* row = Row(curve);
  for (unsigned i = 0; i < pointCount_; ++i) row[i] += x;
}

unsigned ChannelDataStore::GridIndexBeyond(double r0) const {
  for (unsigned i = 0; i + 1 < pointCount_; ++i)
    if (grid_[i] > r0) return i;
  return pointCount_ - 1;
}

void ChannelDataStore::ZeroAtRadius(unsigned curve, double r0, int w) {
  if (curve >= curveCount_ || pointCount_ == 0) return;
  const long long last = pointCount_ - 1;
  const long long i = GridIndexBeyond(r0);
  long long lo = std::max(0LL, i - w);
  // A negative window would start beyond the grid; it shrinks to one point.
  lo = std::min(lo, last);
  long long hi = std::max(lo, std::min(last, lo + w));
  double* row = Row(curve);
  double sum = 0.0;
  for (long long j = lo; j <= hi; ++j) sum += row[j];
  const double mean = sum / double(hi - lo + 1);
  for (unsigned j = 0; j < pointCount_; ++j) row[j] -= mean;
}

void ChannelDataStore::ZeroAllAtRadius(double r0, int w) {
  for (unsigned c = 0; c < curveCount_; ++c) ZeroAtRadius(c, r0, w);
}

void ChannelDataStore::RemoveFringeJump(unsigned a, double r0) {
  if (a == 0 || a >= curveCount_ || pointCount_ == 0) return;
  const unsigned i = GridIndexBeyond(r0);
  const double d = Row(a)[i] - Row(a - 1)[i];
  // A step between successive interference scans is a whole number of
  // fringes; round it, but let a half fringe or less stand.
  const double b = d > 0 ? std::floor(d + 0.49) : std::ceil(d - 0.49);
  if (b != 0) AddConstant(a, -b);
}

void ChannelDataStore::RemoveAllFringeJumps(double r0) {
  for (unsigned c = 0; c < curveCount_; ++c) RemoveFringeJump(c, r0);
}

}  // namespace corvane
