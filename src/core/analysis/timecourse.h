#pragma once

#include <string>
#include <vector>

namespace corvane {

class ChannelDataStore;

/// Time-course view codes.
enum TimeCourseView : int {
  kCourseRaw = 810,        ///< c vs r: the raw scans
  kCourseAveraged = 820,   ///< t dc/dt vs s*: averaged sets with their members
  kCourseCorrected = 830,  ///< s g(s) vs s*: corrected sets
  kCourseDcdr = 840,       ///< Bridgeman dc/dr vs r
  kCourseCofS = 860,       ///< Bridgeman c(s) vs s
  kCourseWide = 880,       ///< wide distribution: nothing to play
};

/// Axis limits of a time-course view over one whole store.
struct TimeCourseAxes {
  bool logBottom = false;
  double bottomMin = 0.0, bottomMax = 1.0;
  double leftMin = 0.0, leftMax = 1.0;
  int curves = 0;  ///< the scroll bar runs 0 … curves − 1
};

/// Limits for views 810 (radius, linear) and 820/830 (s* in S from the
/// stored ln s, logarithmic), each padded outwards by |limit| · padFraction
/// (the "graphPadPercent" setting, 0.05 for 5 %) over the extents of every
/// valid point of the store.
TimeCourseAxes TimeCourseAxesOf(const ChannelDataStore& store, int view, double padFraction);

/// One curve as the view draws it: the points with a non-negative standard
/// deviation; x is the radius, or s* in S for a store on the ln s* grid.
struct CourseCurve {
  std::vector<double> x;
  std::vector<double> y;
};
CourseCurve TimeCourseCurve(const ChannelDataStore& store, int curve, bool lnSGrid);

/// The individual dc/dt sets drawn beside an average of sets first … last:
/// all of them when last − first is below 26, otherwise every
/// ((last − first) / 5)-th from first on.
std::vector<int> IndividualSetsOf(int first, int last);

/// "Scan number: <position + 1> Time: <time "######"> seconds".
std::string ScanNumberText(int position, double timeSeconds);

}  // namespace corvane
