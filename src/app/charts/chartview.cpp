/*
 * Wraps a QCustomPlot widget so windows can draw ChartSeries values without touching the plotting
 * library. Each added series becomes an Entry that pairs an id with a detail::SeriesPlottable
 * holding the series copy; the setters edit that copy and call Replot. Replot fits the automatic
 * axes from the visible data and then queues a redraw, but only while no Freeze is outstanding.
 * All mouse input on the plot goes through eventFilter: HitTest picks a series to report or drag,
 * and otherwise a left drag draws a rubber band that zooms, with ZoomTo saving the first pre-zoom
 * state for UndoZoom. Tick style comes from ApplyTicker, which combines per-axis state with a
 * process-wide decimal flag, and exports render PNG, SVG, PDF or CSV bytes that
 * ReplaceFileContents writes.
 */
#include "charts/chartview.h"

#include <QApplication>

#include <qcustomplot.h>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QRubberBand>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "charts/charteditor.h"
#include "charts/seriesplottable.h"
#include "config/atomicfile.h"

namespace corvane {

namespace {

// A click counts as on a series when it is this close to it, in pixels.
constexpr double kHitReach = 5.0;
// A rubber band smaller than this is a click, not a zoom.
constexpr int kMinBand = 4;
// Fixed increments that would give more ticks than this fall back to free ticks.
constexpr double kMaxTicks = 200.0;

// Lets any QCustomPlot ticker take its label text from a caller-supplied function while keeping
// the base class's tick positions.
template <class Base>
class FormattedTicker : public Base {
 public:
  // Copied from AxisState::format by ApplyTicker; when empty, the base ticker's own labels are
  // used.
  std::function<QString(double)> format;

 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                       int precision) override {
    if (format) return format(tick);
    return Base::getTickLabel(tick, locale, formatChar, precision);
  }
};

// A fixed-step ticker with a guard: a non-positive step, or a range needing more than kMaxTicks
// steps, falls back to the automatic step. Example: range 0..1000 with step 1 gives 1000 > 200, so
// free ticks are used instead.
class FixedTicker : public FormattedTicker<QCPAxisTickerFixed> {
 protected:
  double getTickStep(const QCPRange& range) override {
    if (tickStep() <= 0.0 || range.size() / tickStep() > kMaxTicks)
      return QCPAxisTicker::getTickStep(range);
    return QCPAxisTickerFixed::getTickStep(range);
  }
};

// Shared by every ChartView in the process. Only SetDecimalTicks changes it, and that call
// re-applies the tickers of all existing charts; a new chart reads it in its constructor.
bool gDecimalTicks = false;

// Plain numbers, or ordinary scientific notation where they get long.
QString DecimalLabel(double v) {
  // A tick meant to be zero can arrive as a rounding residue such as 3e-17.
  if (std::abs(v) < 1e-15) v = 0.0;
  // Six significant digits: 0.5 gives "0.5", and 1234567 gives "1.23457e+06".
  return QString::number(v, 'g', 6);
}

// Ticks at 1, 2 and 5 times the powers of ten: the values a reader expects
// on a logarithmic s* axis. A range too narrow for two such ticks falls back
// to round linear steps; a very wide one keeps the powers of ten only.
class DecimalLogTicker : public QCPAxisTicker {
 protected:
  // Example: range 0.3..40 gives lo = -1 and hi = 2, not wide, so the candidates from 0.1 up to
  // 500 are filtered to 0.5, 1, 2, 5, 10, 20.
  QVector<double> createTickVector(double tickStep, const QCPRange& range) override {
    QVector<double> ticks;
    // An empty range, or one whose lower end is not positive, has no logarithm, so no ticks are
    // produced.
    if (!(range.lower > 0.0) || !(range.upper > range.lower)) return ticks;
    const int lo = int(std::floor(std::log10(range.lower)));
    const int hi = int(std::ceil(std::log10(range.upper)));
    // More than six decades, e.g. 1e-3..1e5 (lo = -3, hi = 5), would crowd the 2 and 5 ticks, so
    // only powers of ten remain.
    const bool wide = hi - lo > 6;
    for (int k = lo; k <= hi; ++k) {
      for (double m : {1.0, 2.0, 5.0}) {
        if (wide && m != 1.0) continue;
        const double v = m * std::pow(10.0, k);
        if (v >= range.lower && v <= range.upper) ticks.push_back(v);
      }
    }
    // Example: range 2.1..4.9 admits none of 1, 2, 5, 10, 20, 50, so the base class's linear ticks
    // are used.
    if (ticks.size() < 2) return QCPAxisTicker::createTickVector(tickStep, range);
    return ticks;
  }
  // No minor ticks between the 1-2-5 values.
  QVector<double> createSubTickVector(int, const QVector<double>&) override { return {}; }
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return DecimalLabel(tick);
  }
};

// Default linear tick positions, labelled through DecimalLabel like the log variant.
class DecimalLinearTicker : public QCPAxisTicker {
 protected:
  QString getTickLabel(double tick, const QLocale&, QChar, int) override {
    return DecimalLabel(tick);
  }
};

// Shortest text that reads back as the same double, "." whatever the locale.
QString NumberText(double v) {
  // A non-finite value becomes an empty string, so it shows as an empty CSV cell.
  if (!std::isfinite(v)) return {};
  char buf[32];
  // std::to_chars with no format argument writes the shortest text that parses back to the same
  // double, and it is independent of locale.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Quotes a field only when it holds a comma, a quote or a newline, doubling inner quotes: a"b
// becomes "a""b".
QString CsvField(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')))
    return text;
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The folder of the last picture or table saved from any chart.
QString gLastExportFolder;

// Where a log axis has no room for a given range, keep the positive part.
QCPRange SanitisedLogRange(double min, double max) {
  // Example: (-5, -1) becomes (0.1, 1), and (-5, 100) becomes (0.1, 100) through the next line.
  if (max <= 0.0) return QCPRange(0.1, 1.0);
  if (min <= 0.0) min = max * 1.0e-3;
  return QCPRange(min, max);
}

}  // namespace

// The chart is a zero-margin layout around the QCustomPlot; the two axes start at 0..1 until data
// or explicit ranges change them.
ChartView::ChartView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  plot_ = new QCustomPlot(this);
  layout->addWidget(plot_);
  // Axis numbers always use "." whatever the desktop's locale.
  plot_->setLocale(QLocale::c());
  // Built-in dragging, zooming and selection are off because eventFilter handles every mouse
  // action itself.
  plot_->setInteractions(QCP::Interactions());
  plot_->setSelectionRectMode(QCP::srmNone);
  plot_->setMouseTracking(true);
  // The mouse events arrive at plot_, not at this widget, so the filter must sit on plot_.
  plot_->installEventFilter(this);
  plot_->legend->setVisible(false);
  // AddSeries and SetSeries decide legend membership from inLegend and the title.
  plot_->setAutoAddPlottableToLegend(false);
  plot_->xAxis->setRange(0, 1);
  plot_->yAxis->setRange(0, 1);
  // Parented to plot_ so its geometry uses the same pixel coordinates as the mouse events in
  // eventFilter.
  band_ = new QRubberBand(QRubberBand::Rectangle, plot_);
  band_->hide();
  ApplyTicker(Axis::Bottom);
  ApplyTicker(Axis::Left);
}

ChartView::~ChartView() = default;

// Walks every widget in the application and refreshes the ticks of each ChartView it finds.
void ChartView::SetDecimalTicks(bool on) {
  gDecimalTicks = on;
  for (QWidget* w : QApplication::allWidgets()) {
    if (auto* chart = qobject_cast<ChartView*>(w)) {
      chart->ApplyTicker(Axis::Bottom);
      chart->ApplyTicker(Axis::Left);
      chart->Replot();
    }
  }
}

bool ChartView::DecimalTicks() {
  return gDecimalTicks;
}

std::vector<double> ChartView::AxisTicks(Axis axis) const {
  const QVector<double> ticks = AxisOf(axis)->tickVector();
  return std::vector<double>(ticks.begin(), ticks.end());
}

QStringList ChartView::AxisTickLabels(Axis axis) const {
  return AxisOf(axis)->tickVectorLabels();
}

QWidget* ChartView::Surface() const {
  return plot_;
}

// Only two axes exist: anything other than Bottom maps to the left axis.
QCPAxis* ChartView::AxisOf(Axis axis) const {
  return axis == Axis::Bottom ? plot_->xAxis : plot_->yAxis;
}

// Linear scan in insertion order; returns null for an unknown id.
const ChartView::Entry* ChartView::Find(int id) const {
  for (const Entry& e : entries_)
    if (e.id == id) return &e;
  return nullptr;
}

detail::SeriesPlottable* ChartView::Plottable(int id) const {
  const Entry* e = Find(id);
  return e ? e->plottable : nullptr;
}

// Ids come from nextId_ and are returned before the increment, so ids are never reused within one
// view, even after removals.
int ChartView::AddSeries(const ChartSeries& series) {
  auto* p = new detail::SeriesPlottable(plot_->xAxis, plot_->yAxis, series);
  // Only titled series with inLegend set get a legend entry, matching the rule SetSeries applies
  // later.
  if (series.inLegend && !series.title.isEmpty()) p->addToLegend();
  entries_.push_back({nextId_, p});
  Replot();
  return nextId_++;
}

// Replaces the whole series; an unknown id is ignored. A drag on this series ends after the
// assignment, because its index may no longer fit the new data; barDropped then carries the new
// series' tag.
void ChartView::SetSeries(int id, const ChartSeries& series) {
  auto* p = Plottable(id);
  if (!p) return;
  p->series() = series;
  // Keeps the legend text in step with the new title.
  p->setName(series.title);
  if (series.inLegend && !series.title.isEmpty())
    p->addToLegend();
  else
    p->removeFromLegend();
  if (dragId_ == id) EndDrag();
  Replot();
}

const ChartSeries* ChartView::Series(int id) const {
  auto* p = Plottable(id);
  return p ? &p->series() : nullptr;
}

// ClearData calls this with only x and y, which also empties the colours and labels.
void ChartView::SetData(int id, std::vector<double> x, std::vector<double> y,
                        std::vector<QColor> colors, std::vector<QString> labels) {
  auto* p = Plottable(id);
  if (!p) return;
  p->series().x = std::move(x);
  p->series().y = std::move(y);
  p->series().colors = std::move(colors);
  p->series().labels = std::move(labels);
  Replot();
}

void ChartView::ClearData(int id) {
  SetData(id, {}, {});
}

void ChartView::SetPointColors(int id, std::vector<QColor> colors) {
  if (auto* p = Plottable(id)) {
    p->series().colors = std::move(colors);
    Replot();
  }
}

void ChartView::SetSeriesVisible(int id, bool visible) {
  if (auto* p = Plottable(id)) {
    p->series().visible = visible;
    Replot();
  }
}

void ChartView::SetSeriesColor(int id, const QColor& color) {
  if (auto* p = Plottable(id)) {
    p->series().color = color;
    Replot();
  }
}

void ChartView::SetSeriesPenWidth(int id, double width) {
  if (auto* p = Plottable(id)) {
    p->series().penWidth = width;
    Replot();
  }
}

// Unlike SetSeries, a drag on the removed series is dropped silently, with no barDropped.
// QCustomPlot's removePlottable deletes the plottable, so the entry is erased right after.
void ChartView::RemoveSeries(int id) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == entries_.end()) return;
  if (dragId_ == id) {
    dragId_ = -1;
    dragIndex_ = -1;
  }
  plot_->removePlottable(it->plottable);
  entries_.erase(it);
  Replot();
}

// Resets any drag without a signal, then deletes every plottable before the entries that point at
// them are cleared.
void ChartView::RemoveAllSeries() {
  dragId_ = -1;
  dragIndex_ = -1;
  for (const Entry& e : entries_) plot_->removePlottable(e.plottable);
  entries_.clear();
  Replot();
}

std::vector<int> ChartView::SeriesIds() const {
  std::vector<int> ids;
  for (const Entry& e : entries_) ids.push_back(e.id);
  return ids;
}

// Returns the first series in insertion order with this tag, or -1; duplicated tags hide the later
// series.
int ChartView::FindTag(int tag) const {
  for (const Entry& e : entries_)
    if (e.plottable->series().tag == tag) return e.id;
  return -1;
}

// The title element is created lazily in a new top layout row. An empty title on a chart without
// one adds nothing; once created, the row stays and an empty title just shows no text.
void ChartView::SetTitle(const QString& title) {
  if (!title_) {
    if (title.isEmpty()) return;
    plot_->plotLayout()->insertRow(0);
    title_ = new QCPTextElement(plot_, title, QFont(font().family(), 11, QFont::Bold));
    plot_->plotLayout()->addElement(0, 0, title_);
  }
  title_->setText(title);
  Replot();
}

QString ChartView::Title() const {
  return title_ ? title_->text() : QString();
}

void ChartView::SetAxisTitle(Axis axis, const QString& title) {
  AxisOf(axis)->setLabel(title);
  Replot();
}

QString ChartView::AxisTitle(Axis axis) const {
  return AxisOf(axis)->label();
}

void ChartView::SetLegendVisible(bool visible) {
  plot_->legend->setVisible(visible);
  Replot();
}

// Non-finite limits are ignored and reversed limits are swapped. An explicit range turns automatic
// fitting off for the axis, and on a log axis the non-positive part is trimmed.
void ChartView::SetAxisRange(Axis axis, double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max)) return;
  if (min > max) std::swap(min, max);
  StateOf(axis).automatic = false;
  QCPRange r(min, max);
  if (StateOf(axis).logarithmic) r = SanitisedLogRange(min, max);
  AxisOf(axis)->setRange(r);
  Replot();
}

void ChartView::SetAxisAutomatic(Axis axis, bool automatic) {
  StateOf(axis).automatic = automatic;
  Replot();
}

bool ChartView::AxisAutomatic(Axis axis) const {
  return StateOf(axis).automatic;
}

// const_cast lets a const query fit automatic axes, so it reports the range the next drawing would
// use.
double ChartView::AxisMin(Axis axis) const {
  // An automatic axis may not have been fitted yet when a window asks.
  if (StateOf(axis).automatic) const_cast<ChartView*>(this)->FitAutomaticAxes();
  return AxisOf(axis)->range().lower;
}

double ChartView::AxisMax(Axis axis) const {
  if (StateOf(axis).automatic) const_cast<ChartView*>(this)->FitAutomaticAxes();
  return AxisOf(axis)->range().upper;
}

// Zero means no fixed increment; ApplyTicker then picks free ticks.
void ChartView::SetAxisIncrement(Axis axis, double increment) {
  StateOf(axis).increment = std::isfinite(increment) && increment > 0.0 ? increment : 0.0;
  ApplyTicker(axis);
  Replot();
}

// A base that is not finite or not above 1 keeps the previous base. Switching to log trims the
// current range, since a log axis cannot show zero or negative values.
void ChartView::SetAxisLogarithmic(Axis axis, bool logarithmic, double base) {
  AxisState& s = StateOf(axis);
  s.logarithmic = logarithmic;
  if (std::isfinite(base) && base > 1.0) s.logBase = base;
  QCPAxis* a = AxisOf(axis);
  a->setScaleType(logarithmic ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
  if (logarithmic) a->setRange(SanitisedLogRange(a->range().lower, a->range().upper));
  ApplyTicker(axis);
  Replot();
}

bool ChartView::AxisLogarithmic(Axis axis) const {
  return StateOf(axis).logarithmic;
}

void ChartView::SetAxisLabelFormat(Axis axis, std::function<QString(double)> format) {
  StateOf(axis).format = std::move(format);
  ApplyTicker(axis);
  Replot();
}

void ChartView::SetAxisLabelsVertical(Axis axis, bool vertical) {
  AxisOf(axis)->setTickLabelRotation(vertical ? 90.0 : 0.0);
  Replot();
}

// The decimal flag overrides the log base, the increment and the label format. Otherwise a log
// axis gets 8 minor ticks when its base exceeds 3 (base 10) and 1 otherwise (base 2).
void ChartView::ApplyTicker(Axis axis) {
  const AxisState& s = StateOf(axis);
  if (gDecimalTicks) {
    if (s.logarithmic)
      AxisOf(axis)->setTicker(QSharedPointer<DecimalLogTicker>::create());
    else
      AxisOf(axis)->setTicker(QSharedPointer<DecimalLinearTicker>::create());
    return;
  }
  if (s.logarithmic) {
    auto t = QSharedPointer<FormattedTicker<QCPAxisTickerLog>>::create();
    t->setLogBase(s.logBase);
    t->setSubTickCount(s.logBase > 3.0 ? 8 : 1);
    t->format = s.format;
    AxisOf(axis)->setTicker(t);
  } else if (s.increment > 0.0) {
    auto t = QSharedPointer<FixedTicker>::create();
    t->setTickStep(s.increment);
    // ssNone keeps the step exactly as given instead of letting the ticker scale it to the range.
    t->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    t->format = s.format;
    AxisOf(axis)->setTicker(t);
  } else {
    auto t = QSharedPointer<FormattedTicker<QCPAxisTicker>>::create();
    t->format = s.format;
    AxisOf(axis)->setTicker(t);
  }
}

void ChartView::FitAutomaticAxes() {
  for (Axis axis : {Axis::Bottom, Axis::Left}) {
    const AxisState& s = StateOf(axis);
    if (!s.automatic) continue;
    const bool horizontal = axis == Axis::Bottom;
    bool found = false;
    double lo = 0, hi = 0;
    auto take = [&](double v) {
      if (!std::isfinite(v) || (s.logarithmic && v <= 0.0)) return;
      if (!found) lo = hi = v;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      found = true;
    };
    for (const Entry& e : entries_) {
      const ChartSeries& cs = e.plottable->series();
      if (!cs.visible) continue;
      for (double v : horizontal ? cs.x : cs.y) take(v);
      // A bar reaches down to its base on the axis along which it stands.
      const bool barAlong = (cs.kind == SeriesKind::VerticalBars && !horizontal) ||
                            (cs.kind == SeriesKind::HorizontalBars && horizontal);
      // The base only counts for a series that has values on that axis; a non-finite base is then
      // dropped by take.
      if (barAlong && !(horizontal ? cs.x : cs.y).empty()) take(cs.base);
    }
    if (!found) continue;
    if (hi == lo) {
      if (s.logarithmic) {
        lo /= 2.0;
        hi *= 2.0;
      } else {
        lo -= 1.0;
        hi += 1.0;
      }
    }
    AxisOf(axis)->setRange(lo, hi);
  }
}

// Only visible Line series count. A point is used when its x lies within [xMin, xMax], which a NaN
// x fails, and its y is finite. When false is returned, yMin and yMax are left untouched.
bool ChartView::LineValueRange(double xMin, double xMax, double& yMin, double& yMax) const {
  bool found = false;
  for (const Entry& e : entries_) {
    const ChartSeries& cs = e.plottable->series();
    if (!cs.visible || cs.kind != SeriesKind::Line) continue;
    const std::size_t n = std::min(cs.x.size(), cs.y.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (!(cs.x[i] >= xMin && cs.x[i] <= xMax) || !std::isfinite(cs.y[i])) continue;
      if (!found) yMin = yMax = cs.y[i];
      yMin = std::min(yMin, cs.y[i]);
      yMax = std::max(yMax, cs.y[i]);
      found = true;
    }
  }
  return found;
}

QPointF ChartView::PixelToValues(const QPointF& pixel) const {
  return QPointF(plot_->xAxis->pixelToCoord(pixel.x()), plot_->yAxis->pixelToCoord(pixel.y()));
}

QPointF ChartView::ValuesToPixel(double x, double y) const {
  return QPointF(plot_->xAxis->coordToPixel(x), plot_->yAxis->coordToPixel(y));
}

// The pre-zoom ranges and automatic flags are saved only on the first zoom, so after several
// nested zooms UndoZoom goes straight back to the original view. Reading AxisMin first fits
// automatic axes, so the saved values match the view on screen.
void ChartView::ZoomTo(double xMin, double xMax, double yMin, double yMax) {
  if (!zoomed_) {
    savedBottom_ = {AxisMin(Axis::Bottom), AxisMax(Axis::Bottom), bottom_.automatic};
    savedLeft_ = {AxisMin(Axis::Left), AxisMax(Axis::Left), left_.automatic};
  }
  zoomed_ = true;
  {
    ChartFreeze freeze(this);
    SetAxisRange(Axis::Bottom, xMin, xMax);
    SetAxisRange(Axis::Left, yMin, yMax);
  }
  emit zoomed();
}

// SetAxisRange clears the automatic flags, so the saved flags are restored after it. An axis that
// was automatic then refits at its next replot.
void ChartView::UndoZoom() {
  if (!zoomed_) return;
  zoomed_ = false;
  {
    ChartFreeze freeze(this);
    SetAxisRange(Axis::Bottom, savedBottom_.min, savedBottom_.max);
    SetAxisRange(Axis::Left, savedLeft_.min, savedLeft_.max);
    bottom_.automatic = savedBottom_.automatic;
    left_.automatic = savedLeft_.automatic;
  }
  emit zoomUndone();
}

// Nested: each Freeze needs a matching Thaw.
void ChartView::Freeze() {
  ++freezeDepth_;
}

// A Thaw without a matching Freeze is ignored; the last Thaw redraws only if a Replot was
// requested while frozen.
void ChartView::Thaw() {
  if (freezeDepth_ == 0) return;
  if (--freezeDepth_ == 0 && replotPending_) Replot();
}

// While frozen, the request is only remembered. Otherwise the automatic axes are fitted first, and
// a queued replot lets QCustomPlot merge several requests into one redraw.
void ChartView::Replot(bool immediate) {
  if (freezeDepth_ > 0) {
    replotPending_ = true;
    return;
  }
  replotPending_ = false;
  FitAutomaticAxes();
  plot_->replot(immediate ? QCustomPlot::rpImmediateRefresh : QCustomPlot::rpQueuedReplot);
}

// A non-positive size returns a null image.
QImage ChartView::ToImage(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  FitAutomaticAxes();
  QImage image = plot_->toPixmap(width, height).toImage();
  // Drawing at another size moved the layout; put the on-screen one back.
  plot_->replot(QCustomPlot::rpQueuedReplot);
  return image;
}

// Modal; the chart changes only when the editor is accepted.
void ChartView::OpenEditor() {
  ChartEditor editor(this, this);
  if (editor.exec() == QDialog::Accepted) editor.Apply();
}

// Matches the ending regardless of case, so "A.PNG" counts as PNG.
std::optional<ChartView::PictureFormat> ChartView::PictureFormatOf(const QString& fileName) {
  const QString lower = fileName.toLower();
  if (lower.endsWith(QLatin1String(".png"))) return PictureFormat::Png;
  if (lower.endsWith(QLatin1String(".svg"))) return PictureFormat::Svg;
  if (lower.endsWith(QLatin1String(".pdf"))) return PictureFormat::Pdf;
  return std::nullopt;
}

// A non-positive size returns empty bytes, which SavePicture reports as a failure. PNG is laid out
// at the layout size and drawn at a scale: a 400x200 layout asked for 800x400 gives scale 2 and a
// 400x200 layout drawn at twice the size. The scale is at least 0.25, and any size left over from
// rounding is removed by rescaling.
QByteArray ChartView::PictureBytes(PictureFormat format, QSize size, QSize layout) {
  if (size.width() <= 0 || size.height() <= 0) return {};
  FitAutomaticAxes();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case PictureFormat::Png: {
      if (layout.isEmpty()) layout = this->size();
      // Laid out as on screen, drawn larger: labels grow with the picture.
      const double scale =
          layout.isEmpty() ? 1.0 : std::max(0.25, double(size.width()) / layout.width());
      const int w = std::max(1, int(std::lround(size.width() / scale)));
      const int h = std::max(1, int(std::lround(size.height() / scale)));
      QImage image = plot_->toPixmap(w, h, scale).toImage();
      if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      image.save(&buffer, "PNG");
      break;
    }
    case PictureFormat::Svg: {
      QSvgGenerator svg;
      svg.setOutputDevice(&buffer);
      // Size and viewBox match, so one SVG unit is one chart pixel.
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(Title().isEmpty() ? QStringLiteral("Chart") : Title());
      QCPPainter painter;
      if (painter.begin(&svg)) {
        // Vector output without cached pixmaps, so the plot layers are drawn as shapes rather than
        // images.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot_->toPainter(&painter, size.width(), size.height());
        painter.end();
      }
      break;
    }
    case PictureFormat::Pdf: {
      QPdfWriter pdf(&buffer);
      pdf.setResolution(72);  // one point per chart pixel
      pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setCreator(QStringLiteral("Corvane"));
      QCPPainter painter;
      if (painter.begin(&pdf)) {
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        plot_->toPainter(&painter, size.width(), size.height());
        painter.end();
      }
      break;
    }
  }
  buffer.close();
  // Drawing at another size moved the layout; put the on-screen one back.
  plot_->replot(QCustomPlot::rpQueuedReplot);
  return bytes;
}

// error is optional. The picture fails when the file ending is unknown, when drawing gives no
// bytes, or when writing fails, in which case the writer's message is passed on.
bool ChartView::SavePicture(const QString& fileName, QSize size, QString* error) {
  const std::optional<PictureFormat> format = PictureFormatOf(fileName);
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (!format) return fail(tr("The file name must end in .png, .svg or .pdf"));
  const QByteArray bytes = PictureBytes(*format, size);
  if (bytes.isEmpty()) return fail(tr("The chart could not be drawn at that size"));
  std::string why;
  if (!ReplaceFileContents(fileName.toStdString(), std::string_view(bytes.data(), bytes.size()),
                           why))
    return fail(QString::fromStdString(why));
  return true;
}

// One x and y column pair for each visible series that has points; untitled series are numbered in
// that order from 1. Rows run to the longest series, and shorter ones leave empty cells: with 3
// and 5 points, rows 4 and 5 begin with ",,".
QString ChartView::DataAsCsv() const {
  std::vector<const ChartSeries*> shown;
  for (const Entry& e : entries_) {
    const ChartSeries& s = e.plottable->series();
    if (s.visible && std::min(s.x.size(), s.y.size()) > 0) shown.push_back(&s);
  }
  const QString xTitle = AxisTitle(Axis::Bottom), yTitle = AxisTitle(Axis::Left);
  QStringList header;
  std::size_t rows = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QString name = shown[i]->title.isEmpty() ? tr("Series %1").arg(i + 1) : shown[i]->title;
    header << CsvField(name + QLatin1String(" - ") + xTitle)
           << CsvField(name + QLatin1String(" - ") + yTitle);
    rows = std::max(rows, std::min(shown[i]->x.size(), shown[i]->y.size()));
  }
  QString csv = header.join(QLatin1Char(',')) + QLatin1Char('\n');
  for (std::size_t r = 0; r < rows; ++r) {
    QStringList cells;
    for (const ChartSeries* s : shown) {
      const bool has = r < std::min(s->x.size(), s->y.size());
      cells << (has ? NumberText(s->x[r]) : QString()) << (has ? NumberText(s->y[r]) : QString());
    }
    csv += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
  }
  return csv;
}

// The CSV text is written as UTF-8 through the same file writer as the pictures.
bool ChartView::SaveDataCsv(const QString& fileName, QString* error) {
  const QByteArray bytes = DataAsCsv().toUtf8();
  std::string why;
  if (!ReplaceFileContents(fileName.toStdString(), std::string_view(bytes.data(), bytes.size()),
                           why)) {
    if (error) *error = QString::fromStdString(why);
    return false;
  }
  return true;
}

// A widget with no size yet is drawn at 800x400; the PNG bytes are decoded again to put an image
// on the clipboard.
void ChartView::CopyPicture() {
  const QSize size = this->size().isEmpty() ? QSize(800, 400) : this->size();
  QImage image;
  image.loadFromData(PictureBytes(PictureFormat::Png, size), "PNG");
  QApplication::clipboard()->setImage(image);
}

// The menu is parented to the chart; eventFilter sets it to delete itself when closed.
QMenu* ChartView::CreateContextMenu() {
  auto* menu = new QMenu(this);
  menu->addAction(tr("Save picture..."), this, &ChartView::SavePictureDialog);
  menu->addAction(tr("Save data as CSV..."), this, &ChartView::SaveDataDialog);
  menu->addAction(tr("Copy picture"), this, &ChartView::CopyPicture);
  return menu;
}

namespace {

// The pixel size of a PNG picture, twice the on-screen size to start with.
bool AskPixelSize(QWidget* parent, QSize& size) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QObject::tr("Picture size"));
  auto* form = new QFormLayout(&dialog);
  auto* width = new QSpinBox(&dialog);
  auto* height = new QSpinBox(&dialog);
  for (QSpinBox* box : {width, height}) {
    box->setRange(16, 20000);
    box->setSuffix(QObject::tr(" pixels"));
  }
  width->setValue(size.width());
  height->setValue(size.height());
  form->addRow(QObject::tr("Width"), width);
  form->addRow(QObject::tr("Height"), height);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  size = QSize(width->value(), height->value());
  return true;
}

}  // namespace

// The export folder is remembered before the size question, so cancelling that dialog still
// updates it. PNG starts at twice the on-screen size and asks; SVG and PDF use the on-screen size.
void ChartView::SavePictureDialog() {
  QString selected;
  QString name = QFileDialog::getSaveFileName(
      this, tr("Save picture"), gLastExportFolder,
      tr("PNG picture (*.png);;SVG drawing (*.svg);;PDF document (*.pdf)"), &selected);
  if (name.isEmpty()) return;
  if (!PictureFormatOf(name)) {
    // No ending typed: the chosen filter's.
    name += selected.startsWith(QLatin1String("SVG"))   ? QStringLiteral(".svg")
            : selected.startsWith(QLatin1String("PDF")) ? QStringLiteral(".pdf")
                                                        : QStringLiteral(".png");
  }
  gLastExportFolder = QFileInfo(name).absolutePath();
  const QSize screen = size().isEmpty() ? QSize(800, 400) : size();
  QSize size = screen;
  if (PictureFormatOf(name) == PictureFormat::Png) {
    size = screen * 2;
    if (!AskPixelSize(this, size)) return;
  }
  QString error;
  if (!SavePicture(name, size, &error))
    QMessageBox::warning(this, tr("Save picture"), tr("Could not save %1: %2").arg(name, error));
}

void ChartView::SaveDataDialog() {
  QString name = QFileDialog::getSaveFileName(this, tr("Save data as CSV"), gLastExportFolder,
                                              tr("CSV table (*.csv)"));
  if (name.isEmpty()) return;
  // An ending is added whenever the name lacks ".csv" in any case.
  if (!name.toLower().endsWith(QLatin1String(".csv"))) name += QStringLiteral(".csv");
  gLastExportFolder = QFileInfo(name).absolutePath();
  QString error;
  if (!SaveDataCsv(name, &error))
    QMessageBox::warning(this, tr("Save data as CSV"),
                         tr("Could not save %1: %2").arg(name, error));
}

// The entries are scanned newest first, so the most recently added series wins a tie. Reach is at
// least kHitReach and grows with the pen: pen width 6 gives 6 pixels. A negative distance from
// PixelDistance counts as a miss. draggableOnly stops after the first pass.
int ChartView::HitTest(const QPointF& pos, int* index, bool draggableOnly) const {
  // Movable bars come first: a scan line crossing a marker must not hide it.
  for (bool draggablePass : {true, false}) {
    if (!draggablePass && draggableOnly) break;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      const ChartSeries& s = it->plottable->series();
      if (draggablePass != (s.draggable && s.kind != SeriesKind::Line)) continue;
      const double reach = std::max(kHitReach, s.penWidth / 2.0 + 3.0);
      int i = -1;
      const double d = it->plottable->PixelDistance(pos, &i);
      if (d >= 0.0 && d <= reach) {
        if (index) *index = i;
        return it->id;
      }
    }
  }
  return -1;
}

// The drag state is cleared before the signal, so a slot may start another drag or change the
// series. No signal follows when no drag was active or the series is gone.
void ChartView::EndDrag() {
  const int id = dragId_;
  const double value = dragValue_;
  dragId_ = -1;
  dragIndex_ = -1;
  if (const ChartSeries* s = Series(id)) emit barDropped(id, s->tag, value);
}

// Every mouse press, move and release on the plot is consumed here, so QCustomPlot's own mouse
// handling never runs.
bool ChartView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != plot_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPointF pos = me->position();
      const QPointF v = PixelToValues(pos);
      int index = -1;
      // seriesClicked is emitted for any button, but only a left press on a draggable bar with a
      // valid point index starts a drag.
      const int id = HitTest(pos, &index);
      if (id >= 0) {
        const ChartSeries* s = Series(id);
        emit seriesClicked(id, s->tag, me->button(), v.x(), v.y());
        // The window may have replaced or removed the series meanwhile.
        s = Series(id);
        if (s && me->button() == Qt::LeftButton && s->draggable && s->kind != SeriesKind::Line &&
            index >= 0) {
          dragId_ = id;
          dragIndex_ = index;
          // The drag starts from the bar's current position: vertical bars move along x,
          // horizontal bars along y.
          dragValue_ = s->kind == SeriesKind::VerticalBars ? s->x[index] : s->y[index];
          plot_->setCursor(s->kind == SeriesKind::VerticalBars ? Qt::SizeHorCursor
                                                               : Qt::SizeVerCursor);
          return true;
        }
      }
      // A left press on empty space starts a rubber band; a press on a series that did not start a
      // drag does nothing further.
      if (me->button() == Qt::LeftButton && id < 0) {
        banding_ = true;
        bandStart_ = pos.toPoint();
        band_->setGeometry(QRect(bandStart_, QSize()));
        band_->show();
      }
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPointF pos = me->position();
      const QPointF v = PixelToValues(pos);
      // The size check is repeated because the data may have shrunk since the press; a non-finite
      // pointer value leaves the bar where it is.
      if (dragId_ >= 0 && (me->buttons() & Qt::LeftButton)) {
        auto* p = Plottable(dragId_);
        ChartSeries& s = p->series();
        if (dragIndex_ < static_cast<int>(s.x.size()) &&
            dragIndex_ < static_cast<int>(s.y.size())) {
          const bool vertical = s.kind == SeriesKind::VerticalBars;
          const double value = vertical ? v.x() : v.y();
          if (std::isfinite(value)) {
            dragValue_ = value;
            (vertical ? s.x : s.y)[dragIndex_] = value;
            Replot();
            emit barDragged(dragId_, s.tag, value);
          }
        }
      } else if (banding_) {
        band_->setGeometry(QRect(bandStart_, pos.toPoint()).normalized());
      } else if (me->buttons() == Qt::NoButton) {
        // The resize cursor tells that a bar under the pointer can be moved.
        const ChartSeries* over = Series(HitTest(pos, nullptr, true));
        if (!over)
          plot_->unsetCursor();
        else
          plot_->setCursor(over->kind == SeriesKind::VerticalBars ? Qt::SizeHorCursor
                                                                  : Qt::SizeVerCursor);
      }
      // Emitted on every move, whether dragging, banding or hovering.
      emit pointerMoved(v.x(), v.y(), me->buttons());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(event);
      const QPointF pos = me->position();
      const QPointF v = PixelToValues(pos);
      if (dragId_ >= 0 && me->button() == Qt::LeftButton) {
        plot_->unsetCursor();
        EndDrag();
      } else if (banding_ && me->button() == Qt::LeftButton) {
        banding_ = false;
        band_->hide();
        const QPoint end = pos.toPoint();
        const QRect r = QRect(bandStart_, end).normalized();
        // A leftward drag of more than kMinBand pixels undoes the zoom: a start at x 300 and an
        // end at x 290 undoes it. A band at least 4x4 zooms, taking its lower y from the bottom
        // edge because pixel y grows downward.
        if (end.x() < bandStart_.x() - kMinBand) {
          UndoZoom();
        } else if (r.width() >= kMinBand && r.height() >= kMinBand) {
          const QPointF a = PixelToValues(r.topLeft());
          const QPointF b = PixelToValues(r.bottomRight());
          ZoomTo(a.x(), b.x(), b.y(), a.y());
        }
      }
      emit mouseReleased(v.x(), v.y(), me->button());
      return true;
    }
    // A double click with the left button opens the chart editor.
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) OpenEditor();
      return true;
    // Ends any drag, which reports the drop, and cancels any band. Returning false lets the plot
    // handle the event as well.
    case QEvent::Leave:
      if (dragId_ >= 0) {
        plot_->unsetCursor();
        EndDrag();
      }
      if (banding_) {
        banding_ = false;
        band_->hide();
      }
      emit pointerLeft();
      return false;
    // Swallowed, so the wheel never zooms or scrolls the chart.
    case QEvent::Wheel:
      return true;
    case QEvent::ContextMenu: {
      // Right-button presses still reach the windows (a drag is cancelled
      // there); the menu comes with the platform's context-menu event.
      QMenu* menu = CreateContextMenu();
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}

}  // namespace corvane
