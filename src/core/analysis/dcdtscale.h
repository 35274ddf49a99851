#pragma once

#include <span>
#include <string>

#include "analysis/marks.h"

namespace corvane {

/// The dc/dt chart's zoom choice: the whole distribution, the range markers
/// or the region markers.
enum class SZoom { kNone = 0, kRange = 1, kRegion = 2 };

/// Limits and label increment of one axis.
struct AxisLimits {
  bool ok = false;
  double min = 0.0;
  double max = 1.0;
  double increment = 0.0;
};

/// The s* axis: the limits of the zoom choice (the distribution's smallest
/// and largest s* for kNone), widened to 0.98–1.06 of them on a log axis and
/// 0.90–1.02 on a linear one. Increment: a quarter of the span, or half the
/// upper limit when the span is not positive.
AxisLimits SAxisLimits(SZoom zoom, const MarkerPositions& markers, double gMinX, double gMaxX,
                       bool logAxis);

/// The signal axis over the points whose s* lies within the range markers
/// (both included): from −|smallest value − sd| to 1.05 · largest value + sd;
/// 0 to 1 when no point lies there.
AxisLimits SignalAxisLimits(std::span<const double> x, std::span<const double> y,
                            std::span<const double> sd, const MarkerPositions& markers);

/// Label increment of a value axis: a quarter of (top − bottom), each rounded
/// to 5 significant digits, or half the top when that is not positive.
double ValueAxisIncrement(double bottom, double top);

/// Label of a marker bar: `prefix` + position rounded to `digits` significant
/// digits in its shortest text + `unit` ("Region 4.41 S", "Meniscus 5.9").
std::string MarkerBarLabel(const char* prefix, double position, int digits, const char* unit);

}  // namespace corvane
