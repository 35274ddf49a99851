/*
 * Builds a frameless modal yes/no dialog whose text the caller sets through SetTitle and SetInfo
 * before showing it. Yes accepts and No rejects, so exec returns QDialog::Accepted only for Yes.
 * The blue border comes from the dialog's own background showing through the outer layout's
 * 3-pixel margins around a content widget. Each time it is shown, the dialog centres itself over
 * its owner's top-level window.
 */
#include "widgets/yesno.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

TYesNoFrm::TYesNoFrm(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setModal(true);
  setObjectName(QStringLiteral("TYesNoFrm"));
  // The blue frame is the dialog's own background showing around the content.
  setStyleSheet(
      QStringLiteral("#TYesNoFrm { background: blue; }"
                     "#Content { background: palette(window); }"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(3, 3, 3, 3);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("Content"));
  // Without this attribute, a plain QWidget ignores its style sheet background, and blue would
  // show through the whole content.
  content->setAttribute(Qt::WA_StyledBackground);
  outer->addWidget(content);

  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 8);
  // Placeholder text until SetTitle replaces it; the same holds for the info text below.
  title_ = new QLabel(QStringLiteral("Yes/No"));
  title_->setObjectName(QStringLiteral("Title"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setAutoFillBackground(true);
  QFont f = title_->font();
  f.setPointSize(16);
  f.setBold(true);
  title_->setFont(f);
  title_->setStyleSheet(QStringLiteral("background: blue; color: white; padding: 4px;"));
  layout->addWidget(title_);

  info_ = new QLabel(QStringLiteral("Info goes here"));
  info_->setObjectName(QStringLiteral("Info"));
  info_->setAlignment(Qt::AlignCenter);
  info_->setWordWrap(true);
  info_->setMargin(12);
  // Stretch factor 1 gives the message all the spare height, keeping the title at the top and the
  // buttons at the bottom.
  layout->addWidget(info_, 1);

  auto* buttons = new QHBoxLayout;
  no_ = new QPushButton(tr("No"));
  yes_ = new QPushButton(tr("Yes"));
  // Stretches on both sides and between the buttons spread No and Yes evenly, with No on the left.
  buttons->addStretch();
  buttons->addWidget(no_);
  buttons->addStretch();
  buttons->addWidget(yes_);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(yes_, &QPushButton::clicked, this, &QDialog::accept);
  connect(no_, &QPushButton::clicked, this, &QDialog::reject);
  resize(380, 200);
}

void TYesNoFrm::SetTitle(const QString& text) {
  title_->setText(text);
}
void TYesNoFrm::SetInfo(const QString& text) {
  info_->setText(text);
}
QString TYesNoFrm::TitleText() const {
  return title_->text();
}
QString TYesNoFrm::InfoText() const {
  return info_->text();
}

void TYesNoFrm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres on the owner's whole window frame rather than on the owner widget itself. Without an
  // owner, the position is left unchanged.
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - rect().center());
  }
}

}  // namespace corvane
