/*
 * Builds the archive extractor on the TUtilityDialog frame. OpenBtn asks chooser_ for a file,
 * which by default is a dialog filtered to *.gz, and passes the path to ExtractArchive.
 * ExtractArchive returns false, with no change to the window, unless IsTarGzName accepts the name.
 * Extraction runs through RunOffGuiThread with the buttons disabled. The worker's progress text is
 * queued back to this thread into NumFilesTxt, and at the end the final count or an error replaces
 * it.
 */
#include "fileutils/tarfrm.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "fileutils/background.h"
#include "fileutils/tarhandler.h"

namespace corvane {

TTarFrm::TTarFrm(QWidget* parent)
    : TUtilityDialog(
          {QStringLiteral("                                                 Directions: "
                          "Multiwavelength data file extractor  "),
           QStringLiteral("1- Select a .gz file to extract. "),
           QStringLiteral("2- Files will be extracted and placed in a directory tree Cell "
                          "#\\Optical system"),
           QStringLiteral("3- For absorbance or intensity data: Cell #\\Absorbance\\wavelength")},
          QStringLiteral("Select .gz file"), parent) {
  setWindowTitle(QStringLiteral("Extract files from Beckman tar.gz"));
  // Returns an empty path when the dialog is cancelled or nothing is selected, and OpenBtnClick
  // treats that as doing nothing.
  chooser_ = [](QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Tar gz compressed file (*.gz)"));
    dialog.setDefaultSuffix(QStringLiteral("gz"));
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  };
  connect(OpenBtn, &QPushButton::clicked, this, &TTarFrm::OpenBtnClick);
}

void TTarFrm::OpenBtnClick() {
  HideError();
  QString path = chooser_ ? chooser_(this) : QString();
  if (!path.isEmpty()) ExtractArchive(path);
}

bool TTarFrm::ExtractArchive(const QString& path) {
  std::filesystem::path archive = path.toStdString();
  // The name is checked before any label changes, so a rejected name leaves the status lines as
  // they were.
  if (!fileutils::IsTarGzName(archive)) return false;
  HideError();
  ExptTxt->setText(QStringLiteral("Extracting files from ") +
                   QString::fromStdString(archive.filename().string()));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetWorking(true);
  // Progress lines come from the worker; they are shown on this thread.
  QPointer<QLabel> progressLine = NumFilesTxt;
  fileutils::TarExtractOptions options;
  // Runs on the worker thread. It only copies the text and queues a call on qApp, whose thread is
  // the GUI thread, because widgets must be touched only there.
  options.progress = [progressLine](const std::string& text) {
    QString line = QString::fromStdString(text);
    QMetaObject::invokeMethod(
        qApp,
        [progressLine, line] {
          if (progressLine) progressLine->setText(line);
        },
        Qt::QueuedConnection);
  };
  // options is captured by value, so the worker holds its own copy of the progress function.
  fileutils::TarExtractResult result = RunOffGuiThread(
      [archive, options] { return fileutils::ExtractBeckmanTarGz(archive, options); });
  // Progress lines still queued must not overwrite the final count.
  QCoreApplication::processEvents();
  SetWorking(false);
  QApplication::restoreOverrideCursor();
  if (result.ok) {
    NumFilesTxt->setText(QString::fromStdString(result.countText));
    return true;
  }
  // When the result gives no error text, a fixed message is shown instead.
  ShowError(QString::fromStdString(
      result.errorText.empty() ? std::string("Failed handle tar.gz file") : result.errorText));
  return false;
}

}  // namespace corvane
