#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

namespace corvane {

class ChartView;
class TSedDataView;

/// The "Select" dialog of the raw-data view: every raw scan as a numbered
/// check box, chosen by hand, by a start/end/increment rule or by the
/// automatic rule, with a preview of the scan under the pointer. "OK" writes
/// the choice into the scan store's display flags.
class TScanSelector : public QDialog {
  Q_OBJECT
 public:
  explicit TScanSelector(TSedDataView& window);

  QListWidget* CheckListBox1;
  QLineEdit* EditStart;
  QLineEdit* EditEnd;
  QLineEdit* EditStep;
  QPushButton* ButtonSelectAll;
  QPushButton* ButtonUnselectAll;
  QPushButton* ButtonAutomatic;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  ChartView* Chart1;

  /// Fills the list from the window's scans before the dialog is shown.
  void Prepare();
  /// The start/end/increment rule over the list.
  void RangeRule();
  /// A field was left (or Enter pressed): 0 = start, 1 = end, 2 = increment.
  void FieldExit(int field);
  /// An up-down arrow: field as above, delta +1 or −1.
  void UpDownClick(int field, int delta);
  void ButtonSelectAllClick();
  void ButtonUnselectAllClick();
  void ButtonAutomaticClick();
  void ButtonOKClick();
  void ButtonCancelClick();
  /// Cancel, Escape and the close box: the flags are not touched.
  void reject() override;
  /// Plots scan `index` into the preview chart.
  void PreviewScan(int index);

  bool IsChecked(int index) const;
  void SetChecked(int index, bool checked);
  /// The up-downs' positions.
  int StartPosition() const { return position_[0]; }
  int EndPosition() const { return position_[1]; }
  int StepPosition() const { return position_[2]; }

  bool filling = false;
  int scanCount = 0;
  int step = 1;
  int endIndex = 0;
  bool automatic = true;

 private:
  TSedDataView& window_;
  int position_[3] = {1, 1, 1};
  int maximum_ = 1;
  int previewSeries_ = -1;
  QLineEdit* Field(int field) const;
};

}  // namespace corvane
