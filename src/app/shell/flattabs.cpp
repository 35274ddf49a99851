/*
 * Draws a tab bar as flat, framed buttons and shows each tab's tooltip at once while the pointer
 * is over that tab. mouseMoveEvent tracks the tab under the pointer in hintTab_, leaveEvent resets
 * it, and event swallows the standard delayed tooltip. TFlatPageControl installs such a bar in a
 * QTabWidget.
 */
#include "shell/flattabs.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace corvane {

TFlatTabBar::TFlatTabBar(QWidget* parent) : QTabBar(parent) {
  setMouseTracking(true);
  setDrawBase(false);
  setExpanding(false);
}

QSize TFlatTabBar::tabSizeHint(int index) const {
  QSize size = QTabBar::tabSizeHint(index);
  // Example: a font 16 pixels high gives tabs at least 24 pixels high, each 8 pixels wider than
  // the default hint.
  return {size.width() + 8, std::max(size.height(), fontMetrics().height() + 8)};
}

void TFlatTabBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  for (int i = 0; i < count(); ++i) {
    if (!isTabVisible(i)) continue;
    QRect r = tabRect(i);
    if (r.isEmpty()) continue;
    QColor fill =
        i == currentIndex() ? pal.color(QPalette::ToolTipBase) : pal.color(QPalette::Button);
    painter.fillRect(r.adjusted(1, 1, -1, -1), fill);
    painter.setPen(pal.color(QPalette::Mid));
    // The outline is inset one more pixel on the right and bottom, because a one-pixel outline
    // covers the width plus one.
    painter.drawRect(r.adjusted(1, 1, -2, -2));
    painter.setPen(Qt::black);
    // Caption centred across the tab, two pixels below its top.
    QRect text(r.left(), r.top() + 2 + 1, r.width(), fontMetrics().height());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, tabText(i));
  }
}

void TFlatTabBar::mouseMoveEvent(QMouseEvent* event) {
  int tab = tabAt(event->position().toPoint());
  // The tooltip is shown or hidden only when the pointer crosses to another tab; passing tabRect
  // hides it once the pointer leaves that rectangle.
  if (tab != hintTab_) {
    hintTab_ = tab;
    QString hint = tab >= 0 ? tabToolTip(tab) : QString();
    if (hint.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(event->globalPosition().toPoint(), hint, this, tabRect(tab));
  }
  QTabBar::mouseMoveEvent(event);
}

void TFlatTabBar::leaveEvent(QEvent* event) {
  // Reset so that re-entering the same tab shows its hint again.
  hintTab_ = -1;
  QToolTip::hideText();
  QTabBar::leaveEvent(event);
}

bool TFlatTabBar::event(QEvent* event) {
  // The hint is shown without delay by mouseMoveEvent; the delayed tooltip
  // would show it a second time.
  if (event->type() == QEvent::ToolTip) return true;
  return QTabBar::event(event);
}

TFlatPageControl::TFlatPageControl(QWidget* parent) : QTabWidget(parent), bar_(new TFlatTabBar) {
  // setTabBar takes ownership of the parentless bar, and it is set here before any page is added.
  setTabBar(bar_);
  setDocumentMode(true);
}

}  // namespace corvane
