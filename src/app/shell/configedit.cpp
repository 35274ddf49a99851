/*
 * Shows the configuration file as editable plain text in a modal dialog with a Find command and
 * hand-placed OK and Cancel buttons. The text comes from the Configuration through Reload on each
 * resize. OK hands the edited text to Configuration::SetText and then to Flush, and the dialog
 * closes only when SetText accepts it. Errors come from lastError, are kept in lastMessage_ and
 * are shown in a warning box unless message boxes were switched off. EditConfiguration wraps this
 * whole round trip in one modal call.
 */
#include "shell/configedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "config/configuration.h"

namespace corvane {

TConfigEditFrm::TConfigEditFrm(Configuration& config, QWidget* parent)
    : QDialog(parent), config_(config) {
  setWindowTitle(QString::fromStdString(config.FilePath().filename().string()));
  auto* menu = new QMenuBar(this);
  QMenu* edit = menu->addMenu(QStringLiteral("&Edit"));
  QAction* find = edit->addAction(QStringLiteral("&Find..."));
  find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find, &QAction::triggered, this, &TConfigEditFrm::FindItemClick);

  Editor = new QPlainTextEdit(this);
  Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  Editor->setFont(mono);

  // The buttons are placed by hand: a pair centred on the panel's middle line.
  bottom_ = new QWidget(this);
  // A fixed height lets CentreButtons centre the buttons vertically within a known 40 pixels; for
  // a 24-pixel button, top is (40 - 24) / 2 = 8.
  bottom_->setFixedHeight(40);
  OKBtn = new QPushButton(QStringLiteral("OK"), bottom_);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), bottom_);
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    // A refused text leaves the dialog open so the user can correct it.
    if (OKBtnClick()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menu);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Editor, 1);
  layout->addWidget(bottom_);
  resize(640, 560);
}

void TConfigEditFrm::Reload() {
  Editor->setPlainText(QString::fromStdString(config_.Text()));
}

void TConfigEditFrm::CentreButtons() {
  // Example: with a panel 400 wide and a widest button hint of 80, mid is 200, OK spans 225 to 305
  // and Cancel 95 to 175, which leaves a 50-pixel gap with OK on the right. Both buttons take the
  // wider hint, so they match in width.
  int mid = bottom_->width() / 2;
  int top = (bottom_->height() - OKBtn->sizeHint().height()) / 2;
  int w = std::max(OKBtn->sizeHint().width(), CancelBtn->sizeHint().width());
  OKBtn->setGeometry(mid + 25, top, w, OKBtn->sizeHint().height());
  CancelBtn->setGeometry(mid - 25 - w, top, w, CancelBtn->sizeHint().height());
}

void TConfigEditFrm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  CentreButtons();
  Reload();
}

bool TConfigEditFrm::OKBtnClick() {
  // SetText decides whether the text reads as a configuration; when it refuses, nothing is
  // written.
  if (!config_.SetText(Editor->toPlainText().toStdString())) {
    lastMessage_ = QString::fromStdString(config_.lastError());
    if (messageBox_) QMessageBox::warning(this, windowTitle(), lastMessage_);
    return false;
  }
  if (!config_.Flush()) {
    lastMessage_ = QString::fromStdString(config_.lastError());
    if (messageBox_) QMessageBox::warning(this, windowTitle(), lastMessage_);
  }
  return true;
}

bool TConfigEditFrm::FindNext(const QString& text, bool matchCase, bool wholeWord) {
  // An empty search string never matches, so it returns false without moving the cursor.
  if (text.isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (wholeWord) flags |= QTextDocument::FindWholeWords;
  QTextCursor from = Editor->textCursor();
  // Without a selection the search starts at the top, not at the caret; with one it starts after
  // its end, so repeated calls step through the hits. There is no wrap, and after the last hit the
  // result is false.
  if (!from.hasSelection())
    from.movePosition(QTextCursor::Start);
  else
    from.setPosition(from.selectionEnd());
  QTextCursor hit = Editor->document()->find(text, from, flags);
  if (hit.isNull()) return false;
  // Selecting the hit makes it the selection that the next call starts after.
  Editor->setTextCursor(hit);
  Editor->setFocus();
  return true;
}

void TConfigEditFrm::FindItemClick() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Find"));
  auto* what = new QLineEdit(&dialog);
  auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), &dialog);
  auto* wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), &dialog);
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* next =
      buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  next->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Captures the local widgets by reference, which holds because exec below blocks until the
  // dialog, and with it these widgets and this connection, is gone.
  connect(next, &QPushButton::clicked, this,
          [&] { FindNext(what->text(), matchCase->isChecked(), wholeWord->isChecked()); });
  auto* layout = new QVBoxLayout(&dialog);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), &dialog));
  row->addWidget(what, 1);
  layout->addLayout(row);
  layout->addWidget(matchCase);
  layout->addWidget(wholeWord);
  layout->addWidget(buttons);
  dialog.exec();
}

bool EditConfiguration(Configuration& config, QWidget* owner) {
  // Lives on the stack: exec runs it modally and it is destroyed on return.
  TConfigEditFrm editor(config, owner);
  return editor.exec() == QDialog::Accepted;
}

}  // namespace corvane
