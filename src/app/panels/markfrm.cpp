/*
 * Keeps five marker positions in step between a field form, draggable bars on one attached chart,
 * and a MarkerStore: low and high range, two region bars, and a threshold. The fields are filled
 * from Store() in RefreshFields. An accepted field or a dropped bar writes into a MarkerStore and
 * emits markersChanged. A drag only updates the field text and the bar. Bars are tracked by series
 * id per slot, so AttachToChart must run again whenever the chart's series have been removed.
 */
#include "panels/markfrm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "analysis/dcdtscale.h"
#include "charts/chartview.h"
#include "text/number_picture.h"
#include "widgets/numberedit.h"

namespace corvane {

namespace {
// Slots of the five series, in field order.
enum Slot { kTop = 0, kBot = 1, kBar1 = 2, kBar2 = 3, kThreshold = 4 };
// Slot i of ids_, pending_ and the field array belongs to tag kTags[i].
constexpr int kTags[5] = {TMarks::kTagTop, TMarks::kTagBot, TMarks::kTagBar1, TMarks::kTagBar2,
                          TMarks::kTagThreshold};

// -1 for tags of bars this panel does not own, such as another panel's range bars on the same
// chart.
int SlotOfTag(int tag) {
  for (int i = 0; i < 5; ++i)
    if (kTags[i] == tag) return i;
  return -1;
}

bool IsRange(int slot) {
  return slot == kTop || slot == kBot;
}

QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

// Two decimals as typed positions are shown; a position placed by dragging
// keeps the three decimals it was shown with while dragged.
QString FieldText(double x) {
  const QString two = Picture("0.00", x);
  // The tolerance scales with magnitude. Example: 6.25 shows "6.25", while 6.253 shows "6.253" and
  // 6.2534 shows "6.253".
  return std::abs(x * 100.0 - std::round(x * 100.0)) < 1e-9 * std::max(1.0, std::abs(x * 100.0))
             ? two
             : Picture("0.000", x);
}
}  // namespace

TMarks::TMarks(Configuration* config, std::function<MarkerSet()> setSource, QWidget* parent)
    : QWidget(parent), config_(config), setSource_(std::move(setSource)) {
  box_ = new QGroupBox(QStringLiteral("Marker locations (s)"), this);
  auto* form = new QFormLayout(box_);
  form->setContentsMargins(4, 4, 4, 4);
  form->setVerticalSpacing(2);
  TNumberEdit** fields[5] = {&TopEd, &BotEd, &B1Ed, &B2Ed, &ThEd};
  const char* captions[5] = {"Low range", "High range", "Region", "Region", "g(s)-Threshold"};
  const char* names[5] = {"TopEd", "BotEd", "B1Ed", "B2Ed", "ThEd"};
  for (int i = 0; i < 5; ++i) {
    auto* edit = new TNumberEdit(box_);
    edit->setObjectName(QString::fromLatin1(names[i]));
    edit->setMaximumWidth(80);
    *fields[i] = edit;
    form->addRow(QString::fromLatin1(captions[i]), edit);
    connect(edit, &TNumberEdit::valueAccepted, this, [this] { FieldAccepted(); });
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(box_);
  RefreshFields();
}

MarkerSet TMarks::CurrentSet() const {
  // set_, chosen by the Use…Marks methods, counts only when no source function was given.
  return setSource_ ? setSource_() : set_;
}

void TMarks::UseSMarks() {
  set_ = MarkerSet::kMarks;
  RefreshFields();
}
void TMarks::UseRadiusMarks() {
  set_ = MarkerSet::kRadiusMarks;
  RefreshFields();
}
void TMarks::UseDensityMarks() {
  set_ = MarkerSet::kDensity;
  RefreshFields();
}

void TMarks::RefreshFields() {
  // busy_ makes FieldAccepted ignore anything the quiet text updates might trigger. All four
  // positions share the same limits for the store's set, and the threshold is fixed to −10..50.
  busy_ = true;
  const MarkerStore store = Store();
  double low = 0, high = 0;
  MarkerStore::FieldLimits(store.Set(), low, high);
  TopEd->SetTextQuietly(FieldText(store.LowRange()));
  BotEd->SetTextQuietly(FieldText(store.HighRange()));
  B1Ed->SetTextQuietly(FieldText(store.Region1()));
  B2Ed->SetTextQuietly(FieldText(store.Region2()));
  ThEd->SetTextQuietly(FieldText(store.Threshold()));
  for (TNumberEdit* e : {TopEd, BotEd, B1Ed, B2Ed}) e->SetLimits(low, high);
  ThEd->SetLimits(-10.0, 50.0);
  busy_ = false;
}

void TMarks::StoreFields() {
  MarkerStore store = Store();
  // A field that does not parse keeps the store's current value.
  auto value = [](TNumberEdit* e, double fallback) {
    std::optional<double> v = ParseFloat(e->text().toStdString());
    return v ? *v : fallback;
  };
  store.SetLowRange(value(TopEd, store.LowRange()));
  store.SetHighRange(value(BotEd, store.HighRange()));
  store.SetRegion1(value(B1Ed, store.Region1()));
  store.SetRegion2(value(B2Ed, store.Region2()));
  store.SetThreshold(value(ThEd, store.Threshold()));
}

void TMarks::FieldAccepted() {
  if (busy_) return;
  StoreFields();
  emit markersChanged();
}

int TMarks::SeriesIdOfTag(int tag) const {
  const int slot = SlotOfTag(tag);
  // -1 for unknown tags and for slots not yet attached.
  return slot < 0 ? -1 : ids_[slot];
}

void TMarks::AttachToChart(ChartView* chart) {
  // The old chart loses its five series and every signal connection to this panel. Passing nullptr
  // detaches it entirely.
  if (chart_) {
    for (int& id : ids_) {
      if (id >= 0) chart_->RemoveSeries(id);
      id = -1;
    }
    disconnect(chart_, nullptr, this, nullptr);
  }
  chart_ = chart;
  if (!chart_) return;
  const char* titles[5] = {"MTop", "MBot", "Bar1", "Bar2", "Threshold"};
  for (int slot = 0; slot < 5; ++slot) {
    ChartSeries s;
    s.title = QString::fromLatin1(titles[slot]);
    s.inLegend = false;
    s.tag = kTags[slot];
    s.draggable = true;
    s.penWidth = 3;
    s.base = std::nan("");
    if (slot == kThreshold) {
      s.kind = SeriesKind::HorizontalBars;
      s.color = Qt::red;
      s.penWidth = 2;
    } else {
      s.kind = SeriesKind::VerticalBars;
      s.color = IsRange(slot) ? QColor(Qt::black) : QColor(128, 128, 128);
    }
    ids_[slot] = chart_->AddSeries(s);
  }
  const double top = chart_->AxisMax(ChartView::Axis::Left);
  const MarkerPositions m = Positions();
  // Range bars stand at 0.9 of the left maximum and region bars at 0.7. The threshold is a
  // horizontal bar at x = bottom-axis maximum, y = Threshold().
  DrawBar(kTop, m.lowRange, 0.9 * top);
  DrawBar(kBot, m.highRange, 0.9 * top);
  DrawBar(kBar1, m.region1, 0.7 * top);
  DrawBar(kBar2, m.region2, 0.7 * top);
  chart_->SetData(ids_[kThreshold], {chart_->AxisMax(ChartView::Axis::Bottom)}, {Threshold()});
  connect(chart_, &ChartView::barDragged, this, &TMarks::BarDragged);
  connect(chart_, &ChartView::barDropped, this, &TMarks::BarDropped);
  chart_->Replot();
}

void TMarks::DrawBar(int slot, double x, double height) {
  // Does nothing when there is no chart or the slot's series was never added.
  if (!chart_ || ids_[slot] < 0) return;
  const char* prefix = IsRange(slot) ? "Range " : "Region ";
  const QString label =
      QString::fromStdString(MarkerBarLabel(prefix, x, 3, MarkerUnitText(CurrentSet())));
  chart_->SetData(ids_[slot], {x}, {height}, {}, {label});
}

bool TMarks::ScaleBars(double h) {
  const char* missing[4] = {"MBBar1", "MBBar2", "MBMTop", "MBMBot"};
  const int order[4] = {kBar1, kBar2, kTop, kBot};
  for (int i = 0; i < 4; ++i) {
    // Only the four vertical bars are checked. If one is missing, a warning naming it is shown and
    // nothing is redrawn.
    if (!chart_ || ids_[order[i]] < 0 || !chart_->Series(ids_[order[i]])) {
      QMessageBox::warning(this, QStringLiteral("Markers"), QString::fromLatin1(missing[i]));
      return false;
    }
  }
  const MarkerPositions m = Positions();
  // Example: h = 2 places region1 at 1.4, region2 at 1.0, low range at 1.6 and high range at 1.2.
  DrawBar(kBar1, m.region1, 0.7 * h);
  DrawBar(kBar2, m.region2, 0.5 * h);
  DrawBar(kTop, m.lowRange, 0.8 * h);
  DrawBar(kBot, m.highRange, 0.6 * h);
  if (ids_[kThreshold] >= 0)
    chart_->SetData(ids_[kThreshold], {chart_->AxisMax(ChartView::Axis::Bottom)}, {Threshold()});
  return true;
}

void TMarks::BarDragged(int id, int tag, double value) {
  const int slot = SlotOfTag(tag);
  // A tag match alone is not enough: the id must also be this panel's own series on the attached
  // chart.
  if (slot < 0 || ids_[slot] != id) return;
  pending_[slot] = value;
  busy_ = true;
  const QString text = Picture("0.000", value);
  TNumberEdit* fields[5] = {TopEd, BotEd, B1Ed, B2Ed, ThEd};
  fields[slot]->SetTextQuietly(text);
  busy_ = false;
  // The threshold bar is not redrawn here. Every other bar follows the pointer at its
  // AttachToChart height.
  if (slot == kThreshold) return;
  const double top = chart_->AxisMax(ChartView::Axis::Left);
  DrawBar(slot, value, (IsRange(slot) ? 0.9 : 0.7) * top);
}

void TMarks::BarDropped(int id, int tag, double value) {
  const int slot = SlotOfTag(tag);
  if (slot < 0 || ids_[slot] != id) return;
  // Only the dropped slot is written to the store. The field keeps the three-decimal text set
  // during the drag.
  pending_[slot] = value;
  MarkerStore store = Store();
  switch (slot) {
    case kTop:
      store.SetLowRange(value);
      break;
    case kBot:
      store.SetHighRange(value);
      break;
    case kBar1:
      store.SetRegion1(value);
      break;
    case kBar2:
      store.SetRegion2(value);
      break;
    default:
      store.SetThreshold(value);
      break;
  }
  emit markersChanged();
}

}  // namespace corvane
