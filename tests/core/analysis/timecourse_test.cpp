#include "analysis/timecourse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scandata/gofs2004.h"

namespace corvane {
namespace {

TEST(TimeCourse, IndividualSetsOfAnAverage) {
  // Below 26 sets apart every member is drawn; from 26 on every fifth of the span.
  EXPECT_EQ(IndividualSetsOf(10, 35).size(), 26u);
  EXPECT_EQ(IndividualSetsOf(10, 36), (std::vector<int>{10, 15, 20, 25, 30, 35}));
  EXPECT_EQ(IndividualSetsOf(10, 50), (std::vector<int>{10, 18, 26, 34, 42, 50}));
  EXPECT_EQ(IndividualSetsOf(4, 4), (std::vector<int>{4}));
  EXPECT_TRUE(IndividualSetsOf(5, 4).empty());
}

// Two curves on a three-point grid; the first point of curve 1 has no data.
struct SmallStore : ::testing::Test {
  ChannelDataStore store{3, 3.0, 1.0};
  void SetUp() override {
    const double r[] = {1.0, 2.0, 3.0};
    const double a[] = {2.0, 4.0, 6.0};
    const double b[] = {-1.0, 8.0, 3.0};
    SedChannelHeader h;
    h.time = 10;
    store.AddCurveWithoutErrors(r, a, 3, h);
    h.time = 20;
    store.AddCurveWithoutErrors(r, b, 3, h);
    store.SetStdDev(1, 0, -1.0e10);
  }
};

TEST_F(SmallStore, RawAxesArePaddedOverValidPoints) {
  // The pad setting is a fraction: 0.1 widens each limit by a tenth of itself.
  TimeCourseAxes a = TimeCourseAxesOf(store, kCourseRaw, 0.1);
  EXPECT_FALSE(a.logBottom);
  EXPECT_EQ(a.curves, 2);
  EXPECT_DOUBLE_EQ(a.bottomMin, 0.9);
  EXPECT_DOUBLE_EQ(a.bottomMax, 3.3);
  // The invalid −1 does not count; the smallest valid value is 2.
  EXPECT_DOUBLE_EQ(a.leftMin, 1.8);
  EXPECT_DOUBLE_EQ(a.leftMax, 8.8);
}

TEST_F(SmallStore, LnSAxesShowSvedbergs) {
  TimeCourseAxes a = TimeCourseAxesOf(store, kCourseCorrected, 0.0);
  EXPECT_TRUE(a.logBottom);
  EXPECT_NEAR(a.bottomMin, std::exp(1.0) * 1e13, 1e-3 * 1e13);
  EXPECT_NEAR(a.bottomMax, std::exp(3.0) * 1e13, 1e-3 * 1e13);
}

TEST_F(SmallStore, CurveLeavesOutPointsWithoutData) {
  CourseCurve c = TimeCourseCurve(store, 1, false);
  EXPECT_EQ(c.x, (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(c.y, (std::vector<double>{8.0, 3.0}));
  EXPECT_TRUE(TimeCourseCurve(store, 2, false).x.empty());
  EXPECT_TRUE(TimeCourseCurve(store, -1, false).x.empty());
}

TEST(TimeCourse, EmptyStoreHasNoCurves) {
  ChannelDataStore store{3, 3.0, 1.0};
  EXPECT_EQ(TimeCourseAxesOf(store, kCourseRaw, 5.0).curves, 0);
}

TEST(TimeCourse, ScanNumberText) {
  EXPECT_EQ(ScanNumberText(0, 1234.6), "Scan number: 1 Time: 1235 seconds");
  EXPECT_EQ(ScanNumberText(9, 0.0), "Scan number: 10 Time: 0 seconds");
}

}  // namespace
}  // namespace corvane
