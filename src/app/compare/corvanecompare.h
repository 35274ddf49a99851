#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

#include "analysis/andata.h"
#include "compare/comparison.h"
#include "compare/entries.h"
#include "compare/meancurve.h"
#include "compare/pairs.h"

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace corvane {

class ChartView;
class TAUCSortFrm;
class TMarks;
class TPairGrid;

/// The comparison window, in the main window's "Analysis" sheet: the
/// distributions of every open analysis and of opened files overlaid,
/// optionally normalised, with their range and region averages; with two or
/// more shown entries their pairwise differences and ratios and their mean.
/// All sums are done in core; this window draws what core returns.
class TCorvaneCompare : public QWidget {
  Q_OBJECT
 public:
  explicit TCorvaneCompare(TAUCSortFrm& owner, QWidget* parent = nullptr);
  ~TCorvaneCompare() override;

  // Entries.
  /// An analysis' entry joins the list: shown, next palette colour. `rename`
  /// hands a description typed here back to the analysis.
  void AddAnalysisEntry(TAnData& entry, std::function<void(const QString&)> rename);
  /// The entry with this id leaves the list (and is freed when it came from a file).
  void RemoveEntry(int entryId);
  /// Reads a distribution file (".dat", ".csv", ".txt") as a new entry. False
  /// when it cannot be read; `message` then holds "Unable to read data from "
  /// + path (a ".dat" cut short reads what it can and says "Unable to read ").
  bool ReadDistributionFile(const QString& path, QString* message = nullptr);
  const ComparisonEntries& Entries() const { return entries_; }

  /// Redraws the chart from the entries: only entries marked changed are
  /// rebuilt; with two or more shown and something rebuilt the grids and the
  /// mean curve are built again.
  void RefreshComparison();
  /// Rewrites every list row and the description box.
  void RelabelEntries();
  /// Every curve is to be rebuilt at the next refresh (a setting that
  /// affects them all changed).
  void MarkAllChanged() { entries_.MarkAllChanged(); }
  /// Stops and resumes redrawing of the six charts; calls nest.
  void DisableCharts();
  void EnableCharts();
  /// The main window's "Set for CsCl equilibrium" switched off or on.
  void SetSedimentationAxis();
  void SetRadialAxis();
  /// Bottom-axis title: "Log S", "S", "r (cm)" or "Density (g/ml)".
  QString GetXAxisString() const;
  /// The markers moved somewhere: axes, bars, averages and panel texts.
  void DrawMarkers();

  // Handlers, public so that scripts and tests can drive them.
  void ALBClick(int row);
  void ALBDblClick(int row);
  void DescEdExit();
  void ColorBtnClick();
  void NormCBClick();
  void xRMSClick(int multiplier);
  void LogSCBClick();
  void ZoomRBClick(int choice);
  void OpenBtnClick();
  void AreaBtnClick();
  void ButtonOutputAsciiClick();
  void CorrGridClick(int row, int column);
  void RatGridClick(int row, int column);
  void PCChange(int index);

  /// Choosers that stand in for the dialogs (tests, scripts): a file to
  /// open, a file to save under, a colour. Empty: the platform's dialogs.
  std::function<QString(const QString& folder)> openChooser;
  std::function<QString(const QString& folder)> saveChooser;
  std::function<QColor(const QColor& current)> colourChooser;
  /// Off: messages are only kept in lastMessage.
  static void SetMessageBoxesEnabled(bool enabled);
  QString lastMessage;

  // Controls.
  QTabWidget* PC;
  QWidget* CompSheet;
  QWidget* DifSheet;
  QWidget* RatSheet;
  QWidget* AvgSheet;
  ChartView* dcdtChart;
  ChartView* AvgChart;
  ChartView* DifGS;
  ChartView* CorrChart;
  ChartView* RatGS;
  ChartView* RatChart;
  QListWidget* ALB;
  QLineEdit* DescEd;
  QFrame* ColorPan;
  QPushButton* ColorBtn;
  QCheckBox* NormCB;
  QButtonGroup* xRMS;
  QCheckBox* LogSCB;
  QButtonGroup* ZoomRB;
  QWidget* MPanel;
  TMarks* markerPanel;
  QPushButton* OpenBtn;
  QPushButton* AreaBtn;
  QPushButton* ButtonOutputAscii;
  QLabel* RangeTxt;
  QLabel* RanTxt;
  QLabel* RegTxt;
  QLabel* FracTxt;
  QLabel* SwTxt;
  QGroupBox* RatioPanel;
  QLabel* RAveTxt;
  QLabel* RRanTxt;
  QLabel* RRegTxt;
  QLabel* RadTxt;
  QLabel* RadM;
  QPlainTextEdit* Memo1;
  QLabel* PosXTxt;
  QLabel* PosYTxt;
  TPairGrid* CorrGrid;
  TPairGrid* RatGrid;
  QLabel* DS1Txt;
  QFrame* DS1Color;
  QPlainTextEdit* DS1Memo;
  QLabel* DS2Txt;
  QFrame* DS2Color;
  QPlainTextEdit* DS2Memo;
  QButtonGroup* DiffID;
  QLabel* NumTxt;
  QFrame* NumColor;
  QPlainTextEdit* NumMemo;
  QLabel* DenTxt;
  QFrame* DenColor;
  QPlainTextEdit* DenMemo;
  QButtonGroup* RatID;
  // Tool-row panels shown by sheet.
  QWidget* SavePanel;
  QWidget* DescPanel;
  QWidget* ZoomPanel;
  QWidget* OpenPanel;

  // State.
  CompareOptions Options() const;
  int ShownCount() const { return entries_.ShownCount(); }
  /// One cell of the difference or ratio grid.
  struct PairCell {
    TAnData* first = nullptr;   ///< row: first entry or numerator
    TAnData* second = nullptr;  ///< column: second entry or denominator
    bool shown = false;
    DifferenceResult difference;
    RatioResult ratio;
    std::vector<int> upperIds;  ///< the two entries' curves on the upper chart
    std::vector<int> lowerIds;  ///< the pair's curves on the lower chart
    QColor firstColour, secondColour;
  };
  const std::vector<PairCell>& DifferenceCells() const { return difCells_; }
  const std::vector<PairCell>& RatioCells() const { return ratCells_; }
  const MeanCurve& Mean() const { return mean_; }

 private:
  struct EntrySeries {
    int display = -1, plus = -1, minus = -1;
  };

  TAUCSortFrm& owner_;
  ComparisonEntries entries_;
  std::map<int, EntrySeries> series_;
  std::map<int, std::function<void(const QString&)>> renames_;
  std::vector<PairCell> difCells_, ratCells_;
  std::vector<TAnData*> gridEntries_;
  MeanCurve mean_;
  std::vector<int> meanIds_;
  std::vector<int> difBarIds_, ratBarIds_;
  MarkerPositions normalisedFor_;
  int nextFileId_ = -1;
  int freeze_ = 0;
  bool updating_ = false;
  bool refreshing_ = false;
  bool editedByHand_[6] = {false, false, false, false, false, false};
  QStringList directions_[7];

  ChartView* NewChart(const QString& leftTitle, const char* bottomPicture);
  void BuildLayout();
  void ShowDirections(int list);
  MarkerPositions Markers() const;
  double Threshold() const;
  PairSettings Settings() const;
  TAnData* SelectedEntry() const;
  int SelectedRow() const;
  void DrawEntry(TAnData& e);
  void ScaleAxes();
  void ScaleBottomAxis(ChartView* chart);
  void DrawMirrorBars(ChartView* chart, std::vector<int>& ids, double t);
  void UpdateAverages();
  void BuildDifferenceGrid();
  void BuildRatioGrid();
  void BuildGrid(TPairGrid* grid, std::vector<PairCell>& cells, ChartView* upper, ChartView* lower,
                 std::vector<int>& barIds);
  void ToggleCell(PairCell& cell, ChartView* upper, ChartView* lower, bool ratio);
  void ComputeCell(PairCell& cell, bool ratio);
  void DrawCellCurves(PairCell& cell, ChartView* lower, bool ratio);
  void ScalePairChart(const std::vector<PairCell>& cells, ChartView* lower);
  void RecomputeShownDifferences();
  void RecomputeShownRatios();
  void DifferencePanelTexts();
  void RatioPanelTexts();
  void DrawDifferenceCell(QPainter& p, const QRect& r, int row, int column);
  void DrawRatioCell(QPainter& p, const QRect& r, int row, int column);
  void HoverCell(bool ratio, int row, int column);
  void ComputeMeanCurve();
  void CopyCompare();
  void CopyAverage();
  void CopyDifference();
  void CopyRatio();
  void Message(const QString& text);
  void MarkersMoved();
  std::vector<ChartView*> Charts() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// Creates the comparison window in the main window's "Analysis" sheet and
/// connects it: analyses register their entries through CompareHooks, the
/// sheet relabels its entries when shown, the CsCl options switch its axis.
TCorvaneCompare* InstallComparison(TAUCSortFrm& mainWindow);

}  // namespace corvane
