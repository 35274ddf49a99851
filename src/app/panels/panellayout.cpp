/*
 * Builds the layout pieces the method panels share: a titled group box with narrow margins, a
 * margin-free tab page with an optional layout above a chart that takes the remaining height, and
 * the strip of pointer labels, playback controls and scan label under the charts.
 */
#include "panels/panellayout.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/playback.h"

namespace corvane {

QGroupBox* Boxed(const QString& title, QLayout* inner, QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  box->setLayout(inner);
  inner->setContentsMargins(4, 2, 4, 2);
  return box;
}

QWidget* ChartSheet(const QString& objectName, QLayout* top, QWidget* chart) {
  auto* sheet = new QWidget;
  sheet->setObjectName(objectName);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  if (top) layout->addLayout(top);
  layout->addWidget(chart, 1);
  return sheet;
}

// The four widgets come back through the reference parameters so the caller keeps pointers to
// them; only the playback controls stretch, and the labels hold minimum widths.
QHBoxLayout* PointerStrip(QWidget* parent, QLabel*& x, QLabel*& y, TPlaybackControls*& playback,
                          QLabel*& scan) {
  x = new QLabel(QStringLiteral(" "), parent);
  y = new QLabel(QStringLiteral(" "), parent);
  x->setMinimumWidth(150);
  y->setMinimumWidth(150);
  playback = new TPlaybackControls(parent);
  scan = new QLabel(parent);
  scan->setMinimumWidth(60);
  auto* strip = new QHBoxLayout;
  strip->addWidget(x);
  strip->addWidget(y);
  strip->addWidget(playback, 1);
  strip->addWidget(scan);
  return strip;
}

}  // namespace corvane
