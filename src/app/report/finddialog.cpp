/*
 * Runs a modeless Find or Replace dialog over a QTextEdit's document. The check boxes and
 * direction map to QTextDocument find flags. Find Next searches from the editor's cursor, selects
 * the match, and reports a miss through notFound. Replace swaps the current selection only when it
 * equals the search text, then finds the next match. Replace All walks the whole document forward
 * from its start as one undo step.
 */
#include "report/finddialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace corvane {

// The replace widgets exist only in Replace mode; the null initialisers let ReplaceOne and
// ReplaceAll detect Find mode and do nothing.
TFindDialog::TFindDialog(QTextEdit* editor, bool replace, QWidget* parent)
    : QDialog(parent),
      ReplaceEd(nullptr),
      ReplaceBtn(nullptr),
      ReplaceAllBtn(nullptr),
      editor_(editor) {
  setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  setModal(false);
  FindEd = new QLineEdit(this);
  MatchCaseCB = new QCheckBox(QStringLiteral("Match &case"), this);
  WholeWordCB = new QCheckBox(QStringLiteral("Match &whole word only"), this);
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  UpRB = new QRadioButton(QStringLiteral("&Up"), direction);
  DownRB = new QRadioButton(QStringLiteral("&Down"), direction);
  DownRB->setChecked(true);
  auto* dl = new QHBoxLayout(direction);
  dl->addWidget(UpRB);
  dl->addWidget(DownRB);
  FindNextBtn = new QPushButton(QStringLiteral("&Find Next"), this);
  FindNextBtn->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("Fi&nd what:")), 0, 0);
  grid->addWidget(FindEd, 0, 1);
  if (replace) {
    ReplaceEd = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("Re&place with:")), 1, 0);
    grid->addWidget(ReplaceEd, 1, 1);
  }
  auto* options = new QVBoxLayout;
  options->addLayout(grid);
  options->addWidget(WholeWordCB);
  options->addWidget(MatchCaseCB);
  // In Replace mode the direction group is hidden while Down stays checked, so every search runs
  // forward.
  if (!replace)
    options->addWidget(direction);
  else
    direction->hide();
  options->addStretch(1);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FindNextBtn);
  if (replace) {
    ReplaceBtn = new QPushButton(QStringLiteral("&Replace"), this);
    ReplaceAllBtn = new QPushButton(QStringLiteral("Replace &All"), this);
    buttons->addWidget(ReplaceBtn);
    buttons->addWidget(ReplaceAllBtn);
    connect(ReplaceBtn, &QPushButton::clicked, this, &TFindDialog::ReplaceOne);
    connect(ReplaceAllBtn, &QPushButton::clicked, this, &TFindDialog::ReplaceAll);
  }
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(options, 1);
  layout->addLayout(buttons);
  connect(FindNextBtn, &QPushButton::clicked, this, &TFindDialog::FindNext);
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QTextDocument::FindFlags TFindDialog::Flags() const {
  QTextDocument::FindFlags flags;
  if (MatchCaseCB->isChecked()) flags |= QTextDocument::FindCaseSensitively;
  if (WholeWordCB->isChecked()) flags |= QTextDocument::FindWholeWords;
  if (UpRB->isChecked()) flags |= QTextDocument::FindBackward;
  return flags;
}

bool TFindDialog::FindNext() {
  const QString text = FindEd->text();
  if (text.isEmpty()) return false;
  // Searching from the editor's cursor, which after a match is the selected match, continues past
  // that match; a backward search starts before the selection.
  const QTextCursor found = editor_->document()->find(text, editor_->textCursor(), Flags());
  if (found.isNull()) {
    emit notFound(QStringLiteral("Cannot find \"") + text + QLatin1Char('"'));
    return false;
  }
  editor_->setTextCursor(found);
  return true;
}

// Placing the cursor at the start, or at the end for an upward search, makes the next search find
// the first match in the whole document.
bool TFindDialog::FindFirst() {
  QTextCursor start(editor_->document());
  if (UpRB->isChecked()) start.movePosition(QTextCursor::End);
  editor_->setTextCursor(start);
  return FindNext();
}

bool TFindDialog::SelectionMatches() const {
  const QString selected = editor_->textCursor().selectedText();
  if (selected.isEmpty()) return false;
  // Only Match case applies here; Whole word is not checked against an existing selection.
  return MatchCaseCB->isChecked() ? selected == FindEd->text()
                                  : selected.compare(FindEd->text(), Qt::CaseInsensitive) == 0;
}

void TFindDialog::ReplaceOne() {
  if (!ReplaceEd) return;
  if (SelectionMatches()) editor_->textCursor().insertText(ReplaceEd->text());
  FindNext();
}

int TFindDialog::ReplaceAll() {
  if (!ReplaceEd || FindEd->text().isEmpty()) return 0;
  QTextDocument* doc = editor_->document();
  QTextCursor edit(doc);
  // The edit block on this cursor groups every replacement below into one undo step of the
  // document.
  edit.beginEditBlock();
  // The backward flag is removed so the loop always walks forward from the start.
  QTextDocument::FindFlags flags = Flags() & ~QTextDocument::FindBackward;
  QTextCursor at(doc);
  int count = 0;
  for (;;) {
    QTextCursor found = doc->find(FindEd->text(), at, flags);
    if (found.isNull()) break;
    found.insertText(ReplaceEd->text());
    // Continuing from the replaced text prevents matches inside the replacement: replacing "a"
    // with "aa" stops at the end instead of looping.
    at = found;
    ++count;
  }
  edit.endEditBlock();
  // A count of zero reports the miss the same way FindNext does.
  if (count == 0)
    emit notFound(QStringLiteral("Cannot find \"") + FindEd->text() + QLatin1Char('"'));
  return count;
}

}  // namespace corvane
