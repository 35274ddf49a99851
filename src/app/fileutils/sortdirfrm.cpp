/*
 * Sets up the folder sorter on the TUtilityDialog frame. The constructor loads the sort patterns
 * from the filetypes file in the home folder and shows any load message as an error. OpenBtn
 * starts the browser at the last sort folder, falling back to the last general directory, and
 * hands the chosen folder to SortFolder. SortFolder remembers the folder and runs
 * fileutils::SortDirectory on a worker thread with the buttons disabled. The outcome is shown as a
 * copied-file count or as failure text.
 */
#include "fileutils/sortdirfrm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "config/configuration.h"
#include "discovery/filetypes.h"
#include "fileutils/background.h"
#include "fileutils/sortdir.h"
#include "widgets/browseforfolder.h"

namespace corvane {

TSortDir::TSortDir(Configuration& config, QWidget* parent)
    : TUtilityDialog(
          {QStringLiteral("                                                 Directions: Data file "
                          "sorter"),
           QStringLiteral("1- Select a directory where there are AUC data files. "),
           QStringLiteral("2- The files  placed in a directory tree Cell #\\Optical system"),
           QStringLiteral("3- For absorbance or intensity data: Cell #\\Absorbance\\wavelength")},
          QStringLiteral("Select  a directory"), parent),
      config_(config),
      browser_(std::make_unique<TDirBrowser>()) {
  setWindowTitle(QStringLiteral("Sort files into directories"));
  fileutils::SortPatterns loaded =
      fileutils::LoadSortPatterns(config.HomeFolder() / kFiletypesFileName);
  // The patterns are taken even when a message is shown.
  patterns_ = std::move(loaded.patterns);
  if (!loaded.message.empty()) ShowError(QString::fromStdString(loaded.message));
  connect(OpenBtn, &QPushButton::clicked, this, &TSortDir::OpenBtnClick);
}

TSortDir::~TSortDir() = default;

void TSortDir::OpenBtnClick() {
  HideError();
  std::string last = config_.ReadString("Directory", "LastDirectory", "");
  // The last sort folder is used when one is stored; otherwise the last general directory serves
  // as the default.
  std::string start = config_.ReadOrCreateString("Directory", "LastSortDirectory", last);
  browser_->SetCaption(QStringLiteral("Select folder where AUC files may be found"));
  browser_->SetPrompt(QStringLiteral("Select folder where AUC files may be found"));
  browser_->SetInitialPath(QString::fromStdString(start));
  // A cancelled browser leaves the dialog as it was.
  if (!browser_->Execute(this)) return;
  SortFolder(browser_->ChosenFolder());
}

bool TSortDir::SortFolder(const QString& folder) {
  HideError();
  // The folder is saved before sorting, so it is remembered even when the sort fails.
  config_.WriteString("Directory", "LastSortDirectory", folder.toStdString());
  std::filesystem::path dir = folder.toStdString();
  ExptTxt->setText(QString::fromStdString(fileutils::WithTrailingDelimiter(dir)));
  NumFilesTxt->setText(QStringLiteral("Sorting ..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetWorking(true);
  // The list is copied so the worker captures its own vector rather than reading patterns_ while
  // this thread's event loop keeps running.
  std::vector<std::string> patterns = patterns_;
  fileutils::SortResult result =
      RunOffGuiThread([dir, patterns] { return fileutils::SortDirectory(dir, patterns); });
  // Turning work off before reporting re-enables the buttons and lets Cancel close the dialog
  // again.
  SetWorking(false);
  QApplication::restoreOverrideCursor();
  if (result.ok) {
    NumFilesTxt->setText(QStringLiteral("Copied ") + QString::number(result.copied.size()) +
                         QStringLiteral(" files"));
    return true;
  }
  // On failure the count line shows failureText. The error line prefers errorText and falls back
  // to failureText when errorText is empty.
  NumFilesTxt->setText(QString::fromStdString(result.failureText));
  ShowError(
      QString::fromStdString(result.errorText.empty() ? result.failureText : result.errorText));
  return false;
}

}  // namespace corvane
