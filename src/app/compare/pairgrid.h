#pragma once

#include <QTableWidget>

#include <functional>

class QPainter;

namespace corvane {

/// The square grid of the difference and ratio sheets: one cell per ordered
/// pair of shown entries, every cell drawn by the window that owns the grid.
class TPairGrid : public QTableWidget {
  Q_OBJECT
 public:
  explicit TPairGrid(QWidget* parent = nullptr);

  /// n × n empty cells, 70 pixels wide; the height fits the rows.
  void SetSize(int n);
  /// Draws one cell; set by the owner.
  std::function<void(QPainter& painter, const QRect& rect, int row, int column)> drawCell;
  /// The height that shows every row without scrolling.
  int FittingHeight() const;

 signals:
  /// The pointer is over a cell, or left the grid (-1, -1).
  void cellHovered(int row, int column);

 protected:
  bool viewportEvent(QEvent* event) override;
};

}  // namespace corvane
