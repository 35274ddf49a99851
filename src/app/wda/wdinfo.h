#pragma once

#include <QDialog>

#include "methods/wda.h"

namespace corvane {

class ChartView;

/// The curve of one fixed radius of the wide distribution analysis: the
/// plateau-uncorrected s*·dc/ds* against s* of every scan, in a small window
/// of its own so that each radius can be inspected.
class TWDAInfo : public QDialog {
  Q_OBJECT
 public:
  /// Shows `item` as it is now (before the plateau correction).
  explicit TWDAInfo(const WdaRadius& item, QWidget* parent = nullptr);

  ChartView* Chart1;
  /// The series of the points.
  int Data = -1;
  const WdaRadius& Item() const { return item_; }

 private:
  WdaRadius item_;
};

}  // namespace corvane
