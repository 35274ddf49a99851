/*
 * Builds the "Select files" page as one widget: a vertical splitter whose upper half holds the
 * root selection, the directions, the search banner and the directory tree, and whose lower half
 * holds the file list and the scan preview. The tree has two levels: one top-level node per data
 * directory and, under it, one child per data set that carries the data set's id under
 * kDataSetIdRole. Clicks, double-clicks and in-place edits on children become id-based signals,
 * and nodes without the id emit nothing. AddNodes and ClearTree raise filling_ while they change
 * the tree, so their own item changes are not reported as renames.
 */
#include "shell/browserpage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "discovery/discovery.h"
#include "shell/filelistview.h"
#include "shell/scanpreview.h"
#include "text/displaytext.h"

namespace corvane {

TBrowserPage::TBrowserPage(QWidget* parent) : QWidget(parent) {
  DirectionsMemo = new QPlainTextEdit(this);
  DirectionsMemo->setReadOnly(true);
  DirectionsMemo->setPlainText(
      QStringLiteral("Directions\n"
                     "1- Select a root directory (above). \n"
                     "2- All available data sub directories will be shown (right). \n"
                     "3- Click on a subdirectory to select data files\n"
                     "4- Select which files to analyze in the 'Available data' box\n"
                     "    a) Right-click on an individual file to exclude it\n"
                     "    b) Set a range of files to use\n"
                     "5- Click the 'Launch analysis' to begin the analysis\n"
                     "6- More than one root directory may be used"));
  // Caps the memo's height so the directions do not take height from the tree beside it in the
  // upper splitter pane.
  DirectionsMemo->setMaximumHeight(170);
  DirectionsMemo->setMinimumWidth(360);

  SelectLbl = new QLabel(QStringLiteral("Select root directory- >"), this);
  SelectLbl->setToolTip(QStringLiteral(
      "Click button to select the topmost directory. All data-contaning directories below it "
      "will be found."));
  SelectBtn = new QPushButton(QStringLiteral("&Select"), this);
  SelectBtn->setToolTip(QStringLiteral(
      "The root directory is the XLIDATA directory or the directory that contains this directory"));
  RootTxt = new QLabel(this);
  // Selectable but not editable, so the chosen root path can be copied from the caption.
  RootTxt->setTextInteractionFlags(Qt::TextSelectableByMouse);
  RootTxt->setFrameShape(QFrame::StyledPanel);

  SearchMsg =
      new QLabel(QStringLiteral("Searching for directories containing AUC data files"), this);
  SearchMsg->setAutoFillBackground(true);
  QPalette pal = SearchMsg->palette();
  pal.setColor(QPalette::Window, QColor(0, 128, 0));
  pal.setColor(QPalette::WindowText, Qt::white);
  SearchMsg->setPalette(pal);
  QFont big = SearchMsg->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  SearchMsg->setFont(big);
  SearchMsg->setWordWrap(true);
  SearchMsg->setMargin(6);
  // Stays hidden until ShowSearchMessage; HideSearchMessage hides it again.
  SearchMsg->setVisible(false);

  auto* treeCaption =
      new QLabel(QStringLiteral("Data available in these subdirectories. Click to see available "
                                "data types ."),
                 this);
  ClearBtn = new QPushButton(QStringLiteral("Clear entries"), this);
  DirTree = new QTreeWidget(this);
  DirTree->setHeaderHidden(true);
  DirTree->setColumnCount(1);
  // These triggers only start edits on nodes flagged ItemIsEditable, which AddNodes sets on
  // data-set children alone, so directory captions cannot be edited.
  DirTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

  FileList = new TFileListView(this);
  Preview = new TScanPreview(this);

  // Top: directions and root on the left, the tree on the right.
  auto* rootRow = new QHBoxLayout;
  rootRow->addWidget(SelectLbl);
  rootRow->addWidget(SelectBtn);
  rootRow->addWidget(RootTxt, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(rootRow);
  left->addWidget(DirectionsMemo);
  left->addStretch(1);
  auto* treeHead = new QHBoxLayout;
  treeHead->addWidget(treeCaption, 1);
  treeHead->addWidget(ClearBtn);
  auto* right = new QVBoxLayout;
  right->addWidget(SearchMsg);
  right->addLayout(treeHead);
  right->addWidget(DirTree, 1);
  auto* top = new QWidget(this);
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(0, 0, 0, 0);
  // The tree column gets the larger share of the width (3 against 2).
  topRow->addLayout(left, 2);
  topRow->addLayout(right, 3);

  auto* bottom = new QWidget(this);
  auto* bottomRow = new QHBoxLayout(bottom);
  bottomRow->setContentsMargins(0, 0, 0, 0);
  bottomRow->addWidget(FileList, 2);
  bottomRow->addWidget(Preview, 5);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(top);
  split->addWidget(bottom);
  // The lower pane, with the file list and preview, gets the larger share of the height (3 against
  // 2).
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split);

  // Directory nodes carry no id, so a click on them emits nothing.
  connect(DirTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    QVariant id = item->data(0, kDataSetIdRole);
    if (id.isValid()) emit dataSetClicked(id.toInt());
  });
  connect(DirTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    QVariant id = item->data(0, kDataSetIdRole);
    if (id.isValid()) emit dataSetDoubleClicked(id.toInt());
  });
  // itemChanged also fires when the program sets text, data or flags; filling_ keeps those from
  // being sent as renames, so only user edits reach dataSetRenamed.
  connect(DirTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    QVariant id = item->data(0, kDataSetIdRole);
    if (!filling_ && id.isValid()) emit dataSetRenamed(id.toInt(), item->text(0));
  });
}

void TBrowserPage::SetRootCaption(const QString& root) {
  RootTxt->setText(root);
}

QString TBrowserPage::RootCaption() const {
  return RootTxt->text();
}

void TBrowserPage::ShowSearchMessage(const QString& root) {
  SearchMsg->setText(QStringLiteral("Finding directories with AUC data files for Root Directory ") +
                     root);
  SearchMsg->setVisible(true);
}

void TBrowserPage::HideSearchMessage() {
  SearchMsg->setVisible(false);
}

bool TBrowserPage::SearchMessageShown() const {
  // isHidden reflects only this label's own visibility, so the result is true after
  // ShowSearchMessage even while the page itself is not on screen.
  return !SearchMsg->isHidden();
}

void TBrowserPage::AddNodes(const std::vector<DataDirectoryNode>& nodes,
                            const DiscoveryState& state) {
  // Raised before the first item is created, because creating children and calling setData and
  // setFlags on them each raise itemChanged.
  filling_ = true;
  for (const DataDirectoryNode& node : nodes) {
    // Passing DirTree as parent appends the node at the end of the top level, after nodes from
    // earlier calls.
    auto* dirItem = new QTreeWidgetItem(DirTree, {QString::fromStdString(DisplayName(node.text))});
    dirItem->setToolTip(0, QString::fromStdString(DisplayName(node.directory)));
    for (int id : node.dataSetIds) {
      const Expt* e = state.FindDataSet(id);
      // An id the state cannot find is skipped; a directory whose ids are all unknown still gets
      // its node, with no children.
      if (!e) continue;
      auto* child = new QTreeWidgetItem(dirItem, {QString::fromStdString(e->description)});
      child->setData(0, kDataSetIdRole, id);
      child->setFlags(child->flags() | Qt::ItemIsEditable);
    }
    dirItem->setExpanded(true);
  }
  filling_ = false;
}

void TBrowserPage::ClearTree() {
  // Guarded the same way as AddNodes, so nothing that happens during the clear is reported as a
  // rename.
  filling_ = true;
  DirTree->clear();
  filling_ = false;
}

QTreeWidgetItem* TBrowserPage::FindDataSetNode(int id) const {
  // Searches only the children of top-level nodes and returns the first match, so with a
  // duplicated id the earlier directory wins.
  for (int i = 0; i < DirTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* dir = DirTree->topLevelItem(i);
    for (int k = 0; k < dir->childCount(); ++k) {
      if (dir->child(k)->data(0, kDataSetIdRole).toInt() == id) return dir->child(k);
    }
  }
  return nullptr;
}

}  // namespace corvane
