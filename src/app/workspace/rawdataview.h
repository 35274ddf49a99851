#pragma once

#include <QWidget>

#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class ChartView;
class TSedDataView;

/// The "Raw Data c(r)" tab: the displayed raw scans against radius with the
/// meniscus bar and, for interference data, the jitter and integral-fringe
/// bars; dropping a bar re-runs the analysis with the new radius.
class TRawDataView : public QWidget {
  Q_OBJECT
 public:
  explicit TRawDataView(TSedDataView& window);

  QPlainTextEdit* Directions;
  QPushButton* CopyRawBtn;
  QPushButton* ZoomBtn;
  QPushButton* ButtonChooseScans;
  QPlainTextEdit* Info;
  QLineEdit* AnalEd;
  ChartView* Chart1;

  /// Chooses the scans by the display rules and draws them; then the bars.
  void ShowRawScans();
  /// The three bars at the engine's radii with their labels.
  void DrawRawBars();
  /// The meniscus from the first displayed scans (at creation only).
  void EstimateMeniscus();
  void ZoomOnMeniscus();
  void UnzoomRaw();
  void ZoomBtnClick();
  void CopyRawBtnClick();
  /// "Select": the scan selector, then the scans it chose.
  void ButtonChooseScansClick();
  /// After the selector closed: its step and mode become the window's.
  void ApplyScanSelection();
  /// Shows or hides the jitter and fringe bars (interference corrections on).
  void SetBarVisibility();
  /// A bar was dropped at `radius`: 1 meniscus, 2 jitter, 3 integral fringe.
  void DropBar(int which, double radius);

  int MeniscusBarId() const { return meniscusBar_; }
  int JitterBarId() const { return jitterBar_; }
  int FringeBarId() const { return fringeBar_; }
  /// Ids of the raw-scan series now shown, in scan order.
  std::vector<int> ShownScanSeries() const;
  /// −1 none, 1 meniscus, 2 jitter, 3 integral fringe.
  int barDrag = -1;

 private:
  TSedDataView& window_;
  int barSeries_ = -1, meniscusBar_ = -1, jitterBar_ = -1, fringeBar_ = -1;
  std::vector<int> scanSeries_;
  std::size_t shownCount_ = 0;
  int colourCounter_ = 0;

  void BarDragged(int id, int tag, double value);
  void BarDropped(int id, int tag, double value);
  int BarOf(int id) const;
};

}  // namespace corvane
