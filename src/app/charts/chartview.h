#pragma once

#include <QImage>
#include <QPointF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "charts/chartseries.h"

class QMenu;
class QCustomPlot;
class QCPAxis;
class QCPTextElement;
class QRubberBand;

namespace corvane {

namespace detail {
class SeriesPlottable;
}

/// The one chart of the program. Windows hand it plain series and axis
/// settings, and it reports what the user did: clicks on series, pointer
/// positions in axis values, bar drags and drops, and zooms. A rubber band
/// dragged to the lower right zooms, one dragged to the left undoes the zoom;
/// a double click opens the chart editor. The right button opens a menu
/// that saves the chart as a picture, saves its visible series as CSV and
/// copies the picture to the clipboard.
class ChartView : public QWidget {
  Q_OBJECT
 public:
  enum class Axis { Bottom, Left };

  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  /// Adds a series on top of the others; returns its id (never reused).
  int AddSeries(const ChartSeries& series);
  /// Replaces a series' data and style as a whole.
  void SetSeries(int id, const ChartSeries& series);
  /// The series as last set (bar positions follow drags), or nullptr.
  const ChartSeries* Series(int id) const;
  /// Replaces a series' points; `colors` and `labels` may be empty.
  void SetData(int id, std::vector<double> x, std::vector<double> y,
               std::vector<QColor> colors = {}, std::vector<QString> labels = {});
  /// Removes every point of a series, keeping its style.
  void ClearData(int id);
  /// Colours the points one by one (missing entries take the series colour).
  void SetPointColors(int id, std::vector<QColor> colors);
  void SetSeriesVisible(int id, bool visible);
  void SetSeriesColor(int id, const QColor& color);
  void SetSeriesPenWidth(int id, double width);
  void RemoveSeries(int id);
  void RemoveAllSeries();
  /// Ids of all series in drawing order.
  std::vector<int> SeriesIds() const;
  /// The first series carrying `tag`, or -1.
  int FindTag(int tag) const;

  void SetTitle(const QString& title);
  QString Title() const;
  void SetAxisTitle(Axis axis, const QString& title);
  QString AxisTitle(Axis axis) const;
  void SetLegendVisible(bool visible);

  /// Fixes an axis to [min, max] (manual limits).
  void SetAxisRange(Axis axis, double min, double max);
  /// An automatic axis follows the extent of the visible series at each redraw.
  void SetAxisAutomatic(Axis axis, bool automatic);
  bool AxisAutomatic(Axis axis) const;
  double AxisMin(Axis axis) const;
  double AxisMax(Axis axis) const;
  /// Distance between labelled ticks on a linear axis; 0 chooses it freely.
  void SetAxisIncrement(Axis axis, double increment);
  /// Logarithmic axis with ticks at powers of `base` (e by default). Data and
  /// labels stay in the displayed unit: an s* axis shows s* values.
  void SetAxisLogarithmic(Axis axis, bool logarithmic, double base = 2.718281828459045);
  bool AxisLogarithmic(Axis axis) const;
  /// Text of each tick label (a number picture, say); empty restores the default.
  void SetAxisLabelFormat(Axis axis, std::function<QString(double)> format);
  void SetAxisLabelsVertical(Axis axis, bool vertical);

  /// Program-wide choice of tick style. Off (the default): logarithmic axes
  /// tick at powers of their base and labels follow each chart's picture.
  /// On: logarithmic axes tick at 1, 2, 5 × 10^k, linear axes at round steps,
  /// and labels are plain numbers or ordinary scientific notation. Every
  /// chart that exists follows at once.
  static void SetDecimalTicks(bool on);
  static bool DecimalTicks();
  /// The labelled ticks and their texts as last drawn.
  std::vector<double> AxisTicks(Axis axis) const;
  QStringList AxisTickLabels(Axis axis) const;

  /// Axis values (bottom, left) under a point of the plot surface, in pixels.
  QPointF PixelToValues(const QPointF& pixel) const;
  /// Pixel position on the plot surface of the values (x, y).
  QPointF ValuesToPixel(double x, double y) const;

  /// The extent of the visible line series' values at bottom-axis values
  /// xMin … xMax; false when no point lies there.
  bool LineValueRange(double xMin, double xMax, double& yMin, double& yMax) const;

  /// Zooms both axes to the rectangle, as a rubber band does.
  void ZoomTo(double xMin, double xMax, double yMin, double yMax);
  /// Restores the axes as they were before the first zoom.
  void UndoZoom();
  bool IsZoomed() const { return zoomed_; }

  /// Stops redrawing until the matching Thaw; calls nest. Long updates of
  /// many series run between the two and draw once.
  void Freeze();
  void Thaw();
  bool IsFrozen() const { return freezeDepth_ > 0; }
  /// Redraws now (or at the next event-loop turn unless `immediate`).
  void Replot(bool immediate = false);

  /// Renders the chart into an image of the given size in pixels.
  QImage ToImage(int width, int height);

  /// Opens the chart editor modally; changes apply on OK.
  void OpenEditor();

  // Export.
  enum class PictureFormat { Png, Svg, Pdf };
  /// The format a file name asks for by its ending (any case); nothing for
  /// other names.
  static std::optional<PictureFormat> PictureFormatOf(const QString& fileName);
  /// The chart as a PNG picture, an SVG drawing or a PDF page of `size`:
  /// pixels for PNG, laid out at the on-screen size (`layout`, empty: the
  /// widget's) and scaled up; points for SVG and PDF, drawn as vectors.
  QByteArray PictureBytes(PictureFormat format, QSize size, QSize layout = {});
  /// Writes PictureBytes to `fileName` by its ending; an existing file is
  /// replaced only by a complete new one. False with `error` set.
  bool SavePicture(const QString& fileName, QSize size, QString* error = nullptr);
  /// The visible series that have points, as CSV: one column pair (x, y)
  /// per series, headed "<series title> - <axis title>"; a shorter series
  /// leaves its cells empty below its last point. Numbers in full precision
  /// with "." as the decimal point.
  QString DataAsCsv() const;
  bool SaveDataCsv(const QString& fileName, QString* error = nullptr);
  /// Puts the chart, at its on-screen size, on the clipboard as a picture.
  void CopyPicture();
  /// A new menu with "Save picture...", "Save data as CSV..." and "Copy
  /// picture", parented to this chart (the right button shows it).
  QMenu* CreateContextMenu();
  /// "Save picture..." and "Save data as CSV...": ask for a file (and the
  /// pixel size of a PNG picture, twice the on-screen size unless changed),
  /// then write it; a failure is shown in a message box.
  void SavePictureDialog();
  void SaveDataDialog();

  /// The widget that receives the mouse (for tests and event filters).
  QWidget* Surface() const;

 signals:
  /// A mouse button went down on a series (topmost within a few pixels).
  void seriesClicked(int id, int tag, Qt::MouseButton button, double x, double y);
  /// The pointer moved over the plot, in axis values.
  void pointerMoved(double x, double y, Qt::MouseButtons buttons);
  void mouseReleased(double x, double y, Qt::MouseButton button);
  /// The pointer left the chart (a drag in progress has been dropped).
  void pointerLeft();
  /// A draggable bar moved to `value` (x of a vertical bar, y of a horizontal one).
  void barDragged(int id, int tag, double value);
  /// The button was released (or the pointer left) at the end of a bar drag.
  void barDropped(int id, int tag, double value);
  void zoomed();
  void zoomUndone();
  /// The chart editor applied its changes.
  void edited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    int id;
    detail::SeriesPlottable* plottable;
  };
  struct AxisState {
    bool automatic = true;
    bool logarithmic = false;
    double logBase = 2.718281828459045;
    double increment = 0.0;
    std::function<QString(double)> format;
  };
  struct SavedRange {
    double min = 0, max = 1;
    bool automatic = true;
  };

  QCPAxis* AxisOf(Axis axis) const;
  AxisState& StateOf(Axis axis) { return axis == Axis::Bottom ? bottom_ : left_; }
  const AxisState& StateOf(Axis axis) const { return axis == Axis::Bottom ? bottom_ : left_; }
  void ApplyTicker(Axis axis);
  void FitAutomaticAxes();
  const Entry* Find(int id) const;
  detail::SeriesPlottable* Plottable(int id) const;
  /// Topmost visible series within reach of `pos`, movable bars first; -1 when none.
  int HitTest(const QPointF& pos, int* index, bool draggableOnly = false) const;
  void EndDrag();

  QCustomPlot* plot_ = nullptr;
  QCPTextElement* title_ = nullptr;
  QRubberBand* band_ = nullptr;
  std::vector<Entry> entries_;
  int nextId_ = 0;
  AxisState bottom_, left_;
  SavedRange savedBottom_, savedLeft_;
  bool zoomed_ = false;
  int freezeDepth_ = 0;
  bool replotPending_ = false;
  QPoint bandStart_;
  bool banding_ = false;
  int dragId_ = -1;
  int dragIndex_ = -1;
  double dragValue_ = 0.0;
};

/// Freezes a chart for the lifetime of the guard.
class ChartFreeze {
 public:
  explicit ChartFreeze(ChartView* chart) : chart_(chart) {
    if (chart_) chart_->Freeze();
  }
  ~ChartFreeze() {
    if (chart_) chart_->Thaw();
  }
  ChartFreeze(const ChartFreeze&) = delete;
  ChartFreeze& operator=(const ChartFreeze&) = delete;

 private:
  ChartView* chart_;
};

}  // namespace corvane
