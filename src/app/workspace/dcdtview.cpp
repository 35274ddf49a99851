/*
 * Builds and drives the dc/dt tab. It holds a chart with the distribution, its hidden
 * standard-deviation series, two band series and a zero line, plus statistics labels and side
 * controls whose edits feed back into the owning TSedDataView. Curves arrive through
 * PlotDistribution or ShowEntryCurves, which load the session entry into the series ids kept from
 * construction. ColourDistribution then colours the points and calls DrawMarkerBars, which
 * rescales both axes, sizes the marker bars, redraws the zero line and recomputes the region
 * averages. Gaussian fits are drawn as tagged extra series, and ClearFit removes them before any
 * new curve is shown.
 */
#include "workspace/dcdtview.h"

#include "workspace/fitpeaksdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/distfile.h"
#include "analysis/regionstats.h"
#include "analysis/reporttext.h"
#include "charts/chartview.h"
#include "charts/fitseries.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "text/number_picture.h"
#include "widgets/browseforfolder.h"
#include "widgets/numberedit.h"
#include "widgets/yesno.h"
#include "workspace/rawdataview.h"
#include "workspace/reporthooks.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {
// Colour of the distribution line and its bands, and of every point that ColourDistribution does
// not mark as low signal.
const QColor kGreen(0, 128, 0);

// Formats x through FormatFloat with the given picture string; the chart's axis label formatters
// use it.
QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

// Configuration colours are stored blue-green-red from high byte to low.
QColor ColourFromConfig(int bgr) {
  // Example: 0x00FF0000 gives red 0, green 0, blue 255. Bits above the low 24 are masked off and
  // ignored.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Registers the button in group under id, so checkedId and idClicked report that number, then
// places it in layout.
QRadioButton* AddRadio(QButtonGroup* group, QLayout* layout, const QString& text, int id) {
  auto* b = new QRadioButton(text);
  group->addButton(b, id);
  layout->addWidget(b);
  return b;
}
}  // namespace

// Series are added in a fixed order and their ids are kept in ZeroBar, g_S, Std, g_SP and g_SM.
// Every later method reaches a series only through these ids.
TDcdtView::TDcdtView(TSedDataView& window) : QWidget(&window), window_(window) {
  dcdtChart = new ChartView(this);
  dcdtChart->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("s g(s)"));
  dcdtChart->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("s* log scale"));
  dcdtChart->SetAxisLabelFormat(ChartView::Axis::Left,
                                [](double v) { return Picture("#.0 \"x10\" E+0", v); });
  dcdtChart->SetAxisLabelFormat(ChartView::Axis::Bottom,
                                [](double v) { return Picture("#0.0#", v); });
  dcdtChart->SetAxisLabelsVertical(ChartView::Axis::Bottom, true);
  dcdtChart->SetLegendVisible(false);
  dcdtChart->SetAxisLogarithmic(ChartView::Axis::Bottom, true);

  // The zero line has no data here; DrawZeroLine fills it to span the current bottom axis.
  ChartSeries zero;
  zero.title = QStringLiteral("ZeroBar");
  zero.color = Qt::black;
  zero.penWidth = 2;
  zero.inLegend = false;
  ZeroBar = dcdtChart->AddSeries(zero);
  ChartSeries g;
  g.title = QStringLiteral("g(s*)");
  g.color = kGreen;
  g.penWidth = 3;
  g_S = dcdtChart->AddSeries(g);
  // The standard-deviation series is never shown, but ScaleSignalAxis reads its y values when it
  // sizes the left axis.
  ChartSeries sd;
  sd.title = QStringLiteral("Std");
  sd.color = Qt::blue;
  sd.visible = false;
  Std = dcdtChart->AddSeries(sd);
  // Both bands share this dotted green style, and only the title differs between the two AddSeries
  // calls.
  ChartSeries band;
  band.dotted = true;
  band.penWidth = 2;
  band.color = kGreen;
  band.inLegend = false;
  band.title = QStringLiteral("g_SP");
  g_SP = dcdtChart->AddSeries(band);
  band.title = QStringLiteral("g_SM");
  g_SM = dcdtChart->AddSeries(band);

  // Statistics.
  RanTxt = new QLabel(QStringLiteral("Range:"), this);
  RegTxt = new QLabel(QStringLiteral("Region:"), this);
  FracTxt = new QLabel(QStringLiteral("Fraction:"), this);
  SwTxt = new QLabel(QStringLiteral("Sw:"), this);
  SPTxt = new QLabel(QStringLiteral("Peak at:"), this);
  SkewTxt = new QLabel(QStringLiteral("Skew:"), this);
  KurtTxt = new QLabel(QStringLiteral("Kurtosis:"), this);
  SPTxt->setToolTip(QStringLiteral("Peak maximum"));
  SkewTxt->setToolTip(
      QStringLiteral("Peak symmetry:  0 within uncertainty = symmetric. + "
                     "distribution skewed to higher S, - skew to lower S"));
  KurtTxt->setToolTip(
      QStringLiteral("If 0, distribution is Gaussian. > 0 distribution tails to "
                     "higher S, < 0 distribution tails to lower S"));
  auto* averages = new QGroupBox(QStringLiteral("Average values over selected region"), this);
  auto* al = new QVBoxLayout(averages);
  for (QLabel* l : {RanTxt, RegTxt, FracTxt, SwTxt}) al->addWidget(l);
  auto* peak = new QGroupBox(QStringLiteral("Region peak properties"), this);
  auto* pl = new QVBoxLayout(peak);
  for (QLabel* l : {SPTxt, SkewTxt, KurtTxt}) pl->addWidget(l);

  // Mass guess and s factor.
  EditMWGuess = new TNumberEdit(this);
  EditMWGuess->setObjectName(QStringLiteral("EditMWGuess"));
  // Mass guess limits are 100 to 1000000. ApplyMwGuess still falls back to 10000 when the text is
  // not an integer.
  EditMWGuess->SetLimits(100, 1000000, true);
  CheckBoxMWGuess = new QCheckBox(QStringLiteral("Enter MW for data span"), this);
  AdjEd = new TNumberEdit(this);
  AdjEd->setObjectName(QStringLiteral("AdjEd"));
  // The s-axis factor is limited to 0.1 to 5 and starts at 1.0, meaning the s axis is not
  // rescaled.
  AdjEd->SetLimits(0.1, 5, false);
  AdjEd->SetTextQuietly(QStringLiteral("1.0"));
  auto* mw = new QGroupBox(QStringLiteral("dc/dt scan averaging"), this);
  auto* ml = new QVBoxLayout(mw);
  ml->addWidget(CheckBoxMWGuess);
  ml->addWidget(EditMWGuess);
  ml->addWidget(new QLabel(QStringLiteral("Large M = sharp boundaries")));
  auto* adj = new QGroupBox(QStringLiteral("Adjust s axis"), this);
  auto* adl = new QVBoxLayout(adj);
  adl->addWidget(AdjEd);
  adl->addWidget(new QLabel(QStringLiteral("x*s, e.g. for viscosity")));

  // Axis and zoom.
  LogSCB = new QCheckBox(QStringLiteral("Use log S "), this);
  // Checked to match the logarithmic bottom axis set above; LogSCBClick keeps the two in step
  // afterwards.
  LogSCB->setChecked(true);
  auto* zoomBox = new QGroupBox(QStringLiteral(" Zoom    "), this);
  auto* zl = new QHBoxLayout(zoomBox);
  // Ids 0, 1 and 2 are the ones ZoomChoice maps to kNone, kRange and kRegion; Range is the
  // starting choice.
  ZoomRG = new QButtonGroup(this);
  AddRadio(ZoomRG, zl, QStringLiteral("None"), 0);
  AddRadio(ZoomRG, zl, QStringLiteral("Range"), 1)->setChecked(true);
  AddRadio(ZoomRG, zl, QStringLiteral("Region"), 2);

  // Analysis type.
  auto* typeBox = new QGroupBox(QStringLiteral("Analysis type"), this);
  auto* tl = new QVBoxLayout(typeBox);
  // The ids 0 to 2 reach TSedDataView::AnTypeRGClick unchanged through idClicked.
  AnTypeRG = new QButtonGroup(this);
  AddRadio(AnTypeRG, tl, QStringLiteral("dc/dt analysis (default)"), 0)->setChecked(true);
  AddRadio(AnTypeRG, tl, QStringLiteral("Bridgeman (fast boundaries)"), 1);
  AddRadio(AnTypeRG, tl, QStringLiteral("Wide distribution analysis"), 2);

  // Copy and save.
  AreaBtn = new QPushButton(QStringLiteral("Copy"), this);
  ButtonOutputAscii = new QPushButton(QStringLiteral("Save"), this);
  auto* copy = new QGroupBox(QStringLiteral("Copy data to report"), this);
  auto* cl = new QVBoxLayout(copy);
  cl->addWidget(AreaBtn);
  cl->addWidget(new QLabel(QStringLiteral("Graph and information")));
  auto* save = new QGroupBox(QStringLiteral("Save analysis  data to text file "), this);
  auto* sl = new QVBoxLayout(save);
  sl->addWidget(ButtonOutputAscii);
  FitBtn = new QPushButton(QStringLiteral("Fit peaks..."), this);
  FitBtn->setToolTip(
      QStringLiteral("Gaussians between the region bars: s, fraction, D and M of each species"));
  sl->addWidget(FitBtn);

  // MPanel starts empty with a zero-margin layout, so anything placed in it later sits flush in
  // the side column.
  MPanel = new QWidget(this);
  new QVBoxLayout(MPanel);
  MPanel->layout()->setContentsMargins(0, 0, 0, 0);

  dcdtPanel = new QWidget(this);
  auto* dl = new QVBoxLayout(dcdtPanel);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(mw);
  dl->addWidget(adj);

  auto* side = new QVBoxLayout;
  side->addWidget(typeBox);
  side->addWidget(dcdtPanel);
  side->addWidget(LogSCB);
  side->addWidget(zoomBox);
  side->addWidget(MPanel);
  side->addStretch(1);
  // Copy and save share one column so that the row fits a 1024-pixel screen.
  auto* output = new QVBoxLayout;
  output->addWidget(copy);
  output->addWidget(save);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(averages, 2);
  bottom->addWidget(peak, 2);
  bottom->addLayout(output, 1);
  auto* chartColumn = new QVBoxLayout;
  chartColumn->addWidget(dcdtChart, 1);
  chartColumn->addLayout(bottom);
  // The chart column gets stretch 1, so it takes all spare width and the side column keeps its
  // natural size.
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(chartColumn, 1);
  layout->addLayout(side);

  connect(LogSCB, &QCheckBox::clicked, this, &TDcdtView::LogSCBClick);
  // The id is ignored because ZoomChoice reads the checked button itself.
  connect(ZoomRG, &QButtonGroup::idClicked, this, [this](int) { DrawMarkerBars(); });
  // DrawMarkerBars behaves differently when the chart is zoomed, so zooming and undoing a zoom
  // both redraw the bars and axes.
  connect(dcdtChart, &ChartView::zoomed, this, &TDcdtView::DrawMarkerBars);
  connect(dcdtChart, &ChartView::zoomUndone, this, &TDcdtView::DrawMarkerBars);
  connect(AnTypeRG, &QButtonGroup::idClicked, &window_, &TSedDataView::AnTypeRGClick);
  // A throw from ApplyMwGuess becomes a warning box, and no recomputation follows. Programmatic
  // updates under suppressEdits are ignored here and again inside ApplyMwGuess.
  connect(CheckBoxMWGuess, &QCheckBox::clicked, this, [this] {
    if (window_.suppressEdits) return;
    try {
      ApplyMwGuess();
    } catch (const std::exception&) {
      QMessageBox::warning(this, QStringLiteral("Corvane"),
                           QStringLiteral("Error setting MwGuess"));
    }
  });
  connect(EditMWGuess, &TNumberEdit::valueAccepted, this, [this](double) {
    if (window_.suppressEdits) return;
    try {
      ApplyMwGuess();
    } catch (const std::exception&) {
      QMessageBox::warning(this, QStringLiteral("Corvane"),
                           QStringLiteral("Error in setting MwGuess"));
    }
  });
  // The factor check runs before the suppressEdits test, so the axis title is corrected even
  // during programmatic updates. Example: ApplyS20wFactor stored 1.02346, then 1.0 is typed; the
  // factor is dropped and the title returns to s*.
  connect(AdjEd, &TNumberEdit::valueAccepted, this, [this](double value) {
    // A factor typed by hand is no longer the s20,w correction.
    if (s20wFactor && value != *s20wFactor) {
      s20wFactor.reset();
      dcdtChart->SetAxisTitle(ChartView::Axis::Bottom, SAxisTitle());
    }
    if (window_.suppressEdits) return;
    // Marks the entry as edited and lets the window recompute with the new factor.
    window_.session().Entry().changed = true;
    window_.UpdateAnalysis();
  });
  connect(AreaBtn, &QPushButton::clicked, this, &TDcdtView::AreaBtnClick);
  connect(ButtonOutputAscii, &QPushButton::clicked, this, &TDcdtView::ButtonOutputAsciiClick);
  connect(FitBtn, &QPushButton::clicked, this, &TDcdtView::FitBtnClick);
  connect(dcdtChart, &ChartView::pointerMoved, this, [this](double x, double y, Qt::MouseButtons) {
    window_.ShowCursorPosition(dcdtChart, x, y);
  });
  connect(dcdtChart, &ChartView::pointerLeft, &window_, &TSedDataView::ClearCursorPosition);
  // Moving a bar recomputes the peak statistics between the region markers; the negative bounds
  // select them.
  connect(dcdtChart, &ChartView::barDropped, this,
          [this](int, int, double) { PeakProperties(-1, -1); });
}

// Text that does not parse, or parses to zero or below, gives 1.0. Example: "0", "-2" and "abc"
// all give 1.0, while "1.25" gives 1.25.
double TDcdtView::SAxisFactor() const {
  std::optional<double> f = ParseFloat(AdjEd->text().toStdString());
  return f && *f > 0 ? *f : 1.0;
}

// Any id other than 0 or 2 is treated as Range, including -1 when no button is checked.
SZoom TDcdtView::ZoomChoice() const {
  const int id = ZoomRG->checkedId();
  return id == 0 ? SZoom::kNone : id == 2 ? SZoom::kRegion : SZoom::kRange;
}

// The factor is stored on the session before the session plots, then the entry's curves are loaded
// into the chart series.
void TDcdtView::PlotDistribution() {
  AnalysisSession& session = window_.session();
  session.sAxisFactor = SAxisFactor();
  session.PlotDistribution();
  ShowEntryCurves();
}

// Only the band colours are set here. The per-point colours of g_S are left to ColourDistribution.
void TDcdtView::ShowEntryCurves(const QColor& bands) {
  // A fit describes the curve it was made of only.
  ClearFit();
  const TAnData& e = window_.session().Entry();
  dcdtChart->SetData(g_S, e.g.x, e.g.y);
  dcdtChart->SetData(Std, e.std.x, e.std.y);
  dcdtChart->SetData(g_SP, e.plus.x, e.plus.y);
  dcdtChart->SetData(g_SM, e.minus.x, e.minus.y);
  dcdtChart->SetSeriesColor(g_SP, bands);
  dcdtChart->SetSeriesColor(g_SM, bands);
}

// Points are marked low only when the owner's ColorLowSignal is on. A point gets the configured
// StdLines colour when its signal-to-noise value is not greater than zero, which includes NaN
// because of the negated comparison. Points past the end of signalToNoise stay green.
void TDcdtView::ColourDistribution() {
  ChartFreeze freeze(dcdtChart);
  TAnData& e = window_.session().Entry();
  e.RebuildSignalToNoise();
  const bool colourLow = window_.owner().ColorLowSignal();
  const QColor low = ColourFromConfig(
      window_.owner().config().ReadOrCreateInteger("Colors", "StdLines", 16776960));
  const ChartSeries* g = dcdtChart->Series(g_S);
  // With no g_S series, n is 0 and an empty colour list is applied.
  const std::size_t n = g ? g->x.size() : 0;
  std::vector<QColor> colours(n, kGreen);
  for (std::size_t i = 0; i < n && i < e.signalToNoise.y.size(); ++i) {
    if (colourLow && !(e.signalToNoise.y[i] > 0)) colours[i] = low;
  }
  dcdtChart->SetPointColors(g_S, std::move(colours));
  dcdtChart->SetSeriesPenWidth(g_S, 3);
  dcdtChart->SetSeriesVisible(g_S, true);
  DrawMarkerBars();
  // Listeners hear of the change before the left axis is rescaled from the curve.
  emit window_.entryChanged();
  ScaleSignalAxis();
}

// Bar height t comes from the top of the left axis when zoomed. Otherwise the left axis is set to
// automatic, t is taken from the largest g_S value, and the axis is rescaled from the markers
// unless Zoom is None. Both values pass through RoundToSignificant with 5.
void TDcdtView::DrawMarkerBars() {
  ChartFreeze freeze(dcdtChart);
  // Runs first so the bottom axis is final before DrawZeroLine reads its limits.
  ScaleSAxis();
  double t = 0.0;
  if (dcdtChart->IsZoomed()) {
    t = TLUtility::RoundToSignificant(dcdtChart->AxisMax(ChartView::Axis::Left), 5);
  } else {
    dcdtChart->SetAxisAutomatic(ChartView::Axis::Left, true);
    const ChartSeries* g = dcdtChart->Series(g_S);
    if (g && !g->y.empty())
      t = TLUtility::RoundToSignificant(*std::max_element(g->y.begin(), g->y.end()), 5);
    if (ZoomChoice() != SZoom::kNone) ScaleSignalAxis();
  }
  // Without a distribution the bars still need a height to be seen and grabbed.
  if (t == 0.0 || !std::isfinite(t)) t = 0.5;
  window_.markerPanel->ScaleBars(t);
  DrawZeroLine();
  RegionAverages();
  // A raw-data copy waiting on this redraw runs here, after the markers and averages are current.
  // The flag is cleared before the call so that any redraw the copy triggers does not repeat it.
  if (window_.copyRawPending) {
    window_.copyRawPending = false;
    window_.rawView->CopyRawBtnClick();
  }
  // One replot after every series and axis change above.
  dcdtChart->Replot();
}

// The four entry values are zeroed first, so a missing series or an uncomputed result leaves zeros
// rather than stale numbers. The labels keep their previous text in those cases. The result is
// stored in e.averages even when it was not computed.
void TDcdtView::RegionAverages() {
  TAnData& e = window_.session().Entry();
  e.totalSignal = e.regionSignal = e.fractionPercent = e.sw = 0.0;
  const ChartSeries* g = dcdtChart->Series(g_S);
  if (!g || g->x.empty()) return;
  const MarkerPositions m = window_.Markers();
  const RegionAveragesResult r = corvane::RegionAverages(g->x, g->y, m);
  e.averages = r;
  if (!r.computed) return;
  e.totalSignal = r.totalSignal;
  e.regionSignal = r.regionSignal;
  e.fractionPercent = r.fractionPercent;
  e.sw = r.sw;
  RanTxt->setText(QString::fromStdString(r.rangeText));
  RegTxt->setText(QString::fromStdString(r.regionText));
  FracTxt->setText(QString::fromStdString(r.fractionText));
  SwTxt->setText(QString::fromStdString(r.swText));
}

// Bounds go to the session unchanged; negative ones select the region markers. An uncomputed
// result leaves all three labels as they were.
void TDcdtView::PeakProperties(double lower, double upper) {
  const PeakPropertiesResult& p =
      window_.session().PeakPropertiesBetween(lower, upper, window_.Markers());
  if (!p.computed) return;
  SPTxt->setText(QString::fromStdString(p.peakText));
  // Equal values give no moments: the previous skew and kurtosis stay.
  if (!p.moments) return;
  SkewTxt->setText(QString::fromStdString(p.skewText));
  KurtTxt->setText(QString::fromStdString(p.kurtosisText));
}

// A user zoom is never overwritten. Without data, the limits are computed from a default span of
// 0.1 to 100.
void TDcdtView::ScaleSAxis() {
  if (dcdtChart->IsZoomed()) return;
  const ChartSeries* g = dcdtChart->Series(g_S);
  double lo = 0.1, hi = 100.0;
  if (g && !g->x.empty()) {
    lo = *std::min_element(g->x.begin(), g->x.end());
    hi = *std::max_element(g->x.begin(), g->x.end());
  }
  const AxisLimits a = SAxisLimits(ZoomChoice(), window_.Markers(), lo, hi, LogSCB->isChecked());
  // Limits that are not ok, or are empty or inverted, leave the axis as it is.
  if (!a.ok || !(a.max > a.min)) return;
  // A log axis cannot start at or below zero.
  if (LogSCB->isChecked() && a.min <= 0) return;
  dcdtChart->SetAxisRange(ChartView::Axis::Bottom, a.min, a.max);
  // A log axis gets increment 0.0 instead of the computed step.
  dcdtChart->SetAxisIncrement(ChartView::Axis::Bottom, LogSCB->isChecked() ? 0.0 : a.increment);
}

// Left-axis limits come from the distribution, its standard deviation and the markers; an empty or
// inverted span leaves the axis unchanged.
void TDcdtView::ScaleSignalAxis() {
  const ChartSeries* g = dcdtChart->Series(g_S);
  const ChartSeries* sd = dcdtChart->Series(Std);
  if (!g || g->x.empty() || !sd) return;
  const AxisLimits a = SignalAxisLimits(g->x, g->y, sd->y, window_.Markers());
  if (!(a.max > a.min)) return;
  dcdtChart->SetAxisRange(ChartView::Axis::Left, a.min, a.max);
  dcdtChart->SetAxisIncrement(ChartView::Axis::Left, a.increment);
}

// The line runs from end to end of the current bottom axis at y = 0, so it must be redrawn after
// every s-axis change.
void TDcdtView::DrawZeroLine() {
  dcdtChart->SetData(
      ZeroBar,
      {dcdtChart->AxisMin(ChartView::Axis::Bottom), dcdtChart->AxisMax(ChartView::Axis::Bottom)},
      {0.0, 0.0});
}

// Switches the axis type, retitles it with or without "log scale", and redraws, because ScaleSAxis
// treats log and linear axes differently.
void TDcdtView::LogSCBClick() {
  const bool log = LogSCB->isChecked();
  dcdtChart->SetAxisLogarithmic(ChartView::Axis::Bottom, log);
  dcdtChart->SetAxisTitle(ChartView::Axis::Bottom, SAxisTitle());
  DrawMarkerBars();
}

// Settings are written even when the session is not valid; only the recomputation is skipped. Text
// that is not a plain integer, such as "1e5", stores 10000. Charts are disabled while the update
// chain reruns, the Bridgeman panel and raw scans refresh, and the analysis updates.
void TDcdtView::ApplyMwGuess() {
  if (window_.suppressEdits) return;
  TCustomSettings& s = window_.settings();
  const bool use = CheckBoxMWGuess->isChecked();
  bool isInt = false;
  int mw = EditMWGuess->text().trimmed().toInt(&isInt);
  if (!isInt) mw = 10000;
  s.UseMwGuess = use;
  s.MwGuess = mw;
  s.WriteSetting("UseMwGuess", use ? 1.0 : 0.0);
  s.WriteSetting("MwGuess", mw);
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return;
  window_.DisableCharts();
  session.Engine().RunUpdateChain(false);
  // The Bridgeman panel recomputes too; as the chosen analysis it does so
  // within UpdateAnalysis.
  if (session.Entry().analysisType != kAnalysisBridgeman) window_.RecalculateBridgeman();
  window_.rawView->ShowRawScans();
  session.Entry().changed = true;
  window_.UpdateAnalysis();
  window_.EnableCharts();
}

// The folder dialog starts at the configured LastDirectory. folderChooser, when set, replaces the
// dialog's own chooser. Cancelling writes nothing, and the save result is not used here.
void TDcdtView::ButtonOutputAsciiClick() {
  try {
    TDirBrowser browser;
    browser.SetCaption(QStringLiteral("Select folder for the distribution file"));
    browser.SetInitialPath(QString::fromStdString(
        window_.owner().config().ReadOrCreateString("Directory", "LastDirectory", "")));
    browser.SetAllowNewFolder(true);
    if (folderChooser) browser.SetChooser(folderChooser);
    if (!browser.Execute(this)) return;
    SaveDistributionTo(browser.ChosenFolder().toStdString());
  } catch (const std::exception&) {
    // A failed save leaves no partial file; nothing to tell.
  }
}

// Returns false when g_S is missing, when replacement is declined, or when SaveDistribution fails;
// a failure's message goes to the status line. If the existence check itself reports an error,
// exists returns false and no question is asked.
bool TDcdtView::SaveDistributionTo(const std::filesystem::path& folder) {
  const ChartSeries* g = dcdtChart->Series(g_S);
  if (!g) return false;
  const std::string description = window_.CurrentDescription();
  std::error_code ec;
  const std::filesystem::path target = folder / DistributionFileName(description);
  if (std::filesystem::exists(target, ec)) {
    const QString name = QString::fromStdString(target.filename().string());
    // confirmReplace takes precedence; otherwise the yes/no dialog is built and run at once by the
    // immediately called lambda.
    const bool replace = confirmReplace ? confirmReplace(name) : [&] {
      TYesNoFrm ask(this);
      ask.SetTitle(QStringLiteral("Replace file?"));
      ask.SetInfo(name + QStringLiteral(" already exists in this folder. Replace it?"));
      return ask.exec() == QDialog::Accepted;
    }();
    if (!replace) return false;
  }
  const MarkerPositions m = window_.Markers();
  std::filesystem::path written;
  std::string error;
  // Only points between the low and high range markers are passed on for writing.
  const bool saved =
      SaveDistribution(folder, description, g->x, g->y, m.lowRange, m.highRange, written, error);
  if (!saved) window_.ShowStatus(QString::fromStdString(error), true);
  return saved;
}

// Built from the markers and the sw and fraction values that RegionAverages last stored in the
// entry.
QString TDcdtView::RegionSentence() const {
  const TAnData& e = window_.session().Entry();
  return QString::fromStdString(
      corvane::RegionSentence(window_.Markers(), e.sw, e.fractionPercent));
}

// Does nothing without a report. The optional hooks are each checked before use. The block is a
// blank line, a rule and a blank line, then an 800 by 400 chart image, then three text lines:
// description, the directory label and the region sentence.
void TDcdtView::AreaBtnClick() {
  WorkspaceReport& report = ReportHooks();
  if (!report.Exists()) return;
  const TAnData& e = window_.session().Entry();
  const QString description = QString::fromStdString(e.entryDescription);
  if (report.addLines) report.addLines(1);
  if (report.addRule) report.addRule();
  if (report.addLines) report.addLines(1);
  if (report.addGraph)
    report.addGraph(dcdtChart->ToImage(800, 400), QStringLiteral("g(s) for ") + description,
                    window_.owner().CenterImages());
  report.addText(description, true, false);
  report.addText(window_.LabelDir->text(), true, false);
  report.addText(RegionSentence(), true, false);
}

// The prefix is s20,w only while an s20,w factor is held, and " log scale" follows the log
// checkbox.
QString TDcdtView::SAxisTitle() const {
  const QString s = s20wFactor ? QStringLiteral("s20,w") : QStringLiteral("s*");
  return LogSCB->isChecked() ? s + QStringLiteral(" log scale") : s;
}

// The factor is rounded to five decimals, and s20wFactor holds the parsed text rather than the raw
// argument. Example: 1.023456789 becomes "1.02346" and 1.02346, so a valueAccepted from the field
// compares equal and keeps the factor. If CheckOnExit rejects the text, the factor is dropped and
// the title returns to s*.
void TDcdtView::ApplyS20wFactor(double factor) {
  const QString text = QString::fromStdString(FormatFloat("0.00000", factor));
  // The field's own check: the value it accepts is the one the text says.
  s20wFactor = ParseFloat(text.toStdString());
  AdjEd->Attach();
  AdjEd->setText(text);
  if (!AdjEd->CheckOnExit()) s20wFactor.reset();
  dcdtChart->SetAxisTitle(ChartView::Axis::Bottom, SAxisTitle());
}

// The old fit is cleared and lastFit_ is reset first, so a refused or failed fit leaves no drawn
// curves and a result holding only its error. Only the dc/dt analysis type is fitted, between the
// two region markers, with the current s factor and any s20,w factor.
const SpeciesFit& TDcdtView::FitPeaks(int species, double vbar,
                                      std::optional<double> bufferDensity) {
  ClearFit();
  lastFit_ = SpeciesFit{};
  if (window_.session().Entry().analysisType != kAnalysisDcdt) {
    lastFit_.error = "the fit works on the dc/dt distribution; choose \"dc/dt analysis\"";
    return lastFit_;
  }
  const MarkerPositions m = window_.Markers();
  SpeciesFitRequest q;
  q.species = species;
  q.region1 = m.region1;
  q.region2 = m.region2;
  q.sAxisFactor = SAxisFactor();
  q.s20wFactor = s20wFactor;
  q.vbar = vbar;
  q.bufferDensity = bufferDensity;
  lastFit_ = FitSpecies(window_.session().Engine(), q);
  // Fitted sum, components and residual are added as extra series only when the fit succeeded;
  // ClearFit later finds them by tag.
  if (lastFit_.ok) {
    ChartFreeze freeze(dcdtChart);
    const GaussFitResult& g = lastFit_.gauss;
    for (const ChartSeries& f : FitSeries(lastFit_.plotX, g.fitted, g.componentCurves, g.residual))
      dcdtChart->AddSeries(f);
  }
  return lastFit_;
}

// Looks up the first tagged series again after each removal, until FindTag returns a negative id.
// Every fit series goes, however many there are.
void TDcdtView::ClearFit() {
  for (int id = dcdtChart->FindTag(kFitSeriesTag); id >= 0; id = dcdtChart->FindTag(kFitSeriesTag))
    dcdtChart->RemoveSeries(id);
}

// Needs both a report and a successful last fit. The header block matches AreaBtnClick, but the
// image includes the drawn fit. Species lines follow the description with the second flag false.
void TDcdtView::CopyFitToReport() {
  WorkspaceReport& report = ReportHooks();
  if (!report.Exists() || !lastFit_.ok) return;
  const QString description = QString::fromStdString(window_.session().Entry().entryDescription);
  if (report.addLines) report.addLines(1);
  if (report.addRule) report.addRule();
  if (report.addLines) report.addLines(1);
  if (report.addGraph)
    report.addGraph(dcdtChart->ToImage(800, 400),
                    QStringLiteral("Gaussian fit of g(s) for ") + description,
                    window_.owner().CenterImages());
  report.addText(description, true, false);
  for (const std::string& line : SpeciesFitLines(lastFit_))
    report.addText(QString::fromStdString(line), false, false);
}

// Null once the dialog has been closed, since it deletes itself on close and fitDialog_ is a
// QPointer.
TFitPeaksDlg* TDcdtView::FitDialog() const {
  return fitDialog_.data();
}

// The dialog is created on first use and again after a close has deleted it. It is shown
// modelessly and raised so a repeated click brings it to the front.
void TDcdtView::FitBtnClick() {
  if (!fitDialog_) {
    fitDialog_ = new TFitPeaksDlg(*this, &window_.owner().config(), this);
    fitDialog_->setAttribute(Qt::WA_DeleteOnClose);
  }
  fitDialog_->show();
  fitDialog_->raise();
}

}  // namespace corvane
