#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analysissession.h"
#include "shell/analysiswindow.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace corvane {

class ChartView;
class TAUCSortFrm;
class TCsClFrm;
class TDcdtView;
class TdcdsFrm;
class TMarks;
class TRawDataView;
class TScanSelector;
class TTimeCourseView;
class TWDAFrm;

/// The analysis window of one data set: the dc/dt engine fed with the data
/// set's scan files, the raw-data, dc/dt and time-course views, the marker
/// panel and the comparison entry it keeps current. Embedded in a page of
/// the main window.
class TSedDataView : public TAnalysisWindow {
  Q_OBJECT
 public:
  /// Builds the window and reads the data set's files. `owner` supplies the
  /// configuration, the settings and the CsCl and colour options.
  TSedDataView(TAUCSortFrm& owner, Expt& dataSet, QWidget* parent = nullptr);
  ~TSedDataView() override;

  // TAnalysisWindow
  int DataSetId() const override { return dataSetId_; }
  std::uint64_t EntryId() const override { return std::uint64_t(session_->Entry().entryId); }
  QString PageCaption() const override;
  const std::vector<std::string>& PendingNames() const override { return pendingNames_; }
  void AddPending(const std::vector<std::string>& names) override;
  void ProcessFiles() override;
  void Started() override;
  void SetCsClMode(bool on) override;
  void RecolourLowSignal(bool on) override;
  void OpenS20wCorrection() override;
  void Recompute() override;
  /// "Use density" switched (or the page shown): every marker field shows
  /// the set now in force, and the CsCl panel recomputes.
  void RefreshCsCl() override;
  void RefreshBridgemanAndWda() override;

  /// Reads the pending files and re-runs the chain and every view; false
  /// when reading failed ("TSedDataView::ProcessFiles failed").
  bool ProcessPendingFiles();
  /// Central refresh: the chosen analysis plotted, its statistics, colours.
  void UpdateAnalysis();
  /// The markers moved somewhere: redraw ours and recompute the statistics.
  void DrawMarkerBars();
  /// A marker panel of this window stored a new position: every open window
  /// redraws its markers.
  void MarkersMoved();
  /// The chosen method's distribution is in the entry and the dc/dt chart:
  /// its peak statistics, colours, markers and comparison entry follow.
  void ShowChosenDistribution();
  /// The Bridgeman panel recomputes (the region bars choose its centre
  /// curve); as the chosen analysis its curve then becomes the window's.
  void RecalculateBridgeman();
  /// Stops and resumes the redraw of the three charts; calls nest.
  void DisableCharts();
  void EnableCharts();
  void SetDcdtMode();
  /// The analysis type choice: 0 dc/dt, 1 Bridgeman, 2 wide distribution.
  void AnTypeRGClick(int choice);
  /// "&Close this analysis".
  void CloseBtnClick();
  /// "Zoom out" on the chart of the active tab.
  void ZoomOutBtnClick();
  /// The pointer read-outs for a chart's bottom and left values.
  void ShowCursorPosition(ChartView* chart, double x, double y);
  void ClearCursorPosition();
  /// Leaving the analysis description: the entry's name, the page caption.
  void AnalEdExit();
  /// The data set's description as it stands now (renamed in the browser
  /// after the launch, too).
  std::string CurrentDescription() const;
  /// Renews the scan count line, the notice (why no distribution shows) and
  /// shows each new message of the engine once.
  void UpdateStatusLine();
  /// Puts `text` into the notice line (red when `error`).
  void ShowStatus(const QString& text, bool error);

  AnalysisSession& session() { return *session_; }
  const AnalysisSession& session() const { return *session_; }
  TAUCSortFrm& owner() { return owner_; }
  TCustomSettings& settings();
  /// Marker positions of the current set.
  MarkerPositions Markers() const;
  bool CsClActive() const;

  // Controls.
  QTabWidget* PC;
  QWidget* TabRawData;
  QWidget* TabGofS;
  QWidget* TabTimeCourse;
  QWidget* CsClSheet;
  QWidget* BridgemanSheet;
  QWidget* WDASheet;
  QPushButton* ZoomOutBtn;
  QLabel* PosXTxt;
  QLabel* PosYTxt;
  QPushButton* CloseBtn;
  QLabel* LabelDir;
  /// How many scans are in and when the newest was taken.
  QLabel* StatusTxt;
  /// Red: why nothing can be shown, or what a step of the analysis reported.
  QLabel* NoticeTxt;
  TRawDataView* rawView = nullptr;
  TDcdtView* dcdtView = nullptr;
  TTimeCourseView* timeCourseView = nullptr;
  TMarks* markerPanel = nullptr;
  TScanSelector* scanSelector = nullptr;
  /// The method panels of the "Bridgeman parameters", "WDA parameters" and
  /// "CsCl analysis" sheets; null while the window has no engine.
  TdcdsFrm* bridgemanPanel = nullptr;
  TWDAFrm* wdaPanel = nullptr;
  TCsClFrm* csclPanel = nullptr;

  /// Time-course view code (810 … 880).
  int timeCourseCode = 810;
  bool suppressEdits = false;
  /// Copy the raw-data graph to the report at the next marker-bar redraw.
  bool copyRawPending = false;
  /// The latest failure text of a step (also shown in a message box unless
  /// message boxes are off).
  QString lastMessage;
  /// How many messages the window has shown (or kept, with boxes off).
  int messagesShown = 0;
  /// Off: failures are only kept in lastMessage (tests, scripted runs).
  static void SetMessageBoxesEnabled(bool enabled);
  /// How long a scan file must lie unchanged before the windows opened from
  /// now on read it (seconds; 0 reads at once, for tests of finished runs).
  static void SetLiveSettleSeconds(double seconds);

 signals:
  /// The comparison entry's curves or numbers changed.
  void entryChanged();

 private:
  TAUCSortFrm& owner_;
  int dataSetId_;
  std::unique_ptr<AnalysisSession> session_;
  std::vector<std::string> pendingNames_;
  int freeze_ = 0;
  bool registered_ = false;
  bool processing_ = false;
  /// Engine messages already shown: each cause is told once, not every tick.
  std::vector<std::string> shownMessages_;

  void Message(const QString& text);
  void SyncPendingNames();
  void RegisterComparisonEntry();
  void SetPageCaption(const QString& caption);
  void PCChange(int index);
  void CreateMethodPanels();
  void RedrawPanelMarkers();
  int previousTab_ = 0;
};

/// Makes the main window open TSedDataView windows for "Launch analysis".
void InstallAnalysisWindows(TAUCSortFrm& mainWindow);

}  // namespace corvane
