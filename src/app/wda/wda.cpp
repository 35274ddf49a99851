/*
 * Runs the wide distribution analysis inside a sedimentation data view and has two tabs. The "Raw
 * data" tab copies the view's raw chart and adds two draggable bars that set the radial range. The
 * analysis tab charts the merged s*g(s) curve with dotted ± standard-deviation bands and an
 * optional marker panel. Radial range and smoothing values live in the configuration's "WDA"
 * section: edits are written there on acceptance or when a bar is dropped, and each method reloads
 * them through WdaParameters::Load. Recalculate runs RunWda and then CopyWdaToWindow. The playback
 * row steps through the per-radius results in items_, drawing one at a time in OneGraph.
 */
#include "wda/wda.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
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
#include "scandata/gofs2004.h"
#include "shell/aucsort.h"
#include "shell/playback.h"
#include "text/number_picture.h"
#include "wda/wdinfo.h"
#include "widgets/numberedit.h"
#include "workspace/dcdtview.h"
#include "workspace/rawdataview.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {

const QColor kGreen(0, 128, 0);

QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

// Unparsable text gives the fallback. The callers pass 3, so a span of "abc" is stored as 3.
int IntegerIn(const QLineEdit* e, int fallback) {
  bool ok = false;
  const int v = e->text().trimmed().toInt(&ok);
  return ok ? v : fallback;
}

// An empty result means the text did not parse. Callers then fall back to the stored configuration
// value.
std::optional<double> NumberIn(const QLineEdit* e) {
  return ParseFloat(e->text().trimmed().toStdString());
}

// Rounds the left-axis top to five significant digits, so 1.234567 becomes 1.2346. A top of 0
// becomes 0.5, so bars scaled from it keep a height.
double RoundedTop(const ChartView* chart) {
  const double top = TLUtility::RoundToSignificant(chart->AxisMax(ChartView::Axis::Left), 5);
  return top == 0.0 ? 0.5 : top;
}

}  // namespace

TWDAFrm::TWDAFrm(TSedDataView& window, QWidget* parent)
    : QWidget(parent ? parent : &window), window_(window) {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setPlainText(
      QStringLiteral("                              Directions\n"
                     "1- Use the black bars on 'Raw data' to select the\n"
                     "   radial range over which the analysis is conducted\n"
                     "2- Smoothing is applied to 'pretty up' the \n"
                     "   distribution curve\n"
                     "3- Click on 'Recalculate' to update the analysis\n"
                     "4- Click on 'Use log S' to toggle between a log\n"
                     "   or linear S axis"));
  Memo1->setMinimumWidth(300);
  Memo1->setMaximumHeight(130);

  // Each number edit sends focus events through eventFilter, which refreshes its limits, and
  // reports accepted values to FieldAccepted. PassEd is a plain line edit with neither: it is only
  // read when another field is accepted or a range bar is dropped.
  auto field = [this](const char* name) {
    auto* e = new TNumberEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(80);
    e->installEventFilter(this);
    connect(e, &TNumberEdit::valueAccepted, this, [this, e] { FieldAccepted(e); });
    return e;
  };
  rStartEd = field("rStartEd");
  rEndEd = field("rEndEd");
  SpanEd = field("SpanEd");
  PassEd = new QLineEdit(this);
  PassEd->setObjectName(QStringLiteral("PassEd"));
  PassEd->setMaximumWidth(80);
  auto* radial = new QHBoxLayout;
  radial->addWidget(new QLabel(QStringLiteral("Top")));
  radial->addWidget(rStartEd);
  radial->addWidget(new QLabel(QStringLiteral("Bottom")));
  radial->addWidget(rEndEd);
  SmTxt = new QLabel(this);
  auto* smoothing = new QGridLayout;
  smoothing->addWidget(new QLabel(QStringLiteral("Span")), 0, 0);
  smoothing->addWidget(SpanEd, 0, 1);
  smoothing->addWidget(new QLabel(QStringLiteral("Passes")), 0, 2);
  smoothing->addWidget(PassEd, 0, 3);
  smoothing->addWidget(SmTxt, 1, 0, 1, 4);
  MPanel = new QWidget(this);
  new QVBoxLayout(MPanel);
  // MPanel receives the marker panel later in the constructor. It stays hidden until the analysis
  // tab is shown.
  MPanel->layout()->setContentsMargins(0, 0, 0, 0);
  BitBtn1 = new QPushButton(QStringLiteral("Recalculate"), this);
  auto* left = new QVBoxLayout;
  left->addWidget(Memo1);
  left->addWidget(Boxed(QStringLiteral("Radial range"), radial, this));
  left->addWidget(Boxed(QStringLiteral("Smoothing"), smoothing, this));
  left->addWidget(MPanel);
  left->addWidget(BitBtn1);
  left->addStretch(1);

  Chart2 = new ChartView(this);
  Chart2->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("s*dc/ds"));
  Chart2->SetLegendVisible(false);
  Chart1 = new ChartView(this);
  Chart1->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("ln(s*)"));
  Chart1->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("sxg(s)"));
  Chart1->SetAxisLabelFormat(ChartView::Axis::Bottom, [](double v) { return Picture("#0.0#", v); });
  Chart1->SetAxisLogarithmic(ChartView::Axis::Bottom, true);
  Chart1->SetLegendVisible(false);
  {
    ChartSeries g;
    g.title = QStringLiteral("GsData");
    g.color = kGreen;
    g.penWidth = 3;
    g.inLegend = false;
    GsData = Chart1->AddSeries(g);
    // The same band description serves both GsP and GsM, with only the title changed between the
    // two AddSeries calls.
    ChartSeries band;
    band.dotted = true;
    band.color = kGreen;
    band.inLegend = false;
    band.title = QStringLiteral("GsP");
    GsP = Chart1->AddSeries(band);
    band.title = QStringLiteral("GsM");
    GsM = Chart1->AddSeries(band);
    ChartSeries one;
    one.title = QStringLiteral("OneGraph");
    one.color = Qt::red;
    one.markers = true;
    // OneGraph shows one radius's data. It stays hidden until play is clicked and is hidden again
    // by each RunWda.
    one.visible = false;
    one.inLegend = false;
    OneGraph = Chart1->AddSeries(one);
  }

  ZoomRG = new QButtonGroup(this);
  auto* zoom = new QHBoxLayout;
  const char* zooms[3] = {"None", "Range", "Region"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(zooms[i]), this);
    // The button ids 0, 1 and 2 are what ScaleWdaAxis maps to the None, Range and Region zoom
    // modes.
    ZoomRG->addButton(b, i);
    zoom->addWidget(b);
  }
  ZoomRG->button(1)->setChecked(true);
  LogSCB = new QCheckBox(QStringLiteral("Use log S "), this);
  LogSCB->setChecked(true);
  auto* logBox = new QVBoxLayout;
  logBox->addWidget(new QLabel(QStringLiteral("Set x-axis display")));
  logBox->addWidget(LogSCB);
  CheckBox1 =
      new QCheckBox(QStringLiteral("Individual WDA s*g(s) vs s data. Recalculate to show"), this);
  auto* wdaTop = new QHBoxLayout;
  wdaTop->addWidget(Boxed(QStringLiteral("Zoom chart x-axis"), zoom, this));
  wdaTop->addWidget(Boxed(QStringLiteral("S or log S"), logBox, this));
  wdaTop->addWidget(CheckBox1);
  wdaTop->addStretch(1);

  PC1 = new QTabWidget(this);
  PC1->setDocumentMode(true);
  RawSheet = ChartSheet(QStringLiteral("RawSheet"), nullptr, Chart2);
  WDASheet = ChartSheet(QStringLiteral("WDASheet"), wdaTop, Chart1);
  PC1->addTab(RawSheet, QStringLiteral("Raw data"));
  PC1->addTab(WDASheet, QStringLiteral("Wide distribution analysis"));

  QHBoxLayout* strip = PointerStrip(this, PosXTxt, PosYTxt, Playback, ScanTxt);
  auto* right = new QVBoxLayout;
  right->addWidget(PC1, 1);
  right->addLayout(strip);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(left);
  layout->addLayout(right, 1);

  // Construction proper.
  LoadFields();
  // CopyRawChart calls Refresh before the marker panel exists, which is why ScaleWdaAxis and
  // DrawRangeBars test markerPanel before using it.
  CopyRawChart();
  // The callback reads the owner's CsCl-equilibrium and density state each time it runs, not once
  // here.
  markerPanel = new TMarks(&window_.owner().config(), [this] {
    return MarkerSetFor(window_.owner().CsClEquilibrium(), window_.owner().UseDensity());
  });
  MPanel->layout()->addWidget(markerPanel);
  markerPanel->AttachToChart(Chart1);
  MPanel->setVisible(false);
  // No range bar is being dragged yet.
  rangeDrag = -1;
  ShowSmoothingText();

  connect(BitBtn1, &QPushButton::clicked, this, &TWDAFrm::BitBtn1Click);
  // Changing the zoom mode or log setting only rescales the axis and redraws the bars and text.
  // The analysis is not rerun.
  connect(ZoomRG, &QButtonGroup::idClicked, this, [this] { Refresh(); });
  connect(LogSCB, &QCheckBox::clicked, this, [this] { Refresh(); });
  connect(PC1, &QTabWidget::currentChanged, this, &TWDAFrm::PC1Change);
  connect(Playback, &TPlaybackControls::positionChanged, this, &TWDAFrm::ScrollBarTimeChange);
  // The playback controls connected SBPlay to Play first, so the timer is already started when
  // SBPlayClick switches the chart to OneGraph.
  connect(Playback->SBPlay, &QAbstractButton::clicked, this, &TWDAFrm::SBPlayClick);
  connect(markerPanel, &TMarks::markersChanged, &window_, &TSedDataView::MarkersMoved);
  for (ChartView* chart : {Chart1, Chart2})
    connect(chart, &ChartView::pointerMoved, this, [this](double x, double y, Qt::MouseButtons) {
      PosXTxt->setText(QStringLiteral("X: ") + Picture("###.#####", x));
      PosYTxt->setText(QStringLiteral("Y: ") + Picture("######.####", y));
    });
  connect(Chart2, &ChartView::barDragged, this, [this](int, int tag, double value) {
    // Only the two range bars are handled. Drags of the meniscus bar or marker bars on this chart
    // are ignored here.
    if (tag == kTagRange1 || tag == kTagRange2) RangeBarDragged(tag, value);
  });
  connect(Chart2, &ChartView::barDropped, this, [this](int, int tag, double) {
    if (tag == kTagRange1 || tag == kTagRange2) RangeBarDropped();
  });
  connect(Chart2, &ChartView::seriesClicked, this, [this](int, int tag, Qt::MouseButton b) {
    // A left click on a range bar records its tag. Any other click resets rangeDrag to -1.
    rangeDrag = (b == Qt::LeftButton && (tag == kTagRange1 || tag == kTagRange2)) ? tag : -1;
  });
}

bool TWDAFrm::eventFilter(QObject* watched, QEvent* event) {
  // Limits are recomputed on each focus entry, so each range field reflects the value stored for
  // the other end at that moment.
  if (event->type() == QEvent::FocusIn &&
      (watched == rStartEd || watched == rEndEd || watched == SpanEd))
    SetFieldLimits();
  return QWidget::eventFilter(watched, event);
}

void TWDAFrm::LoadFields() {
  const WdaParameters p = WdaParameters::Load(&window_.owner().config());
  // The suppress flag keeps FieldAccepted from writing these loaded values straight back to the
  // configuration.
  suppressEdits = true;
  rStartEd->SetTextQuietly(Picture("0.####", p.rStart));
  rEndEd->SetTextQuietly(Picture("0.####", p.rEnd));
  SpanEd->SetTextQuietly(QString::number(p.smoothSpan));
  PassEd->setText(QString::number(p.smoothPasses));
  suppressEdits = false;
  SetFieldLimits();
}

void TWDAFrm::SetFieldLimits() {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  const RealTimeGofS& e = session.Engine();
  const TCustomSettings& s = window_.settings();
  const WdaParameters p = WdaParameters::Load(&window_.owner().config());
  // The allowed range runs from the meniscus plus its ignore margin to the cell bottom minus its
  // margin. Each field is then kept at least 0.01 cm from the stored value of the other end. For
  // example, meniscus 5.9 with margin 0.05 and bottom 7.2 with margin 0.1 give 5.95 … 7.1. With a
  // stored range of 6.2 … 6.9, the start field allows 5.95 … 6.89 and the end field allows 6.21 …
  // 7.1.
  const double inner = e.meniscus + s.DefaultMeniscusIgnore;
  const double outer = e.cellBottom - s.DefaultBottomIgnore;
  double startHigh = outer;
  if (p.rEnd < startHigh) startHigh = p.rEnd - 0.01;
  double endLow = inner;
  if (p.rStart > endLow) endLow = p.rStart + 0.01;
  rStartEd->SetLimits(inner, startHigh);
  rEndEd->SetLimits(endLow, outer);
  SpanEd->SetLimits(0, 100, true);
}

bool TWDAFrm::RangeConsistent(double start, double end) const {
  const WdaParameters p = WdaParameters::Load(&window_.owner().config());
  // Each new end is compared with the stored opposite end, not with the new one. With 6.2 … 6.9
  // stored, a new start of 7.0 fails because it is not below 6.9.
  return end > p.rStart && start < p.rEnd;
}

void TWDAFrm::FieldAccepted(TNumberEdit* field) {
  if (suppressEdits || window_.suppressEdits) return;
  Configuration& config = window_.owner().config();
  const WdaParameters stored = WdaParameters::Load(&config);
  // An unparsable field keeps its stored value, so only valid text takes part in the check and the
  // write.
  const double start = NumberIn(rStartEd).value_or(stored.rStart);
  const double end = NumberIn(rEndEd).value_or(stored.rEnd);
  if (!RangeConsistent(start, end)) {
    const QString message = NumberRangeMessage(field->low(), field->high());
    suppressEdits = true;
    // The message is built from the field's limits before its text is restored. The restored text
    // comes from the field's saved text, quietly and under the suppress flag.
    field->SetTextQuietly(field->savedText());
    suppressEdits = false;
    QMessageBox::information(this, QApplication::applicationName(), message);
    return;
  }
  // All four parameters are written together, so a span or pass count typed earlier is stored
  // along with the range.
  config.WriteFloat("WDA", "RStart", start);
  config.WriteFloat("WDA", "REnd", end);
  config.WriteInteger("WDA", "SmoothSpan", IntegerIn(SpanEd, 3));
  config.WriteInteger("WDA", "SmoothPasses", IntegerIn(PassEd, 3));
  Refresh();
  const bool playing = Playback->Playing();
  // The timer is stopped directly, not through Pause, so the toggle buttons keep their state while
  // the owner recomputes. It restarts only if it was running before.
  Playback->TimerPlayBack->stop();
  window_.owner().RefreshBridgemanAndWda();
  if (playing) Playback->TimerPlayBack->start();
}

void TWDAFrm::DisableCharts() {
  Chart1->Freeze();
  Chart2->Freeze();
}

void TWDAFrm::EnableCharts() {
  Chart1->Thaw();
  Chart2->Thaw();
}

bool TWDAFrm::RunWda() {
  AnalysisSession& session = window_.session();
  // There is nothing to analyse without a valid session that holds a scan store.
  if (!session.Valid() || !session.Engine().ScanStore()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool ok = true;
  try {
    Chart1->SetSeriesVisible(OneGraph, false);
    const RealTimeGofS& engine = session.Engine();
    const WdaParameters p = WdaParameters::Load(&window_.owner().config());
    items_ = BuildRadiusItems(*engine.ScanStore(), engine.meniscus, p.rStart, p.rEnd);
    if (CheckBox1->isChecked()) {
      // The wait cursor is lifted while each per-radius dialog runs modally, one dialog per item,
      // and is restored afterwards.
      QApplication::restoreOverrideCursor();
      for (const WdaRadius& item : items_) {
        TWDAInfo info(item, this);
        info.setWindowTitle(QStringLiteral("Plateau uncorrected s*g(s) data from radius: ") +
                            Picture("0.####", item.gridRadius) + QStringLiteral(" cm"));
        info.exec();
      }
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    {
      // Blocking the scroll bar's signals keeps the position reset in SetScanCount from drawing
      // OneGraph while the items are still uncorrected.
      QSignalBlocker block(Playback->ScrollBarTime);
      Playback->SetScanCount(int(items_.size()));
    }
    // Resetting merged_ means an empty item list leaves no s values, so ShowSmoothingText and
    // ScaleWdaAxis fall back to their empty cases.
    merged_ = WdaMerged{};
    Chart1->ClearData(GsData);
    if (!items_.empty()) {
      // Each item is plateau-corrected in place before merging. OneGraph then steps through the
      // corrected values.
      for (WdaRadius& item : items_) CorrectPlateau(item, p.iterations);
      ChartFreeze freeze(Chart1);
      merged_ = MergeAndSmooth(items_, p.smoothSpan, p.smoothPasses);
      ShowWdaCurve();
    }
    const std::vector<double>& y = merged_.sgValues;
    if (!y.empty()) {
      const double top = *std::max_element(y.begin(), y.end());
      // The axis bottom is never above zero. Values 0.5 … 3.1 give an axis of 0 … 3.1, while -0.2
      // … 3.1 are kept as they are.
      const double bottom = std::min(0.0, *std::min_element(y.begin(), y.end()));
      if (top > bottom) Chart1->SetAxisRange(ChartView::Axis::Left, bottom, top);
    }
    Refresh();
  } catch (const std::exception&) {
    // Any std::exception ends the run with false. The cursor is restored below on both paths.
    ok = false;
  }
  QApplication::restoreOverrideCursor();
  return ok;
}

void TWDAFrm::ShowWdaCurve() {
  // The window's charts stay disabled until this method reaches EnableCharts.
  window_.DisableCharts();
  const bool log = LogSCB->isChecked();
  Chart1->SetAxisTitle(ChartView::Axis::Bottom,
                       log ? QStringLiteral("ln(s*)") : QStringLiteral("s*"));
  Chart1->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("sxg(s)"));
  const WdaMerged& m = merged_;
  std::vector<double> plus(m.sValues.size()), minus(m.sValues.size());
  for (std::size_t i = 0; i < m.sValues.size(); ++i) {
    // Each band point is the merged value ± its deviation: 2.0 with a deviation of 0.3 gives 2.3
    // and 1.7. This indexing needs sgValues and sdValues to be at least as long as sValues.
    plus[i] = m.sgValues[i] + m.sdValues[i];
    minus[i] = m.sgValues[i] - m.sdValues[i];
  }
  Chart1->SetData(GsData, m.sValues, m.sgValues);
  Chart1->SetData(GsP, m.sValues, std::move(plus));
  Chart1->SetData(GsM, m.sValues, std::move(minus));
  Chart1->SetSeriesVisible(GsData, true);
  Refresh();
  // The markers are scaled after Refresh, using the rounded left-axis top.
  markerPanel->ScaleBars(RoundedTop(Chart1));
  window_.EnableCharts();
}

bool TWDAFrm::CopyWdaToWindow() {
  TAnData& entry = window_.session().Entry();
  // Only an entry whose analysis type is the wide analysis receives the curves. Any other entry
  // makes this return false, so no distribution is shown.
  if (entry.analysisType != kAnalysisWide) return false;
  try {
    window_.DisableCharts();
    SetDistributionCurves(entry, merged_.sValues, merged_.sgValues, merged_.sdValues);
    entry.changed = true;
    window_.dcdtView->ShowEntryCurves(Qt::black);
    window_.EnableCharts();
    return true;
  } catch (const std::exception&) {
    // The charts are re-enabled on the failure path too, so an exception does not leave them
    // disabled.
    window_.EnableCharts();
    return false;
  }
}

void TWDAFrm::BitBtn1Click() {
  try {
    // The chosen distribution is shown only when both the analysis and the copy succeed. An
    // exception escaping either one brings up the warning box.
    if (RunWda() && CopyWdaToWindow()) window_.ShowChosenDistribution();
  } catch (const std::exception&) {
    QMessageBox::warning(this, QStringLiteral("Corvane"), QStringLiteral("Blah!"));
  }
}

void TWDAFrm::Refresh() {
  // The axis is scaled before the bars are drawn, and the smoothing text updates last.
  ScaleWdaAxis();
  DrawRangeBars();
  ShowSmoothingText();
}

void TWDAFrm::ScaleWdaAxis() {
  const bool log = LogSCB->isChecked();
  // The log setting applies even when the chart is zoomed. A zoomed chart keeps the user's range
  // and increment.
  Chart1->SetAxisLogarithmic(ChartView::Axis::Bottom, log);
  if (Chart1->IsZoomed()) return;
  const std::vector<double>& s = merged_.sValues;
  // With no merged data the axis is based on 0.1 … 100.
  double lo = 0.1, hi = 100.0;
  if (!s.empty()) {
    lo = *std::min_element(s.begin(), s.end());
    hi = *std::max_element(s.begin(), s.end());
  }
  const int id = ZoomRG->checkedId();
  const SZoom zoom = id == 0 ? SZoom::kNone : id == 2 ? SZoom::kRegion : SZoom::kRange;
  const AxisLimits a =
      SAxisLimits(zoom, markerPanel ? markerPanel->Positions() : MarkerPositions{}, lo, hi, log);
  // The range is left unchanged when the limits are not ok or are empty. On a log axis it is also
  // left unchanged when the minimum is 0 or less, which a log scale cannot show.
  if (!a.ok || !(a.max > a.min) || (log && a.min <= 0)) return;
  Chart1->SetAxisRange(ChartView::Axis::Bottom, a.min, a.max);
  Chart1->SetAxisIncrement(ChartView::Axis::Bottom, log ? 0.0 : a.increment);
}

void TWDAFrm::DrawRangeBars() {
  const WdaParameters p = WdaParameters::Load(&window_.owner().config());
  const double top = RoundedTop(Chart2);
  // Range bars reach 90% of the current left-axis maximum. The meniscus bar reaches 90% of the
  // rounded top, so a maximum of 1.23456 gives 1.11114.
  const double h = 0.9 * Chart2->AxisMax(ChartView::Axis::Left);
  auto label = [](double x) {
    return QStringLiteral("Range ") + QString::fromStdString(FloatText(x)) + QStringLiteral("cm");
  };
  Chart2->SetData(range1_, {p.rStart}, {h}, {}, {label(p.rStart)});
  Chart2->SetData(range2_, {p.rEnd}, {h}, {}, {label(p.rEnd)});
  if (meniscusBar_ >= 0) {
    // Without a valid session the meniscus bar is drawn at 0. Its first point has a blank label,
    // so only the top point carries the text.
    const double m = window_.session().Valid() ? window_.session().Engine().meniscus : 0.0;
    Chart2->SetData(meniscusBar_, {m, m}, {0.0, 0.9 * top}, {Qt::red, Qt::red},
                    {QStringLiteral(" "),
                     QStringLiteral("Meniscus ") +
                         QString::fromStdString(FloatText(TLUtility::RoundToSignificant(m, 5)))});
  }
  if (markerPanel) markerPanel->ScaleBars(top);
  Chart2->Replot();
}

void TWDAFrm::ShowSmoothingText() {
  const std::size_t n = merged_.sValues.size();
  // With no merged data, the previous smoothing text is left as it is.
  if (n == 0) return;
  const WdaParameters p = WdaParameters::Load(&window_.owner().config());
  SmTxt->setText(QString::fromStdString(WdaSmoothingText(p.smoothSpan, n)));
}

void TWDAFrm::CopyRawChart() {
  ChartFreeze freeze(Chart2);
  // All series are rebuilt from scratch, so the meniscus id is reset until a meniscus series is
  // found again.
  Chart2->RemoveAllSeries();
  meniscusBar_ = -1;
  const ChartView* raw = window_.rawView->Chart1;
  // The lowest double is a starting value only. haveTop decides whether the top is used at all.
  double top = -1.7e308;
  bool haveTop = false;
  for (int id : raw->SeriesIds()) {
    const ChartSeries* s = raw->Series(id);
    if (!s) continue;
    ChartSeries copy = *s;
    // Copies are never draggable, so the only bars that can be dragged here are the range bars
    // added below.
    copy.draggable = false;
    if (copy.tag == kTagMeniscus) {
      copy.title = QStringLiteral("MeniscusBar");
      copy.color = Qt::red;
      meniscusBar_ = Chart2->AddSeries(copy);
      continue;
    }
    // The first series with points sets the height of the chart.
    if (!haveTop && copy.kind == SeriesKind::Line && !copy.y.empty()) {
      top = *std::max_element(copy.y.begin(), copy.y.end());
      haveTop = true;
    }
    Chart2->AddSeries(copy);
  }
  Chart2->SetTitle(raw->Title());
  Chart2->SetAxisTitle(ChartView::Axis::Bottom, raw->AxisTitle(ChartView::Axis::Bottom));
  Chart2->SetAxisTitle(ChartView::Axis::Left, raw->AxisTitle(ChartView::Axis::Left));
  Chart2->SetAxisLabelFormat(ChartView::Axis::Bottom, [](double v) { return Picture("#0.0#", v); });
  Chart2->SetAxisRange(ChartView::Axis::Bottom, raw->AxisMin(ChartView::Axis::Bottom),
                       raw->AxisMax(ChartView::Axis::Bottom));
  const double bottom = raw->AxisMin(ChartView::Axis::Left);
  Chart2->SetAxisRange(ChartView::Axis::Left, bottom,
                       haveTop && top > bottom ? top : raw->AxisMax(ChartView::Axis::Left));
  auto bar = [this](const char* title, int tag) {
    ChartSeries s;
    s.kind = SeriesKind::VerticalBars;
    s.title = QString::fromLatin1(title);
    s.tag = tag;
    s.penWidth = 3;
    s.color = Qt::black;
    s.draggable = true;
    s.inLegend = false;
    // A NaN base gives each bar no base value.
    s.base = std::nan("");
    return Chart2->AddSeries(s);
  };
  range1_ = bar("Range1", kTagRange1);
  range2_ = bar("Range2", kTagRange2);
  Refresh();
}

void TWDAFrm::RangeBarDragged(int tag, double value) {
  rangeDrag = tag;
  // Rounds the dragged position to three significant digits, so 6.23871 becomes 6.24. The field
  // shows the same value, but the configuration is written only on drop.
  const double r = TLUtility::RoundToSignificant(value, 3);
  const double h = 0.9 * Chart2->AxisMax(ChartView::Axis::Left);
  Chart2->SetData(
      tag == kTagRange1 ? range1_ : range2_, {r}, {h}, {},
      {QStringLiteral("Range ") + QString::fromStdString(FloatText(r)) + QStringLiteral("cm")});
  suppressEdits = true;
  (tag == kTagRange1 ? rStartEd : rEndEd)->SetTextQuietly(Picture("0.000", r));
  suppressEdits = false;
}

void TWDAFrm::RangeBarDropped() {
  Configuration& config = window_.owner().config();
  const WdaParameters stored = WdaParameters::Load(&config);
  const double start = NumberIn(rStartEd).value_or(stored.rStart);
  const double end = NumberIn(rEndEd).value_or(stored.rEnd);
  // The check is the same as in FieldAccepted. Here a rejection silently reloads both fields from
  // the stored values instead of showing a message.
  if (RangeConsistent(start, end)) {
    config.WriteFloat("WDA", "RStart", start);
    config.WriteFloat("WDA", "REnd", end);
    config.WriteInteger("WDA", "SmoothSpan", IntegerIn(SpanEd, 3));
    config.WriteInteger("WDA", "SmoothPasses", IntegerIn(PassEd, 3));
  } else {
    LoadFields();
  }
  // The bars are redrawn from the stored values, so a rejected drop snaps back. An accepted drop
  // neither recalculates the analysis nor refreshes the owner.
  DrawRangeBars();
  rangeDrag = -1;
}

void TWDAFrm::RedrawMarkers() {
  markerPanel->RefreshFields();
  markerPanel->ScaleBars(RoundedTop(Chart1));
  Chart1->Replot();
}

void TWDAFrm::PC1Change(int index) {
  // The marker panel is shown only on the analysis tab, and its bars are rescaled when that tab
  // opens.
  const bool distribution = PC1->widget(index) == WDASheet;
  MPanel->setVisible(distribution);
  if (distribution) markerPanel->ScaleBars(RoundedTop(Chart1));
}

void TWDAFrm::SBPlayClick() {
  ChartFreeze freeze(Chart1);
  // Every line series is hidden, including the merged curve and its bands. OneGraph is then shown
  // on its own.
  for (int id : Chart1->SeriesIds()) {
    const ChartSeries* s = Chart1->Series(id);
    if (s && s->kind == SeriesKind::Line) Chart1->SetSeriesVisible(id, false);
  }
  Chart1->SetSeriesVisible(OneGraph, true);
  ScrollBarTimeChange(Playback->Position());
}

void TWDAFrm::ScrollBarTimeChange(int position) {
  // The label shows the zero-based position even when no item exists for it.
  ScanTxt->setText(QString::number(position));
  if (position < 0 || std::size_t(position) >= items_.size()) return;
  const WdaRadius& item = items_[std::size_t(position)];
  // Only the first n points are drawn, where n is the shorter of the two per-radius lists.
  const std::size_t n = std::min(item.sStar.size(), item.sgValues.size());
  Chart1->SetData(OneGraph, {item.sStar.begin(), item.sStar.begin() + std::ptrdiff_t(n)},
                  {item.sgValues.begin(), item.sgValues.begin() + std::ptrdiff_t(n)});
}

}  // namespace corvane
