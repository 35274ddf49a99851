#pragma once

#include <QColor>
#include <QImage>
#include <QPrinter>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QWidget>

#include <filesystem>
#include <functional>

#include "report/document.h"

class QAction;
class QMenu;

namespace corvane {

class Configuration;
class TFindDialog;

/// The rich-text control of the report: pictures pasted from the clipboard
/// (Ctrl+V, Paste) become pictures of the report; copying a selection also
/// offers it as RTF; the right mouse button opens the editor's pop-up menu.
class TReportEdit : public QTextEdit {
  Q_OBJECT
 public:
  explicit TReportEdit(QWidget* parent = nullptr);
  std::function<void(const QPoint& globalPos)> popup;
  std::function<void(const QImage&)> pasteImage;

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  QMimeData* createMimeDataFromSelection() const override;
  void contextMenuEvent(QContextMenuEvent* event) override;
};

/// The report editor: the document, its pop-up menu with file, edit, format
/// and option commands, and the operations other windows use to append text,
/// rules and pictures at the end.
class TRTFfrm : public QWidget {
  Q_OBJECT
 public:
  TRTFfrm(Configuration& config, std::filesystem::path homeFolder, QWidget* parent = nullptr);
  ~TRTFfrm() override;

  TReportEdit* RichEdit1;
  QMenu* EditPopup;
  // File
  QAction* OpenItem;
  QAction* SaveAsItem;
  QAction* PrintItem;
  QAction* PrintSetupItem;
  QAction* PageSetupItem;
  QAction* ExportPdfItem;
  // Edit
  QAction* UndoItem;
  QAction* CutItem;
  QAction* CopyItem;
  QAction* PasteItem;
  QAction* SelectAllItem;
  QAction* PasteImageItem;
  QAction* PasteSpecialItem;
  QAction* FindItem;
  QAction* FindFirstItem;
  QAction* FindNextItem;
  QAction* ReplaceItem;
  // Format
  QAction* AlignLeftItem;
  QAction* AlignRightItem;
  QAction* CenterItem;
  QAction* BoldItem;
  QAction* ItalicItem;
  QAction* UnderlineItem;
  QAction* StrikeoutItem;
  QAction* BulletsItem;
  QAction* SelectFontItem;
  // Options...
  QAction* EditConfigItem;
  QAction* SetLogoItem;

  TFindDialog* FindDialog;
  TFindDialog* ReplaceDialog;

  // Operations other windows call; each appends at the end of the document.
  /// One paragraph: the text and a line break, in the given styles, the
  /// paragraph centred or left-aligned. Strike-out, colour and font of the
  /// insertion point stay as they are.
  void AddReportText(const QString& text, bool bold, bool italic, bool underline, bool centred);
  /// `count` line breaks.
  void AddReportLines(int count);
  /// 40 underscores, bold and centred.
  void AddReportRule();
  /// The colour of the text appended from now on.
  void SetReportTextColour(const QColor& colour);
  /// The logo picture at the end of the document; always true.
  bool AddReportLogo();
  /// A picture at the end of the document.
  void AddPicture(const report::Picture& picture);

  /// The picture placed at the head of a report.
  const report::Picture& LogoImage() const { return logo_; }
  /// Uses "ReportLogo.jpg" of the home folder when it holds a picture.
  bool LoadStoredLogo();
  /// "Set report logo file": the picture dialog, then ApplyLogoFile.
  void SetReportLogo();
  /// Takes the file as logo (the default logo when it is no picture) and
  /// stores it as "ReportLogo.jpg" in the home folder. A file that does not
  /// exist changes nothing.
  void ApplyLogoFile(const QString& path);

  /// The file of the report: its folder is where Save As starts.
  QString ReportFileName() const { return reportFileName_; }
  void SetReportFileName(const QString& name) { reportFileName_ = name; }
  /// "Open...": the open dialog, then OpenFile.
  void Open();
  /// Replaces the document with an RTF file; "Read file failed!" when it
  /// cannot be read or is no RTF document.
  bool OpenFile(const QString& path);
  /// Replaces the document with RTF bytes; false when they are no RTF.
  bool LoadRtf(const QByteArray& bytes);
  /// "Save As...": the save dialog in the folder of the report file name,
  /// then WriteFile. Returns the chosen name (empty on cancel).
  QString SaveAs();
  /// Writes the whole document as RTF; "Write file failed!" on failure.
  bool WriteFile(const QString& path);
  /// The document as RTF bytes.
  QByteArray RtfBytes() const;
  /// True when the document changed since it was started, opened or saved.
  bool IsModified() const;
  void SetModified(bool modified);

  void Print();
  void PrintSetup();
  void PageSetup();
  void ExportPdf();
  bool ExportPdfTo(const QString& path);
  QPrinter& Printer() { return printer_; }

  /// "Paste image": a picture on the clipboard into the document at the cursor.
  bool PasteImage();
  void PasteSpecial();
  void SelectFont();
  void ToggleBullets();
  void ShowFind();
  void ShowReplace();
  void FindFirst();
  void FindNext();

  /// Replaces the file dialogs (tests): (parent, caption, start path, filter) → name.
  using FileChooser =
      std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
  void SetOpenChooser(FileChooser c) { openChooser_ = std::move(c); }
  void SetSaveChooser(FileChooser c) { saveChooser_ = std::move(c); }
  void SetLogoChooser(FileChooser c) { logoChooser_ = std::move(c); }
  /// Replaces the message boxes (tests).
  void SetMessageSink(std::function<void(const QString&)> sink) { message_ = std::move(sink); }
  void Message(const QString& text);

 private:
  void CreateMenu();
  void UpdateFormatChecks();
  QTextCursor EndCursor();
  /// The test's chooser when set, else the file dialog.
  QString Choose(const FileChooser& hook, bool save, const QString& caption, const QString& start,
                 const QString& filter);
  /// The folder of the report file, where Save As and Export PDF start.
  QString ReportFolder() const;

  Configuration& config_;
  std::filesystem::path homeFolder_;
  QString reportFileName_;
  report::Picture logo_;
  QTextCharFormat insertFormat_;
  QPrinter printer_;
  FileChooser openChooser_, saveChooser_, logoChooser_;
  std::function<void(const QString&)> message_;
};

}  // namespace corvane
