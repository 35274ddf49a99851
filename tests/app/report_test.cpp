/*
 * Tests the report editor of the main window. Covered are the header written at start, the append
 * operations, the chart copy made from a dc/dt analysis, the RTF save and open round trip, read
 * and write failures, pasting, PDF export, the stored logo, the questions asked on closing, and
 * the instruction documents. Blocks flattens the editor's QTextDocument into Block records so
 * tests can compare text, boldness, centring and picture counts by paragraph index, and IndexOf
 * finds a paragraph by its exact text. ReportWindow shows a main window offscreen so that its
 * report starts. It collects every editor message in a vector and answers the save question with
 * No, so no test can hang on a dialog.
 */
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/examplerun.h"
#include "common/tempdir.h"
#include "fileutils/compress.h"
#include "report/docconvert.h"
#include "report/filereporter.h"
#include "report/logo.h"
#include "report/rtfreader.h"
#include "report/rtfwriter.h"
#include "report/texteditor.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/flattabs.h"
#include "widgets/browseforfolder.h"
#include "workspace/dcdtview.h"
#include "workspace/reporthooks.h"
#include "workspace/seddataview.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using corvane::testing::ReadBytes;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

// The text of a rule line: 40 underscores.
const QString kRule(40, QLatin1Char('_'));

/// One paragraph of the report as the tests look at it.
struct Block {
  QString text;  // pictures as "[picture]"
  bool bold = false;
  bool centred = false;
  // The number of image characters in the paragraph.
  int pictures = 0;
};

// Walks every block of the document. A paragraph counts as centred when its alignment has the
// horizontal-centre flag. It counts as bold when any text fragment has at least bold weight. Image
// fragments add their length to pictures and one "[picture]" marker to text.
std::vector<Block> Blocks(const QTextDocument& doc) {
  std::vector<Block> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    Block block;
    block.centred = b.blockFormat().alignment() & Qt::AlignHCenter;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.charFormat().isImageFormat()) {
        block.pictures += f.length();
        block.text += QStringLiteral("[picture]");
      } else {
        block.text += f.text();
        block.bold = block.bold || f.charFormat().fontWeight() >= QFont::Bold;
      }
    }
    out.push_back(block);
  }
  return out;
}

// Returns the first index at or after from whose text matches exactly, or -1 when none does.
int IndexOf(const std::vector<Block>& blocks, const QString& text, int from = 0) {
  for (int i = from; i < int(blocks.size()); ++i)
    if (blocks[i].text == text) return i;
  return -1;
}

// A white image with a coloured rectangle at (10, 10) of half its width and height; a 600 by 300
// chart gets a 300 by 150 block.
QImage TestChart(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.fillRect(10, 10, w / 2, h / 2, colour);
  return image;
}

/// A main window over a fresh home, shown offscreen, so its report started.
struct ReportWindow {
  TempFolder home{"report-home"};
  std::unique_ptr<TAUCSortFrm> frm;
  std::vector<QString> messages;

  ReportWindow() {
    frm = std::make_unique<TAUCSortFrm>(home.path());
    // The report only starts when the window is shown and its events are processed, so the header
    // exists before any test looks at it.
    frm->show();
    QCoreApplication::processEvents();
    // Every editor message is recorded instead of shown, so tests can count them.
    if (editor()) editor()->SetMessageSink([this](const QString& m) { messages.push_back(m); });
    // Answering No lets closing go ahead without saving.
    if (host()) host()->SetSaveQuestion([] { return QMessageBox::No; });
  }
  TFileRptFrm* host() const { return frm->FileRptFrm; }
  // Null when there is no report host.
  TRTFfrm* editor() const { return host() ? host()->RTFfrm() : nullptr; }
  std::vector<Block> blocks() const { return Blocks(*editor()->RichEdit1->document()); }
};

TEST(Report, FreshStartShowsLogoEmptyLineAndHeader) {
  ReportWindow w;
  ASSERT_NE(w.editor(), nullptr);
  const std::vector<Block> b = w.blocks();
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(b[0].pictures, 1);
  EXPECT_EQ(b[1].text, QString());
  // The third paragraph is the header line.
  EXPECT_TRUE(b[2].text.startsWith(QStringLiteral("Report generated "))) << b[2].text.toStdString();
  // More than eight characters must follow the "Report generated " prefix.
  EXPECT_GT(b[2].text.size(), QStringLiteral("Report generated ").size() + 8);
  EXPECT_FALSE(w.editor()->IsModified());
  EXPECT_TRUE(ReportHooks().Exists());
  // The logo is the program's own JPEG.
  const report::Document doc = TextToDocument(*w.editor()->RichEdit1->document());
  ASSERT_TRUE(doc.paragraphs[0].runs[0].isPicture);
  EXPECT_EQ(doc.paragraphs[0].runs[0].picture.bytes, DefaultLogo().bytes);
  // A second show does not write the header again.
  w.host()->StartReport();
  EXPECT_EQ(w.blocks().size(), b.size());
}

TEST(Report, OperationsAppendStyledParagraphsAndColour) {
  ReportWindow w;
  TRTFfrm* e = w.editor();
  ASSERT_NE(e, nullptr);
  // A rule, styled text in red, plain centred text and two empty lines are appended in turn. The
  // colour is set back to black in between, so "plain" must come out black.
  e->AddReportRule();
  ReportHooks().setTextColour(QColor(200, 0, 0));
  ReportHooks().addStyledText(QStringLiteral("red underlined"), true, false, true, false);
  ReportHooks().setTextColour(Qt::black);
  ReportHooks().addText(QStringLiteral("plain"), false, true);
  e->AddReportLines(2);
  const report::Document doc = TextToDocument(*e->RichEdit1->document());
  // Finds the first paragraph whose first run has exactly this text.
  auto find = [&](const std::string& text) -> const report::Paragraph* {
    for (const auto& p : doc.paragraphs)
      if (!p.runs.empty() && p.runs[0].text == text) return &p;
    return nullptr;
  };
  const report::Paragraph* rule = find(kRule.toStdString());
  ASSERT_NE(rule, nullptr);
  EXPECT_TRUE(rule->runs[0].style.bold);
  EXPECT_EQ(rule->alignment, report::Alignment::kCentre);
  const report::Paragraph* red = find("red underlined");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->runs[0].style.colour, (report::Colour{200, 0, 0}));
  EXPECT_TRUE(red->runs[0].style.underline && red->runs[0].style.bold);
  EXPECT_EQ(red->alignment, report::Alignment::kLeft);
  const report::Paragraph* plain = find("plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->runs[0].style.colour, report::kBlack);
  EXPECT_EQ(plain->alignment, report::Alignment::kCentre);
  // The line break after "plain", then two empty lines.
  EXPECT_EQ(doc.paragraphs.size() - 4, size_t(plain - &doc.paragraphs[0]));
  EXPECT_TRUE(e->IsModified());
}

// Run once with CenterImages checked and once without.
class DcdtCopy : public ::testing::TestWithParam<bool> {};

TEST_P(DcdtCopy, AddsPlainRuleBoldCaptionPictureAndSentence) {
  const bool centred = GetParam();
  ReportWindow w;
  TempFolder root("report-root");
  // 40 scans are enough for a dc/dt analysis of the run.
  corvane::testing::CopyScans(root.path() / "run", 1, 40);
  TSedDataView::SetMessageBoxesEnabled(false);
  InstallAnalysisWindows(*w.frm);
  w.frm->CenterImagesItem->setChecked(centred);
  const QString folder = QString::fromStdString(root.path().string());
  w.frm->RootBrowser().SetChooser(
      [folder](QWidget*, const QString&, const QString&) { return folder; });
  w.frm->SelectBtnClick();
  w.frm->WaitForBackgroundWork();
  QTreeWidget* tree = w.frm->MainSheet->DirTree;
  ASSERT_GE(tree->topLevelItemCount(), 1);
  w.frm->ShowDataSet(
      tree->topLevelItem(0)->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
  w.frm->LaunchAnalysis();
  ASSERT_FALSE(w.frm->analyses().empty());
  auto* view = dynamic_cast<TSedDataView*>(w.frm->analyses().back().window);
  ASSERT_NE(view, nullptr);
  // Lets the launch finish writing to the report before the paragraphs are read.
  QCoreApplication::processEvents();

  // The launch copied the raw data graph and wrote its start note: a bold
  // centred rule and two bold lines.
  std::vector<Block> b = w.blocks();
  const int raw = IndexOf(b, QString::fromStdString(view->session().Entry().entryDescription) +
                                 QStringLiteral(": Raw data"));
  // The raw data caption comes after the header, so its index is above 0.
  EXPECT_GT(raw, 0);
  // Plain rules can come before the start note, so the search skips to the first bold rule.
  int start = IndexOf(b, kRule);
  while (start >= 0 && !b[start].bold) start = IndexOf(b, kRule, start + 1);
  ASSERT_GT(start, 0);
  EXPECT_TRUE(b[start].centred);
  EXPECT_TRUE(b[start + 1].text.startsWith(QStringLiteral("Analysis started for ")));
  EXPECT_TRUE(b[start + 1].bold);
  EXPECT_NE(b[start + 2].text.indexOf(QStringLiteral(" rpm  at ")), -1);

  // Only paragraphs added after this count are searched, so an earlier caption cannot match.
  const int before = int(b.size());
  view->dcdtView->AreaBtnClick();
  b = w.blocks();
  const QString caption = QStringLiteral("g(s) for ") +
                          QString::fromStdString(view->session().Entry().entryDescription);
  // The search starts one paragraph early, at the last one already present.
  const int at = IndexOf(b, caption, before - 1);
  ASSERT_GT(at, 0) << caption.toStdString();
  EXPECT_TRUE(b[at].bold);
  EXPECT_EQ(b[at].centred, centred);
  // The rule above the caption is always plain and left-aligned.
  EXPECT_EQ(b[at - 1].text, kRule);
  EXPECT_FALSE(b[at - 1].bold);
  EXPECT_FALSE(b[at - 1].centred);
  EXPECT_EQ(b[at + 1].text, QString());
  EXPECT_EQ(b[at + 2].pictures, 1);
  EXPECT_EQ(b[at + 2].centred, centred);
  EXPECT_TRUE(b[at + 5].text.startsWith(QStringLiteral("Signal between ")));
  EXPECT_TRUE(b[at + 5].bold);
  // The chart also went to the clipboard, at the size the view draws it.
  const QImage clip = QApplication::clipboard()->image();
  EXPECT_EQ(clip.size(), QSize(800, 400));
  view->close();
}

// The names come from the parameter: "Centred" for true, "Left" for false.
INSTANTIATE_TEST_SUITE_P(CenterImages, DcdtCopy, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Centred" : "Left"; });

TEST(Report, SaveAndOpenKeepPicturesAndTexts) {
  ReportWindow w;
  TRTFfrm* e = w.editor();
  ASSERT_NE(e, nullptr);
  // The first graph is centred and the second is not, so a read-back can show that alignment was
  // kept.
  ASSERT_TRUE(w.host()->AddReportGraphImage(TestChart(600, 300, Qt::blue), "first graph", true));
  ReportHooks().setTextColour(QColor(0, 0, 255));
  e->AddReportText(QStringLiteral("Sw 4.40 \u00B1 0.02 S"), true, false, false, false);
  ReportHooks().setTextColour(Qt::black);
  ASSERT_TRUE(w.host()->AddReportGraphImage(TestChart(800, 400, Qt::red), "second graph", false));
  const report::Document written = TextToDocument(*e->RichEdit1->document());

  const fs::path file = w.home.path() / "saved" / "Report.RTF";
  fs::create_directories(file.parent_path());
  // The chooser also checks that the dialog would start at a file named Report.RTF.
  e->SetSaveChooser([&](QWidget*, const QString&, const QString& start, const QString&) {
    EXPECT_TRUE(start.endsWith(QStringLiteral("/Report.RTF")));
    return QString::fromStdString(file.string());
  });
  w.host()->SaveReport();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(e->IsModified());
  // The saved path is stored as the report's last path.
  EXPECT_EQ(w.frm->config().ReadString("Report", "LastPath", ""), file.string());

  // Open it in a fresh program: the same paragraphs, pictures byte for byte.
  ReportWindow other;
  other.editor()->SetOpenChooser([&](QWidget*, const QString&, const QString&, const QString&) {
    return QString::fromStdString(file.string());
  });
  other.editor()->Open();
  EXPECT_TRUE(other.messages.empty());
  EXPECT_EQ(other.editor()->ReportFileName(), QString::fromStdString(file.string()));
  const report::Document read = TextToDocument(*other.editor()->RichEdit1->document());
  ASSERT_EQ(read.paragraphs.size(), written.paragraphs.size());
  int pictures = 0;
  for (std::size_t i = 0; i < read.paragraphs.size(); ++i) {
    // Each paragraph read back must equal the one written, pictures included.
    EXPECT_EQ(read.paragraphs[i], written.paragraphs[i]) << "paragraph " << i;
    for (const auto& r : read.paragraphs[i].runs) pictures += r.isPicture;
  }
  EXPECT_EQ(pictures, 3);  // logo and two graphs
  const std::vector<Block> b = other.blocks();
  EXPECT_TRUE(b[IndexOf(b, QStringLiteral("first graph"))].centred);
  EXPECT_FALSE(b[IndexOf(b, QStringLiteral("second graph"))].centred);
}

TEST(Report, ReadFileFailedOnUnreadableFiles) {
  ReportWindow w;
  TRTFfrm* e = w.editor();
  ASSERT_NE(e, nullptr);
  const QString before = e->ReportFileName();
  const fs::path notRtf = w.home.path() / "notes.txt";
  WriteBytes(notRtf, "just text, no report");
  const fs::path cut = w.home.path() / "cut.rtf";
  WriteBytes(cut, "{\\rtf1\\ansi {\\b unfinished");
  // A missing file, plain text, RTF cut off inside a group and a folder must each fail with
  // exactly one message.
  for (const fs::path& path : {w.home.path() / "missing.rtf", notRtf, cut, w.home.path()}) {
    w.messages.clear();
    EXPECT_FALSE(e->OpenFile(QString::fromStdString(path.string()))) << path;
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0], QStringLiteral("Read file failed!"));
  }
  // A failed open keeps the earlier file name, and the logo paragraph is still first.
  EXPECT_EQ(e->ReportFileName(), before);
  // The report is left as it was.
  EXPECT_EQ(w.blocks()[0].pictures, 1);
}

TEST(Report, WriteFileFailedIntoAMissingFolder) {
  ReportWindow w;
  // The folder "no" does not exist under home, so the write fails.
  EXPECT_FALSE(
      w.editor()->WriteFile(QString::fromStdString((w.home.path() / "no" / "r.rtf").string())));
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_EQ(w.messages[0], QStringLiteral("Write file failed!"));
}

TEST(Report, PastedPictureBecomesAPicture) {
  ReportWindow w;
  TRTFfrm* e = w.editor();
  QApplication::clipboard()->setImage(TestChart(120, 60, Qt::green));
  e->RichEdit1->moveCursor(QTextCursor::End);
  // The paste and the PasteImage call together add two pictures to the logo.
  e->RichEdit1->paste();  // what Ctrl+V does
  EXPECT_TRUE(e->PasteImage());
  int pictures = 0;
  for (const Block& b : w.blocks()) pictures += b.pictures;
  EXPECT_EQ(pictures, 3);
}

TEST(Report, ExportPdfWritesAPdf) {
  ReportWindow w;
  w.host()->AddReportGraphImage(TestChart(600, 300, Qt::blue), "graph", true);
  const fs::path pdf = w.home.path() / "report.pdf";
  ASSERT_TRUE(w.editor()->ExportPdfTo(QString::fromStdString(pdf.string())));
  // A PDF file starts with the five bytes "%PDF-".
  EXPECT_EQ(ReadBytes(pdf).substr(0, 5), "%PDF-");
}

TEST(Report, LogoFileStoredAndUsedAtNextStart) {
  ReportWindow w;
  TRTFfrm* e = w.editor();
  // Where the applied logo is stored, and where the next start reads it from.
  const fs::path stored = w.home.path() / "ReportLogo.jpg";
  // A file that is no picture: the default logo takes its place and is stored.
  const fs::path bad = w.home.path() / "bad.jpg";
  WriteBytes(bad, "not a picture");
  e->ApplyLogoFile(QString::fromStdString(bad.string()));
  EXPECT_EQ(e->LogoImage().bytes, DefaultLogo().bytes);
  // The default logo is written to the stored file in place of the bad one.
  EXPECT_EQ(ReadBytes(stored), DefaultLogo().bytes);
  // A real JPEG is kept as it is, and the next start begins with it.
  QImage red(200, 50, QImage::Format_RGB32);
  red.fill(Qt::red);
  const fs::path good = w.home.path() / "good.jpg";
  ASSERT_TRUE(red.save(QString::fromStdString(good.string()), "JPEG"));
  e->ApplyLogoFile(QString::fromStdString(good.string()));
  EXPECT_EQ(ReadBytes(stored), ReadBytes(good));
  // A missing file changes nothing.
  e->ApplyLogoFile(QString::fromStdString((w.home.path() / "gone.jpg").string()));
  EXPECT_EQ(e->LogoImage().bytes, ReadBytes(good));
  EXPECT_TRUE(w.messages.empty());

  // A new main window on the same home must open its report with the stored JPEG.
  TAUCSortFrm next(w.home.path());
  next.show();
  QCoreApplication::processEvents();
  const report::Document doc = TextToDocument(*next.FileRptFrm->RTFfrm()->RichEdit1->document());
  EXPECT_EQ(doc.paragraphs[0].runs[0].picture.bytes, ReadBytes(good));
}

TEST(Report, ClosingAsksOnlyForAChangedReport) {
  ReportWindow w;
  int asked = 0;
  auto answer = QMessageBox::Cancel;
  w.host()->SetSaveQuestion([&] {
    ++asked;
    return answer;
  });
  // A report holding only its header closes without asking.
  EXPECT_TRUE(w.host()->CanClose());  // only the header: nothing to lose
  EXPECT_EQ(asked, 0);
  w.editor()->AddReportText(QStringLiteral("a note"), false, false, false, false);
  // Closing the window asks once, and Cancel keeps it open.
  EXPECT_FALSE(w.frm->close());  // Cancel keeps the program open
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(w.frm->isVisible());
  // Yes saves first; a cancelled save dialog keeps the program open.
  answer = QMessageBox::Yes;
  // An empty path from the save dialog means the save was cancelled, so closing is refused.
  w.editor()->SetSaveChooser(
      [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
  EXPECT_FALSE(w.host()->CanClose());
  const fs::path file = w.home.path() / "closing.rtf";
  w.editor()->SetSaveChooser([&](QWidget*, const QString&, const QString&, const QString&) {
    return QString::fromStdString(file.string());
  });
  // With a path, Yes saves to that file and closing goes ahead.
  EXPECT_TRUE(w.host()->CanClose());
  EXPECT_TRUE(fs::exists(file));
  w.editor()->AddReportText(QStringLiteral("another"), false, false, false, false);
  // No closes even though the report has changed since the save.
  answer = QMessageBox::No;
  EXPECT_TRUE(w.frm->close());
}

TEST(Report, InstructionsReplaceTheReport) {
  ReportWindow w;
  report::Document guide;
  // Indexes the first paragraph directly, so a fresh Document already holds one paragraph.
  guide.paragraphs[0].runs.push_back(report::Run{"How to use Corvane", {}, false, {}});
  const fs::path rtf = w.home.path() / "guide.rtf";
  WriteBytes(rtf, report::WriteRtf(guide));
  // Only the compressed file is a valid instructions document; the plain RTF beside it is used for
  // the second case.
  ASSERT_TRUE(fileutils::CompressFile(rtf));
  w.frm->PageControl->setCurrentIndex(0);
  // The first page is shown before loading, so the switch to the report sheet can be seen.
  w.frm->LoadInstructions(fileutils::CompressedFileName(rtf));
  EXPECT_EQ(w.frm->PageControl->currentWidget(), w.frm->ReportSheet);
  const std::vector<Block> b = w.blocks();
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].text, QStringLiteral("How to use Corvane"));
  EXPECT_FALSE(w.editor()->IsModified());
  // A missing or uncompressed file leaves the report alone but shows it.
  w.frm->PageControl->setCurrentIndex(0);
  // The plain RTF is not compressed: the report keeps its one paragraph, yet the sheet is still
  // shown.
  w.frm->LoadInstructions(rtf);
  EXPECT_EQ(w.blocks().size(), 1u);
  EXPECT_EQ(w.frm->PageControl->currentWidget(), w.frm->ReportSheet);
}

// The document the build puts beside the programs is a compressed RTF report.
TEST(Report, InstructionsDocumentBesideTheProgram) {
  const fs::path path = fs::path(QCoreApplication::applicationDirPath().toStdString()) /
                        "Instructions for Corvane.Zlib";
  ASSERT_TRUE(fs::exists(path)) << path;
  EXPECT_TRUE(fileutils::IsCompressedFile(path));
  // Decompressed into memory and parsed as RTF, without touching the report window.
  const std::optional<std::string> rtf = fileutils::DecompressToMemory(path);
  ASSERT_TRUE(rtf.has_value());
  const report::RtfReadResult read = report::ReadRtf(*rtf);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_GT(read.document.paragraphs.size(), 50u);
  EXPECT_EQ(read.document.paragraphs[0].runs[0].text, "Instructions for Corvane");
}

}  // namespace
}  // namespace corvane
