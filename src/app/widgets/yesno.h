#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace corvane {

/// A borderless modal question with a blue title bar and the buttons No and
/// Yes. exec() returns QDialog::Accepted for Yes and QDialog::Rejected for No.
class TYesNoFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TYesNoFrm(QWidget* owner = nullptr);

  void SetTitle(const QString& text);
  void SetInfo(const QString& text);
  QString TitleText() const;
  QString InfoText() const;

  QPushButton* YesBtn() const { return yes_; }
  QPushButton* NoBtn() const { return no_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* title_;
  QLabel* info_;
  QPushButton* yes_;
  QPushButton* no_;
};

}  // namespace corvane
