/*
 * Checks how the dc/dt plot picks its axes: s-axis limits for each zoom choice on log and linear
 * scales, signal limits from points inside the markers, value-axis steps and marker-bar labels.
 * Each test calls the free functions directly with fixed markers.
 */
#include "analysis/dcdtscale.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

TEST(DcdtScale, SAxisForEachZoomChoice) {
  MarkerPositions m{1.0, 100.0, 2.0, 10.0};
  AxisLimits log = SAxisLimits(SZoom::kRange, m, 0.5, 20.0, true);
  EXPECT_DOUBLE_EQ(log.min, 0.98);
  EXPECT_DOUBLE_EQ(log.max, 106.0);
  AxisLimits lin = SAxisLimits(SZoom::kRange, m, 0.5, 20.0, false);
  EXPECT_DOUBLE_EQ(lin.min, 0.9);
  EXPECT_DOUBLE_EQ(lin.max, 102.0);
  EXPECT_DOUBLE_EQ(lin.increment, (102.0 - 0.9) / 4);
  AxisLimits region = SAxisLimits(SZoom::kRegion, m, 0.5, 20.0, false);
  EXPECT_DOUBLE_EQ(region.min, 1.8);
  AxisLimits none = SAxisLimits(SZoom::kNone, m, 0.5, 20.0, false);
  EXPECT_DOUBLE_EQ(none.max, 20.4);
}

TEST(DcdtScale, SignalAxisOverTheRangeOnly) {
  MarkerPositions m{2.0, 4.0, 2.0, 4.0};
  std::vector<double> x{1, 2, 3, 4, 5}, y{50, 1, 3, -2, 70}, sd{0, 0.5, 1, 0.5, 0};
  // Only x from 2 to 4 counts, so 50 and 70 are ignored: the top is 3 + 1 = 4.0 padded by 1.05 to
  // 4.2, and the bottom is -2 - 0.5 = -2.5.
  AxisLimits a = SignalAxisLimits(x, y, sd, m);
  EXPECT_DOUBLE_EQ(a.max, 1.05 * 4.0);
  EXPECT_DOUBLE_EQ(a.min, -2.5);
  // No point inside: 0 to 1.
  AxisLimits none = SignalAxisLimits(x, y, sd, MarkerPositions{10, 20, 10, 20});
  EXPECT_DOUBLE_EQ(none.min, 0.0);
  EXPECT_DOUBLE_EQ(none.max, 1.0);
}

TEST(DcdtScale, IncrementAndLabels) {
  EXPECT_DOUBLE_EQ(ValueAxisIncrement(0.0, 2.0), 0.5);
  EXPECT_DOUBLE_EQ(ValueAxisIncrement(0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(ValueAxisIncrement(3.0, 3.0), 1.5);
  // The count works as significant digits: 3 gives 4.41 and 5 gives 5.9123.
  EXPECT_EQ(MarkerBarLabel("Region ", 4.4149, 3, " S"), "Region 4.41 S");
  EXPECT_EQ(MarkerBarLabel("Meniscus ", 5.912345, 5, ""), "Meniscus 5.9123");
}

}  // namespace
}  // namespace corvane
