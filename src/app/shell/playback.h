#pragma once

#include <QWidget>

class QLineEdit;
class QScrollBar;
class QTimer;
class QToolButton;

namespace corvane {

/// The playback clock's interval for a speed in percent (1 … 100): the whole
/// part of e^((100 − speed) · 0.1) milliseconds (19930 ms at 1, 148 at 50,
/// 1 at 100). Speeds outside 1 … 100 are taken as the nearest end.
int PlaybackIntervalMs(int speedPercent);

/// The playback control group: play and pause toggles (one always down),
/// the scroll bar of the shown scan, the speed up-down with its read-only
/// percent text, and the clock that steps the scroll bar, wrapping from the
/// last scan to the first. Every change of the scroll bar's position is
/// reported by positionChanged.
class TPlaybackControls : public QWidget {
  Q_OBJECT
 public:
  explicit TPlaybackControls(QWidget* parent = nullptr);

  QToolButton* SBPlay;
  QToolButton* SBPause;
  QScrollBar* ScrollBarTime;
  QToolButton* UpDownUp;
  QToolButton* UpDownDown;
  QLineEdit* EditPlayBackSpeed;
  QTimer* TimerPlayBack;

  /// The speed up-down's position, 1 … 100.
  int Speed() const { return speed_; }
  /// Moves the up-down (as a click does): sets the text and the interval.
  void UpDownPlaySpeedClick(int position);

  /// Sets the scroll bar to 0 … count − 1 at position 0.
  void SetScanCount(int count);
  int Position() const;
  void SetPosition(int position);

  bool Playing() const;
  void Play();
  void Pause();
  /// One clock tick: the next scan, or back to the first after the last.
  void TimerPlayBackTimer();

 signals:
  void positionChanged(int position);

 private:
  int speed_ = 50;
};

}  // namespace corvane
