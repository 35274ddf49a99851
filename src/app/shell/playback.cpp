/*
 * Builds a row of playback controls: exclusive play and pause toggles, a horizontal scroll bar
 * over scan positions, a read-only speed percentage with up and down arrows, and a timer that
 * advances the scroll bar. The speed arrows go through UpDownPlaySpeedClick, which keeps speed_,
 * the percent text and the timer interval in step. Each timer tick moves the scroll bar by one.
 * The scroll bar's valueChanged is forwarded as positionChanged, so timer steps, drags and
 * SetPosition calls all reach listeners the same way.
 */
#include "shell/playback.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

// The interval falls exponentially as the speed rises. For example, 90% gives e^1 = 2.718, which
// truncates to 2 ms, and 75% gives e^2.5 = 12.18, which truncates to 12 ms.
int PlaybackIntervalMs(int speedPercent) {
  int p = std::clamp(speedPercent, 1, 100);
  return static_cast<int>(std::exp((100 - p) * 0.1));
}

TPlaybackControls::TPlaybackControls(QWidget* parent) : QWidget(parent) {
  SBPlay = new QToolButton(this);
  SBPlay->setText(QStringLiteral("\u25B6"));
  SBPlay->setToolTip(QStringLiteral("Play"));
  SBPause = new QToolButton(this);
  SBPause->setText(QStringLiteral("\u275A\u275A"));
  SBPause->setToolTip(QStringLiteral("Pause"));
  // Both toggles are checkable so the exclusive group below can keep exactly one of them down.
  // Pause starts down, matching the stopped timer.
  for (QToolButton* b : {SBPlay, SBPause}) b->setCheckable(true);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  group->addButton(SBPlay);
  group->addButton(SBPause);
  SBPause->setChecked(true);

  ScrollBarTime = new QScrollBar(Qt::Horizontal, this);
  // The empty range 0 … 0 holds until SetScanCount is called.
  ScrollBarTime->setRange(0, 0);
  ScrollBarTime->setMinimumWidth(120);

  UpDownUp = new QToolButton(this);
  UpDownUp->setArrowType(Qt::UpArrow);
  UpDownDown = new QToolButton(this);
  UpDownDown->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {UpDownUp, UpDownDown}) {
    // Auto-repeat sends repeated clicks while an arrow is held, so holding it sweeps the speed one
    // percent per repeat.
    b->setAutoRepeat(true);
    b->setFixedSize(16, 11);
  }
  EditPlayBackSpeed = new QLineEdit(QStringLiteral("50%"), this);
  EditPlayBackSpeed->setReadOnly(true);
  EditPlayBackSpeed->setFixedWidth(44);
  EditPlayBackSpeed->setToolTip(QStringLiteral("Playback speed"));

  TimerPlayBack = new QTimer(this);
  TimerPlayBack->setInterval(300);

  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  arrows->addWidget(UpDownUp);
  arrows->addWidget(UpDownDown);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(SBPlay);
  row->addWidget(SBPause);
  row->addWidget(ScrollBarTime, 1);
  row->addWidget(EditPlayBackSpeed);
  row->addLayout(arrows);

  connect(SBPlay, &QToolButton::clicked, this, &TPlaybackControls::Play);
  connect(SBPause, &QToolButton::clicked, this, &TPlaybackControls::Pause);
  // The arrows pass speed_ ± 1, and UpDownPlaySpeedClick clamps the result. Clicking up at 100
  // therefore stays at 100.
  connect(UpDownUp, &QToolButton::clicked, this, [this] { UpDownPlaySpeedClick(speed_ + 1); });
  connect(UpDownDown, &QToolButton::clicked, this, [this] { UpDownPlaySpeedClick(speed_ - 1); });
  connect(TimerPlayBack, &QTimer::timeout, this, &TPlaybackControls::TimerPlayBackTimer);
  connect(ScrollBarTime, &QScrollBar::valueChanged, this, &TPlaybackControls::positionChanged);
}

void TPlaybackControls::UpDownPlaySpeedClick(int position) {
  speed_ = std::clamp(position, 1, 100);
  EditPlayBackSpeed->setText(QString::number(speed_) + QLatin1Char('%'));
  TimerPlayBack->setInterval(PlaybackIntervalMs(speed_));
}

void TPlaybackControls::SetScanCount(int count) {
  // A count of 0 or less still gives the range 0 … 0. A count of 5 gives 0 … 4.
  ScrollBarTime->setRange(0, std::max(0, count - 1));
  ScrollBarTime->setValue(0);
}

int TPlaybackControls::Position() const {
  return ScrollBarTime->value();
}

void TPlaybackControls::SetPosition(int position) {
  ScrollBarTime->setValue(position);
}

bool TPlaybackControls::Playing() const {
  return TimerPlayBack->isActive();
}

void TPlaybackControls::Play() {
  // Checking Play through the exclusive group raises Pause. Pause does the reverse.
  SBPlay->setChecked(true);
  TimerPlayBack->start();
}

void TPlaybackControls::Pause() {
  SBPause->setChecked(true);
  TimerPlayBack->stop();
}

void TPlaybackControls::TimerPlayBackTimer() {
  // At or beyond the maximum the position returns to the minimum. With a range of 0 … 4, the ticks
  // go 3, 4, 0, 1 and so on.
  if (ScrollBarTime->value() >= ScrollBarTime->maximum())
    ScrollBarTime->setValue(ScrollBarTime->minimum());
  else
    ScrollBarTime->setValue(ScrollBarTime->value() + 1);
}

}  // namespace corvane
