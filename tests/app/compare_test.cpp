/*
 * Tests the comparison window as installed on a main window, over a temporary home whose
 * configuration sets the markers and two small distribution files. The Comparison fixture builds
 * all of it in order. The tests call the window's handlers directly and check its sheets, grids,
 * texts and entries. Ratio and difference cells are checked against ComputeRatio and
 * ComputeDifference with settings built from the same markers. The file dialogs are replaced
 * through openChooser and saveChooser. ReportLog swaps the report hooks for recorders and restores
 * them when it is destroyed.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "charts/chartview.h"
#include "common/examplerun.h"
#include "common/tempdir.h"
#include "compare/corvanecompare.h"
#include "compare/pairgrid.h"
#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "widgets/browseforfolder.h"
#include "widgets/numberedit.h"
#include "workspace/rawdataview.h"
#include "workspace/reporthooks.h"
#include "workspace/seddataview.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TempFolder;
using corvane::testing::WriteBytes;

// A main window with the comparison installed, over a fresh home whose
// markers are range 1 – 10 S and region 2 – 6 S, and two small
// distribution files beside it.
struct Comparison {
  TempFolder home{"compare-home"};
  TempFolder files{"compare-files"};
  // frm owns the main window. compare is only a pointer to the comparison that InstallComparison
  // returns.
  std::unique_ptr<TAUCSortFrm> frm;
  TCorvaneCompare* compare = nullptr;

  // Message boxes are turned off first, so refusals are recorded (see lastMessage) instead of
  // opening dialogs. The configuration must exist before TAUCSortFrm reads the home folder.
  Comparison() {
    TSedDataView::SetMessageBoxesEnabled(false);
    TCorvaneCompare::SetMessageBoxesEnabled(false);
    WriteBytes(home.path() / "corvane.cfg",
               "[Marks]\r\nTop=1\r\nBot=10\r\nBar1=2\r\nBar2=6\r\n[GsAnalysis]\r\nThreshold=0\r\n");
    // Rows of three numbers. At the third row a.dat has 4 and b.dat has 2, which is why the mean
    // there is 3.
    WriteBytes(files.path() / "a.dat",
               "1 1 0.1\r\n2 2 0.1\r\n3 4 0.1\r\n4 3 0.1\r\n5 1 0.1\r\n"
               "6 0.5 0.1\r\n");
    WriteBytes(files.path() / "b.dat",
               "1 1 0.1\r\n2 1 0.1\r\n3 2 0.1\r\n4 3 0.1\r\n5 2 0.1\r\n"
               "6 1 0.1\r\n");
    frm = std::make_unique<TAUCSortFrm>(home.path());
    InstallAnalysisWindows(*frm);
    compare = InstallComparison(*frm);
  }
  // Full path of a fixture file, as the window's readers take it.
  QString File(const char* name) const {
    return QString::fromStdString((files.path() / name).string());
  }
};

TEST(ComparisonWindow, TwoShownEntriesBringTheFourSheets) {
  Comparison c;
  TCorvaneCompare& w = *c.compare;
  // With one entry the extra sheets stay hidden and normalisation is refused. 90.91 matches 10 /
  // 11: a.dat sums to 11 over s = 1 … 5 and to 10 over s = 2 … 5.
  ASSERT_TRUE(w.ReadDistributionFile(c.File("a.dat")));
  EXPECT_FALSE(w.PC->isTabVisible(1));
  // One shown entry: normalisation is refused.
  w.NormCB->setChecked(true);
  w.NormCBClick();
  EXPECT_FALSE(w.NormCB->isChecked());
  EXPECT_EQ(w.FracTxt->text(), QStringLiteral("Fraction: 90.91\u00B1"
                                              "0.00% "));

  ASSERT_TRUE(w.ReadDistributionFile(c.File("b.dat")));
  for (int sheet = 0; sheet < 4; ++sheet) EXPECT_TRUE(w.PC->isTabVisible(sheet)) << sheet;
  // Every sheet fits a 1024 x 768 screen beside the main window's page tabs.
  for (int sheet = 0; sheet < 4; ++sheet) {
    w.PC->setCurrentIndex(sheet);
    const QSize min = w.minimumSizeHint();
    EXPECT_LE(min.width(), 1000) << sheet;
    EXPECT_LE(min.height(), 640) << sheet;
  }
  w.PC->setCurrentIndex(0);
  // The list, the difference grid and the ratio grid each get one row or column per entry.
  EXPECT_EQ(w.ALB->count(), 2);
  EXPECT_TRUE(w.ALB->item(1)->text().startsWith(QStringLiteral("(2)  ")));
  EXPECT_TRUE(w.ALB->item(1)->text().endsWith(QStringLiteral(": b.dat")));
  EXPECT_EQ(w.CorrGrid->rowCount(), 2);
  EXPECT_EQ(w.RatGrid->columnCount(), 2);
  EXPECT_EQ(w.Mean().Size(), 6u);
  EXPECT_DOUBLE_EQ(w.Mean().mean[2], 3.0);

  // Normalised: each curve over its range signal (1 … 5 S: the point nearest
  // the high bar is left out).
  w.NormCB->setChecked(true);
  w.NormCBClick();
  EXPECT_TRUE(w.NormCB->isChecked());
  // a.dat's third point 4 divided by its range signal 11.
  EXPECT_DOUBLE_EQ(w.Entries()[0].display.y[2], 4.0 / 11.0);
  EXPECT_EQ(w.dcdtChart->AxisTitle(ChartView::Axis::Left), QStringLiteral("Normalized g(s)"));

  // Hiding one entry takes the sheets away again.
  w.ALBDblClick(1);
  EXPECT_FALSE(w.Entries()[1].shown);
  EXPECT_FALSE(w.PC->isTabVisible(2));
  EXPECT_FALSE(w.NormCB->isChecked());
  EXPECT_EQ(w.Entries()[0].display.y[2], 4.0);
  EXPECT_TRUE(w.ALB->item(1)->text().endsWith(QStringLiteral("b.dat")));
}

TEST(ComparisonWindow, RatioCellOpensAndClosesWithTheCoreNumbers) {
  Comparison c;
  TCorvaneCompare& w = *c.compare;
  ASSERT_TRUE(w.ReadDistributionFile(c.File("a.dat")));
  ASSERT_TRUE(w.ReadDistributionFile(c.File("b.dat")));
  w.PC->setCurrentWidget(w.RatSheet);
  // Two entries give a 2 × 2 grid, and cell (row, column) sits at index row × 2 + column.
  ASSERT_EQ(w.RatioCells().size(), 4u);

  // The same numbers as `corvane-cli compare a.dat b.dat` over these markers
  // (its text, and pair 1, 2 of its --json).
  EXPECT_EQ(w.FracTxt->text(), QStringLiteral("Fraction: 89.90\u00B1"
                                              "1.01% "));
  EXPECT_EQ(w.SwTxt->text(), QStringLiteral("Sw:         3.53\u00B1"
                                            "0.23"));

  // Clicking (0, 1) opens RatioCells()[1], computed with entry 0 as the first argument and entry 1
  // as the second.
  w.RatGridClick(0, 1);
  EXPECT_EQ(w.RadTxt->text(), QStringLiteral("Ratio:     1.38\u00B1"
                                             "0.11"));
  EXPECT_EQ(w.RadM->text(), QStringLiteral("Slope:     -0.55\u00B1"
                                           "0.13"));
  const TCorvaneCompare::PairCell& cell = w.RatioCells()[1];
  ASSERT_TRUE(cell.shown);
  // The same settings the window builds from its marker panel, so the numbers must agree exactly.
  const PairSettings s = PairSettings::From(w.markerPanel->Positions(), 0.0, 1, false);
  const RatioResult want = ComputeRatio(w.Entries()[0], w.Entries()[1], s);
  EXPECT_EQ(cell.ratio.series.x, want.series.x);
  EXPECT_DOUBLE_EQ(cell.ratio.meanRatio, want.meanRatio);
  EXPECT_DOUBLE_EQ(cell.ratio.slope, want.slope);
  EXPECT_EQ(w.RadTxt->text(),
            QString::fromStdString(RatioText(want.meanRatio, want.meanRatioError)));
  EXPECT_EQ(w.RAveTxt->text(), QStringLiteral("Ratio over region"));
  EXPECT_TRUE(w.RatioPanel->isVisibleTo(&w));
  EXPECT_EQ(w.RatChart->SeriesIds().size(), 3u);  // ratio and its band

  // A second click on the same cell closes it, empties the chart and resets the texts to zero.
  w.RatGridClick(0, 1);
  EXPECT_FALSE(w.RatioCells()[1].shown);
  EXPECT_TRUE(w.RatChart->SeriesIds().empty());
  EXPECT_EQ(w.RadTxt->text(), QStringLiteral("Ratio:     0.00\u00B1"
                                             "0.00"));

  // The difference sheet's cell likewise, with its mean in the panel.
  w.PC->setCurrentWidget(w.DifSheet);
  w.CorrGridClick(0, 1);
  EXPECT_EQ(w.RadTxt->text(), QStringLiteral("Difference:  0.50\u00B1"
                                             "0.03"));
  // Closes (0, 1), then opens (1, 0), which is index 1 × 2 + 0 = 2 and uses entry 1 first.
  w.CorrGridClick(0, 1);
  w.CorrGridClick(1, 0);
  ASSERT_TRUE(w.DifferenceCells()[2].shown);
  const DifferenceResult d = ComputeDifference(w.Entries()[1], w.Entries()[0], s);
  EXPECT_EQ(w.RadTxt->text(),
            QString::fromStdString(DifferenceText(d.meanDifference, d.meanError)));
}

TEST(ComparisonWindow, OpenReadsACsvAndRefusesAnUnreadableFile) {
  Comparison c;
  TCorvaneCompare& w = *c.compare;
  WriteBytes(c.files.path() / "c.csv", "\"s\",\"g\"\r\n\"1.5\",\"2\"\r\n\"2.5\",\"3\"\r\n");
  WriteBytes(c.files.path() / "bad.csv", "\"s\",\"g\"\r\n\"1.5\",\"two\"\r\n");
  QString asked;
  // Stands in for the file dialog and records the folder it was offered.
  w.openChooser = [&](const QString& folder) {
    asked = folder;
    return c.File("c.csv");
  };
  w.OpenBtnClick();
  ASSERT_EQ(w.Entries().Size(), 1u);
  EXPECT_EQ(w.Entries()[0].g.y, (std::vector<double>{2, 3}));
  EXPECT_TRUE(w.Entries()[0].fromFile);
  // The folder is remembered for the next "Open".
  w.openChooser = [&](const QString& folder) {
    asked = folder;
    return c.File("bad.csv");
  };
  // The second Open is offered the folder of the first. The unreadable file adds no entry and
  // leaves its message in lastMessage.
  w.OpenBtnClick();
  EXPECT_EQ(asked, QString::fromStdString(c.files.path().string()));
  EXPECT_EQ(w.Entries().Size(), 1u);
  EXPECT_EQ(w.lastMessage, QStringLiteral("Unable to read data from ") + c.File("bad.csv"));
}

TEST(ComparisonWindow, AverageSavedAndReadBack) {
  Comparison c;
  TCorvaneCompare& w = *c.compare;
  ASSERT_TRUE(w.ReadDistributionFile(c.File("a.dat")));
  ASSERT_TRUE(w.ReadDistributionFile(c.File("b.dat")));
  // The chooser returns a name without an extension, and the saved file ends in .dat. It is read
  // back as a third entry whose third value is the mean of 4 and 2.
  w.saveChooser = [&](const QString&) { return c.File("avg"); };
  w.ButtonOutputAsciiClick();
  ASSERT_TRUE(fs::exists(c.files.path() / "avg.dat"));
  ASSERT_EQ(w.Entries().Size(), 3u);
  EXPECT_EQ(w.Entries()[2].entryDescription, "avg.dat");
  EXPECT_EQ(w.Entries()[2].g.y[2], 3.0);
}

TEST(ComparisonWindow, LiveAnalysesJoinTheComparisonAndTakeItsDescription) {
  TempFolder root("compare-root");
  corvane::testing::CopyScans(root.path() / "run", 1, 40);
  Comparison c;
  TCorvaneCompare& w = *c.compare;
  const QString folder = QString::fromStdString(root.path().string());
  // The folder chooser is replaced, and the scan happens in the background, so the test waits for
  // it before reading the tree.
  c.frm->RootBrowser().SetChooser(
      [folder](QWidget*, const QString&, const QString&) { return folder; });
  c.frm->SelectBtnClick();
  c.frm->WaitForBackgroundWork();
  QTreeWidget* tree = c.frm->MainSheet->DirTree;
  ASSERT_GE(tree->topLevelItemCount(), 1);
  c.frm->ShowDataSet(
      tree->topLevelItem(0)->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
  // Two analyses of the first data set come before a.dat in the entry list.
  c.frm->LaunchAnalysis();
  c.frm->LaunchAnalysis();
  ASSERT_EQ(c.frm->analyses().size(), 2u);
  ASSERT_TRUE(w.ReadDistributionFile(c.File("a.dat")));
  ASSERT_EQ(w.Entries().Size(), 3u);
  auto* first = dynamic_cast<TSedDataView*>(c.frm->analyses()[0].window);
  ASSERT_NE(first, nullptr);
  // The entry is the analysis session's own object, not a copy, as the matching address shows.
  EXPECT_EQ(&w.Entries()[0], &first->session().Entry());
  EXPECT_GT(w.Entries()[0].display.Size(), 10u);
  EXPECT_EQ(w.CorrGrid->rowCount(), 3);

  // A description typed here names the analysis and its page.
  w.ALBClick(0);
  w.DescEd->setText(QStringLiteral("BSA run"));
  w.DescEdExit();
  EXPECT_EQ(first->rawView->AnalEd->text(), QStringLiteral("BSA run"));
  EXPECT_TRUE(w.ALB->item(0)->text().endsWith(QStringLiteral(": BSA run")));

  // Closing an analysis takes its entry away, the grids with it.
  first->CloseBtnClick();
  // The entry leaves only once the posted deferred deletions have run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.Entries().Size(), 2u);
  EXPECT_EQ(w.CorrGrid->rowCount(), 2);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// What the report received, one line per call.
struct ReportLog {
  QStringList calls;
  WorkspaceReport saved;
  // Keeps the current hooks, then replaces each with a recorder. Prefixes: B bold text, T plain
  // text, G graph size and caption, L line count, C colour, U bold underlined, S other styled
  // text.
  ReportLog() {
    saved = ReportHooks();
    WorkspaceReport& r = ReportHooks();
    r.addText = [this](const QString& t, bool bold, bool) {
      calls << (bold ? QStringLiteral("B:") : QStringLiteral("T:")) + t;
    };
    r.addGraph = [this](const QImage& image, const QString& caption, bool) {
      calls << QStringLiteral("G:%1x%2:").arg(image.width()).arg(image.height()) + caption;
    };
    r.addLines = [this](int n) { calls << QStringLiteral("L:%1").arg(n); };
    r.setTextColour = [this](const QColor& c) { calls << QStringLiteral("C:") + c.name(); };
    r.addStyledText = [this](const QString& t, bool bold, bool, bool underline, bool) {
      calls << (bold && underline ? QStringLiteral("U:") : QStringLiteral("S:")) + t;
    };
  }
  // Restores the saved hooks, so later tests are not left holding lambdas that point at this
  // destroyed log.
  ~ReportLog() { ReportHooks() = saved; }
};

TEST(ComparisonWindow, CopyPutsEachSheetIntoTheReport) {
  Comparison c;
  TCorvaneCompare& w = *c.compare;
  ASSERT_TRUE(w.ReadDistributionFile(c.File("a.dat")));
  ASSERT_TRUE(w.ReadDistributionFile(c.File("b.dat")));
  ReportLog log;
  w.AreaBtnClick();
  // The second call is the area sheet's 600 × 300 picture with its caption.
  EXPECT_EQ(log.calls.value(1), QStringLiteral("G:600x300:Signal between 2.00 S and   6.00 S = "));
  EXPECT_TRUE(log.calls.contains(QStringLiteral("C:#ff0000")));  // b.dat in red
  // 88.89 matches 8 / 9: b.dat sums to 9 over s = 1 … 5 and to 8 over s = 2 … 5.
  EXPECT_TRUE(log.calls.contains(QStringLiteral("B:    b.dat: 88.89%  Sw 3.75")));
  EXPECT_EQ(log.calls.last(), QStringLiteral("C:#000000"));

  log.calls.clear();
  w.PC->setCurrentWidget(w.RatSheet);
  // Opens a ratio cell so that copying the ratio sheet has a ratio to write.
  w.RatGridClick(1, 0);
  w.AreaBtnClick();
  EXPECT_EQ(log.calls.value(1), QStringLiteral("T:Using unnormalized g(s) data"));
  EXPECT_TRUE(log.calls.contains(QStringLiteral("G:600x300:g(s) ratio")));
  EXPECT_TRUE(log.calls.contains(QStringLiteral("U:Average ratio information:")));
  EXPECT_TRUE(log.calls.contains(QStringLiteral("B:   Ratio over region")));
  EXPECT_TRUE(log.calls.contains(QStringLiteral("T:  Ratio data for b.dat     ")));
  EXPECT_TRUE(log.calls.last().startsWith(QStringLiteral("B:    Ratio:     ")));
  EXPECT_TRUE(log.calls.last().contains(QStringLiteral("  Slope:     ")));
}

}  // namespace
}  // namespace corvane
