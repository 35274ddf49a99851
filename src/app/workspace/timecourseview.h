#pragma once

#include <QWidget>

#include <vector>

class QButtonGroup;
class QLabel;

namespace corvane {

class ChartView;
class ChannelDataStore;
class TPlaybackControls;
class TSedDataView;

/// The "Time Course" tab: plays the history of the analysis curve by curve
/// (raw scans, averaged t dc/dt sets with their members, corrected s g(s)).
class TTimeCourseView : public QWidget {
  Q_OBJECT
 public:
  explicit TTimeCourseView(TSedDataView& window);

  ChartView* TimeCourseChart;
  QButtonGroup* RadioGroupChooseTimeCourse;
  TPlaybackControls* Playback;
  QLabel* ScanNoTxt;

  /// Sets up the chosen view and shows its first curve.
  void RefreshTimeCourse();
  /// Shows one curve of the current view; nothing outside the store.
  void ShowStep(int index);
  /// Series ids: the current curve, and the member dc/dt curves now shown.
  int CurrentSeries() const { return current_; }
  std::vector<int> MemberSeries() const;

 private:
  TSedDataView& window_;
  int template_ = -1, current_ = -1;
  std::vector<int> members_;
  std::size_t membersShown_ = 0;
  const ChannelDataStore* Store() const;
  /// Views 840 and 860: the Bridgeman panel's dc/dr or c(s) curves on the
  /// axes of its first or second chart.
  void SetUpBridgeman(int code);
};

}  // namespace corvane
