#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace corvane {

class ChartView;

/// The small chart editor opened by a double click on a chart: chart and axis
/// titles, axis limits, logarithmic or linear axes, and the colour, pen width
/// and visibility of each series. Nothing changes until Apply (run on OK).
class ChartEditor : public QDialog {
  Q_OBJECT
 public:
  ChartEditor(ChartView* chart, QWidget* parent = nullptr);

  /// Writes the edited values into the chart.
  void Apply();

  // The controls, named for the windows' tests and for scripted edits.
  QLineEdit* titleEdit() const { return title_; }
  struct AxisControls {
    QLineEdit* title = nullptr;
    QLineEdit* min = nullptr;
    QLineEdit* max = nullptr;
    QCheckBox* automatic = nullptr;
    QCheckBox* logarithmic = nullptr;
  };
  const AxisControls& bottomAxis() const { return bottom_; }
  const AxisControls& leftAxis() const { return left_; }
  QTableWidget* seriesTable() const { return table_; }

 private:
  AxisControls MakeAxis(int axis);
  void ApplyAxis(int axis, const AxisControls& c);

  ChartView* chart_;
  QLineEdit* title_ = nullptr;
  AxisControls bottom_, left_;
  QTableWidget* table_ = nullptr;
  std::vector<int> ids_;
  std::vector<QColor> colors_;
};

}  // namespace corvane
