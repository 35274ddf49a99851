#pragma once

#include <QDialog>

#include "fit/s20w.h"

class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;

namespace corvane {

class Configuration;

/// "s20,w correction": the factor that takes s measured at the run
/// temperature in the buffer to water at 20 °C, from the temperature, the
/// partial specific volume and the buffer's density and viscosity (or
/// water's). The entries are kept in the configuration section "S20w".
class TS20wDlg : public QDialog {
  Q_OBJECT
 public:
  /// `temperatureC`: the scans' header temperature, the default.
  TS20wDlg(double temperatureC, Configuration* config, QWidget* parent = nullptr);

  QDoubleSpinBox* TempEd;
  QDoubleSpinBox* VbarEd;
  QCheckBox* WaterCB;  ///< "Buffer is water": density and viscosity from the temperature
  QDoubleSpinBox* DensityEd;
  QDoubleSpinBox* ViscosityEd;
  QLabel* FactorTxt;
  QDialogButtonBox* Buttons;

  /// The correction for the entries as they stand.
  S20wResult Result() const;
  /// Stores the entries (done on OK).
  void Store();

 private:
  void Recompute();
  static double WaterDensityAt20();
  Configuration* config_;
};

}  // namespace corvane
