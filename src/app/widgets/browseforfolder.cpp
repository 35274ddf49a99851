#include "widgets/browseforfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace corvane {

QString TrimFolderText(const QString& folder) {
  QString s = folder;
  if (s.size() <= 3) return s;
  while (s.size() > 3 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\')))) s.chop(1);
  return s;
}

TDirBrowser::TDirBrowser()
    : chooser_([](QWidget* owner, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
      }) {}

bool TDirBrowser::Execute(QWidget* owner) {
  const QString title = caption_.isEmpty() ? prompt_ : caption_;
  const QString chosen = chooser_ ? chooser_(owner, title, initialFolder_) : QString();
  if (chosen.isEmpty()) return false;
  chosenFolder_ = QDir::toNativeSeparators(QDir::cleanPath(chosen));
  const QString name = QFileInfo(QDir::cleanPath(chosen)).fileName();
  displayName_ = name.isEmpty() ? chosenFolder_ : name;
  if (retainSelection_) initialFolder_ = TrimFolderText(chosenFolder_);
  return true;
}

}  // namespace corvane
