#pragma once

#include <QWidget>

#include "methods/cscl.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane {

class ChartView;
class TMarks;
class TNumberEdit;
class TSedDataView;

/// The CsCl equilibrium panel of an analysis window ("CsCl analysis"): the
/// mean profile of a block of scans relative to a reference scan, on radius
/// or buoyant density, written into the comparison entry, and each scan's
/// mean difference from the reference over the region, which shows whether
/// equilibrium has been reached.
class TCsClFrm : public QWidget {
  Q_OBJECT
 public:
  explicit TCsClFrm(TSedDataView& window, QWidget* parent = nullptr);

  QPushButton* CopyRawBtn;
  QLabel* ZoomTxt;
  QPushButton* ZoomBtn;
  QButtonGroup* ZoomRG;
  QLineEdit* ConcEd;
  QLabel* TLabel;
  QWidget* MarkPanel;
  QWidget* MPanel;
  TMarks* markerPanel = nullptr;
  QPushButton* BitBtn1;
  ChartView* Chart2;
  ChartView* RMSChart;
  TNumberEdit* FirstEd;
  TNumberEdit* LastEd;
  QLabel* PosXTxt;
  QLabel* PosYTxt;
  /// Why the block was refused; empty when the profile was computed.
  QLabel* BlockTxt;

  /// Series of the two charts.
  int Graph = -1, GraphP = -1, GraphM = -1, Dev = -1, Zero = -1;

  /// Once set up: Compute between the window's chart freeze, then the bars.
  void Update();
  /// The marker fields of the cm (or g/ml) set, then Compute.
  void SwitchToRadiusMarks();
  /// The profile and the deviation per scan (only in CsCl equilibrium mode).
  void Compute();
  /// Redraws Chart2's radial axis by the zoom choice.
  void ShowProfile();
  void RescaleBars();
  /// First and last were left: put in order, then Compute.
  void BlockFieldAccepted();
  /// "Copy": both charts into the report.
  void CopyRawBtnClick();
  /// The marker fields and bars after a marker moved in any window.
  void RedrawMarkers();

  const CsClResult& Result() const { return result_; }
  bool Ready() const { return ready_; }

 private:
  TSedDataView& window_;
  CsClResult result_;
  bool ready_ = false;
  bool busy_ = false;

  void ShowPointer(ChartView* chart, double x, double y);
};

}  // namespace corvane
