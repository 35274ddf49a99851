/*
 * Builds the CsCl equilibrium panel of a sedimentation data window. It holds a profile chart with
 * a solid curve and two dotted companions, an rms-per-scan chart, zoom choices, density inputs, a
 * first/last scan block and a marker panel. Compute gathers the block, marker regions,
 * concentration, temperature and rpm into a CsClRequest, runs ComputeCsCl over the window's scan
 * store, and copies the result into the session entry. ShowProfile then draws that entry's curves
 * and sets the radial axis. busy_ keeps text written by the code from re-entering
 * BlockFieldAccepted, and ready_ keeps Update inert until construction ends.
 */
#include "panels/csclanal.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "charts/chartview.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "panels/markfrm.h"
#include "panels/panellayout.h"
#include "scandata/gofs2004.h"
#include "shell/aucsort.h"
#include "text/number_picture.h"
#include "widgets/numberedit.h"
#include "workspace/rawdataview.h"
#include "workspace/reporthooks.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {

const QColor kGreen(0, 128, 0);

QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

// Returns zero when the session is invalid or has no scan store, so callers get an empty scan
// range.
int ScanCount(TSedDataView& window) {
  if (!window.session().Valid()) return 0;
  const ChannelDataStore* scans = window.session().Engine().ScanStore();
  return scans ? int(scans->CurveCount()) : 0;
}

}  // namespace

TCsClFrm::TCsClFrm(TSedDataView& window, QWidget* parent)
    : QWidget(parent ? parent : &window), window_(window) {
  CopyRawBtn = new QPushButton(QStringLiteral("Copy"), this);
  auto* copy = new QVBoxLayout;
  copy->addWidget(new QLabel(QStringLiteral("Copy graph")));
  copy->addWidget(new QLabel(QStringLiteral("to Report")));
  copy->addWidget(CopyRawBtn);
  ZoomTxt = new QLabel(QStringLiteral("Meniscus"), this);
  ZoomBtn = new QPushButton(QStringLiteral("Unzoom"), this);
  auto* unzoom = new QVBoxLayout;
  unzoom->addWidget(ZoomTxt);
  unzoom->addWidget(ZoomBtn);
  ZoomRG = new QButtonGroup(this);
  auto* zoom = new QHBoxLayout;
  // The button ids 0, 1 and 2 follow this order. ShowProfile maps them to the full data extent,
  // the marker range and the marker regions. Range is checked at start.
  const char* zooms[3] = {"None", "Range", "Region"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(zooms[i]), this);
    ZoomRG->addButton(b, i);
    zoom->addWidget(b);
  }
  ZoomRG->button(1)->setChecked(true);
  zoom->addWidget(new QLabel(QStringLiteral("Area between bars")));
  ConcEd = new QLineEdit(QStringLiteral("1.28"), this);
  ConcEd->setObjectName(QStringLiteral("ConcEd"));
  ConcEd->setMaximumWidth(60);
  TLabel = new QLabel(QStringLiteral("20.0"), this);
  auto* density = new QHBoxLayout;
  density->addWidget(new QLabel(QStringLiteral("[CsCl]")));
  density->addWidget(ConcEd);
  density->addWidget(new QLabel(QStringLiteral("g/ml")));
  density->addWidget(new QLabel(QStringLiteral("Temperature")));
  density->addWidget(TLabel);
  density->addWidget(new QLabel(QStringLiteral("o")));
  density->addWidget(new QLabel(QStringLiteral("C")));
  auto* top = new QHBoxLayout;
  top->addWidget(Boxed(QString(), copy, this));
  top->addWidget(Boxed(QString(), unzoom, this));
  top->addWidget(Boxed(QStringLiteral("Zoom radial axis"), zoom, this));
  top->addWidget(Boxed(QStringLiteral("Density parameters"), density, this));
  top->addStretch(1);

  MarkPanel = new QWidget(this);
  auto* mark = new QVBoxLayout(MarkPanel);
  mark->setContentsMargins(0, 0, 0, 0);
  BitBtn1 = new QPushButton(QStringLiteral("&Recalculate"), MarkPanel);
  // Hidden at start; its click runs Update.
  BitBtn1->setVisible(false);
  MPanel = new QWidget(MarkPanel);
  new QVBoxLayout(MPanel);
  MPanel->layout()->setContentsMargins(0, 0, 0, 0);
  mark->addWidget(BitBtn1);
  mark->addStretch(1);
  mark->addWidget(MPanel);

  Chart2 = new ChartView(this);
  Chart2->SetLegendVisible(false);
  Chart2->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("c"));
  ChartSeries g;
  g.title = QStringLiteral("Graph");
  g.color = kGreen;
  g.penWidth = 2;
  g.inLegend = false;
  Graph = Chart2->AddSeries(g);
  // The same series settings are reused, so GraphP and GraphM keep the green colour but are drawn
  // dotted at 1 pixel.
  g.dotted = true;
  g.penWidth = 1;
  g.title = QStringLiteral("GraphP");
  GraphP = Chart2->AddSeries(g);
  g.title = QStringLiteral("GraphM");
  GraphM = Chart2->AddSeries(g);
  RMSChart = new ChartView(this);
  RMSChart->SetLegendVisible(false);
  RMSChart->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("Scan #"));
  RMSChart->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("rms"));
  ChartSeries zero;
  zero.title = QStringLiteral("Zero");
  zero.color = Qt::black;
  zero.inLegend = false;
  Zero = RMSChart->AddSeries(zero);
  ChartSeries dev;
  dev.title = QStringLiteral("Dev");
  dev.color = Qt::red;
  dev.penWidth = 2;
  dev.markers = true;
  dev.inLegend = false;
  Dev = RMSChart->AddSeries(dev);

  FirstEd = new TNumberEdit(this);
  FirstEd->setObjectName(QStringLiteral("FirstEd"));
  LastEd = new TNumberEdit(this);
  LastEd->setObjectName(QStringLiteral("LastEd"));
  for (TNumberEdit* e : {FirstEd, LastEd}) {
    e->setMaximumWidth(70);
    // Accepting either edit goes through BlockFieldAccepted, which orders the two values and
    // recomputes.
    connect(e, &TNumberEdit::valueAccepted, this, [this] { BlockFieldAccepted(); });
  }
  BlockTxt = new QLabel(this);
  BlockTxt->setStyleSheet(QStringLiteral("color: #a00000"));
  auto* block = new QHBoxLayout;
  block->addWidget(new QLabel(QStringLiteral("First")));
  block->addWidget(FirstEd);
  block->addWidget(new QLabel(QStringLiteral("Last")));
  block->addWidget(LastEd);
  block->addWidget(BlockTxt, 1);
  auto* lower = new QWidget(this);
  auto* ll = new QVBoxLayout(lower);
  ll->setContentsMargins(0, 0, 0, 0);
  ll->addWidget(Boxed(QStringLiteral("First and last data sets to average"), block, this));
  ll->addWidget(RMSChart, 1);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->addWidget(Chart2);
  splitter->addWidget(lower);

  PosXTxt = new QLabel(QStringLiteral(" "), this);
  PosYTxt = new QLabel(QStringLiteral(" "), this);
  auto* strip = new QHBoxLayout;
  strip->addWidget(PosXTxt, 1);
  strip->addWidget(PosYTxt, 1);

  auto* middle = new QHBoxLayout;
  middle->addWidget(MarkPanel);
  middle->addWidget(splitter, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(top);
  layout->addLayout(middle, 1);
  layout->addLayout(strip);

  // Construction proper.
  const int n = ScanCount(window_);
  // The function reads the owner's equilibrium and density settings each time it is called, rather
  // than once here.
  markerPanel = new TMarks(&window_.owner().config(), [this] {
    return MarkerSetFor(window_.owner().CsClEquilibrium(), window_.owner().UseDensity());
  });
  MPanel->layout()->addWidget(markerPanel);
  markerPanel->AttachToChart(Chart2);
  markerPanel->RefreshFields();
  markerPanel->show();
  // The block edits are only filled after this first computation, so it reads whatever text they
  // hold; text that does not parse falls back to 0 for first and n for last.
  if (window_.owner().CsClEquilibrium()) Compute();
  ready_ = true;
  // busy_ is held while the texts are written, so BlockFieldAccepted ignores them.
  busy_ = true;
  // The default block is the last ten scans: n = 25 gives First 15 and Last 25.
  FirstEd->SetTextQuietly(QString::number(n - 10));
  LastEd->SetTextQuietly(QString::number(n));
  // Shows the temperature of the first scan with one decimal; it is read only when a scan exists,
  // since Header(0) needs one.
  if (n > 0)
    TLabel->setText(Picture("#0.0", window_.session().Engine().ScanStore()->Header(0).temperature));
  busy_ = false;
  RescaleBars();
  FirstEd->SetLimits(1, n, true);
  LastEd->SetLimits(1, n, true);

  connect(CopyRawBtn, &QPushButton::clicked, this, &TCsClFrm::CopyRawBtnClick);
  connect(ZoomRG, &QButtonGroup::idClicked, this, [this] { ShowProfile(); });
  connect(BitBtn1, &QPushButton::clicked, this, &TCsClFrm::Update);
  // Marker changes go straight to the window's MarkersMoved handler.
  connect(markerPanel, &TMarks::markersChanged, &window_, &TSedDataView::MarkersMoved);
  for (ChartView* chart : {Chart2, RMSChart}) {
    connect(chart, &ChartView::pointerLeft, this, [this] {
      PosXTxt->setText(QStringLiteral(" "));
      PosYTxt->setText(QStringLiteral(" "));
    });
  }
  connect(Chart2, &ChartView::pointerMoved, this,
          [this](double x, double y, Qt::MouseButtons) { ShowPointer(Chart2, x, y); });
}

void TCsClFrm::ShowPointer(ChartView* chart, double x, double y) {
  PosXTxt->setText(QStringLiteral("X: ") + chart->AxisTitle(ChartView::Axis::Bottom) +
                   QLatin1Char(' ') + Picture("###.#####", x));
  PosYTxt->setText(QStringLiteral("Y: ") + chart->AxisTitle(ChartView::Axis::Left) +
                   QLatin1Char(' ') + Picture("######.####", y));
}

void TCsClFrm::Update() {
  // Ignored until the constructor has finished.
  if (!ready_) return;
  // The window's charts are disabled around the recompute and enabled again afterwards.
  window_.DisableCharts();
  Compute();
  RescaleBars();
  window_.EnableCharts();
}

void TCsClFrm::SwitchToRadiusMarks() {
  markerPanel->UseRadiusMarks();
  Compute();
}

void TCsClFrm::Compute() {
  // Nothing is computed unless the owner is in CsCl equilibrium mode and the session has a scan
  // store.
  if (!window_.owner().CsClEquilibrium()) return;
  AnalysisSession& session = window_.session();
  if (!session.Valid() || !session.Engine().ScanStore()) return;
  try {
    // Both objects live for the whole try block, and their destructors run on every exit,
    // including a throw.
    ChartFreeze f1(Chart2), f2(RMSChart);
    const RealTimeGofS& engine = session.Engine();
    const ChannelDataStore& scans = *engine.ScanStore();
    const int n = int(scans.CurveCount());
    // The limits are taken from the current scan count on each call.
    FirstEd->SetLimits(1, n, true);
    LastEd->SetLimits(1, n, true);
    bool ok = false;
    CsClRequest q;
    q.first = FirstEd->text().trimmed().toInt(&ok);
    // First text that does not parse becomes 0 here, while BlockFieldAccepted uses 1 instead.
    if (!ok) q.first = 0;
    q.last = LastEd->text().trimmed().toInt(&ok);
    if (!ok) q.last = n;
    q.useDensity = window_.owner().UseDensity();
    q.region1 = markerPanel->Region1();
    q.region2 = markerPanel->Region2();
    q.concentration = CsClConcentrationOf(ConcEd->text().trimmed().toStdString());
    TAnData& entry = session.Entry();
    q.temperature = CsClTemperatureOf(entry.info);
    q.rpm = CsClRpmOf(entry.info);
    // Uses the engine's meniscus and cell bottom. result_ is kept, and CopyCsClToEntry writes into
    // the entry that ShowProfile reads.
    result_ = ComputeCsCl(scans, engine.meniscus, engine.cellBottom, window_.settings(), q);
    CopyCsClToEntry(result_, entry);
    // An empty error clears the block line.
    BlockTxt->setText(QString::fromStdString(result_.error));

    std::vector<double> scan(result_.devScan.begin(), result_.devScan.end());
    RMSChart->SetData(Dev, scan, result_.devMean);
    if (result_.computed) {
      const int first = result_.first, last = result_.last;
      // The zero line runs from first to last - 1, so last counts as one past the final scan:
      // first 15 and last 25 give a line from 15 to 24.
      RMSChart->SetData(Zero, {double(first), double(last - 1)}, {0.0, 0.0});
      // The tick step is a quarter of the span plus 1 when the span is under 4, so it is never
      // zero: a span of 10 gives 2, and a span of 3 gives 0 + 1 = 1.
      int increment = (last - first) / 4;
      if (last - first < 4) increment += 1;
      // When the span covers at least two scans the axis runs from first to last - 1; otherwise it
      // uses first ± 1 so the range is not empty.
      if (last - 1 > first)
        RMSChart->SetAxisRange(ChartView::Axis::Bottom, first, last - 1);
      else
        RMSChart->SetAxisRange(ChartView::Axis::Bottom, first - 1, first + 1);
      RMSChart->SetAxisIncrement(ChartView::Axis::Bottom, increment);
    } else {
      RMSChart->ClearData(Zero);
    }
    // The bottom title follows the density switch, and ShowPointer reads this title.
    Chart2->SetAxisTitle(ChartView::Axis::Bottom, q.useDensity ? QStringLiteral("Density (g/ml)")
                                                               : QStringLiteral("Radius (cm)"));
    ShowProfile();
    // The signal is emitted on the window, so its listeners see the changed entry.
    emit window_.entryChanged();
  } catch (const std::exception&) {
    // The panel keeps what it has drawn.
  }
}

void TCsClFrm::ShowProfile() {
  // Draws the session entry rather than result_, so it shows whatever CopyCsClToEntry last wrote.
  const TAnData& e = window_.session().Entry();
  ChartFreeze freeze(Chart2);
  Chart2->SetData(Graph, e.display.x, e.display.y);
  Chart2->SetData(GraphP, e.plus.x, e.plus.y);
  Chart2->SetData(GraphM, e.minus.x, e.minus.y);
  Chart2->SetSeriesVisible(GraphP, true);
  Chart2->SetSeriesVisible(GraphM, true);
  // A chart the user has zoomed keeps its axes, and only its curves are replaced.
  if (Chart2->IsZoomed()) return;
  double lower = 0.0, upper = 0.0;
  const int id = ZoomRG->checkedId();
  if (id == 0) {
    // With zoom None and no data points, the axes are left unchanged.
    if (e.display.x.empty()) return;
    lower = *std::min_element(e.display.x.begin(), e.display.x.end());
    upper = *std::max_element(e.display.x.begin(), e.display.x.end());
  } else if (id == 1) {
    lower = std::min(markerPanel->LowRange(), markerPanel->HighRange());
    upper = std::max(markerPanel->LowRange(), markerPanel->HighRange());
  } else {
    lower = std::min(markerPanel->Region1(), markerPanel->Region2());
    upper = std::max(markerPanel->Region1(), markerPanel->Region2());
  }
  // The rounded ends are padded by 0.02 on each side and split into four ticks: from 6.00 to 7.14
  // gives a step of 0.285.
  const double from = TLUtility::RoundToSignificant(lower, 3) - 0.02;
  const double to = TLUtility::RoundToSignificant(upper, 3) + 0.02;
  // The negated test also catches NaN ends, so neither an empty nor an undefined range is set.
  if (!(to > from)) return;
  Chart2->SetAxisRange(ChartView::Axis::Bottom, from, to);
  Chart2->SetAxisIncrement(ChartView::Axis::Bottom, (to - from) / 4.0);
  // The vertical range is copied from the left axis of the raw data chart, but only when that
  // range is not empty.
  const ChartView* raw = window_.rawView->Chart1;
  const double bottom = raw->AxisMin(ChartView::Axis::Left);
  const double top = raw->AxisMax(ChartView::Axis::Left);
  if (top > bottom) Chart2->SetAxisRange(ChartView::Axis::Left, bottom, top);
}

void TCsClFrm::RescaleBars() {
  // The bar height comes from the peak of the GraphP series. When there is no data, or the rounded
  // peak is zero, it falls back to 0.5.
  const ChartSeries* p = Chart2->Series(GraphP);
  double h = 0.0;
  if (p && !p->y.empty())
    h = TLUtility::RoundToSignificant(*std::max_element(p->y.begin(), p->y.end()), 5);
  if (h == 0.0) h = 0.5;
  markerPanel->ScaleBars(h);
}

// Refreshes the fields first, then rescales the bars, then replots the chart once.
void TCsClFrm::RedrawMarkers() {
  markerPanel->RefreshFields();
  RescaleBars();
  Chart2->Replot();
}

void TCsClFrm::BlockFieldAccepted() {
  // Ignored while busy_ is set or while the window suppresses edits.
  if (busy_ || window_.suppressEdits) return;
  const int n = ScanCount(window_);
  bool ok = false;
  int first = FirstEd->text().trimmed().toInt(&ok);
  // First text that does not parse becomes 1 here, and last falls back to the scan count.
  if (!ok) first = 1;
  int last = LastEd->text().trimmed().toInt(&ok);
  if (!ok) last = n;
  busy_ = true;
  // Writes the values back in order, so First 30 and Last 12 become 12 and 30. busy_ keeps these
  // writes from calling this method again.
  FirstEd->SetTextQuietly(QString::number(std::min(first, last)));
  LastEd->SetTextQuietly(QString::number(std::max(first, last)));
  busy_ = false;
  Compute();
}

void TCsClFrm::CopyRawBtnClick() {
  WorkspaceReport& report = ReportHooks();
  // When no report hook is set, nothing is copied.
  if (!report.addGraph) return;
  const QString description = QString::fromStdString(window_.session().Entry().entryDescription);
  const bool centred = window_.owner().CenterImages();
  // Both charts are exported at 800 × 400, titled with the entry description and a suffix.
  report.addGraph(Chart2->ToImage(800, 400), description + QStringLiteral(": Raw data"), centred);
  report.addGraph(RMSChart->ToImage(800, 400), description + QStringLiteral(": rms"), centred);
}

}  // namespace corvane
