/*
 * Lays out the compress/decompress dialog as two identical panels, each holding a button, a
 * selectable path label and two size labels, plus a red status line and OK. A click asks chooser_
 * for a path, which is a plain open-file dialog unless SetFileChooser replaced it. Empty or
 * nonexistent paths are skipped; otherwise the path is shown and fileutils compression or
 * decompression runs through RunOffGuiThread under a wait cursor. Success fills that panel's size
 * labels, while failure puts the reported error into StatusTxt and leaves the earlier sizes in
 * place.
 */
#include "fileutils/compressfrm.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "fileutils/background.h"
#include "fileutils/compress.h"

namespace corvane {

namespace {

// Builds one panel and hands its widgets back through the reference parameters, so the constructor
// can store them in the dialog's public fields.
QGroupBox* MakePanel(const QString& title, QWidget* parent, QPushButton*& button, QLabel*& name,
                     QLabel*& sizeIn, QLabel*& sizeOut) {
  auto* box = new QGroupBox(title, parent);
  button = new QPushButton(QStringLiteral("Select file"), box);
  name = new QLabel(QStringLiteral(" "), box);
  name->setTextInteractionFlags(Qt::TextSelectableByMouse);
  sizeIn = new QLabel(QStringLiteral(" "), box);
  sizeOut = new QLabel(QStringLiteral(" "), box);
  auto* grid = new QGridLayout(box);
  grid->addWidget(button, 0, 0);
  grid->addWidget(name, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Size in bytes"), box), 1, 0);
  grid->addWidget(sizeIn, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Size out bytes"), box), 1, 2);
  grid->addWidget(sizeOut, 1, 3);
  // Only the value columns 1 and 3 stretch, so the button and the captions keep their natural
  // widths.
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return box;
}

}  // namespace

TCompressFrm::TCompressFrm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Compress/decompress RTF files"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      MakePanel(QStringLiteral("Select file to compress"), this, InBtn, InTxt, CIn, COut));
  layout->addWidget(
      MakePanel(QStringLiteral("Select file to decompress"), this, OutBtn, OutTxt, DIn, DOut));
  StatusTxt = new QLabel(this);
  StatusTxt->setStyleSheet(QStringLiteral("color: red"));
  StatusTxt->setWordWrap(true);
  layout->addWidget(StatusTxt);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(560, 240);
  // This is the default chooser; SetFileChooser can replace it, for example with one that returns
  // a fixed path.
  chooser_ = [](QWidget* owner) { return QFileDialog::getOpenFileName(owner); };
  connect(InBtn, &QPushButton::clicked, this, &TCompressFrm::InBtnClick);
  connect(OutBtn, &QPushButton::clicked, this, &TCompressFrm::OutBtnClick);
}

void TCompressFrm::InBtnClick() {
  // With no chooser set the path is empty, and the click does nothing.
  QString path = chooser_ ? chooser_(this) : QString();
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  InTxt->setText(path);
  CompressFile(path);
}

void TCompressFrm::OutBtnClick() {
  QString path = chooser_ ? chooser_(this) : QString();
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  OutTxt->setText(path);
  DecompressFile(path);
}

bool TCompressFrm::CompressFile(const QString& path) {
  std::filesystem::path file = path.toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The lambda captures the path by value, so the worker thread uses its own copy. It returns a
  // pair because the caller needs both the success flag and the sizes or error text.
  auto [ok, sizes] = RunOffGuiThread([file] {
    fileutils::TransferSizes s;
    bool done = fileutils::CompressFile(file, &s);
    return std::pair<bool, fileutils::TransferSizes>(done, s);
  });
  QApplication::restoreOverrideCursor();
  // Success clears the status line, so an earlier error does not stay on screen.
  StatusTxt->setText(ok ? QString() : QString::fromStdString(sizes.error));
  // On failure the size labels keep the values of the previous run.
  if (!ok) return false;
  CIn->setText(QString::number(sizes.inBytes));
  COut->setText(QString::number(sizes.outBytes));
  return true;
}

// Follows the same steps as CompressFile, but fills DIn and DOut.
bool TCompressFrm::DecompressFile(const QString& path) {
  std::filesystem::path file = path.toStdString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  auto [ok, sizes] = RunOffGuiThread([file] {
    fileutils::TransferSizes s;
    bool done = fileutils::DecompressFile(file, &s);
    return std::pair<bool, fileutils::TransferSizes>(done, s);
  });
  QApplication::restoreOverrideCursor();
  StatusTxt->setText(ok ? QString() : QString::fromStdString(sizes.error));
  if (!ok) return false;
  DIn->setText(QString::number(sizes.inBytes));
  DOut->setText(QString::number(sizes.outBytes));
  return true;
}

}  // namespace corvane
