#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace corvane {

/// Version information of the running program, compiled in at build time.
struct VerInfo {
  QString productName;     ///< "Corvane"
  QString productVersion;  ///< the release version, e.g. "0.1.0"
  QString fileVersion;     ///< the build: version plus source revision

  /// Reads the values of this build.
  static VerInfo Current();
  QString ProductVersion() const { return productVersion; }
  QString FileVersion() const { return fileVersion; }
};

/// The program's version (ProductVersion of this build).
QString ProgramVersion();
/// The program's build (FileVersion of this build).
QString ProgramBuild();

/// The "About" box: product name, version and build, and an OK button.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QString ProductText() const;
  QString VersionText() const;
  QString BuildText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();

  QLabel* product_;
  QLabel* version_;
  QLabel* build_;
};

}  // namespace corvane
