#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace corvane {

/// Removes trailing path delimiters ("/" or "\") from a folder text longer
/// than 3 characters, so that a drive root such as "C:\" stays as it is.
QString TrimFolderText(const QString& folder);

/// The folder selection dialog: shows the prompt, starts at InitialFolder and,
/// with RetainSelection, starts the next time at the folder chosen last.
class TDirBrowser {
 public:
  /// Asks the user for a folder: (owner, title, start folder) -> chosen folder,
  /// empty when cancelled. The default opens the platform's folder dialog.
  using Chooser = std::function<QString(QWidget*, const QString&, const QString&)>;

  TDirBrowser();

  void SetPrompt(const QString& prompt) { prompt_ = prompt; }
  /// Window caption; empty keeps the prompt as the caption.
  void SetCaption(const QString& caption) { caption_ = caption; }
  void SetInitialPath(const QString& folder) { initialFolder_ = TrimFolderText(folder); }
  void SetRetainSelection(bool retain) { retainSelection_ = retain; }
  /// The user may type the name of a folder that does not exist yet; it is
  /// made when the dialog is confirmed.
  void SetAllowNewFolder(bool allow) { allowNewFolder_ = allow; }

  QString Prompt() const { return prompt_; }
  QString Caption() const { return caption_; }
  QString InitialFolder() const { return initialFolder_; }
  bool RetainSelection() const { return retainSelection_; }
  /// Full path of the folder chosen by the last successful Execute.
  QString ChosenFolder() const { return chosenFolder_; }
  /// Why the last Execute failed after a choice (a new folder not made).
  QString LastError() const { return lastError_; }
  /// The folder's own name (the path itself for a root).
  QString DisplayName() const { return displayName_; }

  /// Opens the dialog over `owner`; true when the user chose a folder (with
  /// AllowNewFolder, one that exists or could be made).
  bool Execute(QWidget* owner);

  /// Replaces the dialog (tests, scripted runs).
  void SetChooser(Chooser chooser) {
    chooser_ = std::move(chooser);
    customChooser_ = true;
  }

 private:
  QString prompt_;
  QString caption_;
  QString initialFolder_;
  bool retainSelection_ = false;
  bool allowNewFolder_ = false;
  QString chosenFolder_;
  QString displayName_;
  QString lastError_;
  Chooser chooser_;
  bool customChooser_ = false;
};

}  // namespace corvane
