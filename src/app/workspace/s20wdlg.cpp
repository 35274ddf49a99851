/*
 * A dialog computes the s20,w correction factor with S20wFactor from the temperature, the partial
 * specific volume and either the buffer's density and viscosity or water's. Its starting entries
 * come from the "S20w" configuration section, falling back to water at 20 °C. Every edit runs
 * Recompute, which refreshes the factor text and enables OK only for a factor between 0.1 and 5.
 * OK stores the entries and then accepts.
 */
#include "workspace/s20wdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>

#include "config/configuration.h"
#include "text/number_picture.h"

namespace corvane {

namespace {

// The single step is ten times the last shown digit, so 4 decimals step by 0.001 and 1 decimal
// steps by 1.
QDoubleSpinBox* Spin(QWidget* parent, double low, double high, int decimals, const QString& unit) {
  auto* s = new QDoubleSpinBox(parent);
  s->setRange(low, high);
  s->setDecimals(decimals);
  s->setSingleStep(std::pow(10.0, -decimals + 1));
  s->setSuffix(unit);
  return s;
}

}  // namespace

TS20wDlg::TS20wDlg(double temperatureC, Configuration* config, QWidget* parent)
    : QDialog(parent), config_(config) {
  setWindowTitle(QStringLiteral("s20,w correction"));
  TempEd = Spin(this, -8.0, 150.0, 1, QStringLiteral(" C"));
  VbarEd = Spin(this, 0.1, 2.0, 4, QStringLiteral(" ml/g"));
  WaterCB = new QCheckBox(QStringLiteral("Buffer is water"), this);
  DensityEd = Spin(this, 0.5, 2.0, 5, QStringLiteral(" g/ml"));
  ViscosityEd = Spin(this, 0.1, 100.0, 4, QStringLiteral(" cP"));
  FactorTxt = new QLabel(this);
  Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  TempEd->setValue(temperatureC);
  // Defaults for when there is no configuration; the zero density and viscosity are replaced below
  // by water's values.
  double vbar = 0.73, density = 0.0, viscosity = 0.0;
  bool water = true;
  if (config_) {
    vbar = config_->ReadOrCreateFloat("S20w", "Vbar", 0.73);
    water = config_->ReadOrCreateBool("S20w", "BufferIsWater", true);
    density = config_->ReadOrCreateFloat("S20w", "BufferDensity", WaterDensityAt20());
    viscosity = config_->ReadOrCreateFloat("S20w", "BufferViscosity", kWaterViscosity20);
  }
  VbarEd->setValue(vbar);
  WaterCB->setChecked(water);
  // A stored value that is zero or negative falls back to water at 20 °C.
  DensityEd->setValue(density > 0 ? density : WaterDensityAt20());
  ViscosityEd->setValue(viscosity > 0 ? viscosity : kWaterViscosity20);

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Temperature"), TempEd);
  form->addRow(QStringLiteral("Partial specific volume"), VbarEd);
  form->addRow(WaterCB);
  form->addRow(QStringLiteral("Buffer density at the temperature"), DensityEd);
  form->addRow(QStringLiteral("Buffer viscosity at the temperature"), ViscosityEd);
  form->addRow(QStringLiteral("s20,w = factor x s"), FactorTxt);
  form->addRow(Buttons);

  // Recompute is also called once after the connections, because the setValue calls above ran
  // before any slot was attached.
  for (QDoubleSpinBox* s : {TempEd, VbarEd, DensityEd, ViscosityEd})
    connect(s, &QDoubleSpinBox::valueChanged, this, &TS20wDlg::Recompute);
  connect(WaterCB, &QCheckBox::toggled, this, &TS20wDlg::Recompute);
  connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
    Store();
    accept();
  });
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Recompute();
}

// Runs the factor calculation for 20 °C with vbar 0.73 and zero buffer values, and keeps only its
// waterDensity20 field.
double TS20wDlg::WaterDensityAt20() {
  return S20wFactor({20.0, 0.73, 0.0, 0.0}).waterDensity20;
}

// With "Buffer is water" ticked, the buffer fields are left at S20wInput's defaults instead of the
// disabled spin boxes' values.
S20wResult TS20wDlg::Result() const {
  S20wInput in;
  in.temperatureC = TempEd->value();
  in.vbar = VbarEd->value();
  if (!WaterCB->isChecked()) {
    in.bufferDensity = DensityEd->value();
    in.bufferViscosity = ViscosityEd->value();
  }
  return S20wFactor(in);
}

void TS20wDlg::Recompute() {
  DensityEd->setEnabled(!WaterCB->isChecked());
  ViscosityEd->setEnabled(!WaterCB->isChecked());
  const S20wResult r = Result();
  // The "Adjust s axis" field takes 0.1 to 5.
  const bool usable = r.ok && r.factor >= 0.1 && r.factor <= 5.0;
  if (r.ok && WaterCB->isChecked()) {
    // Show what water is at this temperature.
    DensityEd->blockSignals(true);
    ViscosityEd->blockSignals(true);
    DensityEd->setValue(r.bufferDensity);
    ViscosityEd->setValue(r.bufferViscosity);
    DensityEd->blockSignals(false);
    ViscosityEd->blockSignals(false);
  }
  FactorTxt->setText(r.ok ? QString::fromStdString(FormatFloat("0.00000", r.factor)) +
                                (usable ? QString() : QStringLiteral(" (outside 0.1 to 5)"))
                          : QString::fromLatin1(r.error));
  Buttons->button(QDialogButtonBox::Ok)->setEnabled(usable);
}

// The temperature is not stored. Buffer density and viscosity are written only for a non-water
// buffer, so the last buffer values survive a run with water.
void TS20wDlg::Store() {
  if (!config_) return;
  config_->WriteFloat("S20w", "Vbar", VbarEd->value());
  config_->WriteBool("S20w", "BufferIsWater", WaterCB->isChecked());
  if (!WaterCB->isChecked()) {
    config_->WriteFloat("S20w", "BufferDensity", DensityEd->value());
    config_->WriteFloat("S20w", "BufferViscosity", ViscosityEd->value());
  }
}

}  // namespace corvane
