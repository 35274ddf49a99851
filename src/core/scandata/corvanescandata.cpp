#include "scandata/corvanescandata.h"

#include <algorithm>

namespace corvane {

CorvaneScanData::CorvaneScanData()
    : radius(kCapacity, 0.0), value(kCapacity, 0.0), stdDev(kCapacity, 0.0) {}

void CorvaneScanData::Reset(int type) {
  dataType = type;
  pointCount = 0;
  // assign keeps the capacity, so a reused record never reallocates.
  radius.assign(kCapacity, 0.0);
  value.assign(kCapacity, 0.0);
  stdDev.assign(kCapacity, 0.0);
}

}  // namespace corvane
