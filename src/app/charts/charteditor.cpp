/*
 * Dialog that edits a chart's title, its bottom and left axes, and each series' colour, width and
 * visibility. The constructor copies the chart's current state into widgets and records the series
 * ids in table-row order; chosen colours are kept in colors_ beside them. The chart is left
 * untouched until Apply writes every control back, with a ChartFreeze alive for the whole write,
 * and then emits the chart's edited signal. Ok and Cancel only close the dialog, so whoever opens
 * it decides when to call Apply.
 */
#include "charts/charteditor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "charts/chartview.h"

namespace corvane {

namespace {

// A width field in the series list: the mouse wheel scrolls the list unless
// the field was clicked into first, so that rolling through a long list
// never changes widths by accident.
class WheelScrollsListSpinBox : public QDoubleSpinBox {
 protected:
  // Unfocused fields ignore the event, so it passes to the parent and scrolls the table instead.
  // StrongFocus, set in the constructor, keeps the wheel itself from giving focus.
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus())
      QDoubleSpinBox::wheelEvent(event);
    else
      event->ignore();
  }
};

// 'g' with ten significant digits keeps the text short: 0.1 shows as "0.1" and 1e-7 as "1e-07".
QString NumberText(double v) {
  return QString::number(v, 'g', 10);
}

// The C locale always reads '.' as the decimal point, matching QString::number. *out is written
// only on success. Non-finite values such as "inf" return false even when they parse.
bool ReadNumber(const QLineEdit* edit, double* out) {
  bool ok = false;
  const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
  if (ok && std::isfinite(v)) *out = v;
  return ok && std::isfinite(v);
}

void PaintSwatch(QPushButton* button, const QColor& c) {
  button->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
}

// Column indices of the series table, in header order.
enum Column { kName, kColour, kWidth, kVisible };

}  // namespace

ChartEditor::ChartEditor(ChartView* chart, QWidget* parent) : QDialog(parent), chart_(chart) {
  setWindowTitle(tr("Edit chart"));
  auto* layout = new QVBoxLayout(this);

  auto* form = new QFormLayout;
  title_ = new QLineEdit(chart_->Title());
  form->addRow(tr("Title"), title_);
  layout->addLayout(form);

  auto* axes = new QHBoxLayout;
  // Fills the member AxisControls by reference, then lays its widgets out in a titled box.
  auto addAxis = [&](const QString& caption, AxisControls& c, int axis) {
    auto* box = new QGroupBox(caption);
    auto* f = new QFormLayout(box);
    c = MakeAxis(axis);
    f->addRow(tr("Title"), c.title);
    f->addRow(tr("Minimum"), c.min);
    f->addRow(tr("Maximum"), c.max);
    f->addRow(c.automatic);
    f->addRow(c.logarithmic);
    axes->addWidget(box);
  };
  addAxis(tr("Bottom axis"), bottom_, 0);
  addAxis(tr("Left axis"), left_, 1);
  layout->addLayout(axes);

  // Row i of the table, colors_[i] and ids_[i] all describe the same series.
  ids_ = chart_->SeriesIds();
  table_ = new QTableWidget(static_cast<int>(ids_.size()), 4);
  table_->setHorizontalHeaderLabels({tr("Series"), tr("Colour"), tr("Width"), tr("Visible")});
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < static_cast<int>(ids_.size()); ++row) {
    const ChartSeries* s = chart_->Series(ids_[row]);
    // Untitled series are shown by their row number. ItemIsEnabled alone makes the name neither
    // editable nor selectable.
    auto* name = new QTableWidgetItem(s->title.isEmpty() ? QString::number(row) : s->title);
    name->setFlags(Qt::ItemIsEnabled);
    table_->setItem(row, kName, name);
    colors_.push_back(s->color);
    auto* swatch = new QPushButton;
    PaintSwatch(swatch, s->color);
    // Cancelling the colour dialog returns an invalid colour, which leaves the previous choice in
    // place.
    connect(swatch, &QPushButton::clicked, this, [this, row, swatch] {
      const QColor c = QColorDialog::getColor(colors_[row], this);
      if (!c.isValid()) return;
      colors_[row] = c;
      PaintSwatch(swatch, c);
    });
    table_->setCellWidget(row, kColour, swatch);
    auto* width = new WheelScrollsListSpinBox;
    width->setFocusPolicy(Qt::StrongFocus);
    width->setRange(0.0, 20.0);
    width->setDecimals(1);
    width->setValue(s->penWidth);
    table_->setCellWidget(row, kWidth, width);
    auto* visible = new QCheckBox;
    visible->setChecked(s->visible);
    table_->setCellWidget(row, kVisible, visible);
  }
  layout->addWidget(table_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Axis 0 is the bottom axis; any other value means the left axis.
ChartEditor::AxisControls ChartEditor::MakeAxis(int axis) {
  const auto a = axis == 0 ? ChartView::Axis::Bottom : ChartView::Axis::Left;
  AxisControls c;
  c.title = new QLineEdit(chart_->AxisTitle(a));
  c.min = new QLineEdit(NumberText(chart_->AxisMin(a)));
  c.max = new QLineEdit(NumberText(chart_->AxisMax(a)));
  c.automatic = new QCheckBox(tr("Automatic"));
  c.automatic->setChecked(chart_->AxisAutomatic(a));
  c.logarithmic = new QCheckBox(tr("Logarithmic"));
  c.logarithmic->setChecked(chart_->AxisLogarithmic(a));
  return c;
}

// The scale type is set only when it changed. If Automatic is ticked, the text fields are ignored.
// Otherwise the range changes only when both fields parse and differ, so unreadable text or min
// equal to max leaves the axis as it was.
void ChartEditor::ApplyAxis(int axis, const AxisControls& c) {
  const auto a = axis == 0 ? ChartView::Axis::Bottom : ChartView::Axis::Left;
  chart_->SetAxisTitle(a, c.title->text());
  if (c.logarithmic->isChecked() != chart_->AxisLogarithmic(a))
    chart_->SetAxisLogarithmic(a, c.logarithmic->isChecked());
  double lo = 0, hi = 0;
  if (c.automatic->isChecked())
    chart_->SetAxisAutomatic(a, true);
  else if (ReadNumber(c.min, &lo) && ReadNumber(c.max, &hi) && lo != hi)
    chart_->SetAxisRange(a, lo, hi);
}

void ChartEditor::Apply() {
  ChartFreeze freeze(chart_);
  chart_->SetTitle(title_->text());
  ApplyAxis(0, bottom_);
  ApplyAxis(1, left_);
  for (int row = 0; row < static_cast<int>(ids_.size()); ++row) {
    // Skips series removed from the chart since the dialog opened.
    if (!chart_->Series(ids_[row])) continue;
    chart_->SetSeriesColor(ids_[row], colors_[row]);
    // The casts depend on the constructor having placed a spin box in kWidth and a check box in
    // kVisible for every row.
    chart_->SetSeriesPenWidth(
        ids_[row], static_cast<QDoubleSpinBox*>(table_->cellWidget(row, kWidth))->value());
    chart_->SetSeriesVisible(
        ids_[row], static_cast<QCheckBox*>(table_->cellWidget(row, kVisible))->isChecked());
  }
  // Emitted once, after all changes, while the freeze is still in scope.
  emit chart_->edited();
}

}  // namespace corvane
