/*
 * Plays the analysis history in a chart, one curve at a time. The radio buttons pick a view, and
 * the button's id becomes the parent window's timeCourseCode. RefreshTimeCourse then sets the
 * axes, titles and playback scroll range for that view's store and draws curve 0. Each playback
 * position change calls ShowStep, which draws that curve in the single current series. For the
 * averaged view only, ShowStep also overlays the dc/dt member curves, using a pool of series that
 * grows when needed. The store is fetched from the session on every call, not kept.
 */
#include "workspace/timecourseview.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/timecourse.h"
#include "charts/chartview.h"
#include "config/settings.h"
#include "engine/realtimegofs.h"
#include "shell/playback.h"
#include "text/number_picture.h"
#include "workspace/seddataview.h"

namespace corvane {

TTimeCourseView::TTimeCourseView(TSedDataView& window) : QWidget(&window), window_(window) {
  TimeCourseChart = new ChartView(this);
  TimeCourseChart->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("s* - log scale"));
  TimeCourseChart->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("t dc/dt"));
  // Left-axis labels go through the number-picture formatter, with a literal x10 placed before the
  // exponent.
  TimeCourseChart->SetAxisLabelFormat(ChartView::Axis::Left, [](double v) {
    return QString::fromStdString(FormatFloat("#.0 \"x10\" E+0", v));
  });
  TimeCourseChart->SetAxisLogarithmic(ChartView::Axis::Bottom, true);
  TimeCourseChart->SetLegendVisible(false);
  // Both series are created from the same hidden, legend-free red description. current_ is the one
  // ShowStep fills and recolours.
  ChartSeries s;
  s.title = QStringLiteral("template");
  s.color = Qt::red;
  s.visible = false;
  s.inLegend = false;
  template_ = TimeCourseChart->AddSeries(s);
  current_ = TimeCourseChart->AddSeries(s);

  auto* views = new QGroupBox(QStringLiteral("View "), this);
  auto* vl = new QHBoxLayout(views);
  RadioGroupChooseTimeCourse = new QButtonGroup(this);
  // The button ids are the course codes, so idClicked hands the code straight to the handler.
  // Labels and codes are paired by index and must stay in the same order.
  const char* items[5] = {"c vs r", "tdc/dt vs s*", "s g(s) vs s*", "dc/dr  vs r", "c(s) vs s"};
  const int codes[5] = {kCourseRaw, kCourseAveraged, kCourseCorrected, kCourseDcdr, kCourseCofS};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(items[i]), views);
    RadioGroupChooseTimeCourse->addButton(b, codes[i]);
    vl->addWidget(b);
    if (i == 0) b->setChecked(true);
  }
  Playback = new TPlaybackControls(this);
  // The playback speed starts from the saved settings.
  Playback->UpDownPlaySpeedClick(window_.settings().PlayPercentSpeed);
  ScanNoTxt = new QLabel(QStringLiteral("Scan "), this);
  ScanNoTxt->setMinimumWidth(200);
  ScanNoTxt->setWordWrap(true);

  auto* controls = new QHBoxLayout;
  controls->addWidget(views);
  controls->addWidget(Playback, 1);
  controls->addWidget(ScanNoTxt);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(controls);
  layout->addWidget(TimeCourseChart, 1);

  // The window's code is written before the refresh because Store() and RefreshTimeCourse read it
  // from there.
  connect(RadioGroupChooseTimeCourse, &QButtonGroup::idClicked, this, [this](int code) {
    window_.timeCourseCode = code;
    RefreshTimeCourse();
  });
  connect(Playback, &TPlaybackControls::positionChanged, this, &TTimeCourseView::ShowStep);
  // Pointer coordinates go to the parent window, which shows them; leaving the chart clears that
  // display.
  connect(TimeCourseChart, &ChartView::pointerMoved, this,
          [this](double x, double y, Qt::MouseButtons) {
            window_.ShowCursorPosition(TimeCourseChart, x, y);
          });
  connect(TimeCourseChart, &ChartView::pointerLeft, &window_, &TSedDataView::ClearCursorPosition);
}

// Returns only the first membersShown_ ids. members_ also keeps the hidden series from earlier
// steps so they can be reused.
std::vector<int> TTimeCourseView::MemberSeries() const {
  return {members_.begin(), members_.begin() + std::ptrdiff_t(membersShown_)};
}

// Returns null when the session is not valid or the code is not one of the three engine views.
// Callers read null as "nothing to draw".
const ChannelDataStore* TTimeCourseView::Store() const {
  AnalysisSession& session = window_.session();
  if (!session.Valid()) return nullptr;
  switch (window_.timeCourseCode) {
    case kCourseRaw:
      return session.Engine().ScanStore();
    case kCourseAveraged:
      return session.Engine().AvgStore();
    case kCourseCorrected:
      return session.Engine().GofsStore();
    default:
      return nullptr;
  }
}

void TTimeCourseView::RefreshTimeCourse() {
  try {
    ChartFreeze freeze(TimeCourseChart);
    // Every series is hidden first, so a view that turns out empty leaves a blank chart.
    // membersShown_ is reset to match.
    for (int id : TimeCourseChart->SeriesIds()) TimeCourseChart->SetSeriesVisible(id, false);
    membersShown_ = 0;
    const int code = window_.timeCourseCode;
    // The Bridgeman and wide distribution views have no curves of this engine.
    if (code != kCourseRaw && code != kCourseAveraged && code != kCourseCorrected) {
      // Signals are blocked so that setting the scan count to 0 does not start a step.
      QSignalBlocker block(Playback->ScrollBarTime);
      Playback->SetScanCount(0);
      return;
    }
    const ChannelDataStore* store = Store();
    if (!store) return;
    // The axes are computed from the store with the configured padding percentage.
    const TimeCourseAxes a = TimeCourseAxesOf(*store, code, window_.settings().graphPadPercent);
    TimeCourseChart->SetAxisLogarithmic(ChartView::Axis::Bottom, a.logBottom);
    // A range is applied only when it is non-empty and, on a log axis, starts above 0. For
    // example, bottomMin 0 with logBottom true leaves the previous bottom range in place.
    if (a.bottomMax > a.bottomMin && (!a.logBottom || a.bottomMin > 0))
      TimeCourseChart->SetAxisRange(ChartView::Axis::Bottom, a.bottomMin, a.bottomMax);
    if (a.leftMax > a.leftMin)
      TimeCourseChart->SetAxisRange(ChartView::Axis::Left, a.leftMin, a.leftMax);
    const RealTimeGofS::AxisTitles titles = code == kCourseRaw        ? RealTimeGofS::ScanTitles()
                                            : code == kCourseAveraged ? RealTimeGofS::AvgTitles()
                                                                      : RealTimeGofS::GofsTitles();
    TimeCourseChart->SetAxisTitle(ChartView::Axis::Bottom, QString::fromStdString(titles.x));
    TimeCourseChart->SetAxisTitle(ChartView::Axis::Left, QString::fromStdString(titles.y));
    {
      // The scroll bar's own signals are blocked while its range and value are reset, and curve 0
      // is then drawn by the explicit ShowStep(0). With 8 curves the range is 0 to 7.
      QSignalBlocker block(Playback->ScrollBarTime);
      Playback->ScrollBarTime->setRange(0, a.curves - 1);
      Playback->ScrollBarTime->setValue(0);
    }
    if (a.curves > 0) ShowStep(0);
  } catch (const std::exception&) {
    // The previous drawing stays.
  }
}

void TTimeCourseView::ShowStep(int index) {
  const ChannelDataStore* store = Store();
  // Out-of-range indexes, such as -1 or CurveCount(), and a missing store return early and leave
  // the chart unchanged.
  if (!store || index < 0 || unsigned(index) >= store->CurveCount()) return;
  try {
    ChartFreeze freeze(TimeCourseChart);
    const int code = window_.timeCourseCode;
    // The third argument is true for every view except raw scans.
    CourseCurve c = TimeCourseCurve(*store, index, code != kCourseRaw);
    TimeCourseChart->SetData(current_, std::move(c.x), std::move(c.y));
    TimeCourseChart->SetSeriesColor(current_, QColor(255, 0, 255));
    // The averaged curve is drawn three pixels wide so it stands out over its two-pixel blue
    // members.
    TimeCourseChart->SetSeriesPenWidth(current_, code == kCourseAveraged ? 3 : 1);
    TimeCourseChart->SetSeriesVisible(current_, true);
    const ChannelDataStore* scans = window_.session().Engine().ScanStore();
    // The label's time comes from the raw scan at the same index, or 0.0 when the scan store has
    // no curve there.
    const double time =
        scans && unsigned(index) < scans->CurveCount() ? scans->Header(unsigned(index)).time : 0.0;
    ScanNoTxt->setText(QString::fromStdString(ScanNumberText(index, time)));

    // The members of the previous step are hidden before any new ones are drawn.
    for (std::size_t k = 0; k < membersShown_; ++k)
      TimeCourseChart->SetSeriesVisible(members_[k], false);
    membersShown_ = 0;
    if (code != kCourseAveraged) return;
    const ChannelDataStore* dcdt = window_.session().Engine().DcdtStore();
    if (!dcdt) return;
    const SedChannelHeader& h = store->Header(unsigned(index));
    // Each individual set between the header's firstScan and lastScan gets one series. A new
    // series is added only when every pooled id is already in use, so the pool grows to the
    // largest set seen and never shrinks.
    for (int j : IndividualSetsOf(h.firstScan, h.lastScan)) {
      if (membersShown_ == members_.size()) {
        ChartSeries s;
        s.title = QStringLiteral("template");
        s.inLegend = false;
        members_.push_back(TimeCourseChart->AddSeries(s));
      }
      const int id = members_[membersShown_++];
      CourseCurve m = TimeCourseCurve(*dcdt, j, true);
      TimeCourseChart->SetData(id, std::move(m.x), std::move(m.y));
      TimeCourseChart->SetSeriesColor(id, Qt::blue);
      TimeCourseChart->SetSeriesPenWidth(id, 2);
      TimeCourseChart->SetSeriesVisible(id, true);
    }
  } catch (const std::exception&) {
    // The previous curve stays on screen.
  }
}

}  // namespace corvane
