/*
 * Builds the chart series that show a Gaussian fit from arrays computed elsewhere. It makes one
 * thin dotted series per component, then a grey residual series, then the red sum. All of them
 * share the same x values and kFitSeriesTag. Added to a ChartView in this order, the sum is drawn
 * on top.
 */
#include "charts/fitseries.h"

namespace corvane {

std::vector<ChartSeries> FitSeries(const std::vector<double>& x, const std::vector<double>& sum,
                                   const std::vector<std::vector<double>>& components,
                                   const std::vector<double>& residual) {
  std::vector<ChartSeries> out;
  // An empty x yields no series at all, not even the residuals or the sum.
  if (x.empty()) return out;
  static const QColor kComponentColours[] = {QColor(0, 0, 255), QColor(255, 0, 255),
                                             QColor(128, 0, 128), QColor(0, 128, 128)};
  for (std::size_t k = 0; k < components.size(); ++k) {
    ChartSeries c;
    c.title = QStringLiteral("Gaussian %1").arg(k + 1);
    c.tag = kFitSeriesTag;
    c.x = x;
    c.y = components[k];
    // Colours cycle every four components, so the fifth Gaussian (k = 4) reuses blue.
    c.color = kComponentColours[k % 4];
    c.penWidth = 2;
    c.dotted = true;
    out.push_back(c);
  }
  ChartSeries residuals;
  residuals.title = QStringLiteral("Residuals");
  residuals.tag = kFitSeriesTag;
  residuals.x = x;
  residuals.y = residual;
  residuals.color = QColor(128, 128, 128);
  out.push_back(residuals);
  ChartSeries total;
  total.title = QStringLiteral("Fit");
  total.tag = kFitSeriesTag;
  total.x = x;
  total.y = sum;
  total.color = Qt::red;
  total.penWidth = 2;
  out.push_back(total);
  return out;
}

}  // namespace corvane
