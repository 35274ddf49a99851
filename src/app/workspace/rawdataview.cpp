/*
 * A tab widget plots the displayed raw scans against radius and overlays three draggable vertical
 * bars for the meniscus, jitter and integral-fringe radii. The constructor builds a control strip
 * above one ChartView and connects the chart's signals. ShowRawScans refills a reusable pool of
 * scan series, refits the signal axis, drops any zoom and then calls DrawRawBars, which places
 * each bar at the engine's radius. Dragging a bar writes the radius straight into the engine and
 * only redraws. Dropping it goes through the session setters, redraws the scans and asks the
 * window to update the analysis, with barDrag recording which bar is in hand.
 */
#include "workspace/rawdataview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/dcdtscale.h"
#include "analysis/timecourse.h"
#include "charts/chartview.h"
#include "engine/tlutility.h"
#include "shell/aucsort.h"
#include "text/number_picture.h"
#include "workspace/reporthooks.h"
#include "workspace/scanselector.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {
// The fixed radial span in cm for the unzoomed chart; ShowRawScans and UnzoomRaw restore it
// together with the 0.25 increment.
constexpr double kRawAxisLow = 5.8;
constexpr double kRawAxisHigh = 7.22;
// Tag carried by the meniscus bar series only; the jitter and fringe bars are given tag 0.
constexpr int kMeniscusTag = 44;

// Raw scans cycle through these, one colour per new series.
const QColor kSeriesColours[5] = {QColor(Qt::red), QColor(Qt::blue), QColor(0, 128, 0),
                                  QColor(255, 0, 255), QColor(128, 0, 128)};

// Formats `x` with a number picture such as "#0.0#" and converts the std::string result to a
// QString for the axis labels.
QString PictureText(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}
}  // namespace

// The parent window is both the Qt parent and the object kept in window_; the session, the cursor
// read-out and the analysis update are all reached through it.
TRawDataView::TRawDataView(TSedDataView& window) : QWidget(&window), window_(window) {
  Directions = new QPlainTextEdit(this);
  Directions->setReadOnly(true);
  Directions->setPlainText(
      QStringLiteral("       Directions\n"
                     "1- Click on Meniscus bar. \n"
                     "    Slide it until it is over the sample meniscus \n"
                     "2- For interference data\n"
                     "    a) Slide the 'jitter' bar to a spot above the meniscus\n"
                     "    b) Slide the 'fringe' bar to a spot in the plateau\n"
                     "3- Click 'Copy' to copy the graph to the Report\n"
                     "4- Click 'Select' to choose which scans to display"));
  Directions->setMaximumHeight(110);
  // Wide enough to read, narrow enough for a 1024-pixel screen.
  Directions->setMinimumWidth(220);

  CopyRawBtn = new QPushButton(QStringLiteral("Copy"), this);
  ZoomBtn = new QPushButton(QStringLiteral("Zoom"), this);
  ButtonChooseScans = new QPushButton(QStringLiteral("Select"), this);
  Info = new QPlainTextEdit(this);
  Info->setMaximumHeight(80);
  Info->setMaximumWidth(140);
  AnalEd = new QLineEdit(this);
  AnalEd->setObjectName(QStringLiteral("AnalEd"));

  // Wraps one control in a titled group box with tight margins so that each button sits under its
  // own caption in the strip.
  auto boxed = [this](const QString& title, QWidget* w) {
    auto* box = new QGroupBox(title, this);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(4, 2, 4, 2);
    l->addWidget(w);
    return box;
  };
  auto* strip = new QHBoxLayout;
  // Stretch factors: Directions takes two shares, Info and the analysis description one each, and
  // the boxed buttons keep their natural width.
  strip->addWidget(Directions, 2);
  strip->addWidget(boxed(QStringLiteral("Copy graph to Report"), CopyRawBtn));
  strip->addWidget(boxed(QStringLiteral("Meniscus"), ZoomBtn));
  strip->addWidget(boxed(QStringLiteral("Select scans to display"), ButtonChooseScans));
  strip->addWidget(Info, 1);
  strip->addWidget(boxed(QStringLiteral("Analysis description"), AnalEd), 1);

  Chart1 = new ChartView(this);
  Chart1->SetTitle(QStringLiteral("Plot of Concentration Meausement vs Radial Position (cm)"));
  Chart1->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("r (cm)"));
  Chart1->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("c(r)"));
  Chart1->SetAxisLabelFormat(ChartView::Axis::Bottom,
                             [](double v) { return PictureText("#0.0#", v); });
  Chart1->SetAxisLabelFormat(ChartView::Axis::Left, [](double v) { return PictureText("0.0", v); });
  Chart1->SetLegendVisible(false);
  Chart1->SetAxisRange(ChartView::Axis::Bottom, kRawAxisLow, kRawAxisHigh);
  Chart1->SetAxisIncrement(ChartView::Axis::Bottom, 0.25);

  // A hidden, legend-free bar series; DrawRawBars fills it with the meniscus label and, when a
  // correction is on, the jitter and fringe labels, all at y = 1.
  ChartSeries bars;
  bars.kind = SeriesKind::VerticalBars;
  bars.visible = false;
  bars.inLegend = false;
  barSeries_ = Chart1->AddSeries(bars);
  // Each visible marker is its own draggable 3-pixel bar series, so BarOf can tell the bars apart
  // by series id when the chart reports a drag or a drop.
  auto bar = [this](const char* title, QColor colour, int tag) {
    ChartSeries s;
    s.kind = SeriesKind::VerticalBars;
    s.title = QString::fromLatin1(title);
    s.inLegend = false;
    s.color = colour;
    s.penWidth = 3;
    s.tag = tag;
    s.draggable = true;
    s.base = std::nan("");
    return Chart1->AddSeries(s);
  };
  meniscusBar_ = bar("MeniscusBar", Qt::red, kMeniscusTag);
  jitterBar_ = bar("JitterBar", QColor(0, 128, 0), 0);
  fringeBar_ = bar("FringeBar", Qt::blue, 0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(strip);
  layout->addWidget(Chart1, 1);

  connect(CopyRawBtn, &QPushButton::clicked, this, &TRawDataView::CopyRawBtnClick);
  connect(ZoomBtn, &QPushButton::clicked, this, &TRawDataView::ZoomBtnClick);
  connect(ButtonChooseScans, &QPushButton::clicked, this, &TRawDataView::ButtonChooseScansClick);
  connect(AnalEd, &QLineEdit::editingFinished, &window_, &TSedDataView::AnalEdExit);
  connect(Chart1, &ChartView::barDragged, this, &TRawDataView::BarDragged);
  connect(Chart1, &ChartView::barDropped, this, &TRawDataView::BarDropped);
  // Any button other than the left one clears barDrag. A left click on a bar records that bar, and
  // a left click on a scan leaves barDrag as it was.
  connect(Chart1, &ChartView::seriesClicked, this,
          [this](int id, int, Qt::MouseButton button, double, double) {
            const int which = BarOf(id);
            if (button != Qt::LeftButton)
              barDrag = -1;
            else if (which > 0)
              barDrag = which;
          });
  // Pointer positions go to the window, which shows the cursor read-out for this chart.
  connect(Chart1, &ChartView::pointerMoved, this, [this](double x, double y, Qt::MouseButtons) {
    window_.ShowCursorPosition(Chart1, x, y);
  });
  connect(Chart1, &ChartView::pointerLeft, &window_, &TSedDataView::ClearCursorPosition);
}

// Maps a series id to the bar numbers used by DropBar and barDrag. Scan series and the hidden
// label series give −1, so the drag and drop handlers ignore them.
int TRawDataView::BarOf(int id) const {
  if (id == meniscusBar_) return 1;
  if (id == jitterBar_) return 2;
  if (id == fringeBar_) return 3;
  return -1;
}

// ShowRawScans fills the pool from the front, so the first shownCount_ ids are exactly the series
// now visible; the rest are cleared spares.
std::vector<int> TRawDataView::ShownScanSeries() const {
  return {scanSeries_.begin(), scanSeries_.begin() + std::ptrdiff_t(shownCount_)};
}

// Every pooled series is cleared and hidden first, so scans dropped from the selection vanish. The
// pool only grows: a new series is added only when more scans are shown than there are series.
void TRawDataView::ShowRawScans() {
  ChartFreeze freeze(Chart1);
  for (int id : scanSeries_) {
    Chart1->ClearData(id);
    Chart1->SetSeriesVisible(id, false);
  }
  shownCount_ = 0;
  AnalysisSession& session = window_.session();
  const ChannelDataStore* store = session.Valid() ? session.Engine().ScanStore() : nullptr;
  const std::vector<int> shown = session.ShowRawScans();
  // Sentinels near the double limits. If no scan contributes a value, lo stays above hi and the
  // signal axis keeps its old range.
  double lo = 1.7e308, hi = -1.7e308;
  if (store) {
    for (int index : shown) {
      CourseCurve c = TimeCourseCurve(*store, index, false);
      for (double y : c.y) {
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
      if (shownCount_ == scanSeries_.size()) {
        ChartSeries s;
        s.title = QStringLiteral("Scan");
        s.inLegend = false;
        scanSeries_.push_back(Chart1->AddSeries(s));
      }
      const int id = scanSeries_[shownCount_++];
      Chart1->SetData(id, std::move(c.x), std::move(c.y));
      // colourCounter_ is never reset, so colours keep rotating across redraws: three scans take
      // red, blue and green, and the next redraw starts at magenta.
      Chart1->SetSeriesColor(id, kSeriesColours[colourCounter_++ % 5]);
      Chart1->SetSeriesVisible(id, true);
    }
  }
  if (lo <= hi) {
    // The padding is 5 % of the span, so values from 0.2 to 1.2 give an axis of 0.15 to 1.25. A
    // flat set of values gets ±0.5 instead, which avoids an empty range.
    const double pad = hi > lo ? 0.05 * (hi - lo) : 0.5;
    Chart1->SetAxisRange(ChartView::Axis::Left, lo - pad, hi + pad);
  }
  // New scans cancel any meniscus zoom; the axis, its increment and the button caption go back to
  // the unzoomed state.
  if (Chart1->IsZoomed()) Chart1->UndoZoom();
  Chart1->SetAxisRange(ChartView::Axis::Bottom, kRawAxisLow, kRawAxisHigh);
  Chart1->SetAxisIncrement(ChartView::Axis::Bottom, 0.25);
  if (ZoomBtn->text() == QLatin1String("Unzoom")) ZoomBtn->setText(QStringLiteral("Zoom"));
  // The bars come last because they take their height from the signal axis maximum that was just
  // set.
  DrawRawBars();
}

// Reads the current signal axis so that each bar spans its full height, and sets the axis
// increment from that range. Each bar series gets one point at (engine radius, axis top) with its
// label. Visibility is left to SetBarVisibility.
void TRawDataView::DrawRawBars() {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  ChartFreeze freeze(Chart1);
  const double top = Chart1->AxisMax(ChartView::Axis::Left);
  const double bottom = Chart1->AxisMin(ChartView::Axis::Left);
  Chart1->SetAxisIncrement(ChartView::Axis::Left, ValueAxisIncrement(bottom, top));
  const RealTimeGofS& engine = session.Engine();
  const QString m = QString::fromStdString(MarkerBarLabel("Meniscus ", engine.meniscus, 5, ""));
  const QString j = QString::fromStdString(MarkerBarLabel("Jitter ", engine.jitterPosition, 5, ""));
  const QString f =
      QString::fromStdString(MarkerBarLabel("Integral fringe ", engine.fringePosition, 5, ""));
  Chart1->SetData(meniscusBar_, {engine.meniscus}, {top}, {}, {m});
  Chart1->SetData(jitterBar_, {engine.jitterPosition}, {top}, {}, {j});
  Chart1->SetData(fringeBar_, {engine.fringePosition}, {top}, {}, {f});
  std::vector<double> x{engine.meniscus};
  std::vector<QString> labels{m};
  // With neither correction on, the label series holds only the meniscus point; with either on, it
  // holds all three.
  if (engine.removeJitter || engine.alignFringes) {
    x.push_back(engine.jitterPosition);
    labels.push_back(j);
    x.push_back(engine.fringePosition);
    labels.push_back(f);
  }
  std::vector<double> y(x.size(), 1.0);
  Chart1->SetData(barSeries_, std::move(x), std::move(y), {}, std::move(labels));
  Chart1->Replot();
}

// Does nothing without a valid session. The meniscus bar is always visible; the jitter bar follows
// removeJitter and the fringe bar follows alignFringes.
void TRawDataView::SetBarVisibility() {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  Chart1->SetSeriesVisible(meniscusBar_, true);
  Chart1->SetSeriesVisible(jitterBar_, session.Engine().removeJitter);
  Chart1->SetSeriesVisible(fringeBar_, session.Engine().alignFringes);
}

// Needs a scan store. DrawRawBars runs before ShowRawScans, and ShowRawScans draws the bars again
// once the axes are refitted. The analysis is then updated for the new meniscus.
void TRawDataView::EstimateMeniscus() {
  AnalysisSession& session = window_.session();
  if (!session.Valid() || !session.Engine().ScanStore()) return;
  session.EstimateMeniscus();
  DrawRawBars();
  ShowRawScans();
  window_.UpdateAnalysis();
  barDrag = -1;
}

// Zooms to the meniscus radius ±0.05 cm, so a meniscus at 6.00 shows 5.95 to 6.05.
void TRawDataView::ZoomOnMeniscus() {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  const double m = session.Engine().meniscus;
  // The signal axis fits what lies within the zoomed radii, so that the
  // meniscus spike fills the chart instead of sitting in a strip of it.
  double low = Chart1->AxisMin(ChartView::Axis::Left);
  double high = Chart1->AxisMax(ChartView::Axis::Left);
  double yMin = 0, yMax = 0;
  // Only a non-flat range of line values inside the window is used, padded by 5 %; otherwise the
  // current signal axis limits are kept.
  if (Chart1->LineValueRange(m - 0.05, m + 0.05, yMin, yMax) && yMax > yMin) {
    const double pad = 0.05 * (yMax - yMin);
    low = yMin - pad;
    high = yMax + pad;
  }
  Chart1->ZoomTo(m - 0.05, m + 0.05, low, high);
  Chart1->SetAxisIncrement(ChartView::Axis::Bottom, 0.0);
  DrawRawBars();
  // The button caption is the only record of the zoom state; ZoomBtnClick and ShowRawScans both
  // read it.
  ZoomBtn->setText(QStringLiteral("Unzoom"));
}

void TRawDataView::UnzoomRaw() {
  if (Chart1->IsZoomed()) Chart1->UndoZoom();
  Chart1->SetAxisRange(ChartView::Axis::Bottom, kRawAxisLow, kRawAxisHigh);
  Chart1->SetAxisIncrement(ChartView::Axis::Bottom, 0.25);
  DrawRawBars();
  ZoomBtn->setText(QStringLiteral("Zoom"));
}

void TRawDataView::ZoomBtnClick() {
  if (ZoomBtn->text() == QLatin1String("Zoom"))
    ZoomOnMeniscus();
  else
    UnzoomRaw();
}

// Does nothing when the report has no addGraph hook. The caption is the analysis description
// followed by ": Raw data", and the image is rendered at 600 by 300.
void TRawDataView::CopyRawBtnClick() {
  WorkspaceReport& report = ReportHooks();
  if (!report.addGraph) return;
  const QString caption = AnalEd->text() + QStringLiteral(": Raw data");
  report.addGraph(Chart1->ToImage(600, 300), caption, window_.owner().CenterImages());
}

// ApplyScanSelection runs whatever the dialog's outcome, so after Cancel the session receives the
// selector's step and mode as they were left.
void TRawDataView::ButtonChooseScansClick() {
  window_.scanSelector->Prepare();
  window_.scanSelector->exec();
  ApplyScanSelection();
}

void TRawDataView::ApplyScanSelection() {
  TScanSelector& selector = *window_.scanSelector;
  // The session's manual flag is the inverse of the selector's automatic flag.
  window_.session().SetManualScanChoice(!selector.automatic, selector.step, selector.endIndex);
  ShowRawScans();
}

// While a bar moves, only the engine field changes and the bars are redrawn; the analysis is not
// rerun until the drop.
void TRawDataView::BarDragged(int id, int, double value) {
  const int which = BarOf(id);
  if (which < 0 || !window_.session().Valid()) return;
  barDrag = which;
  RealTimeGofS& engine = window_.session().Engine();
  if (which == 1) engine.meniscus = value;
  if (which == 2) engine.jitterPosition = value;
  if (which == 3) engine.fringePosition = value;
  DrawRawBars();
}

void TRawDataView::BarDropped(int id, int, double value) {
  const int which = BarOf(id);
  if (which < 0) return;
  DropBar(which, value);
}

// Any `which` other than 2 or 3 is taken as the meniscus. The charts stay disabled from the
// session update until the analysis has been redone, and barDrag is cleared at the end.
void TRawDataView::DropBar(int which, double radius) {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  window_.DisableCharts();
  // Jitter and fringe radii change the corrected scans themselves, so the
  // interference corrections run again before the dc/dt steps; the meniscus
  // only moves the s* scale.
  if (which == 2)
    session.SetJitterPosition(radius);
  else if (which == 3)
    session.SetFringePosition(radius);
  else
    session.SetMeniscus(radius);
  DrawRawBars();
  ShowRawScans();
  session.Entry().changed = true;
  window_.UpdateAnalysis();
  window_.EnableCharts();
  barDrag = -1;
}

}  // namespace corvane
