#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace corvane {

class Configuration;

/// The configuration editor: the whole configuration file as text. Every
/// resize (the first showing included) re-centres the buttons and reloads
/// the text from the configuration, so typed but unconfirmed changes are
/// lost. "OK" replaces the configuration by the text and writes the file at
/// once; text that does not read as a configuration is refused with a
/// message and the window stays open.
class TConfigEditFrm : public QDialog {
  Q_OBJECT
 public:
  explicit TConfigEditFrm(Configuration& config, QWidget* parent = nullptr);

  QPlainTextEdit* Editor;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  /// Loads the text from the configuration.
  void Reload();
  /// "OK": true when the text was taken and written.
  bool OKBtnClick();
  /// Searches `text` after the current selection (or from the start) to the
  /// end; a hit is selected. False when there is none.
  bool FindNext(const QString& text, bool matchCase, bool wholeWord);
  /// "&Find..." (Ctrl+F).
  void FindItemClick();

  /// Off: a refused text is reported only through lastMessage (tests).
  void SetMessageBoxEnabled(bool enabled) { messageBox_ = enabled; }
  QString lastMessage() const { return lastMessage_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CentreButtons();

  Configuration& config_;
  QWidget* bottom_;
  bool messageBox_ = true;
  QString lastMessage_;
};

/// Shows the configuration editor modally; true unless the user cancelled.
bool EditConfiguration(Configuration& config, QWidget* owner);

}  // namespace corvane
