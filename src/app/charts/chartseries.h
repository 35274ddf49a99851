#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace corvane {

/// How a chart series is drawn.
enum class SeriesKind {
  Line,            ///< points joined in order; each segment takes the colour of its end point
  VerticalBars,    ///< one vertical bar per point, from `base` up to y at position x
  HorizontalBars,  ///< one horizontal bar per point, from `base` across to x at height y
};

/// One series as a window hands it to a ChartView: plain values only, so that
/// no window depends on the plotting library.
struct ChartSeries {
  SeriesKind kind = SeriesKind::Line;
  QString title;                ///< legend and chart-editor name
  int tag = 0;                  ///< the caller's identifier, reported with clicks and drags
  std::vector<double> x;        ///< bottom-axis values
  std::vector<double> y;        ///< left-axis values
  std::vector<QColor> colors;   ///< optional colour per point; missing entries use `color`
  std::vector<QString> labels;  ///< optional text per point, shown at the bar's end or the point
  QColor color = Qt::red;
  double penWidth = 1.0;  ///< in pixels
  double base = 0.0;      ///< where bars start; not finite or not on a log axis: the axis edge
  bool dotted = false;
  bool markers = false;  ///< lines only: a round marker on every point
  bool visible = true;
  bool draggable = false;  ///< bars only: the left button moves a bar along its axis
  bool inLegend = true;    ///< listed in the legend when it has a title
};

}  // namespace corvane
