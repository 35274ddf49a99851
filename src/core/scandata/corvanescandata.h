#pragma once

#include <string>
#include <vector>

namespace corvane {

/// One scan's data: radius (cm), signal and standard deviation per point.
/// The arrays always hold `kCapacity` entries; only the first `pointCount`
/// are meaningful, the rest are zero after a read. Only the record's own
/// reads and Reset write the arrays beyond `pointCount`; that is what lets
/// a read clear just the entries the previous scan left behind.
class CorvaneScanData {
 public:
  /// Most points one scan can hold; data lines beyond it are ignored.
  static constexpr int kCapacity = 10000;

  CorvaneScanData();
  virtual ~CorvaneScanData() = default;
  CorvaneScanData(const CorvaneScanData&) = default;
  CorvaneScanData& operator=(const CorvaneScanData&) = default;

  /// 1 absorbance or intensity, 2 fluorescence, 3 interference.
  int dataType = 2;
  /// Number of points held.
  int pointCount = 0;
  /// Path of the last file read.
  std::string filePath;
  std::vector<double> radius;  ///< cm
  std::vector<double> value;   ///< absorbance, pseudo-absorbance, fluorescence or fringes
  std::vector<double> stdDev;  ///< standard deviation; zero for interference scans

  /// Empties the record for a new scan of `type`: all arrays zero at full
  /// capacity, no points.
  void Reset(int type);

 protected:
  /// Makes the arrays full size before a read writes into them.
  void BeginFill();
  /// Ends a read that wrote all three arrays below `count`: zeroes every
  /// entry from `count` on.
  void EndFill(int count);

 private:
  /// Entries at and beyond this index are known to be zero in all arrays.
  int dirtyCount_ = 0;
};

}  // namespace corvane
