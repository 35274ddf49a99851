/*
 * Provides the file panel of the "Select files" page for one Expt at a time: its description, its
 * file names as a list, a range of files to use and the launch button. ShowDataSet fills every
 * control from the data set and keeps the pointer. After that, the exclude/include popup, the
 * range edits and the buttons change the Expt directly, and RefreshMarks copies its exclusion
 * flags into the list, where TFileItemDelegate draws excluded rows on grey. List row i stands for
 * fileNames[i]. suppress_ is set while the program writes the edits so those writes are not taken
 * as user input, and pointer movement over the list is passed on as signals.
 */
#include "shell/filelistview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

#include "scandata/expt.h"
#include "text/displaytext.h"

namespace corvane {

QString ListedFileName(const std::string& fileName) {
  QString name = QString::fromStdString(DisplayName(fileName));
  // Example: a 40-character name becomes "..." followed by its last 22 characters, 25 in all; a
  // name of exactly 28 characters is shown whole.
  if (name.size() > 28) return QStringLiteral("...") + name.right(22);
  return name;
}

void TFileItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  bool selected = option.state & QStyle::State_Selected;
  // The whole row is filled first, so the selection colour shows around the name's own box.
  painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
  QString text = index.data(Qt::DisplayRole).toString();
  bool excluded = index.data(kExcludedRole).toBool();
  // The box is only as large as the text, offset 2 pixels right and 1 down, so the grey or white
  // backs the name and not the full row.
  QRect textRect = option.fontMetrics.boundingRect(option.rect.adjusted(2, 1, 0, 0),
                                                   Qt::AlignLeft | Qt::AlignTop, text);
  painter->fillRect(textRect, excluded ? QColor(Qt::gray) : QColor(Qt::white));
  painter->setPen(Qt::black);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
}

QSize TFileItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  // Rows are a fixed 17 pixels high; with setUniformItemSizes the list can take every row's size
  // from this one hint.
  return {QStyledItemDelegate::sizeHint(option, index).width(), 17};
}

TFileListView::TFileListView(QWidget* parent) : QWidget(parent) {
  auto* descLabel = new QLabel(QStringLiteral("Data description"), this);
  DescEd = new QLineEdit(this);
  AvailTxt = new QLabel(QStringLiteral("# Available files: "), this);

  FileLB = new QListWidget(this);
  // Parented to the list, so the delegate is deleted with it.
  FileLB->setItemDelegate(new TFileItemDelegate(FileLB));
  // Extended selection lets the popup exclude or include several files at once.
  FileLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileLB->setUniformItemSizes(true);
  // Mouse tracking makes the viewport receive MouseMove without a pressed button; eventFilter
  // turns these into pointerOverRow.
  FileLB->setMouseTracking(true);
  FileLB->viewport()->installEventFilter(this);
  FileLB->setContextMenuPolicy(Qt::CustomContextMenu);
  FileLB->setMinimumWidth(190);
  EditPopup = new QMenu(this);
  QAction* exclude = EditPopup->addAction(QStringLiteral("Exclude file from analysis"));
  QAction* include = EditPopup->addAction(QStringLiteral("Include file in analysis"));
  connect(exclude, &QAction::triggered, this, [this] { SetSelectedExcluded(true); });
  connect(include, &QAction::triggered, this, [this] { SetSelectedExcluded(false); });
  connect(FileLB, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { EditPopup->popup(FileLB->viewport()->mapToGlobal(pos)); });

  auto* rangeBox = new QGroupBox(QStringLiteral("Included files"), this);
  FirstEd = new QLineEdit(rangeBox);
  LastEd = new QLineEdit(rangeBox);
  for (QLineEdit* e : {FirstEd, LastEd}) {
    e->setMaximumWidth(60);
    // The filter treats Return, Enter and Tab as commits and clears the edits when there are no
    // files.
    e->installEventFilter(this);
  }
  UpdateBtn = new QPushButton(QStringLiteral("Update selection"), rangeBox);
  RestoreBtn = new QPushButton(QStringLiteral("Restore all"), rangeBox);
  // Both buttons stay disabled until ShowDataSet gets a data set.
  UpdateBtn->setEnabled(false);
  RestoreBtn->setEnabled(false);
  auto* rangeGrid = new QGridLayout(rangeBox);
  rangeGrid->addWidget(new QLabel(QStringLiteral("First file"), rangeBox), 0, 0);
  rangeGrid->addWidget(FirstEd, 0, 1);
  rangeGrid->addWidget(new QLabel(QStringLiteral("Last file"), rangeBox), 1, 0);
  rangeGrid->addWidget(LastEd, 1, 1);
  rangeGrid->addWidget(UpdateBtn, 2, 0, 1, 2);
  rangeGrid->addWidget(RestoreBtn, 3, 0, 1, 2);

  LaunchTxt = new QLabel(this);
  LaunchTxt->setAlignment(Qt::AlignCenter);
  LaunchTxt->setAutoFillBackground(true);
  LaunchTxt->setVisible(false);
  LaunchBtn = new QPushButton(QStringLiteral("Launch analysis"), this);
  LaunchBtn->setEnabled(false);

  auto* right = new QVBoxLayout;
  right->addWidget(rangeBox);
  right->addStretch(1);
  right->addWidget(LaunchTxt);
  right->addWidget(LaunchBtn);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(descLabel, 0, 0, 1, 2);
  grid->addWidget(DescEd, 1, 0, 1, 2);
  grid->addWidget(AvailTxt, 2, 0);
  grid->addWidget(FileLB, 3, 0);
  grid->addLayout(right, 3, 1);
  grid->setRowStretch(3, 1);

  connect(UpdateBtn, &QPushButton::clicked, this, &TFileListView::UpdateBtnClick);
  connect(RestoreBtn, &QPushButton::clicked, this, &TFileListView::RestoreBtnClick);
  connect(LaunchBtn, &QPushButton::clicked, this, &TFileListView::launchRequested);
  connect(DescEd, &QLineEdit::editingFinished, this, &TFileListView::StoreDescription);
  // eventFilter handles Return, Enter and Tab here, in addition to the editingFinished connection
  // above.
  DescEd->installEventFilter(this);
}

void TFileListView::ShowDataSet(Expt* dataSet) {
  // Kept raised through every write below and lowered on both exits, so the handlers that check it
  // ignore the program's own changes.
  suppress_ = true;
  dataSet_ = dataSet;
  FileLB->clear();
  // Null empties and disables everything and leaves dataSet_ null, so the actions that need a data
  // set return at once.
  if (!dataSet) {
    DescEd->clear();
    AvailTxt->setText(QStringLiteral("# Available files: "));
    FirstEd->clear();
    LastEd->clear();
    LaunchTxt->setVisible(false);
    LaunchBtn->setEnabled(false);
    UpdateBtn->setEnabled(false);
    RestoreBtn->setEnabled(false);
    suppress_ = false;
    return;
  }
  DescEd->setText(QString::fromStdString(dataSet->description));
  for (const std::string& name : dataSet->fileNames) {
    auto* item = new QListWidgetItem(ListedFileName(name), FileLB);
    item->setToolTip(QString::fromStdString(DisplayName(name)));
  }
  RefreshMarks();
  // Row 0 becomes current, so the list has a current item as soon as it is shown.
  if (FileLB->count() > 0) FileLB->setCurrentRow(0);
  int n = static_cast<int>(dataSet->fileNames.size());
  AvailTxt->setText(QStringLiteral("# Available files: ") + QString::number(n));
  ShowRange();
  QPalette pal = LaunchTxt->palette();
  // The count covers all file names, excluded ones included: 5 files give "Need more files" and a
  // disabled button, while 6 enable it.
  if (n > 5) {
    LaunchTxt->setText(QStringLiteral("Click to start analysis"));
    pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, Qt::black);
    LaunchBtn->setEnabled(true);
  } else {
    LaunchTxt->setText(QStringLiteral("Need more files"));
    pal.setColor(QPalette::Window, Qt::red);
    pal.setColor(QPalette::WindowText, Qt::white);
    LaunchBtn->setEnabled(false);
  }
  LaunchTxt->setPalette(pal);
  LaunchTxt->setVisible(true);
  UpdateBtn->setEnabled(true);
  RestoreBtn->setEnabled(true);
  suppress_ = false;
}

void TFileListView::RefreshMarks() {
  if (!dataSet_) return;
  for (int i = 0; i < FileLB->count(); ++i)
    FileLB->item(i)->setData(TFileItemDelegate::kExcludedRole, dataSet_->IsExcluded(i));
  // Repaints because the delegate draws the excluded flag from the item role.
  FileLB->viewport()->update();
}

void TFileListView::SetSelectedExcluded(bool excluded) {
  if (!dataSet_) return;
  for (QListWidgetItem* item : FileLB->selectedItems())
    dataSet_->SetExcluded(FileLB->row(item), excluded);
  RefreshMarks();
}

int TFileListView::FirstFile() const {
  bool ok = false;
  // Surrounding spaces are ignored, so " 12 " gives 12; empty or non-numeric text gives 1.
  int first = FirstEd->text().trimmed().toInt(&ok);
  return ok ? first : 1;
}

int TFileListView::LastFile() const {
  bool ok = false;
  int last = LastEd->text().trimmed().toInt(&ok);
  if (ok) return last;
  // With no data set and no number in the edit, the result is 0.
  return dataSet_ ? static_cast<int>(dataSet_->fileNames.size()) : 0;
}

void TFileListView::UpdateBtnClick() {
  if (!dataSet_) return;
  const int first = FirstFile();
  const int last = LastFile();
  // Every file is included first, so single files excluded with the popup are dropped before the
  // range is applied; the values are passed as read, without clamping here.
  dataSet_->IncludeAll();
  dataSet_->UseRange(first, last);
  // The edits then show the range the data set keeps, which may differ from what was typed.
  ShowRange();
  RefreshMarks();
}

void TFileListView::RestoreBtnClick() {
  if (!dataSet_) return;
  dataSet_->IncludeAll();
  ShowRange();
  RefreshMarks();
}

void TFileListView::ShowRange() {
  if (!dataSet_) return;
  // The fields always tell the range the included files were chosen by.
  const bool was = suppress_;
  suppress_ = true;
  FirstEd->setText(QString::number(dataSet_->RangeFirst()));
  LastEd->setText(QString::number(dataSet_->RangeLast()));
  suppress_ = was;
}

void TFileListView::EmptyRangeWhenNoFiles() {
  // Acts only when the list is empty: an edit that is focused or typed into then loses its text.
  // Program writes, marked by suppress_, are left alone.
  if (suppress_ || FileLB->count() > 0) return;
  suppress_ = true;
  FirstEd->clear();
  LastEd->clear();
  suppress_ = false;
}

void TFileListView::StoreDescription() {
  if (suppress_ || !dataSet_) return;
  std::string text = DescEd->text().toStdString();
  // Unchanged text emits nothing. Return moves focus and can then be followed by editingFinished,
  // and this check keeps that second call silent.
  if (text == dataSet_->description) return;
  dataSet_->description = text;
  emit descriptionChanged();
}

bool TFileListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FileLB->viewport()) {
    if (event->type() == QEvent::MouseMove) {
      auto* me = static_cast<QMouseEvent*>(event);
      QModelIndex index = FileLB->indexAt(me->position().toPoint());
      if (index.isValid())
        FileLB->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
      emit pointerOverRow(index.isValid() ? index.row() : -1);
    } else if (event->type() == QEvent::Leave) {
      emit pointerLeft();
    }
    // Returning false lets the list handle the event as usual.
    return false;
  }
  bool rangeEdit = watched == FirstEd || watched == LastEd;
  if (rangeEdit) {
    switch (event->type()) {
      case QEvent::FocusIn:
      case QEvent::FocusOut:
        EmptyRangeWhenNoFiles();
        break;
      case QEvent::KeyPress: {
        EmptyRangeWhenNoFiles();
        auto* ke = static_cast<QKeyEvent*>(event);
        bool commit =
            ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Tab;
        // A commit applies the range only when there are files and the program is not writing; the
        // key is then consumed and focus moves on. Otherwise the key is handled normally, and Tab
        // moves focus the usual way.
        if (commit && !suppress_ && FileLB->count() > 0) {
          UpdateBtnClick();
          focusNextPrevChild(true);
          return true;
        }
        break;
      }
      default:
        break;
    }
    return false;
  }
  // Return, Enter or Tab store the description at once and move focus, and the key is consumed.
  if (watched == DescEd && event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Tab) {
      StoreDescription();
      focusNextPrevChild(true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
