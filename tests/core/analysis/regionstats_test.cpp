#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/regionstats.h"

namespace corvane {
namespace {

const std::vector<double> kX{1, 2, 3, 4, 5, 6};

TEST(RegionAverages, RangeStopsBeforeTheHighBarAndRegionIsStrict) {
  const std::vector<double> y{1, 1, 1, 1, 1, 1};
  const RegionAveragesResult r = RegionAverages(kX, y, {1.0, 6.0, 2.0, 4.0});
  ASSERT_TRUE(r.computed);
  EXPECT_DOUBLE_EQ(r.totalSignal, 5.0);   // the point at the high bar (x = 6) is not counted
  EXPECT_DOUBLE_EQ(r.regionSignal, 1.0);  // only x = 3: the points on the bars are left out
  EXPECT_DOUBLE_EQ(r.fractionPercent, 20.0);
  EXPECT_DOUBLE_EQ(r.sw, 3.0);
  EXPECT_EQ(r.rangeText, "Range:    1.00 to 6.00");
  EXPECT_EQ(r.regionText, "Region:   2.00 and 4.00 S");
  EXPECT_EQ(r.fractionText, "Fraction: 20.00% of total");
  EXPECT_EQ(r.swText, "Sw:         3.00");
}

TEST(RegionAverages, MarkersInEitherOrderGiveTheSameNumbers) {
  const std::vector<double> y{1, 2, 3, 4, 5, 6};
  const RegionAveragesResult a = RegionAverages(kX, y, {1.0, 6.0, 1.5, 4.5});
  const RegionAveragesResult b = RegionAverages(kX, y, {6.0, 1.0, 4.5, 1.5});
  ASSERT_TRUE(a.computed && b.computed);
  EXPECT_DOUBLE_EQ(a.totalSignal, 15.0);
  EXPECT_DOUBLE_EQ(a.regionSignal, 9.0);
  EXPECT_DOUBLE_EQ(a.sw, (4.0 + 9.0 + 16.0) / 9.0);
  EXPECT_DOUBLE_EQ(b.fractionPercent, a.fractionPercent);
  EXPECT_DOUBLE_EQ(b.sw, a.sw);
  // The texts show the markers as stored.
  EXPECT_EQ(b.regionText, "Region:   4.50 and 1.50 S");
}

TEST(RegionAverages, NoPositiveRegionSignalGivesNoNumbers) {
  const std::vector<double> y{1, -1, -2, -1, 1, 1};
  const RegionAveragesResult r = RegionAverages(kX, y, {1.0, 6.0, 1.5, 4.5});
  EXPECT_FALSE(r.computed);
  EXPECT_EQ(r.totalSignal, 0.0);
  EXPECT_EQ(r.sw, 0.0);
  EXPECT_TRUE(r.swText.empty());
  EXPECT_FALSE(RegionAverages({}, {}, {1.0, 6.0, 1.5, 4.5}).computed);
}

TEST(PeakProperties, PointsOnTheRegionBarsCountAndNoSpreadMeansNoPlusMinus) {
  // Region 1..5 takes all five points, both ends included.
  const std::vector<double> x{1, 2, 3, 4, 5};
  const std::vector<double> y{1, 2, 5, 4, 3};
  const std::vector<double> sd(5, 0.0);
  const PeakPropertiesResult r = PeakProperties(x, y, sd, 5.0, 1.0);
  ASSERT_TRUE(r.computed && r.moments);
  EXPECT_DOUBLE_EQ(r.peakS, 3.0);
  // Mean 3, deviations -2 -1 2 1 0: m2 = 10, m3 = 0, m4 = 34.
  EXPECT_NEAR(r.skew, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(r.kurtosis, (34.0 / 5) / (2.0 * 2.0) - 3.0);
  EXPECT_EQ(r.peakText, "Peak at:  3.0 S");
  EXPECT_EQ(r.skewText, "Skew:     0.0");
  EXPECT_EQ(r.kurtosisText, "Kurtosis: -1.3");
}

TEST(PeakProperties, MomentsAreThoseOfTheValuesNotOfTheShape) {
  // 1, 2, 3, 2, 1 is a symmetric peak but its values are not symmetric about
  // their mean 1.8: m2 = 2.8, m3 = 0.72.
  const std::vector<double> x{1, 2, 3, 4, 5};
  const std::vector<double> y{1, 2, 3, 2, 1};
  const std::vector<double> sd{0.1, 0.1, 0.1, 0.1, 0.1};
  const PeakPropertiesResult r = PeakProperties(x, y, sd, 1.0, 5.0);
  ASSERT_TRUE(r.moments);
  EXPECT_NEAR(r.skew, (0.72 / 5) / std::pow(2.8 / 5, 1.5), 1e-12);
  const double D = std::sqrt(5 * 0.01);
  EXPECT_NEAR(r.skewUncertainty, std::pow(D, 1.5), 1e-12);
  EXPECT_NEAR(r.kurtosisUncertainty, D * D, 1e-12);
  EXPECT_EQ(r.skewText,
            "Skew:     0.344\xC2\xB1"
            "0.106");
  EXPECT_EQ(r.kurtosisText.substr(r.kurtosisText.size() - 6),
            "\xC2\xB1"
            "0.05");
}

TEST(PeakProperties, DegenerateRegions) {
  const std::vector<double> x{1, 2, 3, 4, 5};
  // Both bars nearest the same point: nothing.
  EXPECT_FALSE(PeakProperties(x, std::vector<double>{1, 2, 3, 2, 1}, {}, 2.9, 3.2).computed);
  // Equal values: a peak (the first), but no shape.
  const PeakPropertiesResult flat = PeakProperties(x, std::vector<double>(5, 2.0), {}, 1, 5);
  EXPECT_TRUE(flat.computed);
  EXPECT_FALSE(flat.moments);
  EXPECT_DOUBLE_EQ(flat.peakS, 1.0);
  EXPECT_TRUE(flat.skewText.empty());
  // Bounds beyond the data clamp to its ends.
  EXPECT_DOUBLE_EQ(PeakProperties(x, std::vector<double>{1, 2, 3, 2, 9}, {}, 0.1, 99).peakS, 5.0);
}

}  // namespace
}  // namespace corvane
