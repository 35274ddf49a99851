#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace corvane {

/// Page tabs drawn as flat buttons: button face with black text, the selected
/// tab on the tooltip colour. A page's hint (its tab tooltip) shows at once
/// when the pointer is over its tab and disappears when the pointer leaves.
class TFlatTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit TFlatTabBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  QSize tabSizeHint(int index) const override;

 private:
  int hintTab_ = -1;
};

/// A page control with TFlatTabBar tabs.
class TFlatPageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit TFlatPageControl(QWidget* parent = nullptr);
  TFlatTabBar* FlatTabBar() const { return bar_; }

 private:
  TFlatTabBar* bar_;
};

}  // namespace corvane
