#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "scandata/diagnostics.h"
#include "scandata/sedchannelheader.h"

namespace corvane {

class Configuration;
class TCustomSettings;

/// What a store needs from its surroundings besides its grid.
struct ChannelStoreOptions {
  /// Number of curve slots; the store holds at most `capacity` - 1 curves.
  unsigned capacity = 1000;
  /// Standard deviation written for grid points outside an incoming curve's
  /// radial range when the curve has no errors (the "DefaultNegativeTag").
  double negativeTag = -1.0E10;
  /// Where refusals and allocation trouble are noted; may be null.
  DiagnosticLog* log = nullptr;
};

/// Largest and smallest abscissa and value of a selection of curve points.
/// An empty selection leaves the starting values (-1.7e308 / +1.7e308).
struct StoreExtents {
  double maxX = -1.7e308;
  double maxY = -1.7e308;
  double minX = 1.7e308;
  double minY = 1.7e308;
};

/// A fixed-capacity series of curves on one abscissa grid (radius in cm, or
/// ln s* with s* in seconds), each with a value and a standard deviation per
/// grid point and a header. A negative standard deviation marks a grid point
/// with no measured point behind it. All memory is allocated at construction
/// (capacity x pointCount doubles, twice); adding a curve allocates nothing.
/// Curves arrive in strictly increasing time.
class ChannelDataStore {
 public:
  static constexpr unsigned kDefaultCapacity = 1000;

  /// The capacity kept in the configuration ("NumberOfFiles"/"Maximum"),
  /// written there as 1000 when absent; 1000 with no configuration or a
  /// stored value below 1.
  static unsigned CapacityFromConfiguration(Configuration* config);
  /// Options from the program-wide objects: capacity as above, the negative
  /// tag from `settings` ("DefaultNegativeTag"; -1.0E10 when null), `log`.
  static ChannelStoreOptions OptionsFrom(Configuration* config, const TCustomSettings* settings,
                                         DiagnosticLog* log);

  /// Evenly spaced grid: grid[i] = gridMin + i * (gridMax - gridMin) / (pointCount - 1).
  /// A degenerate grid (gridMin >= gridMax, pointCount <= 2) is built as given.
  ChannelDataStore(unsigned pointCount, double gridMax, double gridMin,
                   const ChannelStoreOptions& options = {});
  /// Grid copied from the first `pointCount` entries of `gridArray`.
  ChannelDataStore(const double* gridArray, unsigned pointCount,
                   const ChannelStoreOptions& options = {});

  ChannelDataStore(const ChannelDataStore&) = delete;
  ChannelDataStore& operator=(const ChannelDataStore&) = delete;
  ChannelDataStore(ChannelDataStore&&) = default;
  ChannelDataStore& operator=(ChannelDataStore&&) = default;

  /// Resamples a curve given at `n` points (radii strictly increasing) onto
  /// the grid by linear interpolation and stores it with a copy of `header`.
  /// `stdDevs` may be null (no errors). Grid points outside the curve's range
  /// get value 0 and a negative standard deviation. Returns the new curve's
  /// index, or -1 when the curve is refused: `time` not after the last stored
  /// curve's header time, store full, radii not strictly increasing, or no
  /// grid point inside the curve's range. A refusal changes no stored curve.
  /// The stored header is `header` as given; later additions compare their
  /// time with its `time` field.
  int AddCurve(const double* radii, const double* values, const double* stdDevs, unsigned n,
               const SedChannelHeader& header, double time);
  /// The same for arrays: n = radii.size(); `values` must hold n entries and
  /// `stdDevs` either none or n, otherwise the curve is refused.
  int AddCurve(std::span<const double> radii, std::span<const double> values,
               std::span<const double> stdDevs, const SedChannelHeader& header, double time);
  /// A curve without errors, at the header's time (how raw scans enter).
  int AddCurveWithoutErrors(const double* radii, const double* values, unsigned n,
                            const SedChannelHeader& header);
  int AddCurveWithoutErrors(std::span<const double> radii, std::span<const double> values,
                            const SedChannelHeader& header);

  /// Grid value i; 0 when i >= PointCount().
  double GridValue(unsigned i) const;
  /// Value and standard deviation of a curve slot; 0 when curve >= capacity or
  /// i >= PointCount(). Slots beyond CurveCount() read as stored.
  double Value(unsigned curve, unsigned i) const;
  double StdDev(unsigned curve, unsigned i) const;
  unsigned PointCount() const { return pointCount_; }
  unsigned CurveCount() const { return curveCount_; }
  unsigned Capacity() const { return capacity_; }
  double GridMin() const { return gridMin_; }
  double GridMax() const { return gridMax_; }
  double GridStep() const { return gridStep_; }
  /// The header of a curve slot; an empty header when curve >= capacity.
  const SedChannelHeader& Header(unsigned curve) const;
  std::vector<double> CopyOfGrid() const;
  /// The values of a curve slot (PointCount() zeros when curve >= capacity).
  std::vector<double> CopyOfCurve(unsigned curve) const;
  /// The standard deviations of a curve slot (zeros when curve >= capacity).
  std::vector<double> CopyOfStdDev(unsigned curve) const;
  /// Views without copying; empty when curve >= capacity.
  std::span<const double> Grid() const { return grid_; }
  std::span<const double> CurveValues(unsigned curve) const;
  std::span<const double> CurveStdDevs(unsigned curve) const;

  /// Extents of one curve when curve < CurveCount(), else of all curves.
  /// With validOnly, only points whose standard deviation is >= 0 count.
  StoreExtents Extents(unsigned curve, bool validOnly) const;

  /// Ignored unless curve < CurveCount() and i < PointCount().
  void SetStdDev(unsigned curve, unsigned i, double x);
  /// Forgets every curve; the arrays are kept and overwritten later.
  void Clear() { curveCount_ = 0; }
  /// Adds x to every value of a stored curve.
  void AddConstant(unsigned curve, double x);
  /// Shifts a stored curve so that its mean over the w + 1 grid points
  /// ending at the first grid point beyond r0 (starting at the grid's first
  /// point when there are fewer before it) is 0: the jitter reference.
  void ZeroAtRadius(unsigned curve, double r0, int w);
  void ZeroAllAtRadius(double r0, int w);
  /// Removes the whole-fringe step between curve a and curve a - 1 at the
  /// first grid point beyond r0.
  void RemoveFringeJump(unsigned a, double r0);
  /// Curves 1, 2, ... in order, each against its corrected predecessor.
  void RemoveAllFringeJumps(double r0);

  double NegativeTag() const { return negativeTag_; }
  void SetNegativeTag(double tag) { negativeTag_ = tag; }
  DiagnosticLog* Log() const { return log_; }

  /// Per-curve display flag, 0 at construction; the analysis window sets 1
  /// for the curves it draws. `capacity` entries.
  std::vector<int> displayFlags;

 private:
  std::vector<double> grid_;
  std::vector<double> values_;   // capacity_ x pointCount_, curve-major
  std::vector<double> stdDevs_;  // same layout
  std::vector<SedChannelHeader> headers_;
  double gridMin_ = 0.0;
  double gridMax_ = -1.0;
  double gridStep_ = 1.0;
  unsigned pointCount_ = 0;
  unsigned curveCount_ = 0;
  unsigned capacity_ = 0;
  double negativeTag_ = -1.0E10;
  DiagnosticLog* log_ = nullptr;
  bool gridAscending_ = false;  // strictly increasing: a curve on the grid itself needs no search

  static bool Ascending(const double* radii, unsigned n);

  bool Allocate(unsigned pointCount, const ChannelStoreOptions& options);
  void AllocationFailed();
  unsigned GridIndexBeyond(double r0) const;
  double* Row(unsigned curve) { return values_.data() + std::size_t(curve) * pointCount_; }
  double* SdRow(unsigned curve) { return stdDevs_.data() + std::size_t(curve) * pointCount_; }
};

}  // namespace corvane
