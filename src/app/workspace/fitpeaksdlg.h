#pragma once

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace corvane {

class Configuration;
class TDcdtView;

/// "Fit peaks": Gaussians in s* fitted to the dc/dt distribution between the
/// region bars, with s, fraction, D and M of each species. Stays open beside
/// the chart; its entries are kept in the configuration section "PeakFit".
class TFitPeaksDlg : public QDialog {
  Q_OBJECT
 public:
  TFitPeaksDlg(TDcdtView& view, Configuration* config, QWidget* parent = nullptr);

  QSpinBox* SpeciesEd;
  QDoubleSpinBox* VbarEd;
  QCheckBox* WaterCB;  ///< buffer density: water at the run temperature
  QDoubleSpinBox* DensityEd;
  QPushButton* FitBtn;
  QPushButton* CopyBtn;
  QPushButton* RemoveBtn;
  QPlainTextEdit* ResultMemo;

  /// Fits with the entries and shows the result.
  void FitBtnClick();

 private:
  TDcdtView& view_;
  Configuration* config_;
};

}  // namespace corvane
