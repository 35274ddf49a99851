/*
 * Modeless dialog that collects the species count, partial specific volume and buffer density,
 * passes them to TDcdtView::FitPeaks, and lists the fit's lines. Copy and Remove fit hand over to
 * the view's CopyFitToReport and ClearFit. Entries are read from and written back to the PeakFit
 * configuration section when a configuration is given; a stored density of 0 means water at the
 * run temperature.
 */
#include "workspace/fitpeaksdlg.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "config/configuration.h"
#include "fit/gaussfit.h"
#include "fit/peakfit.h"
#include "workspace/dcdtview.h"

namespace corvane {

// config may be null; the fields then start at 1 species, 0.73 and water.
TFitPeaksDlg::TFitPeaksDlg(TDcdtView& view, Configuration* config, QWidget* parent)
    : QDialog(parent), view_(view), config_(config) {
  setWindowTitle(QStringLiteral("Fit peaks"));
  SpeciesEd = new QSpinBox(this);
  // The species count is limited to 1 through kMaxGaussians.
  SpeciesEd->setRange(1, kMaxGaussians);
  VbarEd = new QDoubleSpinBox(this);
  VbarEd->setRange(0.1, 2.0);
  VbarEd->setDecimals(4);
  VbarEd->setSingleStep(0.001);
  VbarEd->setSuffix(QStringLiteral(" ml/g"));
  WaterCB = new QCheckBox(QStringLiteral("Buffer density of water at the run temperature"), this);
  DensityEd = new QDoubleSpinBox(this);
  DensityEd->setRange(0.5, 2.0);
  DensityEd->setDecimals(5);
  DensityEd->setSingleStep(0.0001);
  DensityEd->setSuffix(QStringLiteral(" g/ml"));
  FitBtn = new QPushButton(QStringLiteral("Fit"), this);
  CopyBtn = new QPushButton(QStringLiteral("Copy"), this);
  CopyBtn->setToolTip(QStringLiteral("Graph and fitted species to the report"));
  RemoveBtn = new QPushButton(QStringLiteral("Remove fit"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  ResultMemo = new QPlainTextEdit(this);
  ResultMemo->setReadOnly(true);
  ResultMemo->setMinimumSize(560, 140);

  SpeciesEd->setValue(config_ ? config_->ReadOrCreateInteger("PeakFit", "Species", 1) : 1);
  VbarEd->setValue(config_ ? config_->ReadOrCreateFloat("PeakFit", "Vbar", 0.73) : 0.73);
  const double density =
      config_ ? config_->ReadOrCreateFloat("PeakFit", "BufferDensity", 0.0) : 0.0;
  // A stored density that is not positive checks water and shows a disabled 1.0. Example: 0.0
  // gives water with 1.0 shown, while 1.005 unchecks water and shows 1.005.
  WaterCB->setChecked(!(density > 0.0));
  DensityEd->setValue(density > 0.0 ? density : 1.0);
  DensityEd->setEnabled(!WaterCB->isChecked());

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Species (Gaussians)"), SpeciesEd);
  form->addRow(QStringLiteral("Partial specific volume"), VbarEd);
  form->addRow(WaterCB);
  form->addRow(QStringLiteral("Buffer density"), DensityEd);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {FitBtn, CopyBtn, RemoveBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  layout->addWidget(ResultMemo, 1);

  // The density field is editable only while water is not chosen.
  connect(WaterCB, &QCheckBox::toggled, DensityEd,
          [this](bool water) { DensityEd->setEnabled(!water); });
  connect(FitBtn, &QPushButton::clicked, this, &TFitPeaksDlg::FitBtnClick);
  connect(CopyBtn, &QPushButton::clicked, this, [this] { view_.CopyFitToReport(); });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] {
    view_.ClearFit();
    ResultMemo->clear();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// With water chosen, no density is passed and 0 is stored, which the constructor reads back as
// water. Entries are saved before fitting, so they persist even when the fit fails. The memo shows
// SpeciesFitLines for any result, failed or not.
void TFitPeaksDlg::FitBtnClick() {
  std::optional<double> density;
  if (!WaterCB->isChecked()) density = DensityEd->value();
  if (config_) {
    config_->WriteInteger("PeakFit", "Species", SpeciesEd->value());
    config_->WriteFloat("PeakFit", "Vbar", VbarEd->value());
    config_->WriteFloat("PeakFit", "BufferDensity", density.value_or(0.0));
  }
  const SpeciesFit& fit = view_.FitPeaks(SpeciesEd->value(), VbarEd->value(), density);
  QStringList lines;
  for (const std::string& line : SpeciesFitLines(fit)) lines << QString::fromStdString(line);
  ResultMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace corvane
