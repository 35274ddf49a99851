/*
 * Builds the common layout of the file utility dialogs and the small state they share. ShowError
 * and HideError toggle a red error strip. SetWorking disables the start, OK and Cancel buttons,
 * and reject ignores closing until the work ends. Subclasses connect OpenBtn and fill NumFilesTxt
 * and ExptTxt themselves.
 */
#include "fileutils/utilitydialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

TUtilityDialog::TUtilityDialog(const QStringList& directions, const QString& buttonText,
                               QWidget* parent)
    : QDialog(parent) {
  DirectionsMemo = new QPlainTextEdit(this);
  DirectionsMemo->setReadOnly(true);
  DirectionsMemo->setPlainText(directions.join(QLatin1Char('\n')));
  // The height fits one line per direction plus one spare line and 12 pixels; for example 4
  // directions at a line spacing of 16 give 5 × 16 + 12 = 92 pixels.
  DirectionsMemo->setFixedHeight(
      DirectionsMemo->fontMetrics().lineSpacing() * (static_cast<int>(directions.size()) + 1) + 12);
  OpenBtn = new QPushButton(buttonText, this);
  NumFilesTxt = new QLabel(QStringLiteral(" "), this);
  ExptTxt = new QLabel(QStringLiteral(" "), this);
  // Both status lines can be selected and copied, and they wrap long paths.
  for (QLabel* l : {NumFilesTxt, ExptTxt}) {
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
  }
  ErrorTxt = new QLabel(this);
  // autoFillBackground is needed for the palette's Window colour to be painted behind the label
  // text.
  ErrorTxt->setAutoFillBackground(true);
  QPalette pal = ErrorTxt->palette();
  pal.setColor(QPalette::Window, Qt::red);
  pal.setColor(QPalette::WindowText, Qt::white);
  ErrorTxt->setPalette(pal);
  ErrorTxt->setMargin(4);
  ErrorTxt->setWordWrap(true);
  ErrorTxt->setVisible(false);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Cancel goes through the overridden reject rather than QDialog's, so it is ignored while work
  // runs; Escape also ends up in reject.
  connect(CancelBtn, &QPushButton::clicked, this, &TUtilityDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DirectionsMemo);
  layout->addWidget(OpenBtn, 0, Qt::AlignLeft);
  layout->addWidget(NumFilesTxt);
  layout->addWidget(ExptTxt);
  layout->addWidget(ErrorTxt);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(620, 330);
}

void TUtilityDialog::ShowError(const QString& text) {
  ErrorTxt->setText(text);
  ErrorTxt->setVisible(true);
}

void TUtilityDialog::HideError() {
  ErrorTxt->setVisible(false);
}

// The flag and the button states always change together, and reject reads the flag.
void TUtilityDialog::SetWorking(bool working) {
  working_ = working;
  for (QPushButton* b : {OpenBtn, OKBtn, CancelBtn}) b->setEnabled(!working);
}

void TUtilityDialog::reject() {
  // While work runs this does nothing, so neither Cancel nor Escape can close the dialog in the
  // middle of a run.
  if (!working_) QDialog::reject();
}

}  // namespace corvane
