#pragma once

#include <QWidget>

#include <vector>

#include "methods/wda.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace corvane {

class ChartView;
class TMarks;
class TNumberEdit;
class TPlaybackControls;
class TSedDataView;

/// The wide distribution panel of an analysis window ("WDA parameters"):
/// fixed radii inside a radial range, each radius's s*·dc/ds* curve
/// corrected for the plateau dilution, all merged by s* and smoothed into the
/// distribution that becomes the window's when the analysis type is wide
/// distribution.
class TWDAFrm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTagRange1 = 330, kTagRange2 = 440, kTagMeniscus = 44;

  explicit TWDAFrm(TSedDataView& window, QWidget* parent = nullptr);

  QPlainTextEdit* Memo1;
  TNumberEdit* rStartEd;
  TNumberEdit* rEndEd;
  QLabel* SmTxt;
  TNumberEdit* SpanEd;
  QLineEdit* PassEd;  ///< read when another field is accepted; no check of its own
  QWidget* MPanel;
  TMarks* markerPanel = nullptr;
  QPushButton* BitBtn1;
  QTabWidget* PC1;
  QWidget* RawSheet;
  QWidget* WDASheet;
  ChartView* Chart1;  ///< the distribution
  ChartView* Chart2;  ///< the copy of the raw data with the radial range bars
  QButtonGroup* ZoomRG;
  QCheckBox* LogSCB;
  QCheckBox* CheckBox1;
  QLabel* PosXTxt;
  QLabel* PosYTxt;
  TPlaybackControls* Playback;
  QLabel* ScanTxt;

  /// Series of Chart1.
  int GsData = -1, GsP = -1, GsM = -1, OneGraph = -1;

  /// Builds the radius items from the window's engine, corrects, merges and
  /// smooths them and shows the curve. False when a step failed.
  bool RunWda();
  /// The merged curve into the window and its comparison entry, only when
  /// the entry's analysis type is wide distribution.
  bool CopyWdaToWindow();
  /// Axis, range bars and smoothing text.
  void Refresh();
  void DisableCharts();
  void EnableCharts();
  /// "Recalculate".
  void BitBtn1Click();

  const std::vector<WdaRadius>& Items() const { return items_; }
  const WdaMerged& Merged() const { return merged_; }

  void ScaleWdaAxis();
  void DrawRangeBars();
  void ShowSmoothingText();
  /// Copies the window's raw-data chart into Chart2 (done at creation).
  void CopyRawChart();
  /// Fills the four fields from the configuration.
  void LoadFields();
  /// Sets the fields' limits from the engine and the stored range.
  void SetFieldLimits();
  /// A field was left with a valid value: checked against the stored range,
  /// stored, and every open analysis recomputes its Bridgeman and WDA panels.
  void FieldAccepted(TNumberEdit* field);
  /// The range bars on Chart2: a drag moves one, the drop stores or resets.
  void RangeBarDragged(int tag, double value);
  void RangeBarDropped();
  void PC1Change(int index);
  void SBPlayClick();
  void ScrollBarTimeChange(int position);

  /// −1 none, 330 start, 440 end.
  int rangeDrag = -1;
  bool suppressEdits = false;

  /// The marker fields and bars after a marker moved in any window.
  void RedrawMarkers();

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TSedDataView& window_;
  std::vector<WdaRadius> items_;
  WdaMerged merged_;
  int range1_ = -1, range2_ = -1, meniscusBar_ = -1;

  void ShowWdaCurve();
  bool RangeConsistent(double start, double end) const;
};

}  // namespace corvane
