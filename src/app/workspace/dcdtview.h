#pragma once

#include <QColor>
#include <QWidget>

#include <QPointer>

#include <filesystem>
#include <functional>
#include <optional>

#include "analysis/dcdtscale.h"
#include "fit/peakfit.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace corvane {

class ChartView;
class TFitPeaksDlg;
class TNumberEdit;
class TSedDataView;

/// The "dc/dt analysis" tab: the distribution s g(s*) with its ±sd lines and
/// per-point signal-to-noise colours, the range and region markers, the
/// region and peak statistics, the mass guess and s-axis factor, the
/// analysis type choice, and copying and saving the distribution.
class TDcdtView : public QWidget {
  Q_OBJECT
 public:
  explicit TDcdtView(TSedDataView& window);

  ChartView* dcdtChart;
  QWidget* MPanel;
  QWidget* dcdtPanel;
  QLabel* RanTxt;
  QLabel* RegTxt;
  QLabel* FracTxt;
  QLabel* SwTxt;
  QLabel* SPTxt;
  QLabel* SkewTxt;
  QLabel* KurtTxt;
  TNumberEdit* EditMWGuess;
  QCheckBox* CheckBoxMWGuess;
  TNumberEdit* AdjEd;
  QCheckBox* LogSCB;
  QButtonGroup* ZoomRG;
  QButtonGroup* AnTypeRG;
  QPushButton* AreaBtn;
  QPushButton* ButtonOutputAscii;
  /// "Fit peaks...": Gaussian species fits of the distribution.
  QPushButton* FitBtn;

  /// Series ids of the distribution and its companions.
  int g_S = -1, Std = -1, g_SP = -1, g_SM = -1, ZeroBar = -1;

  /// The engine's latest distribution into the series and the entry.
  void PlotDistribution();
  /// The entry's distribution into g_S, Std, g_SP and g_SM (the bands in
  /// `bands`): how a method panel's curve reaches this chart.
  void ShowEntryCurves(const QColor& bands = QColor(0, 128, 0));
  /// Signal-to-noise colours, marker bars and the signal axis.
  void ColourDistribution();
  /// The four bars, the zero line and the region averages.
  void DrawMarkerBars();
  void RegionAverages();
  /// Peak, skew and kurtosis between two bounds; negative: the region markers.
  void PeakProperties(double lower, double upper);
  void ScaleSAxis();
  void ScaleSignalAxis();
  void DrawZeroLine();
  /// Stores the mass guess and re-runs the dc/dt steps.
  void ApplyMwGuess();
  /// The "Adjust s axis" factor (1.0 when the field holds no number).
  double SAxisFactor() const;
  SZoom ZoomChoice() const;
  void LogSCBClick();
  /// "Save": the folder dialog (a typed new folder is made), then SaveDistributionTo.
  void ButtonOutputAsciiClick();
  /// Writes the plotted points within the range markers into
  /// folder/"<data-set description> g_s.dat", with the data set's current
  /// description. An existing file is replaced only when confirmReplace
  /// says yes. False when nothing was written.
  bool SaveDistributionTo(const std::filesystem::path& folder);
  /// Asked before an existing distribution file is replaced: (file name) ->
  /// replace it. The default asks with the yes/no dialog; tests replace it.
  std::function<bool(const QString& fileName)> confirmReplace;
  /// Replaces the folder dialog of "Save" (tests, scripted runs).
  std::function<QString(QWidget*, const QString&, const QString&)> folderChooser;
  /// "Copy": the chart and the region sentence to the report.
  void AreaBtnClick();
  /// The sentence "Signal between …" that "Copy" writes.
  QString RegionSentence() const;

  // s20,w and Gaussian fits.
  /// The factor "Adjust s axis" holds when the s20,w correction put it
  /// there (nothing once it is changed by hand): the s axis is then s20,w.
  std::optional<double> s20wFactor;
  /// Writes `factor` into "Adjust s axis" and accepts it as a typed value
  /// would be; the s axis is then titled s20,w.
  void ApplyS20wFactor(double factor);
  /// "s* log scale", "s*", "s20,w log scale" or "s20,w".
  QString SAxisTitle() const;
  /// Fits `species` Gaussians to the distribution between the region bars
  /// and draws them with their sum and residuals; the fit is kept until the
  /// distribution is drawn anew.
  const SpeciesFit& FitPeaks(int species, double vbar, std::optional<double> bufferDensity);
  const SpeciesFit& LastFit() const { return lastFit_; }
  /// Removes the drawn fit.
  void ClearFit();
  /// "Copy" of the fit dialog: the chart with the fit and one line per
  /// species into the report.
  void CopyFitToReport();
  /// Opens the fit dialog beside the chart.
  void FitBtnClick();
  TFitPeaksDlg* FitDialog() const;

 private:
  TSedDataView& window_;
  SpeciesFit lastFit_;
  QPointer<TFitPeaksDlg> fitDialog_;
};

}  // namespace corvane
