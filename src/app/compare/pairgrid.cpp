/*
 * Builds the pair grid on a QTableWidget whose cells hold no items. A delegate paints each cell
 * white and then hands it to the owner's drawCell callback, so all visible content comes from the
 * owner. SetSize gives the grid its n × n cells and fixes the widget size to show at most six
 * columns and rows. Mouse moves over the viewport become cellHovered signals, with (-1, -1) when
 * the pointer is off every cell or leaves the grid.
 */
#include "compare/pairgrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace corvane {

namespace {

constexpr int kColumnWidth = 70;
constexpr int kRowHeight = 34;

// Each cell is cleared to white first, so with drawCell unset every cell stays blank white.
class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(TPairGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // save and restore keep pen, brush and clip changes made by drawCell from carrying over into
    // the next cell's painting.
    painter->save();
    painter->fillRect(option.rect, Qt::white);
    if (grid_->drawCell) grid_->drawCell(*painter, option.rect, index.row(), index.column());
    painter->restore();
  }

 private:
  TPairGrid* grid_;
};

}  // namespace

TPairGrid::TPairGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  // Tracking is set on both the view and its viewport so that MouseMove reaches viewportEvent with
  // no button held, which hover reporting needs.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setItemDelegate(new CellDelegate(this));
  setToolTip(QStringLiteral("Scroll over grid. Click to show/hide"));
}

void TPairGrid::SetSize(int n) {
  // clear() drops the items of any earlier size, leaving empty cells that only the delegate draws.
  clear();
  setRowCount(n);
  setColumnCount(n);
  for (int i = 0; i < n; ++i) {
    setColumnWidth(i, kColumnWidth);
    setRowHeight(i, kRowHeight);
  }
  // Width shows at most six columns: n = 8 gives 6 × 70 = 420 plus both frames, the vertical
  // scroll bar width and 2 pixels; n = 4 gives 280 plus frames and 2, with no room for a bar.
  setFixedWidth(std::min(n, 6) * kColumnWidth + 2 * frameWidth() +
                (n > 6 ? verticalScrollBar()->sizeHint().width() : 0) + 2);
  setFixedHeight(FittingHeight());
}

int TPairGrid::FittingHeight() const {
  const int rows = std::min(rowCount(), 6);
  // The horizontal scroll bar height is always reserved, even when no bar shows; for example 3
  // rows give 102 pixels plus frames, bar height and 2.
  return rows * kRowHeight + 2 * frameWidth() + horizontalScrollBar()->sizeHint().height() + 2;
}

bool TPairGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    const auto* m = static_cast<QMouseEvent*>(event);
    // The position is in viewport coordinates, which is what indexAt expects.
    const QModelIndex index = indexAt(m->position().toPoint());
    if (index.isValid())
      emit cellHovered(index.row(), index.column());
    else
      emit cellHovered(-1, -1);
  } else if (event->type() == QEvent::Leave) {
    emit cellHovered(-1, -1);
  }
  // The event is always passed on, so the table keeps its normal handling.
  return QTableWidget::viewportEvent(event);
}

}  // namespace corvane
