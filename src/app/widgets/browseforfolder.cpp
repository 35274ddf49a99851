/*
 * Asks the user for a folder through a replaceable chooser function and keeps the outcome. Execute
 * picks the dialog and creates a typed new folder when that is allowed. It then stores the cleaned
 * native path, the folder's display name and, when selections are retained, the next start folder.
 * TrimFolderText keeps start folders free of trailing delimiters.
 */
#include "widgets/browseforfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace corvane {

QString TrimFolderText(const QString& folder) {
  QString s = folder;
  // Texts of three characters or fewer stay whole, and the loop also stops at three, so "/data//"
  // becomes "/data" while "C:\" is kept.
  if (s.size() <= 3) return s;
  while (s.size() > 3 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\')))) s.chop(1);
  return s;
}

TDirBrowser::TDirBrowser()
    : chooser_([](QWidget* owner, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
      }) {}

namespace {

// The platform's folder dialog refuses a name that does not exist yet; a
// plain file dialog showing folders only lets a new name be typed.
QString ChooseNewOrExistingFolder(QWidget* owner, const QString& title, const QString& start) {
  QFileDialog dialog(owner, title, start);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Folder:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().front();
}

}  // namespace

bool TDirBrowser::Execute(QWidget* owner) {
  const QString title = caption_.isEmpty() ? prompt_ : caption_;
  lastError_.clear();
  QString chosen;
  // A chooser set through SetChooser takes precedence over the new-folder dialog, so scripted runs
  // never open it.
  if (allowNewFolder_ && !customChooser_)
    chosen = ChooseNewOrExistingFolder(owner, title, initialFolder_);
  else
    chosen = chooser_ ? chooser_(owner, title, initialFolder_) : QString();
  if (chosen.isEmpty()) return false;
  // A missing path is created only when new folders are allowed; if it cannot be made, LastError
  // explains why and nothing is stored.
  if (allowNewFolder_ && !QFileInfo(chosen).isDir() && !QDir().mkpath(chosen)) {
    lastError_ = QStringLiteral("Could not make the folder ") + chosen;
    return false;
  }
  chosenFolder_ = QDir::toNativeSeparators(QDir::cleanPath(chosen));
  const QString name = QFileInfo(QDir::cleanPath(chosen)).fileName();
  // A root such as "/" has no file name, so the full path is shown instead.
  displayName_ = name.isEmpty() ? chosenFolder_ : name;
  if (retainSelection_) initialFolder_ = TrimFolderText(chosenFolder_);
  return true;
}

}  // namespace corvane
