/*
 * Implements the report editor. TReportEdit is a QTextEdit that turns pasted images and RTF into
 * document content and adds RTF (and, for a lone picture, an image) to what it copies; it calls
 * back into its owner through its popup and pasteImage hooks. TRTFfrm owns one TReportEdit, builds
 * its popup menu and shortcuts, and appends report content at the document end using a shared
 * insertion format. Files pass through report::Document: ReadRtf and DocumentToText on open,
 * TextToDocument and WriteRtf on save and copy. printer_ holds the page set-up for printing and
 * PDF export, and logo_ holds the current logo, which is stored in the home folder.
 */
#include "report/texteditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QVBoxLayout>

#include <string>

#include "config/atomicfile.h"
#include "config/configuration.h"
#include "report/docconvert.h"
#include "report/finddialog.h"
#include "report/logo.h"
#include "report/reportprint.h"
#include "report/rtfreader.h"
#include "report/rtfwriter.h"
#include "shell/configedit.h"

namespace corvane {

namespace {

// A report larger than this is not a report; reading it would only exhaust memory.
constexpr qint64 kMaxReportBytes = qint64(512) << 20;

// RTF clipboard formats, tried in this order by paste and by Paste special.
const char* const kRtfMimeTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

QString DefaultChooser(bool save, QWidget* parent, const QString& caption, const QString& start,
                       const QString& filter) {
  return save ? QFileDialog::getSaveFileName(parent, caption, start, filter)
              : QFileDialog::getOpenFileName(parent, caption, start, filter);
}

// Copies by explicit size, so zero bytes inside RTF or picture data survive.
QByteArray ToBytes(const std::string& s) {
  return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TReportEdit::TReportEdit(QWidget* parent) : QTextEdit(parent) {}

// Accepting image data as well lets paste and drop reach insertFromMimeData for content that
// carries only a picture.
bool TReportEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void TReportEdit::insertFromMimeData(const QMimeData* source) {
  // A picture wins over the text that some programs put beside it.
  if (source->hasImage() && pasteImage) {
    const QImage image = qvariant_cast<QImage>(source->imageData());
    // Without the pasteImage hook, or with an image that fails to convert, the data falls through
    // to the RTF and default handling.
    if (!image.isNull()) {
      pasteImage(image);
      return;
    }
  }
  for (const char* type : kRtfMimeTypes) {
    // RTF is used only when the data carries no HTML, so Qt's own HTML paste wins when both are
    // offered. A type whose RTF fails to read moves on to the next type, and when none succeeds
    // the base class inserts the data.
    if (!source->hasFormat(QLatin1String(type)) || source->hasHtml()) continue;
    const report::RtfReadResult read =
        report::ReadRtf(source->data(QLatin1String(type)).toStdString());
    if (read.ok) {
      QTextCursor cursor = textCursor();
      InsertDocument(cursor, read.document);
      return;
    }
  }
  QTextEdit::insertFromMimeData(source);
}

QMimeData* TReportEdit::createMimeDataFromSelection() const {
  QMimeData* data = QTextEdit::createMimeDataFromSelection();
  const QTextCursor selection = textCursor();
  // Without a selection, the base class data is returned as it is.
  if (!selection.hasSelection()) return data;
  // The selection as RTF, pictures included, for word processors.
  QTextDocument copy;
  // The selection is copied into a scratch document so that TextToDocument sees only the selected
  // text and pictures.
  QTextCursor into(&copy);
  into.insertFragment(selection.selection());
  const report::Document doc = TextToDocument(copy);
  data->setData(QStringLiteral("text/rtf"), ToBytes(report::WriteRtf(doc)));
  // A single selected picture also goes out as an image.
  if (doc.paragraphs.size() == 1 && doc.paragraphs[0].runs.size() == 1 &&
      doc.paragraphs[0].runs[0].isPicture) {
    // This applies to exactly one paragraph holding exactly one run that is a picture. The bytes
    // are decoded again, and a failed decode leaves only the text and RTF formats.
    QImage image;
    image.loadFromData(ToBytes(doc.paragraphs[0].runs[0].picture.bytes));
    if (!image.isNull()) data->setImageData(image);
  }
  return data;
}

void TReportEdit::contextMenuEvent(QContextMenuEvent* event) {
  // When set, the owner's popup hook replaces Qt's standard context menu.
  if (popup)
    popup(event->globalPos());
  else
    QTextEdit::contextMenuEvent(event);
}

TRTFfrm::TRTFfrm(Configuration& config, std::filesystem::path homeFolder, QWidget* parent)
    : QWidget(parent),
      config_(config),
      homeFolder_(std::move(homeFolder)),
      printer_(QPrinter::HighResolution) {
  // Until a file is opened, the report name is the home folder itself; ReportFolder handles that
  // directory case.
  reportFileName_ = QString::fromStdString(homeFolder_.string());
  // The built-in logo stays in use until LoadStoredLogo or ApplyLogoFile replaces it.
  logo_ = DefaultLogo();
  SetDefaultPageLayout(printer_);
  RichEdit1 = new TReportEdit(this);
  RichEdit1->setAcceptRichText(true);
  RichEdit1->setTabChangesFocus(false);
  RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Arial"));
  // The size comes from a default report::Document, so typed text and the RTF default start from
  // the same size.
  font.setPointSizeF(report::Document{}.defaultFontSizePt);
  RichEdit1->document()->setDefaultFont(font);
  // insertFormat_ is the format for every AddReport* insertion. SetReportTextColour and
  // AddReportText change it for later insertions.
  insertFormat_.setForeground(Qt::black);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(RichEdit1);

  // Both dialogs search RichEdit1, and their not-found messages go through Message, so a message_
  // hook receives them too.
  FindDialog = new TFindDialog(RichEdit1, false, this);
  ReplaceDialog = new TFindDialog(RichEdit1, true, this);
  connect(FindDialog, &TFindDialog::notFound, this, &TRTFfrm::Message);
  connect(ReplaceDialog, &TFindDialog::notFound, this, &TRTFfrm::Message);

  // CreateMenu must run after RichEdit1 exists, because shortcut actions are added to it.
  CreateMenu();
  // The hooks are set after CreateMenu, since the popup hook shows EditPopup.
  RichEdit1->popup = [this](const QPoint& at) { EditPopup->popup(at); };
  RichEdit1->pasteImage = [this](const QImage& image) {
    QTextCursor cursor = RichEdit1->textCursor();
    InsertPicture(cursor, PictureFromImage(image));
  };
  // Both signals refresh the menu checks, so the checks follow cursor moves as well as format
  // changes.
  connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, &TRTFfrm::UpdateFormatChecks);
  connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &TRTFfrm::UpdateFormatChecks);
}

TRTFfrm::~TRTFfrm() = default;

void TRTFfrm::CreateMenu() {
  EditPopup = new QMenu(this);
  // Only actions with a shortcut are also added to RichEdit1, so their shortcut works while the
  // editor or its children have focus. The others act only from the popup.
  auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      RichEdit1->addAction(a);
    }
    return a;
  };
  QMenu* file = EditPopup->addMenu(QStringLiteral("File"));
  OpenItem = add(file, QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  SaveAsItem = add(file, QStringLiteral("Save &As..."));
  PrintItem = add(file, QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P));
  PrintSetupItem = add(file, QStringLiteral("Print Set&up..."));
  PageSetupItem = add(file, QStringLiteral("Page setup"));
  ExportPdfItem = add(file, QStringLiteral("Export PDF..."));

  QMenu* edit = EditPopup->addMenu(QStringLiteral("Edit"));
  UndoItem = add(edit, QStringLiteral("&Undo"), QKeySequence::Undo);
  CutItem = add(edit, QStringLiteral("Cu&t"), QKeySequence::Cut);
  CopyItem = add(edit, QStringLiteral("&Copy"), QKeySequence::Copy);
  PasteItem = add(edit, QStringLiteral("&Paste"), QKeySequence::Paste);
  SelectAllItem = add(edit, QStringLiteral("Select &All"), QKeySequence::SelectAll);
  edit->addSeparator();
  // Ctrl+I is italic, as in every word processor; Ctrl+V pastes pictures.
  PasteImageItem = add(edit, QStringLiteral("Paste &image"));
  PasteSpecialItem = add(edit, QStringLiteral("Paste s&pecial"));
  edit->addSeparator();
  FindItem = add(edit, QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
  FindFirstItem = add(edit, QStringLiteral("F&ind First"));
  FindNextItem = add(edit, QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3));
  ReplaceItem = add(edit, QStringLiteral("&Replace"), QKeySequence(Qt::CTRL | Qt::Key_R));

  QMenu* format = EditPopup->addMenu(QStringLiteral("Format"));
  AlignLeftItem = add(format, QStringLiteral("Align &Left"));
  AlignRightItem = add(format, QStringLiteral("Align &Right"));
  CenterItem = add(format, QStringLiteral("&Center"));
  format->addSeparator();
  BoldItem = add(format, QStringLiteral("&Bold"), QKeySequence(Qt::CTRL | Qt::Key_B));
  ItalicItem = add(format, QStringLiteral("&Italic"), QKeySequence(Qt::CTRL | Qt::Key_I));
  UnderlineItem = add(format, QStringLiteral("&Underline"), QKeySequence(Qt::CTRL | Qt::Key_U));
  StrikeoutItem = add(format, QStringLiteral("&Strikeout"));
  BulletsItem = add(format, QStringLiteral("&Bullets"));
  format->addSeparator();
  SelectFontItem = add(format, QStringLiteral("Select &Font..."));
  // UpdateFormatChecks keeps these checks in line with the text at the cursor.
  for (QAction* a : {AlignLeftItem, AlignRightItem, CenterItem, BoldItem, ItalicItem, UnderlineItem,
                     StrikeoutItem, BulletsItem})
    a->setCheckable(true);

  QMenu* options = EditPopup->addMenu(QStringLiteral("Options..."));
  EditConfigItem = add(options, QStringLiteral("Edit configuration file"));
  SetLogoItem = add(options, QStringLiteral("Set report logo file"));

  connect(OpenItem, &QAction::triggered, this, &TRTFfrm::Open);
  connect(SaveAsItem, &QAction::triggered, this, [this] { SaveAs(); });
  connect(PrintItem, &QAction::triggered, this, &TRTFfrm::Print);
  connect(PrintSetupItem, &QAction::triggered, this, &TRTFfrm::PrintSetup);
  connect(PageSetupItem, &QAction::triggered, this, &TRTFfrm::PageSetup);
  connect(ExportPdfItem, &QAction::triggered, this, &TRTFfrm::ExportPdf);
  connect(UndoItem, &QAction::triggered, RichEdit1, &QTextEdit::undo);
  connect(CutItem, &QAction::triggered, RichEdit1, &QTextEdit::cut);
  connect(CopyItem, &QAction::triggered, RichEdit1, &QTextEdit::copy);
  connect(PasteItem, &QAction::triggered, RichEdit1, &QTextEdit::paste);
  connect(SelectAllItem, &QAction::triggered, RichEdit1, &QTextEdit::selectAll);
  connect(PasteImageItem, &QAction::triggered, this, [this] { PasteImage(); });
  connect(PasteSpecialItem, &QAction::triggered, this, &TRTFfrm::PasteSpecial);
  connect(FindItem, &QAction::triggered, this, &TRTFfrm::ShowFind);
  connect(FindFirstItem, &QAction::triggered, this, &TRTFfrm::FindFirst);
  connect(FindNextItem, &QAction::triggered, this, &TRTFfrm::FindNext);
  connect(ReplaceItem, &QAction::triggered, this, &TRTFfrm::ShowReplace);
  connect(AlignLeftItem, &QAction::triggered, this, [this] {
    // AlignAbsolute keeps left and right literal in right-to-left layouts.
    RichEdit1->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    UpdateFormatChecks();
  });
  connect(AlignRightItem, &QAction::triggered, this, [this] {
    RichEdit1->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    UpdateFormatChecks();
  });
  connect(CenterItem, &QAction::triggered, this, [this] {
    RichEdit1->setAlignment(Qt::AlignHCenter);
    UpdateFormatChecks();
  });
  // triggered carries the new check state, so one item both sets and clears the style.
  connect(BoldItem, &QAction::triggered, this,
          [this](bool on) { RichEdit1->setFontWeight(on ? QFont::Bold : QFont::Normal); });
  connect(ItalicItem, &QAction::triggered, this, [this](bool on) { RichEdit1->setFontItalic(on); });
  connect(UnderlineItem, &QAction::triggered, this,
          [this](bool on) { RichEdit1->setFontUnderline(on); });
  connect(StrikeoutItem, &QAction::triggered, this, [this](bool on) {
    // An otherwise empty format merges only the strike-out property into the selection or cursor
    // format.
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    RichEdit1->mergeCurrentCharFormat(f);
  });
  connect(BulletsItem, &QAction::triggered, this, &TRTFfrm::ToggleBullets);
  connect(SelectFontItem, &QAction::triggered, this, &TRTFfrm::SelectFont);
  connect(EditConfigItem, &QAction::triggered, this, [this] {
    // An exception derived from std::exception is swallowed here without a message.
    try {
      EditConfiguration(config_, this);
    } catch (const std::exception&) {
    }
  });
  connect(SetLogoItem, &QAction::triggered, this, &TRTFfrm::SetReportLogo);
}

void TRTFfrm::UpdateFormatChecks() {
  const QTextCharFormat f = RichEdit1->currentCharFormat();
  // Weights from DemiBold up count as bold, so a semibold font shows the Bold check.
  BoldItem->setChecked(f.fontWeight() >= QFont::DemiBold);
  ItalicItem->setChecked(f.fontItalic());
  UnderlineItem->setChecked(f.fontUnderline());
  StrikeoutItem->setChecked(f.fontStrikeOut());
  const Qt::Alignment a = RichEdit1->alignment();
  CenterItem->setChecked(a & Qt::AlignHCenter);
  AlignRightItem->setChecked(a & Qt::AlignRight);
  // Left is checked whenever none of centre, right or justify is set, which includes blocks with
  // no explicit alignment.
  AlignLeftItem->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
  BulletsItem->setChecked(RichEdit1->textCursor().currentList() != nullptr);
}

void TRTFfrm::Message(const QString& text) {
  // When set, a message_ hook takes every message instead of a dialog box.
  if (message_)
    message_(text);
  else
    QMessageBox::information(this, QStringLiteral("Corvane"), text);
}

QTextCursor TRTFfrm::EndCursor() {
  // A fresh cursor at the document end, so the user's cursor stays where it is.
  QTextCursor cursor(RichEdit1->document());
  cursor.movePosition(QTextCursor::End);
  return cursor;
}

void TRTFfrm::AddReportText(const QString& text, bool bold, bool italic, bool underline,
                            bool centred) {
  QTextCursor cursor = EndCursor();
  // The whole addition is one edit block, so a single undo removes it.
  cursor.beginEditBlock();
  QTextBlockFormat block = cursor.blockFormat();
  // The alignment is set on the block the text starts in, and each insertBlock below copies that
  // block format to the new paragraphs.
  block.setAlignment(centred ? Qt::AlignHCenter : (Qt::AlignLeft | Qt::AlignAbsolute));
  cursor.setBlockFormat(block);
  insertFormat_.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  insertFormat_.setFontUnderline(underline);
  insertFormat_.setFontItalic(italic);
  // A caller's line break is a paragraph break, as in the text it came from.
  QString body = text;
  // CR LF pairs become LF before lone CRs do. The other order would turn "a CR LF b" into a, an
  // empty paragraph, then b.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList lines = body.split(QLatin1Char('\n'));
  // Every line, the last one included, is followed by a paragraph break. So "a LF b" yields
  // paragraphs a and b, then a new empty one, and empty text still adds one empty paragraph.
  for (const QString& line : lines) {
    cursor.insertText(line, insertFormat_);
    cursor.insertBlock(cursor.blockFormat(), insertFormat_);
  }
  cursor.endEditBlock();
}

void TRTFfrm::AddReportLines(int count) {
  QTextCursor cursor = EndCursor();
  cursor.beginEditBlock();
  // A count of zero or less adds nothing.
  for (int i = 0; i < count; ++i) cursor.insertBlock(cursor.blockFormat(), insertFormat_);
  cursor.endEditBlock();
}

void TRTFfrm::AddReportRule() {
  // A rule is 40 underscores, bold and centred, in the current insertion colour.
  AddReportText(QString(40, QLatin1Char('_')), true, false, false, true);
}

void TRTFfrm::SetReportTextColour(const QColor& colour) {
  // Only text added afterwards takes the colour; existing text keeps its own.
  insertFormat_.setForeground(colour);
}

bool TRTFfrm::AddReportLogo() {
  // Appends the logo at the document end; the result is always true.
  AddPicture(logo_);
  return true;
}

void TRTFfrm::AddPicture(const report::Picture& picture) {
  QTextCursor cursor = EndCursor();
  InsertPicture(cursor, picture);
}

bool TRTFfrm::LoadStoredLogo() {
  // This is the file ApplyLogoFile writes. A missing, unreadable or undecodable file leaves logo_
  // as it was.
  QFile file(QString::fromStdString((homeFolder_ / "ReportLogo.jpg").string()));
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  report::Picture picture;
  if (!LogoFromFile(file.readAll(), picture)) return false;
  logo_ = std::move(picture);
  return true;
}

QString TRTFfrm::Choose(const FileChooser& hook, bool save, const QString& caption,
                        const QString& start, const QString& filter) {
  // A set chooser hook replaces the file dialog. It is not given the save flag, so one hook
  // answers both opening and saving.
  if (hook) return hook(this, caption, start, filter);
  return DefaultChooser(save, this, caption, start, filter);
}

QString TRTFfrm::ReportFolder() const {
  // For /data/run/Report.RTF the folder is /data/run. While the name is still the home folder, it
  // is that folder itself.
  const QFileInfo current(reportFileName_);
  return current.isDir() ? current.absoluteFilePath() : current.absolutePath();
}

void TRTFfrm::SetReportLogo() {
  const QString path =
      Choose(logoChooser_, false, QStringLiteral("Select a Bitmap Logo File for the Report "),
             QString::fromStdString(homeFolder_.string()),
             QStringLiteral("JPEG (*.JPG *.jpg *.jpeg *.JPEG)"));
  // An empty path means the chooser was cancelled.
  if (path.isEmpty()) return;
  ApplyLogoFile(path);
}

void TRTFfrm::ApplyLogoFile(const QString& path) {
  try {
    QFile file(path);
    // A path that does not exist changes nothing, including the stored logo file.
    if (!file.exists()) return;
    report::Picture picture;
    // A file that cannot be read or decoded falls back to the built-in logo rather than keeping
    // the previous one.
    if (file.open(QIODevice::ReadOnly) && LogoFromFile(file.readAll(), picture))
      logo_ = std::move(picture);
    else
      logo_ = DefaultLogo();  // no message: the default takes its place
    std::string error;
    // Whatever logo results, its JPEG bytes are written to ReportLogo.jpg in the home folder,
    // where LoadStoredLogo reads them next time.
    if (!ReplaceFileContents(homeFolder_ / "ReportLogo.jpg", logo_.bytes, error))
      Message(QStringLiteral("Unable to load image"));
  } catch (const std::exception&) {
    Message(QStringLiteral("Unable to set new logo- will use default"));
    logo_ = DefaultLogo();
  }
}

void TRTFfrm::Open() {
  const QString path = Choose(openChooser_, false, QStringLiteral("Open"),
                              QFileInfo(reportFileName_).absolutePath(), QString());
  if (path.isEmpty()) return;
  OpenFile(path);
}

bool TRTFfrm::OpenFile(const QString& path) {
  QFile file(path);
  // The size is checked before reading, and the read is capped at the same limit of 512 MiB
  // (536,870,912 bytes).
  bool ok = file.open(QIODevice::ReadOnly) && file.size() <= kMaxReportBytes;
  if (ok) {
    const QByteArray bytes = file.read(kMaxReportBytes);
    // A read error or RTF that ReadRtf rejects counts as failure, and the current document is then
    // left as it was.
    ok = file.error() == QFileDevice::NoError && LoadRtf(bytes);
  }
  if (!ok) {
    Message(QStringLiteral("Read file failed!"));
    return false;
  }
  // The report name changes only after a successful load, so Save As and PDF export then start in
  // this file's folder.
  reportFileName_ = path;
  return true;
}

bool TRTFfrm::LoadRtf(const QByteArray& bytes) {
  const report::RtfReadResult read =
      report::ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!read.ok) return false;
  // Painting is off while DocumentToText rebuilds the editor's document, and the cursor is moved
  // to the start before painting resumes.
  RichEdit1->setUpdatesEnabled(false);
  DocumentToText(read.document, *RichEdit1->document());
  RichEdit1->moveCursor(QTextCursor::Start);
  RichEdit1->setUpdatesEnabled(true);
  // A freshly loaded document counts as unmodified, so IsModified reports only later edits.
  RichEdit1->document()->setModified(false);
  return true;
}

QString TRTFfrm::SaveAs() {
  const QString path = Choose(saveChooser_, true, QStringLiteral("Save As"),
                              ReportFolder() + QStringLiteral("/Report.RTF"),
                              QStringLiteral("Rich text format (*.RTF *.rtf)"));
  // An empty return means the dialog was cancelled. Otherwise the path is returned whether or not
  // WriteFile succeeded.
  if (path.isEmpty()) return path;
  WriteFile(path);
  return path;
}

QByteArray TRTFfrm::RtfBytes() const {
  // Uses the same conversion chain as copying: editor document to report::Document, then to RTF
  // bytes.
  return ToBytes(report::WriteRtf(TextToDocument(*RichEdit1->document())));
}

bool TRTFfrm::WriteFile(const QString& path) {
  std::string error;
  const QByteArray bytes = RtfBytes();
  // The modified flag is cleared only when the file was written.
  if (!ReplaceFileContents(path.toStdString(), std::string_view(bytes.constData(), bytes.size()),
                           error)) {
    Message(QStringLiteral("Write file failed!"));
    return false;
  }
  RichEdit1->document()->setModified(false);
  return true;
}

bool TRTFfrm::IsModified() const {
  return RichEdit1->document()->isModified();
}

void TRTFfrm::SetModified(bool modified) {
  RichEdit1->document()->setModified(modified);
}

void TRTFfrm::Print() {
  // The dialog edits printer_, so the chosen printer and options persist for later prints and for
  // PDF export's page layout.
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTextDocument(*RichEdit1->document(), printer_);
}

void TRTFfrm::PrintSetup() {
  QPrintDialog dialog(&printer_, this);
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  // With no options enabled, the print range, collation and similar choices are not offered; the
  // result of exec is ignored.
  dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions());
  dialog.exec();
}

void TRTFfrm::PageSetup() {
  // Page size and margins set here stay in printer_ and are used by Print and ExportPdfTo.
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

void TRTFfrm::ExportPdf() {
  const QString path =
      Choose(saveChooser_, true, QStringLiteral("Export PDF"),
             ReportFolder() + QStringLiteral("/Report.pdf"), QStringLiteral("PDF (*.pdf)"));
  if (!path.isEmpty()) ExportPdfTo(path);
}

bool TRTFfrm::ExportPdfTo(const QString& path) {
  QString error;
  // The export's detailed error text is not shown, only a generic message.
  if (!ExportTextDocumentToPdf(*RichEdit1->document(), path, &printer_, error)) {
    Message(QStringLiteral("Write file failed!"));
    return false;
  }
  return true;
}

bool TRTFfrm::PasteImage() {
  // Failures are silent, as for a paste that finds nothing to paste.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasImage()) return false;
  const QImage image = qvariant_cast<QImage>(data->imageData());
  if (image.isNull()) return false;
  // Painting is paused while the picture is built and inserted at the user's cursor.
  RichEdit1->setUpdatesEnabled(false);
  QTextCursor cursor = RichEdit1->textCursor();
  InsertPicture(cursor, PictureFromImage(image));
  RichEdit1->setUpdatesEnabled(true);
  return true;
}

void TRTFfrm::PasteSpecial() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data) return;
  QStringList choices;
  bool rtf = false;
  // One RTF entry covers all three RTF formats.
  for (const char* type : kRtfMimeTypes) rtf = rtf || data->hasFormat(QLatin1String(type));
  if (rtf) choices << QStringLiteral("Formatted Text (RTF)");
  if (data->hasHtml()) choices << QStringLiteral("Formatted Text (HTML)");
  if (data->hasText()) choices << QStringLiteral("Unformatted Text");
  if (data->hasImage()) choices << QStringLiteral("Bitmap");
  if (choices.isEmpty()) return;
  bool ok = false;
  // The choices keep the order RTF, HTML, plain text, bitmap, and the first one present is
  // preselected.
  const QString choice = QInputDialog::getItem(this, QStringLiteral("Paste Special"),
                                               QStringLiteral("As:"), choices, 0, false, &ok);
  if (!ok) return;
  QTextCursor cursor = RichEdit1->textCursor();
  // Bitmap goes through PasteImage, which fetches its own cursor from the editor.
  if (choice == QLatin1String("Bitmap")) {
    PasteImage();
  } else if (choice == QLatin1String("Unformatted Text")) {
    cursor.insertText(data->text());
  } else if (choice == QLatin1String("Formatted Text (HTML)")) {
    cursor.insertHtml(data->html());
  } else {
    // Only the first RTF format present is read. If it fails to parse, nothing is pasted and the
    // other RTF formats are not tried.
    for (const char* type : kRtfMimeTypes) {
      if (!data->hasFormat(QLatin1String(type))) continue;
      const report::RtfReadResult read =
          report::ReadRtf(data->data(QLatin1String(type)).toStdString());
      if (read.ok) InsertDocument(cursor, read.document);
      break;
    }
  }
}

void TRTFfrm::SelectFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, RichEdit1->currentFont(), this);
  if (!ok) return;
  QTextCharFormat f;
  f.setFont(font, QTextCharFormat::FontPropertiesAll);
  // The weight is forced to Bold or Normal, so a light or medium weight chosen in the dialog
  // becomes Normal.
  f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
  f.setFontItalic(font.italic());
  f.setFontUnderline(font.underline());
  f.setFontStrikeOut(font.strikeOut());
  RichEdit1->mergeCurrentCharFormat(f);
}

void TRTFfrm::ToggleBullets() {
  QTextCursor cursor = RichEdit1->textCursor();
  cursor.beginEditBlock();
  // Inside a list, only the cursor's block leaves it, and its indent is reset to 0. Outside a
  // list, a disc-bullet list is created starting at the cursor's block.
  if (QTextList* list = cursor.currentList()) {
    const QTextBlock block = cursor.block();
    list->remove(block);
    QTextBlockFormat f = cursor.blockFormat();
    f.setIndent(0);
    cursor.setBlockFormat(f);
  } else {
    cursor.createList(QTextListFormat::ListDisc);
  }
  cursor.endEditBlock();
  // The Bullets check reflects whether the cursor is in a list, so it is refreshed after the
  // change.
  UpdateFormatChecks();
}

void TRTFfrm::ShowFind() {
  RichEdit1->setFocus();
  // The find dialog is reset to search downward each time it opens, while the replace dialog keeps
  // its last direction.
  FindDialog->DownRB->setChecked(true);
  FindDialog->show();
  FindDialog->raise();
}

void TRTFfrm::ShowReplace() {
  RichEdit1->setFocus();
  ReplaceDialog->show();
  ReplaceDialog->raise();
}

void TRTFfrm::FindFirst() {
  // With no search text, both find commands open the find dialog instead of searching. Both use
  // the find dialog's text and options, never the replace dialog's.
  if (FindDialog->FindEd->text().isEmpty()) {
    ShowFind();
    return;
  }
  FindDialog->FindFirst();
}

void TRTFfrm::FindNext() {
  if (FindDialog->FindEd->text().isEmpty()) {
    ShowFind();
    return;
  }
  FindDialog->FindNext();
}

}  // namespace corvane
