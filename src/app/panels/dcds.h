#pragma once

#include <QWidget>

#include <vector>

#include "methods/bridgeman.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace corvane {

class ChartView;
class TMarks;
class TNumberEdit;
class TPlaybackControls;
class TSedDataView;

/// The Bridgeman panel of an analysis window ("Bridgeman parameters"): the
/// dc/dr of every scan on "Raw data" with the radial range bars, the c(s)
/// curves and the marker panel on "dc/ds", the smoothing and averaging
/// choices, and the averaged distribution that becomes the window's when
/// the analysis type is Bridgeman.
class TdcdsFrm : public QWidget {
  Q_OBJECT
 public:
  /// Series tags of the two radial range bars on Chart1.
  static constexpr int kTagRange1 = 330, kTagRange2 = 440;

  explicit TdcdsFrm(TSedDataView& window, QWidget* parent = nullptr);

  QTabWidget* PC1;
  QWidget* dcdrSheet;
  QWidget* dcdsSheet;
  ChartView* Chart1;
  ChartView* Chart2;
  QCheckBox* LogSCB;
  QButtonGroup* ZoomRG;
  QLabel* RangeTxt;
  QPlainTextEdit* Memo1;
  QWidget* MPanel;
  TMarks* markerPanel = nullptr;
  TNumberEdit* SpanEd;
  TNumberEdit* PassEd;
  TNumberEdit* rStartEd;
  TNumberEdit* rEndEd;
  QButtonGroup* NumAvg;
  QPushButton* BitBtn1;
  QLabel* PosXTxt;
  QLabel* PosYTxt;
  TPlaybackControls* Playback;
  QLabel* ScanTxt;

  /// Recomputes every scan's curves and the average from the window's
  /// engine and redraws the charts. False on failure (the curves stay).
  bool Recalculate();
  /// The averaged distribution into the window's curves and its comparison
  /// entry. False when it failed.
  bool CopyToWindow();
  /// "Recalculate": Recalculate, then CopyToWindow on success.
  void BitBtn1Click();

  /// The latest curves and average.
  const BridgemanResult& Result() const { return result_; }
  /// Number of dc/dr and of c(s) curves (one each per scan).
  int CurveCount() const { return int(result_.curves.curves.size()); }
  /// One scan's dc/dr curve (r, dc/dr) and c(s) curve (s, s·dc/ds).
  void DcdrCurve(int index, std::vector<double>& x, std::vector<double>& y) const;
  void CofSCurve(int index, std::vector<double>& x, std::vector<double>& y) const;

  /// Stops and resumes the redraw of both charts.
  void DisableCharts();
  void EnableCharts();

  /// Sets the limits of the four fields from the engine's radii (done when
  /// a field is entered).
  void SetFieldLimits();
  /// A field was left with a valid value: all four stored, then Recalculate.
  void FieldAccepted();
  /// The range bars' positions (cm).
  double RangeBarPosition(int tag) const;
  /// A range bar was dropped: stored when the two stay in order, else both
  /// go back to the stored range.
  void RangeBarDropped(int tag, double value);
  void NumAvgClick(int index);
  void ZoomRGClick(int index);
  void PC1Change(int index);
  /// Playback: shows the curves of the scan at `position`.
  void ScrollBarTimeChange(int position);
  void SBPlayClick();

  /// The marker fields and bars after a marker moved in any window.
  void RedrawMarkers();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSedDataView& window_;
  BridgemanResult result_;
  std::vector<int> dcdrSeries_;  // Chart1 series of the displayed scans
  int playDcdr_ = -1, playCofS_ = -1;
  int csAve_ = -1, csAveP_ = -1, csAveM_ = -1;
  int range1_ = -1, range2_ = -1;
  bool busy_ = false;
  int shownPosition_ = -1;

  void DrawRangeBars(double rStart, double rEnd);
  void StoreFields();
  void ShowPointer(ChartView* chart, double x, double y);
  void ScaleChart2Axis();
};

}  // namespace corvane
