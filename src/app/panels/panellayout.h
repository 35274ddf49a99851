#pragma once
// Layout pieces the method panels share.

#include <QString>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QWidget;

namespace corvane {

class TPlaybackControls;

/// A titled group around `inner`, with the panels' narrow margins.
QGroupBox* Boxed(const QString& title, QLayout* inner, QWidget* parent);

/// A tab page without margins: `top` (may be null) above `chart`, which
/// takes the rest of the height.
QWidget* ChartSheet(const QString& objectName, QLayout* top, QWidget* chart);

/// The strip under a panel's charts: the pointer's x and y, the playback
/// controls and the number of the scan shown.
QHBoxLayout* PointerStrip(QWidget* parent, QLabel*& x, QLabel*& y, TPlaybackControls*& playback,
                          QLabel*& scan);

}  // namespace corvane
