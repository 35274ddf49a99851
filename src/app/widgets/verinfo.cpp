/*
 * Supplies the running program's name, version and build from constants compiled in through the
 * version header, and shows them in a modal About box. ProgramVersion and ProgramBuild read a
 * fresh VerInfo on each call, so every caller sees the same compiled-in values. The box fills its
 * labels at construction and again each time it is shown, then centres itself on the primary
 * screen.
 */
#include "widgets/verinfo.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "corvane_version.h"

namespace corvane {

VerInfo VerInfo::Current() {
  VerInfo v;
  v.productName = QString::fromUtf8(kProductName);
  v.productVersion = QString::fromUtf8(kVersion);
  v.fileVersion = QString::fromUtf8(kBuild);
  return v;
}

QString ProgramVersion() {
  return VerInfo::Current().ProductVersion();
}
QString ProgramBuild() {
  return VerInfo::Current().FileVersion();
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // The product label holds fixed text, not VerInfo's productName.
  product_ = new QLabel(QStringLiteral("Corvane"));
  product_->setObjectName(QStringLiteral("Product"));
  QFont f = product_->font();
  // Six points larger than the default font, and bold.
  f.setPointSize(f.pointSize() + 6);
  f.setBold(true);
  product_->setFont(f);
  version_ = new QLabel;
  version_->setObjectName(QStringLiteral("Version"));
  build_ = new QLabel;
  build_->setObjectName(QStringLiteral("Build"));
  for (QLabel* l : {product_, version_, build_}) {
    l->setAlignment(Qt::AlignCenter);
    // Lets the user select the version text, for example to copy the build.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(l);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  buttons->setCenterButtons(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  Fill();
}

void TAboutBox::Fill() {
  version_->setText(QStringLiteral("Version: ") + ProgramVersion());
  build_->setText(QStringLiteral("Build: ") + ProgramBuild());
}

QString TAboutBox::ProductText() const {
  return product_->text();
}
QString TAboutBox::VersionText() const {
  return version_->text();
}
QString TAboutBox::BuildText() const {
  return build_->text();
}

void TAboutBox::showEvent(QShowEvent* event) {
  Fill();
  QDialog::showEvent(event);
  // Centres the box inside the primary screen's available area. Without a primary screen, it stays
  // where the base class placed it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

}  // namespace corvane
