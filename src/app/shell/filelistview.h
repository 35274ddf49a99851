#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace corvane {

class Expt;

/// A file name as the list shows it: names longer than 28 characters become
/// "..." and their last 22 characters.
QString ListedFileName(const std::string& fileName);

/// Draws one row of the file list: the row in the list's brush (the selection
/// colour when selected), then the name at the top left in black on grey
/// when the scan is excluded and on white otherwise.
class TFileItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  /// Item data role that holds the excluded flag.
  static constexpr int kExcludedRole = Qt::UserRole + 1;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// The lower left of the "Select files" page: the description of the shown
/// data set, its file list with the exclude/include popup, the range of
/// files to use and the launch button.
class TFileListView : public QWidget {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent = nullptr);

  QLineEdit* DescEd;
  QLabel* AvailTxt;
  QListWidget* FileLB;
  QMenu* EditPopup;
  QLineEdit* FirstEd;
  QLineEdit* LastEd;
  QPushButton* UpdateBtn;
  QPushButton* RestoreBtn;
  QLabel* LaunchTxt;
  QPushButton* LaunchBtn;

  /// Fills the controls from a data set (null empties them).
  void ShowDataSet(Expt* dataSet);
  Expt* DataSet() const { return dataSet_; }

  /// "Exclude file from analysis" / "Include file in analysis" on the selected files.
  void SetSelectedExcluded(bool excluded);
  /// "Update selection": keeps files First … Last only.
  void UpdateBtnClick();
  /// "Restore all": includes every file.
  void RestoreBtnClick();
  /// Writes the data set's range into the First and Last fields.
  void ShowRange();
  /// The range in the edits: First (1 when not a number) and Last (the
  /// number of files when not a number).
  int FirstFile() const;
  int LastFile() const;

 signals:
  /// The pointer is over row `row` (-1: over empty space).
  void pointerOverRow(int row);
  /// The pointer left the list.
  void pointerLeft();
  void launchRequested();
  /// The description was edited (the data set already holds the new text).
  void descriptionChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefreshMarks();
  void EmptyRangeWhenNoFiles();
  void StoreDescription();

  Expt* dataSet_ = nullptr;
  bool suppress_ = false;  // the program is writing the edits
};

}  // namespace corvane
