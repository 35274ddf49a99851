#include "scandata/corvanescandata.h"

#include <algorithm>
#include <cstddef>

namespace corvane {

CorvaneScanData::CorvaneScanData()
    : radius(kCapacity, 0.0), value(kCapacity, 0.0), stdDev(kCapacity, 0.0) {}

void CorvaneScanData::Reset(int type) {
  dataType = type;
  pointCount = 0;
  BeginFill();
  EndFill(0);
}

void CorvaneScanData::BeginFill() {
  constexpr auto kSize = static_cast<std::size_t>(kCapacity);
  if (radius.size() != kSize || value.size() != kSize || stdDev.size() != kSize) {
    // assign keeps the capacity, so a reused record never reallocates.
    radius.assign(kSize, 0.0);
    value.assign(kSize, 0.0);
    stdDev.assign(kSize, 0.0);
    dirtyCount_ = 0;
  }
}

void CorvaneScanData::EndFill(int count) {
  if (count < dirtyCount_) {
    // A scan of 1,600 points need not wipe all 10,000: only what the
    // previous scan wrote beyond this one.
    const auto from = static_cast<std::ptrdiff_t>(count);
    const auto to = static_cast<std::ptrdiff_t>(dirtyCount_);
    std::fill(radius.begin() + from, radius.begin() + to, 0.0);
    std::fill(value.begin() + from, value.begin() + to, 0.0);
    std::fill(stdDev.begin() + from, stdDev.begin() + to, 0.0);
  }
  dirtyCount_ = count;
}

}  // namespace corvane
