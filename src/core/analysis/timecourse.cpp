/*
 * Turns one ChannelDataStore into what a time-course view draws: padded axis limits over the whole
 * store, the valid points of one curve, the sample of individual sets beside an average, and the
 * scan caption. The store is only read.
 */
#include "analysis/timecourse.h"

#include <cmath>

#include "engine/realtimegofs.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane {

TimeCourseAxes TimeCourseAxesOf(const ChannelDataStore& store, int view, double padFraction) {
  TimeCourseAxes axes;
  axes.curves = int(store.CurveCount());
  if (axes.curves == 0) return axes;
  const StoreExtents e = store.Extents(store.CurveCount(), true);
  if (e.minX > e.maxX) return axes;  // no valid point anywhere
  // The setting is named a percentage but holds a fraction (0.05 is 5 %).
  const double p = padFraction;
  if (view == kCourseRaw) {
    axes.bottomMin = TLUtility::PadDown(e.minX, p);
    axes.bottomMax = TLUtility::PadUp(e.maxX, p);
  } else {
    axes.logBottom = true;
    // The store keeps ln s (s in seconds); the axis shows s* in S.
    axes.bottomMin = TLUtility::PadDown(std::exp(e.minX), p) * 1.0e13;
    axes.bottomMax = TLUtility::PadUp(std::exp(e.maxX), p) * 1.0e13;
  }
  axes.leftMin = TLUtility::PadDown(e.minY, p);
  axes.leftMax = TLUtility::PadUp(e.maxY, p);
  return axes;
}

CourseCurve TimeCourseCurve(const ChannelDataStore& store, int curve, bool lnSGrid) {
  CourseCurve c;
  if (curve < 0 || unsigned(curve) >= store.CurveCount()) return c;
  const auto values = store.CurveValues(unsigned(curve));
  const auto sds = store.CurveStdDevs(unsigned(curve));
  for (unsigned i = 0; i < store.PointCount(); ++i) {
    // A negative standard deviation marks an invalid point. It is skipped, so x and y can be
    // shorter than PointCount.
    if (sds[i] < 0) continue;
    const double g = store.GridValue(i);
    c.x.push_back(lnSGrid ? RealTimeGofS::SvedbergsFromLnS(g) : g);
    c.y.push_back(values[i]);
  }
  return c;
}

std::vector<int> IndividualSetsOf(int first, int last) {
  std::vector<int> sets;
  if (last < first) return sets;
  // With first 1 and last 31, the difference is 30, so the step is 6 and the sets are 1, 7, 13,
  // 19, 25 and 31. A difference of 25 still takes every set.
  const int step = last - first < 26 ? 1 : (last - first) / 5;
  for (int j = first; j <= last; j += step) sets.push_back(j);
  return sets;
}

std::string ScanNumberText(int position, double timeSeconds) {
  std::string t = FormatFloat("######", timeSeconds);
  // An empty formatted time is replaced so the caption always shows a number.
  if (t.empty()) t = "0";
  return "Scan number: " + std::to_string(position + 1) + " Time: " + t + " seconds";
}

}  // namespace corvane
