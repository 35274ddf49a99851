/*
 * A modal dialog lists each scan of the window's store as a checkable item, ticked at first from
 * the store's display flags. Prepare must run before exec. Start, end and increment fields, each
 * with arrows, set position_, and RangeRule re-ticks the list through ScanRangeSelection. "Reset
 * Automatic" applies AutomaticScanSelection, and OK writes the ticks back into displayFlags and
 * records step and endIndex for the window. gRemembered is shared by all selectors and keeps a
 * repeated field value from reapplying the range rule.
 */
#include "workspace/scanselector.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/scanselect.h"
#include "charts/chartview.h"
#include "config/settings.h"
#include "scandata/gofs2004.h"
#include "shell/aucsort.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {
// The last accepted value of each field, shared by every selector.
int gRemembered[3] = {-1, -1, -1};
}  // namespace

// The list flows top to bottom and wraps into columns; mouse tracking is on so that hovering over
// an item emits itemEntered for the preview.
TScanSelector::TScanSelector(TSedDataView& window) : QDialog(&window), window_(window) {
  setWindowTitle(QStringLiteral("Select scans"));
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setFlow(QListView::TopToBottom);
  CheckListBox1->setWrapping(true);
  CheckListBox1->setResizeMode(QListView::Adjust);
  CheckListBox1->setMouseTracking(true);
  CheckListBox1->setMinimumSize(200, 200);

  EditStart = new QLineEdit(this);
  EditEnd = new QLineEdit(this);
  EditStep = new QLineEdit(this);
  ButtonSelectAll = new QPushButton(QStringLiteral("Select All"), this);
  ButtonUnselectAll = new QPushButton(QStringLiteral("Unselect All"), this);
  ButtonAutomatic = new QPushButton(QStringLiteral("Reset Automatic"), this);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  Chart1 = new ChartView(this);
  Chart1->SetTitle(QStringLiteral("Scroll over scans"));
  Chart1->SetLegendVisible(false);
  Chart1->setMinimumSize(180, 140);
  ChartSeries s;
  s.title = QStringLiteral("Series1");
  s.color = Qt::red;
  previewSeries_ = Chart1->AddSeries(s);

  auto* panel = new QGroupBox(QStringLiteral("Select scans to graph"), this);
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QStringLiteral("Manual selection")), 0, 0, 1, 3);
  const char* captions[3] = {"Start with", "End with", "Increment"};
  QLineEdit* fields[3] = {EditStart, EditEnd, EditStep};
  // Each row has a caption, an edit and an up/down pair; the index f is captured so that one
  // handler serves all three fields.
  for (int f = 0; f < 3; ++f) {
    grid->addWidget(new QLabel(QString::fromLatin1(captions[f])), f + 1, 0);
    grid->addWidget(fields[f], f + 1, 1);
    auto* up = new QToolButton(panel);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(panel);
    down->setArrowType(Qt::DownArrow);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(up);
    arrows->addWidget(down);
    grid->addLayout(arrows, f + 1, 2);
    connect(up, &QToolButton::clicked, this, [this, f] { UpDownClick(f, +1); });
    connect(down, &QToolButton::clicked, this, [this, f] { UpDownClick(f, -1); });
    connect(fields[f], &QLineEdit::editingFinished, this, [this, f] { FieldExit(f); });
  }
  grid->addWidget(ButtonSelectAll, 4, 0, 1, 3);
  grid->addWidget(ButtonUnselectAll, 5, 0, 1, 3);
  grid->addWidget(ButtonAutomatic, 6, 0, 1, 3);
  grid->addWidget(ButtonOK, 7, 0);
  grid->addWidget(ButtonCancel, 7, 1, 1, 2);

  auto* left = new QVBoxLayout;
  left->addWidget(panel);
  left->addWidget(Chart1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(CheckListBox1, 1);
  resize(900, 560);

  // Enter in a field accepts that field only; it must never press a button
  // (the first one would tick every scan).
  for (QPushButton* b :
       {ButtonSelectAll, ButtonUnselectAll, ButtonAutomatic, ButtonOK, ButtonCancel}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(ButtonSelectAll, &QPushButton::clicked, this, &TScanSelector::ButtonSelectAllClick);
  connect(ButtonUnselectAll, &QPushButton::clicked, this, &TScanSelector::ButtonUnselectAllClick);
  connect(ButtonAutomatic, &QPushButton::clicked, this, &TScanSelector::ButtonAutomaticClick);
  connect(ButtonOK, &QPushButton::clicked, this, &TScanSelector::ButtonOKClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TScanSelector::ButtonCancelClick);
  connect(CheckListBox1, &QListWidget::itemEntered, this,
          [this](QListWidgetItem* item) { PreviewScan(CheckListBox1->row(item)); });
  // A double click only reports the row index in a message box.
  connect(CheckListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    QMessageBox::information(
        this, windowTitle(),
        QStringLiteral("Double clicked ") + QString::number(CheckListBox1->row(item)));
  });
}

// Any index other than 0 or 1 yields the increment field.
QLineEdit* TScanSelector::Field(int field) const {
  return field == 0 ? EditStart : field == 1 ? EditEnd : EditStep;
}

// An index outside the list has no item and counts as unchecked.
bool TScanSelector::IsChecked(int index) const {
  const QListWidgetItem* item = CheckListBox1->item(index);
  return item && item->checkState() == Qt::Checked;
}

void TScanSelector::SetChecked(int index, bool checked) {
  if (QListWidgetItem* item = CheckListBox1->item(index))
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// maximum_ is at least 1, so the clamps stay valid with no scans. Start is the 1-based position of
// the first flagged scan (flags 0, 0, 1 give 3), end is maximum_, and the increment is the
// session's display step clamped to 1..maximum_.
void TScanSelector::Prepare() {
  filling = true;
  AnalysisSession& session = window_.session();
  const ChannelDataStore* store = session.Valid() ? session.Engine().ScanStore() : nullptr;
  scanCount = store ? int(store->CurveCount()) : 0;
  maximum_ = std::max(1, scanCount);
  position_[0] = 1;
  position_[1] = maximum_;
  position_[2] = std::clamp(session.DisplayStep(), 1, maximum_);
  CheckListBox1->clear();
  bool first = true;
  for (int i = 0; i < scanCount; ++i) {
    const int label = ScanListLabel(store->Header(unsigned(i)).fileName, i);
    auto* item = new QListWidgetItem(QString::number(label), CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    const bool shown = store->displayFlags[std::size_t(i)] > 0;
    item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    if (shown && first) {
      first = false;
      position_[0] = i + 1;
    }
  }
  EditStart->setText(QString::number(position_[0]));
  // Runs of fewer than 25 scans open with every scan ticked, whatever the stored flags say.
  if (scanCount < 25) ButtonSelectAllClick();
  EditStep->setText(QString::number(position_[2]));
  EditEnd->setText(QString::number(position_[1]));
  filling = false;
}

// Skipped while Prepare fills the list. Otherwise every tick is replaced by the rule's choice for
// the current start, end and increment.
void TScanSelector::RangeRule() {
  if (filling) return;
  const std::vector<bool> chosen =
      ScanRangeSelection(scanCount, position_[0], position_[1], position_[2]);
  for (int i = 0; i < scanCount; ++i) SetChecked(i, chosen[std::size_t(i)]);
}

// Text that is not a number counts as 0 before SelectorFieldValue clamps it to 1..maximum_, with
// field 2 flagged as the increment. The cleaned value is written back into the edit.
void TScanSelector::FieldExit(int field) {
  QLineEdit* edit = Field(field);
  bool ok = false;
  int typed = edit->text().trimmed().toInt(&ok);
  if (!ok) typed = 0;
  const int value = SelectorFieldValue(typed, 1, maximum_, field == 2);
  edit->setText(QString::number(value));
  if (value == 0) return;  // nothing to place the up-down at
  position_[field] = value;
  // The rule reruns only when the value differs from the last one accepted for this field by any
  // selector, so re-entering that value leaves manual ticks alone.
  if (value != gRemembered[field]) {
    gRemembered[field] = value;
    RangeRule();
  }
}

// The arrows clamp to 1..maximum_ and always rerun the rule; they do not update gRemembered.
void TScanSelector::UpDownClick(int field, int delta) {
  position_[field] = std::clamp(position_[field] + delta, 1, maximum_);
  Field(field)->setText(QString::number(position_[field]));
  RangeRule();
}

void TScanSelector::ButtonSelectAllClick() {
  for (int i = 0; i < CheckListBox1->count(); ++i) SetChecked(i, true);
}

void TScanSelector::ButtonUnselectAllClick() {
  for (int i = 0; i < CheckListBox1->count(); ++i) SetChecked(i, false);
}

// Replaces every tick with the automatic rule's choice, based on the display settings; nothing
// reaches the store until OK.
void TScanSelector::ButtonAutomaticClick() {
  automatic = true;
  const TCustomSettings& s = window_.settings();
  const std::vector<bool> chosen =
      AutomaticScanSelection(scanCount, s.DisplayNumberMid, s.DisplayNumberStart);
  for (int i = 0; i < scanCount; ++i) SetChecked(i, chosen[std::size_t(i)]);
}

void TScanSelector::ButtonOKClick() {
  AnalysisSession& session = window_.session();
  ChannelDataStore* store = session.Valid() ? session.Engine().ScanStore() : nullptr;
  if (store) {
    // Writes no more flags than both the list and the store hold: 1 for ticked, 0 for unticked.
    const int n = std::min(scanCount, int(store->displayFlags.size()));
    for (int i = 0; i < n; ++i) store->displayFlags[std::size_t(i)] = IsChecked(i) ? 1 : 0;
  }
  endIndex = maximum_;
  step = position_[2];
  automatic = false;
  accept();
}

void TScanSelector::ButtonCancelClick() {
  reject();
}

void TScanSelector::reject() {
  // Escape and the close box cancel too, with the same bookkeeping.
  scanCount = 0;
  // With scanCount at 0, RangeRule and the automatic rule touch nothing until the next Prepare.
  endIndex = maximum_;
  QDialog::reject();
}

// Ignores hover positions without a matching scan. The scan's values are copied out of the span
// and plotted against a copy of the store's radial grid.
void TScanSelector::PreviewScan(int index) {
  AnalysisSession& session = window_.session();
  const ChannelDataStore* store = session.Valid() ? session.Engine().ScanStore() : nullptr;
  if (!store || index < 0 || unsigned(index) >= store->CurveCount()) return;
  std::span<const double> v = store->CurveValues(unsigned(index));
  Chart1->SetData(previewSeries_, store->CopyOfGrid(), std::vector<double>(v.begin(), v.end()));
  Chart1->Replot();
}

}  // namespace corvane
