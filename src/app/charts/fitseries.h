#pragma once

#include <vector>

#include "charts/chartseries.h"

namespace corvane {

/// Tag of every series FitSeries makes, so that a window can find and
/// remove them.
inline constexpr int kFitSeriesTag = 990;

/// The series that show a Gaussian fit of s g(s*) on a distribution chart:
/// each Gaussian dashed, their sum in red and the residuals (data − fit)
/// in grey about zero, all at the fitted s* `x`. Nothing when `x` is empty.
std::vector<ChartSeries> FitSeries(const std::vector<double>& x, const std::vector<double>& sum,
                                   const std::vector<std::vector<double>>& components,
                                   const std::vector<double>& residual);

}  // namespace corvane
