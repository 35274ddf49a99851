/*
 * Draws a ChartSeries as a QCustomPlot plottable: either a line broken at points that cannot be
 * shown, or one stroke per bar from a base to each point, with optional markers and boxed labels.
 * Every pixel position goes through ToPixel, which drops non-finite values and non-positive ones
 * on a logarithmic axis and clamps the rest. Drawing and hit testing (PixelDistance, selectTest)
 * therefore agree on which points exist, and the key and value range queries skip the same
 * non-finite values.
 */
#include "charts/seriesplottable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace corvane::detail {

namespace {

// Points far outside the axes are pulled in so that the painter never sees
// coordinates large enough to overflow its fixed-point arithmetic.
constexpr double kPixelLimit = 1.0e6;

double ClampPixel(double v) {
  return std::clamp(v, -kPixelLimit, kPixelLimit);
}

double SegmentDistance(const QPointF& p, const QPointF& a, const QPointF& b) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double len2 = dx * dx + dy * dy;
  double t = 0.0;
  // Projects p onto segment ab and clamps t to [0, 1], so a point beyond an end measures to that
  // end; a zero-length segment keeps t = 0 and measures to a. Example: p = (5, 3), a = (0, 0), b =
  // (10, 0) gives t = 0.5 and distance 3.
  if (len2 > 0.0) t = std::clamp(((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2, 0.0, 1.0);
  const double ex = a.x() + t * dx - p.x();
  const double ey = a.y() + t * dy - p.y();
  return std::sqrt(ex * ex + ey * ey);
}

bool Shown(double v, const QCPAxis* axis) {
  if (!std::isfinite(v)) return false;
  // Zero and negative values have no place on a logarithmic axis, so they are hidden there, while
  // any finite value shows on a linear one.
  return axis->scaleType() != QCPAxis::stLogarithmic || v > 0.0;
}

// The span of the finite values within the sign domain the axis asks for
// (a logarithmic axis asks for the positive ones only).
QCPRange FiniteRange(const std::vector<double>& values, bool& foundRange,
                     QCP::SignDomain inSignDomain) {
  foundRange = false;
  QCPRange r;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    if (inSignDomain == QCP::sdPositive && v <= 0.0) continue;
    if (inSignDomain == QCP::sdNegative && v >= 0.0) continue;
    // The first accepted value seeds the range, because expanding a default QCPRange would stretch
    // the span to zero: values 5 and 7 give [5, 7] rather than [0, 7].
    if (!foundRange) r = QCPRange(v, v);
    r.expand(v);
    foundRange = true;
  }
  return r;
}

}  // namespace

SeriesPlottable::SeriesPlottable(QCPAxis* keyAxis, QCPAxis* valueAxis, ChartSeries series)
    : QCPAbstractPlottable(keyAxis, valueAxis), series_(std::move(series)) {
  // Selection is switched off, and selectTest answers -1 to any query limited to selectable items;
  // clicks are resolved through PixelDistance instead.
  setSelectable(QCP::stNone);
  setName(series_.title);
  setAntialiased(true);
}

QColor SeriesPlottable::PointColor(std::size_t i) const {
  // An invalid colour entry, or a missing one past the end of colors, falls back to the series
  // colour.
  if (i < series_.colors.size() && series_.colors[i].isValid()) return series_.colors[i];
  return series_.color;
}

bool SeriesPlottable::ToPixel(double key, double value, QPointF* out) const {
  if (!Shown(key, keyAxis()) || !Shown(value, valueAxis())) return false;
  const QPointF p = coordsToPixels(key, value);
  *out = QPointF(ClampPixel(p.x()), ClampPixel(p.y()));
  return true;
}

double SeriesPlottable::BasePixel(QCPAxis* axis) const {
  // A base value the axis can show anchors the bar there; a base of 0 on a logarithmic axis fails
  // Shown and falls through to the axis edge.
  if (Shown(series_.base, axis)) return ClampPixel(axis->coordToPixel(series_.base));
  // The bar starts at the axis edge: the lower end of the drawn range.
  const QCPRange r = axis->range();
  // On a reversed axis the lower end of the drawn range is r.upper, so bars still start at the
  // bottom or left edge.
  return axis->coordToPixel(axis->rangeReversed() ? r.upper : r.lower);
}

bool SeriesPlottable::BarEnds(std::size_t i, QPointF* from, QPointF* to) const {
  if (i >= series_.x.size() || i >= series_.y.size()) return false;
  // Vertical bars run from the base on the value axis to the point, and horizontal bars from the
  // base on the key axis to it; a point that cannot be shown drops the whole bar.
  if (series_.kind == SeriesKind::VerticalBars) {
    if (!ToPixel(series_.x[i], series_.y[i], to)) return false;
    *from = QPointF(to->x(), BasePixel(valueAxis()));
  } else {
    if (!ToPixel(series_.x[i], series_.y[i], to)) return false;
    *from = QPointF(BasePixel(keyAxis()), to->y());
  }
  return true;
}

void SeriesPlottable::draw(QCPPainter* painter) {
  // Hidden series and series without both axes draw nothing; points beyond the shorter of x and y
  // are ignored.
  if (!series_.visible || !keyAxis() || !valueAxis()) return;
  const std::size_t n = std::min(series_.x.size(), series_.y.size());
  QPen pen(series_.color, series_.penWidth, series_.dotted ? Qt::DotLine : Qt::SolidLine,
           Qt::FlatCap, Qt::RoundJoin);
  applyDefaultAntialiasingHint(painter);

  if (series_.kind == SeriesKind::Line) {
    // Without per-point colours, shown points collect into polylines that break at each rejected
    // point. With them, each segment is drawn on its own in the colour of its end point, so point
    // i colours the segment from i-1.
    const bool oneColour = series_.colors.empty();
    QPolygonF run;
    auto flush = [&] {
      if (run.size() > 1) {
        painter->setPen(pen);
        painter->drawPolyline(run);
      }
      run.clear();
    };
    QPointF prev;
    bool havePrev = false;
    for (std::size_t i = 0; i < n; ++i) {
      QPointF p;
      if (!ToPixel(series_.x[i], series_.y[i], &p)) {
        if (oneColour) flush();
        havePrev = false;
        continue;
      }
      if (oneColour) {
        run << p;
      } else if (havePrev) {
        pen.setColor(PointColor(i));
        painter->setPen(pen);
        painter->drawLine(prev, p);
      }
      prev = p;
      havePrev = true;
    }
    if (oneColour) flush();
    if (series_.markers) {
      painter->setPen(Qt::NoPen);
      // Marker radius is at least 2.5 pixels and grows with thicker pens.
      const double r = std::max(2.5, series_.penWidth);
      for (std::size_t i = 0; i < n; ++i) {
        QPointF p;
        if (!ToPixel(series_.x[i], series_.y[i], &p)) continue;
        painter->setBrush(PointColor(i));
        painter->drawEllipse(p, r, r);
      }
    }
    // A single point cannot form a segment, so a lone point gets a dot even when markers are off.
    if (n == 1) {
      QPointF p;
      if (ToPixel(series_.x[0], series_.y[0], &p)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(PointColor(0));
        const double r = std::max(1.5, series_.penWidth);
        painter->drawEllipse(p, r, r);
      }
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      QPointF from, to;
      if (!BarEnds(i, &from, &to)) continue;
      pen.setColor(PointColor(i));
      painter->setPen(pen);
      painter->drawLine(from, to);
    }
  }

  // Labels sit just beyond the end of a bar (or above a line point), on a
  // pale box so that they stay readable over other series.
  const QFontMetrics fm(mParentPlot->font());
  // Only points that have both coordinates and a non-empty label get a box; labels past the last
  // point are ignored.
  for (std::size_t i = 0; i < n && i < series_.labels.size(); ++i) {
    if (series_.labels[i].isEmpty()) continue;
    QPointF from, to;
    if (series_.kind == SeriesKind::Line) {
      if (!ToPixel(series_.x[i], series_.y[i], &to)) continue;
    } else if (!BarEnds(i, &from, &to)) {
      continue;
    }
    QRectF box = fm.boundingRect(series_.labels[i]).adjusted(-3, -1, 3, 1);
    // Horizontal bars put the label right of the bar end, centred vertically; lines and vertical
    // bars centre it 4 pixels above the point.
    if (series_.kind == SeriesKind::HorizontalBars)
      box.moveTopLeft(QPointF(to.x() + 4, to.y() - box.height() / 2));
    else
      box.moveBottomLeft(QPointF(to.x() - box.width() / 2, to.y() - 4));
    // A bar at the edge of the plot keeps its label in view.
    const QRectF area = clipRect();
    // Only the right, left and top edges are checked. A box wider than the area ends up flush with
    // the left edge, because the left shift runs second.
    if (box.right() > area.right()) box.moveRight(area.right() - 1);
    if (box.left() < area.left()) box.moveLeft(area.left() + 1);
    if (box.top() < area.top()) box.moveTop(area.top() + 1);
    painter->setPen(QPen(Qt::gray, 1));
    painter->setBrush(QColor(255, 255, 225));
    painter->drawRect(box);
    painter->setPen(Qt::black);
    painter->drawText(box, Qt::AlignCenter, series_.labels[i]);
  }
}

void SeriesPlottable::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  painter->setPen(QPen(series_.color, std::max(1.0, series_.penWidth),
                       series_.dotted ? Qt::DotLine : Qt::SolidLine));
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}

double SeriesPlottable::PixelDistance(const QPointF& pos, int* index) const {
  if (!series_.visible || !keyAxis() || !valueAxis()) return -1.0;
  const std::size_t n = std::min(series_.x.size(), series_.y.size());
  double best = -1.0;
  int bestIndex = -1;
  auto consider = [&](double d, std::size_t i) {
    // The first candidate always wins, then only strictly nearer ones, so on a tie the earlier
    // point keeps the index.
    if (best < 0.0 || d < best) {
      best = d;
      bestIndex = static_cast<int>(i);
    }
  };
  if (series_.kind == SeriesKind::Line) {
    QPointF prev;
    bool havePrev = false;
    for (std::size_t i = 0; i < n; ++i) {
      QPointF p;
      if (!ToPixel(series_.x[i], series_.y[i], &p)) {
        havePrev = false;
        continue;
      }
      // The first shown point of each run is measured as a point, and later ones by the segment
      // back to the previous point, so index names that segment's end point.
      consider(havePrev ? SegmentDistance(pos, prev, p) : QLineF(pos, p).length(), i);
      prev = p;
      havePrev = true;
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      QPointF from, to;
      if (BarEnds(i, &from, &to)) consider(SegmentDistance(pos, from, to), i);
    }
  }
  if (index) *index = bestIndex;
  return best;
}

double SeriesPlottable::selectTest(const QPointF& pos, bool onlySelectable, QVariant*) const {
  // Queries limited to selectable items never hit, which matches setSelectable(QCP::stNone).
  if (onlySelectable) return -1.0;
  return PixelDistance(pos, nullptr);
}

QCPRange SeriesPlottable::getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain) const {
  return FiniteRange(series_.x, foundRange, inSignDomain);
}

QCPRange SeriesPlottable::getValueRange(bool& foundRange, QCP::SignDomain inSignDomain,
                                        const QCPRange&) const {
  return FiniteRange(series_.y, foundRange, inSignDomain);
}

}  // namespace corvane::detail
