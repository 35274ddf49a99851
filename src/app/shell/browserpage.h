#pragma once

#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {

class DiscoveryState;
class TFileListView;
class TScanPreview;
struct DataDirectoryNode;

/// The "Select files" page: directions, root selection, the search message,
/// the tree of data directories and data sets, and below them the file list
/// and the scan preview. A view: the main window decides what it shows.
class TBrowserPage : public QWidget {
  Q_OBJECT
 public:
  explicit TBrowserPage(QWidget* parent = nullptr);

  QPlainTextEdit* DirectionsMemo;
  QPushButton* SelectBtn;
  QLabel* SelectLbl;
  QLabel* RootTxt;  ///< the root caption
  QLabel* SearchMsg;
  QTreeWidget* DirTree;
  QPushButton* ClearBtn;
  TFileListView* FileList;
  TScanPreview* Preview;

  /// Item data role of a data-set node that holds the data set's id.
  static constexpr int kDataSetIdRole = Qt::UserRole + 1;

  void SetRootCaption(const QString& root);
  QString RootCaption() const;
  /// Shows the green search message for `root`.
  void ShowSearchMessage(const QString& root);
  void HideSearchMessage();
  bool SearchMessageShown() const;

  /// Adds the nodes of newly found data directories, with one child per data
  /// set (its description as text, its id as data).
  void AddNodes(const std::vector<DataDirectoryNode>& nodes, const DiscoveryState& state);
  void ClearTree();
  /// The data-set node with this id, or null.
  QTreeWidgetItem* FindDataSetNode(int id) const;

 signals:
  void dataSetClicked(int id);
  void dataSetDoubleClicked(int id);
  /// A data-set node's text was edited in place.
  void dataSetRenamed(int id, const QString& text);

 private:
  bool filling_ = false;  // the program is adding nodes
};

}  // namespace corvane
