#pragma once

#include <qcustomplot.h>

#include "charts/chartseries.h"

namespace corvane::detail {

/// Draws one ChartSeries on a plot. Internal to ChartView: it carries its own
/// copy of the series so that hit tests and drags work on what is on screen.
class SeriesPlottable : public QCPAbstractPlottable {
 public:
  SeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, ChartSeries series);

  const ChartSeries& series() const { return series_; }
  ChartSeries& series() { return series_; }

  /// Distance in pixels from `pos` to the drawn series, or -1 when nothing is
  /// drawn; `index` receives the nearest point (bars) or segment end (lines).
  double PixelDistance(const QPointF& pos, int* index) const;

  double selectTest(const QPointF& pos, bool onlySelectable,
                    QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  QColor PointColor(std::size_t i) const;
  /// Pixel position of a data point, or false when it cannot be shown
  /// (not finite, or not positive on a logarithmic axis).
  bool ToPixel(double key, double value, QPointF* out) const;
  /// The two ends of bar i in pixels.
  bool BarEnds(std::size_t i, QPointF* from, QPointF* to) const;
  double BasePixel(QCPAxis* axis) const;

  ChartSeries series_;
};

}  // namespace corvane::detail
