/*
 * Builds the Bridgeman panel and drives its recalculation. The widgets are built first. The marker
 * panel is then attached to the c(s) chart, and the stored BridgemanParameters fill the fields.
 * Edits, range-bar drops and the averaging choice are written to the configuration. Recalculate
 * reloads those parameters and runs RunBridgeman into result_. It then rebuilds every series on
 * both charts: per-scan dc/dr, hidden playback curves, hidden average ±sd, range bars and marker
 * bars. Playback shows one scan at a time from result_. CopyToWindow hands the average to the
 * window's entry.
 */
#include "panels/dcds.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/dcdtscale.h"
#include "analysis/distfile.h"
#include "charts/chartview.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "panels/markfrm.h"
#include "panels/panellayout.h"
#include "shell/aucsort.h"
#include "shell/playback.h"
#include "text/number_picture.h"
#include "widgets/numberedit.h"
#include "workspace/dcdtview.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {

// Colours are given in turn to the displayed dc/dr curves. The sixth curve reuses the first
// colour.
const QColor kCurveColours[5] = {QColor(Qt::red), QColor(Qt::blue), QColor(0, 128, 0),
                                 QColor(255, 0, 255), QColor(128, 0, 128)};

QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

// Returns an empty optional when the trimmed text does not parse. Callers then fall back to the
// stored value.
std::optional<double> NumberIn(const TNumberEdit* e) {
  return ParseFloat(e->text().trimmed().toStdString());
}

// For example, the text "abc" or an empty field returns `fallback`.
int IntegerIn(const TNumberEdit* e, int fallback) {
  bool ok = false;
  const int v = e->text().trimmed().toInt(&ok);
  return ok ? v : fallback;
}

}  // namespace

// Without an explicit parent, the widget is owned by the analysis window.
TdcdsFrm::TdcdsFrm(TSedDataView& window, QWidget* parent)
    : QWidget(parent ? parent : &window), window_(window) {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setPlainText(
      QStringLiteral("                              Directions\n"
                     "1- Use the black bars to select the Radial range \n"
                     "   over which the analysis is conducted  \n"
                     "2- Use the Radial increment to determine how\n"
                     "   many radii are included in the analysis\n"
                     "3-Smoothing is applied to 'pretty up' the \n"
                     "   distribution curve\n"
                     "4- Click on 'Recalculate' to update the analysis\n"
                     "5- Click on 'Use log S' to toggle between a log\n"
                     "   or linear S axis"));
  Memo1->setMinimumWidth(300);
  Memo1->setMaximumHeight(150);

  // Each numeric field is watched for focus-in, so eventFilter can refresh its limits. Each field
  // also runs FieldAccepted once a value is accepted.
  auto field = [this](const char* name) {
    auto* e = new TNumberEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(80);
    e->installEventFilter(this);
    connect(e, &TNumberEdit::valueAccepted, this, [this] { FieldAccepted(); });
    return e;
  };
  SpanEd = field("SpanEd");
  PassEd = field("PassEd");
  rStartEd = field("rStartEd");
  rEndEd = field("rEndEd");
  auto* smoothing = new QHBoxLayout;
  smoothing->addWidget(new QLabel(QStringLiteral("Span")));
  smoothing->addWidget(SpanEd);
  smoothing->addWidget(new QLabel(QStringLiteral("Passes")));
  smoothing->addWidget(PassEd);
  auto* radial = new QHBoxLayout;
  radial->addWidget(new QLabel(QStringLiteral("Top")));
  radial->addWidget(rStartEd);
  radial->addWidget(new QLabel(QStringLiteral("Bottom")));
  radial->addWidget(rEndEd);

  // Button ids 0..3 stand for averaging 1, 3, 5 or 7 curves. The id, not the count, is what is
  // stored.
  NumAvg = new QButtonGroup(this);
  auto* avg = new QHBoxLayout;
  const char* counts[4] = {"1", "3", "5", "7"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(counts[i]), this);
    NumAvg->addButton(b, i);
    avg->addWidget(b);
  }
  BitBtn1 = new QPushButton(QStringLiteral("Recalculate"), this);

  MPanel = new QWidget(this);
  new QVBoxLayout(MPanel);
  MPanel->layout()->setContentsMargins(0, 0, 0, 0);

  auto* left = new QVBoxLayout;
  left->addWidget(Memo1);
  left->addWidget(MPanel);
  left->addWidget(Boxed(QStringLiteral("Smoothing"), smoothing, this));
  left->addWidget(Boxed(QStringLiteral("Radial range"), radial, this));
  left->addWidget(Boxed(QStringLiteral("Number of c(s) curves to average"), avg, this));
  left->addWidget(BitBtn1);
  left->addStretch(1);

  // The two sheets.
  Chart1 = new ChartView(this);
  Chart1->SetTitle(QStringLiteral("dc/dr  vs Radial Position (cm)"));
  Chart1->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("r (cm)"));
  Chart1->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("dc/dr"));
  Chart1->SetAxisLabelFormat(ChartView::Axis::Bottom, [](double v) { return Picture("#0.0#", v); });
  Chart1->SetLegendVisible(false);
  Chart2 = new ChartView(this);
  Chart2->SetTitle(QStringLiteral("dc/ds"));
  Chart2->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("s"));
  Chart2->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("s*dc/ds"));
  Chart2->SetLegendVisible(false);

  LogSCB = new QCheckBox(QStringLiteral("Use log S "), this);
  LogSCB->setChecked(true);
  auto* logBox = new QVBoxLayout;
  logBox->addWidget(new QLabel(QStringLiteral("Set x-axis display")));
  logBox->addWidget(LogSCB);
  ZoomRG = new QButtonGroup(this);
  auto* zoom = new QHBoxLayout;
  const char* zooms[3] = {"None", "Range", "Region"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(zooms[i]), this);
    ZoomRG->addButton(b, i);
    zoom->addWidget(b);
  }
  // Defaults to "Range", so the s axis starts zoomed to the marker low and high range.
  ZoomRG->button(1)->setChecked(true);
  RangeTxt = new QLabel(QStringLiteral("Area between bars"), this);
  zoom->addWidget(RangeTxt);
  auto* dcdsTop = new QHBoxLayout;
  dcdsTop->addWidget(Boxed(QStringLiteral("S or log S"), logBox, this));
  dcdsTop->addWidget(Boxed(QStringLiteral("Zoom chart x-axis"), zoom, this));
  dcdsTop->addStretch(1);

  PC1 = new QTabWidget(this);
  PC1->setDocumentMode(true);
  dcdrSheet = ChartSheet(QStringLiteral("dcdrSheet"), nullptr, Chart1);
  dcdsSheet = ChartSheet(QStringLiteral("dcdsSheet"), dcdsTop, Chart2);
  PC1->addTab(dcdrSheet, QStringLiteral("Raw data"));
  PC1->addTab(dcdsSheet, QStringLiteral("dc/ds"));

  QHBoxLayout* strip = PointerStrip(this, PosXTxt, PosYTxt, Playback, ScanTxt);

  auto* right = new QVBoxLayout;
  right->addWidget(PC1, 1);
  right->addLayout(strip);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  // Construction proper.
  markerPanel = new TMarks(&window_.owner().config(), [this] {
    return MarkerSetFor(window_.owner().CsClEquilibrium(), window_.owner().UseDensity());
  });
  MPanel->layout()->addWidget(markerPanel);
  markerPanel->AttachToChart(Chart2);
  // Hidden until the "dc/ds" sheet is chosen; see PC1Change.
  MPanel->setVisible(false);
  try {
    const BridgemanParameters p = BridgemanParameters::Load(&window_.owner().config());
    // busy_ makes NumAvgClick return early, so filling the button group from the stored value does
    // not write it back.
    busy_ = true;
    NumAvg->button(p.numDataSets)->setChecked(true);
    busy_ = false;
    Playback->UpDownPlaySpeedClick(window_.settings().PlayPercentSpeed);
    rStartEd->SetTextQuietly(Picture("0.####", p.rStart));
    rEndEd->SetTextQuietly(Picture("0.####", p.rEnd));
    SpanEd->SetTextQuietly(QString::number(p.smoothSpan));
    PassEd->SetTextQuietly(QString::number(p.smoothPasses));
    SetFieldLimits();
  } catch (const std::exception&) {
    busy_ = false;
    QMessageBox::warning(this, QStringLiteral("Corvane"),
                         QStringLiteral("Failed to update edit boxes"));
  }

  connect(BitBtn1, &QPushButton::clicked, this, &TdcdsFrm::BitBtn1Click);
  connect(NumAvg, &QButtonGroup::idClicked, this, &TdcdsFrm::NumAvgClick);
  connect(ZoomRG, &QButtonGroup::idClicked, this, &TdcdsFrm::ZoomRGClick);
  connect(PC1, &QTabWidget::currentChanged, this, &TdcdsFrm::PC1Change);
  connect(Playback, &TPlaybackControls::positionChanged, this, &TdcdsFrm::ScrollBarTimeChange);
  connect(Playback->SBPlay, &QAbstractButton::clicked, this, &TdcdsFrm::SBPlayClick);
  // Marker edits are passed to the window, which is then responsible for redrawing markers across
  // its panels.
  connect(markerPanel, &TMarks::markersChanged, &window_, &TSedDataView::MarkersMoved);
  for (ChartView* chart : {Chart1, Chart2})
    connect(chart, &ChartView::pointerMoved, this,
            [this, chart](double x, double y, Qt::MouseButtons) { ShowPointer(chart, x, y); });
  connect(Chart2, &ChartView::pointerLeft, this, [this] {
    PosXTxt->setText(QStringLiteral(" "));
    PosYTxt->setText(QStringLiteral(" "));
  });
  // While dragging, only the two range bars are redrawn. Nothing is stored until the bar is
  // dropped.
  connect(Chart1, &ChartView::barDragged, this, [this](int, int tag, double value) {
    if (tag != kTagRange1 && tag != kTagRange2) return;
    // Both bars are redrawn with the dragged one where the pointer is.
    const double other = RangeBarPosition(tag == kTagRange1 ? kTagRange2 : kTagRange1);
    if (tag == kTagRange1)
      DrawRangeBars(value, other);
    else
      DrawRangeBars(other, value);
  });
  // Marker bars on Chart2 are handled by TMarks. Only the two range-bar tags are taken here.
  connect(Chart1, &ChartView::barDropped, this, [this](int, int tag, double value) {
    if (tag == kTagRange1 || tag == kTagRange2) RangeBarDropped(tag, value);
  });
}

bool TdcdsFrm::eventFilter(QObject* watched, QEvent* event) {
  // Limits are taken when a field is entered: the meniscus may have moved.
  if (event->type() == QEvent::FocusIn &&
      (watched == SpanEd || watched == PassEd || watched == rStartEd || watched == rEndEd))
    SetFieldLimits();
  return QWidget::eventFilter(watched, event);
}

// The radial limits come from the engine. For example, meniscus 5.90 and bottom 7.20, each with a
// 0.05 ignore, give rStart in 5.95..6.95 and rEnd in 6.15..7.15. Each field keeps 0.2 cm of room
// from the opposite edge. Nothing is changed when the session is invalid.
void TdcdsFrm::SetFieldLimits() {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  const RealTimeGofS& e = session.Engine();
  const TCustomSettings& s = window_.settings();
  const double low = e.meniscus + s.DefaultMeniscusIgnore;
  const double high = e.cellBottom - s.DefaultBottomIgnore;
  rStartEd->SetLimits(low, high - 0.2);
  rEndEd->SetLimits(low + 0.2, high);
  SpanEd->SetLimits(0, 20, true);
  PassEd->SetLimits(1, 100, true);
}

void TdcdsFrm::DisableCharts() {
  Chart1->Freeze();
  Chart2->Freeze();
}

void TdcdsFrm::EnableCharts() {
  Chart1->Thaw();
  Chart2->Thaw();
}

// Returns false and draws nothing when there is no valid session or scan store. On an exception
// the charts are thawed again, and the old result_ and series may be partly cleared.
bool TdcdsFrm::Recalculate() {
  AnalysisSession& session = window_.session();
  if (!session.Valid() || !session.Engine().ScanStore()) return false;
  DisableCharts();
  try {
    // The markers' bars go with the series; the panel is attached anew.
    Chart1->RemoveAllSeries();
    Chart2->RemoveAllSeries();
    dcdrSeries_.clear();
    // The range-bar ids are reset so DrawRangeBars adds new series instead of updating removed
    // ones. shownPosition_ is reset because the playback series are rebuilt.
    range1_ = range2_ = -1;
    markerPanel->AttachToChart(Chart2);
    shownPosition_ = -1;

    const RealTimeGofS& engine = session.Engine();
    const ChannelDataStore& scans = *engine.ScanStore();
    const BridgemanParameters p = BridgemanParameters::Load(&window_.owner().config());
    // Runs before the run, so the field limits match the current meniscus and bottom.
    SetFieldLimits();
    RunBridgeman(engine, window_.settings(), p, markerPanel->Region1(), markerPanel->Region2(),
                 result_);
    const BridgemanCurveSet& set = result_.curves;

    // dc/dr of the scans the raw-data view shows.
    double lowest = 0.0;
    for (const BridgemanCurve& c : set.curves) {
      const std::size_t k = std::size_t(c.scan);
      // A scan is skipped when it has no display flag, a flag of 0 or less, or an empty dc/dr
      // curve. Its curve still stays in result_ for playback.
      if (k >= scans.displayFlags.size() || scans.displayFlags[k] <= 0 || c.dcdr.empty()) continue;
      ChartSeries s;
      s.title = QStringLiteral("dc/dr ") + QString::number(c.scan + 1);
      s.tag = c.scan;
      s.x = set.r;
      s.y = c.dcdr;
      s.color = kCurveColours[dcdrSeries_.size() % 5];
      s.inLegend = false;
      // lowest starts at 0, so the left axis never begins above zero.
      lowest = std::min(lowest, *std::min_element(c.dcdr.begin(), c.dcdr.end()));
      dcdrSeries_.push_back(Chart1->AddSeries(s));
    }
    ChartSeries play;
    play.title = QStringLiteral("Playback");
    play.color = QColor(255, 0, 255);
    play.visible = false;
    play.inLegend = false;
    // One hidden series per chart is reused by ScrollBarTimeChange for the scan being played.
    playDcdr_ = Chart1->AddSeries(play);
    playCofS_ = Chart2->AddSeries(play);

    const double rm = engine.meniscus;
    // Example: meniscus 5.90 and rHigh 7.10 give an axis of 5.89..7.11. Its span is 1.22, so ticks
    // fall every 0.244 cm.
    const double span = (set.rHigh + 0.01) - (rm - 0.01);
    Chart1->SetAxisRange(ChartView::Axis::Bottom, rm - 0.01, set.rHigh + 0.01);
    Chart1->SetAxisIncrement(ChartView::Axis::Bottom, span / 5.0);
    // The axis is set only when the peak lies above the lowest value. Otherwise it is left as it
    // was.
    if (set.maxDcdr > lowest) Chart1->SetAxisRange(ChartView::Axis::Left, lowest, set.maxDcdr);
    DrawRangeBars(p.rStart, p.rEnd);

    // Needs the freshly attached marker panel, because the s axis is taken from its low and high
    // range.
    ScaleChart2Axis();
    {
      QSignalBlocker block(Playback->ScrollBarTime);
      // The range runs 0..CurveCount inclusive, so the last position has no curve and clears the
      // playback series. The blocker keeps the reset from firing ScrollBarTimeChange.
      Playback->ScrollBarTime->setRange(0, int(scans.CurveCount()));
      Playback->ScrollBarTime->setValue(0);
    }

    // The average, drawn hidden: it is shown in the window's distribution.
    const BridgemanAverage& a = result_.average;
    ChartSeries ave;
    ave.visible = false;
    ave.inLegend = false;
    ave.color = QColor(0, 128, 0);
    ave.title = QStringLiteral("CsAve");
    ave.x = a.s;
    ave.y = a.mean;
    csAve_ = Chart2->AddSeries(ave);
    ave.title = QStringLiteral("CsAveP");
    ave.dotted = true;
    // The dotted bands are mean+sd and mean−sd at each s. They reuse the same x and style.
    for (std::size_t i = 0; i < a.s.size(); ++i) ave.y[i] = a.mean[i] + a.sd[i];
    csAveP_ = Chart2->AddSeries(ave);
    ave.title = QStringLiteral("CsAveM");
    for (std::size_t i = 0; i < a.s.size(); ++i) ave.y[i] = a.mean[i] - a.sd[i];
    csAveM_ = Chart2->AddSeries(ave);
    // Marker bars are scaled to Chart2's left maximum, rounded to 5 significant digits. An empty
    // chart (0) uses 0.5 instead.
    double h = TLUtility::RoundToSignificant(Chart2->AxisMax(ChartView::Axis::Left), 5);
    if (h == 0.0) h = 0.5;
    markerPanel->ScaleBars(h);
  } catch (const std::exception&) {
    EnableCharts();
    return false;
  }
  EnableCharts();
  return true;
}

void TdcdsFrm::RedrawMarkers() {
  markerPanel->RefreshFields();
  double h = TLUtility::RoundToSignificant(Chart2->AxisMax(ChartView::Axis::Left), 5);
  markerPanel->ScaleBars(h == 0.0 ? 0.5 : h);
  Chart2->Replot();
}

void TdcdsFrm::ScaleChart2Axis() {
  const double low = markerPanel->LowRange() * 0.98;
  const double high = markerPanel->HighRange() * 1.02;
  if (high > low) {
    Chart2->SetAxisRange(ChartView::Axis::Bottom, low, high);
    Chart2->SetAxisIncrement(ChartView::Axis::Bottom, (high - low) / 4.0);
  }
}

// The average's s, mean and sd become the entry's distribution curves. The entry is marked changed
// and the dc/dt view redraws them. Returns false on an exception.
bool TdcdsFrm::CopyToWindow() {
  try {
    const BridgemanAverage& a = result_.average;
    TAnData& entry = window_.session().Entry();
    SetDistributionCurves(entry, a.s, a.mean, a.sd);
    entry.changed = true;
    window_.dcdtView->ShowEntryCurves();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TdcdsFrm::BitBtn1Click() {
  if (Recalculate()) {
    // The average is copied only when the entry's analysis type is Bridgeman. Otherwise the
    // recalculated curves stay local to this panel.
    if (window_.session().Entry().analysisType == kAnalysisBridgeman && CopyToWindow())
      window_.ShowChosenDistribution();
  }
}

// Both vectors are left empty for an out-of-range index or an empty dc/dr curve.
// ScrollBarTimeChange uses that to hide the playback series.
void TdcdsFrm::DcdrCurve(int index, std::vector<double>& x, std::vector<double>& y) const {
  x.clear();
  y.clear();
  if (index < 0 || index >= CurveCount()) return;
  const BridgemanCurve& c = result_.curves.curves[std::size_t(index)];
  if (c.dcdr.empty()) return;
  x = result_.curves.r;
  y = c.dcdr;
}

// Only the index is checked. A scan with an empty c(s) curve yields empty vectors too.
void TdcdsFrm::CofSCurve(int index, std::vector<double>& x, std::vector<double>& y) const {
  x.clear();
  y.clear();
  if (index < 0 || index >= CurveCount()) return;
  const BridgemanCurve& c = result_.curves.curves[std::size_t(index)];
  x = c.s;
  y = c.sdcds;
}

void TdcdsFrm::DrawRangeBars(double rStart, double rEnd) {
  double top = TLUtility::RoundToSignificant(Chart1->AxisMax(ChartView::Axis::Left), 5);
  // Example: a left maximum of 2.5 places both bars at height 2.0.
  const double h = 0.8 * top;
  auto bar = [this, h](int& id, const char* title, int tag, double x) {
    ChartSeries s;
    s.kind = SeriesKind::VerticalBars;
    s.title = QString::fromLatin1(title);
    s.tag = tag;
    s.penWidth = 3;
    s.color = Qt::black;
    s.draggable = true;
    s.inLegend = false;
    s.base = std::nan("");
    s.x = {x};
    s.y = {h};
    s.labels = {QString::fromStdString(MarkerBarLabel("Range ", x, 3, ""))};
    // An existing bar is moved in place. A missing one, such as after Recalculate reset its id, is
    // added anew.
    if (id >= 0 && Chart1->Series(id))
      Chart1->SetData(id, s.x, s.y, {}, s.labels);
    else
      id = Chart1->AddSeries(s);
  };
  bar(range1_, "Range1", kTagRange1, rStart);
  bar(range2_, "Range2", kTagRange2, rEnd);
  Chart1->Replot();
}

double TdcdsFrm::RangeBarPosition(int tag) const {
  const ChartSeries* s = Chart1->Series(tag == kTagRange1 ? range1_ : range2_);
  // 0.0 is returned when the bar's series does not exist.
  return s && !s->x.empty() ? s->x[0] : 0.0;
}

void TdcdsFrm::RangeBarDropped(int tag, double value) {
  Configuration& config = window_.owner().config();
  const BridgemanParameters stored = BridgemanParameters::Load(&config);
  const double first = tag == kTagRange1 ? value : RangeBarPosition(kTagRange1);
  const double second = tag == kTagRange2 ? value : RangeBarPosition(kTagRange2);
  // The dropped pair is tested against the stored range, not against each other. Example: stored
  // 6.0..7.0 with rStart dropped at 6.5 gives 7.0 > 6.0 and 6.5 < 7.0, so it is accepted. rStart
  // dropped at 7.2 fails and both bars return to 6.0 and 7.0. No recalculation follows in either
  // case.
  if (second > stored.rStart && first < stored.rEnd) {
    busy_ = true;
    // The fields are written before StoreFields, because StoreFields reads its values from the
    // fields.
    rStartEd->SetTextQuietly(Picture("0.####", first));
    rEndEd->SetTextQuietly(Picture("0.####", second));
    busy_ = false;
    StoreFields();
    DrawRangeBars(first, second);
  } else {
    DrawRangeBars(stored.rStart, stored.rEnd);
  }
}

void TdcdsFrm::StoreFields() {
  Configuration& config = window_.owner().config();
  const BridgemanParameters stored = BridgemanParameters::Load(&config);
  // Radii that do not parse keep their stored values. Span or passes that do not parse are stored
  // as 3.
  config.WriteFloat("dcds", "RStart", NumberIn(rStartEd).value_or(stored.rStart));
  config.WriteFloat("dcds", "REnd", NumberIn(rEndEd).value_or(stored.rEnd));
  config.WriteInteger("dcdr", "SmoothSpan", IntegerIn(SpanEd, 3));
  config.WriteInteger("dcdr", "SmoothPasses", IntegerIn(PassEd, 3));
}

void TdcdsFrm::FieldAccepted() {
  // Skipped while the panel or the window is filling fields. Playback is paused because
  // Recalculate rebuilds the playback series.
  if (busy_ || window_.suppressEdits) return;
  StoreFields();
  Playback->Pause();
  Recalculate();
}

// Only stored here. The new count is read back through BridgemanParameters::Load at the next
// Recalculate.
void TdcdsFrm::NumAvgClick(int index) {
  if (busy_) return;
  window_.owner().config().WriteInteger("dcds", "NumDataSets", index);
}

void TdcdsFrm::ZoomRGClick(int index) {
  ChartFreeze freeze(Chart2);
  // 0 gives an automatic axis. 1 zooms to the marker low and high range, 2 to the two region bars.
  // Reversed positions are put in order, and equal ones leave the axis unchanged.
  if (index == 0) {
    Chart2->SetAxisAutomatic(ChartView::Axis::Bottom, true);
    Chart2->SetAxisIncrement(ChartView::Axis::Bottom, 0);
  } else if (index == 1) {
    const double low = markerPanel->LowRange(), high = markerPanel->HighRange();
    if (high != low) {
      Chart2->SetAxisRange(ChartView::Axis::Bottom, std::min(low, high), std::max(low, high));
      Chart2->SetAxisIncrement(ChartView::Axis::Bottom, std::fabs(high - low) / 4.0);
    }
  } else {
    const double a = markerPanel->Region1(), b = markerPanel->Region2();
    if (a != b) {
      Chart2->SetAxisRange(ChartView::Axis::Bottom, std::min(a, b), std::max(a, b));
      Chart2->SetAxisIncrement(ChartView::Axis::Bottom, std::fabs(b - a) / 4.0);
    }
  }
  Chart2->Replot();
}

void TdcdsFrm::PC1Change(int index) {
  // The marker fields matter only for the c(s) chart.
  MPanel->setVisible(PC1->widget(index) == dcdsSheet);
}

void TdcdsFrm::ShowPointer(ChartView*, double x, double y) {
  PosXTxt->setText(QStringLiteral("X: ") + Picture("###.#####", x));
  PosYTxt->setText(QStringLiteral("Y: ") + Picture("######.####", y));
}

void TdcdsFrm::SBPlayClick() {
  ChartFreeze f1(Chart1), f2(Chart2);
  for (ChartView* chart : {Chart1, Chart2}) {
    // Every Line series is hidden, the playback ones included. ScrollBarTimeChange(0) then shows
    // scan 0's pair again.
    for (int id : chart->SeriesIds()) {
      const ChartSeries* s = chart->Series(id);
      // The markers and range bars stay; the curves go.
      if (s && s->kind == SeriesKind::Line) chart->SetSeriesVisible(id, false);
    }
  }
  Playback->ScrollBarTime->setRange(0, CurveCount());
  Playback->ScrollBarTime->setValue(0);
  ScrollBarTimeChange(0);
}

void TdcdsFrm::ScrollBarTimeChange(int position) {
  // ScanTxt shows the 0-based index, while the dc/dr curve titles count from 1.
  ScanTxt->setText(QString::number(position));
  shownPosition_ = position;
  std::vector<double> x, y;
  DcdrCurve(position, x, y);
  Chart1->SetData(playDcdr_, x, y);
  Chart1->SetSeriesVisible(playDcdr_, !x.empty());
  CofSCurve(position, x, y);
  Chart2->SetData(playCofS_, x, y);
  Chart2->SetSeriesVisible(playCofS_, !x.empty());
}

}  // namespace corvane
