#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace corvane {

/// The common frame of the file utilities: a read-only directions box, one
/// button that starts the work, two status lines, a red error line hidden
/// until an error, and OK and Cancel.
class TUtilityDialog : public QDialog {
  Q_OBJECT
 public:
  TUtilityDialog(const QStringList& directions, const QString& buttonText, QWidget* parent);

  QPlainTextEdit* DirectionsMemo;
  QPushButton* OpenBtn;
  QLabel* NumFilesTxt;
  QLabel* ExptTxt;
  QLabel* ErrorTxt;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void ShowError(const QString& text);
  void HideError();

 protected:
  /// Sets the buttons off while work runs; closing waits for it.
  void SetWorking(bool working);
  void reject() override;

 private:
  bool working_ = false;
};

}  // namespace corvane
