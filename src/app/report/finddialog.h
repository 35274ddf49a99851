#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace corvane {

/// The find dialog and, with `replace`, the replace dialog of the report
/// editor: modeless, searching the editor from its cursor.
class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  TFindDialog(QTextEdit* editor, bool replace, QWidget* parent = nullptr);

  QLineEdit* FindEd;
  QLineEdit* ReplaceEd;  ///< null in the find dialog
  QCheckBox* MatchCaseCB;
  QCheckBox* WholeWordCB;
  QRadioButton* DownRB;
  QRadioButton* UpRB;
  QPushButton* FindNextBtn;
  QPushButton* ReplaceBtn;     ///< null in the find dialog
  QPushButton* ReplaceAllBtn;  ///< null in the find dialog

  QTextDocument::FindFlags Flags() const;
  /// Finds the next match from the editor's cursor and selects it. False,
  /// with the message sink told, when there is none.
  bool FindNext();
  /// Finds from the start of the document.
  bool FindFirst();
  /// Replaces the selected match (if the selection is one) and finds the next.
  void ReplaceOne();
  /// Replaces every match in the document; returns how many.
  int ReplaceAll();

 signals:
  void notFound(const QString& message);

 private:
  bool SelectionMatches() const;
  QTextEdit* editor_;
};

}  // namespace corvane
