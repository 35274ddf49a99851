#pragma once

#include <functional>

#include "fileutils/utilitydialog.h"

namespace corvane {

/// "Extract files from Beckman tar.gz": expands an instrument archive into
/// Cell/optical system/wavelength folders beside it, with a progress line.
class TTarFrm : public TUtilityDialog {
  Q_OBJECT
 public:
  explicit TTarFrm(QWidget* parent = nullptr);

  /// Asks for a file: (owner) -> chosen path, empty when cancelled.
  using FileChooser = std::function<QString(QWidget*)>;
  void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  /// "Select .gz file": asks for an archive and extracts it.
  void OpenBtnClick();
  /// Extracts one archive (off the GUI thread) and shows the outcome. Only a
  /// name ending in ".gz" is extracted; another does nothing and returns false.
  bool ExtractArchive(const QString& path);

 private:
  FileChooser chooser_;
};

}  // namespace corvane
