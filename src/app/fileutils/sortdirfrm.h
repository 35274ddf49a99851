#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fileutils/utilitydialog.h"

namespace corvane {

class Configuration;
class TDirBrowser;

/// "Sort files into directories": copies the scan files of a chosen folder
/// into Cell/optical system/wavelength folders below it.
class TSortDir : public TUtilityDialog {
  Q_OBJECT
 public:
  /// Loads its own pattern list from Filetypes.cfg in the home folder.
  explicit TSortDir(Configuration& config, QWidget* parent = nullptr);
  ~TSortDir() override;

  /// The folder dialog of OpenBtn (tests replace its chooser).
  TDirBrowser& Browser() { return *browser_; }
  const std::vector<std::string>& Patterns() const { return patterns_; }

  /// "Select  a directory": asks for a folder and sorts it.
  void OpenBtnClick();
  /// Sorts one folder (off the GUI thread) and shows the outcome.
  bool SortFolder(const QString& folder);

 private:
  Configuration& config_;
  std::unique_ptr<TDirBrowser> browser_;
  std::vector<std::string> patterns_;
};

}  // namespace corvane
