/*
 * Exercises the desktop analysis window end to end over copies of the example runs. Each test
 * builds a Workspace, which copies scans into a temporary root, points the main window's folder
 * chooser at it, shows the first data set found and installs the analysis windows; Launch then
 * opens one analysis window per call. Many checks compare what a window's charts draw with a
 * headless AnalysisSession from CoreSession over the same data set, so the windowed and
 * command-line paths must agree point for point. After SelectBtnClick or UpdateTimerTick the tests
 * call WaitForBackgroundWork before asserting, since scans are read in the background. The second
 * namespace block covers live use: ticks while typing, half-written files under a settle time,
 * mode switching, keys, saving and captions.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysissession.h"
#include "analysis/timecourse.h"
#include "charts/chartview.h"
#include "charts/fitseries.h"
#include "common/examplerun.h"
#include "common/tempdir.h"
#include "config/settings.h"
#include "discovery/discovery.h"
#include "panels/markfrm.h"
#include "scandata/gofs2004.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/flattabs.h"
#include "shell/playback.h"
#include "test_paths.h"
#include "text/number_picture.h"
#include "widgets/browseforfolder.h"
#include "widgets/numberedit.h"
#include "workspace/dcdtview.h"
#include "workspace/fitpeaksdlg.h"
#include "workspace/rawdataview.h"
#include "workspace/s20wdlg.h"
#include "workspace/scanselector.h"
#include "workspace/seddataview.h"
#include "workspace/timecourseview.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using corvane::testing::CopyScans;
using corvane::testing::kAbsorbanceRun;

// Fixes the label handed to TempFolder so every temporary folder in these tests is made under the
// same name.
struct TempDir : corvane::testing::TempFolder {
  TempDir() : TempFolder("workspace") {}
};

/// A main window over a fresh home, its root holding one copy of the example
/// absorbance run, with analysis windows installed and message boxes off.
struct Workspace {
  // Passed to the main window as its home folder, so each test starts from its own stored
  // settings.
  TempDir home;
  // The folder the replaced chooser returns; discovery looks for data sets below it.
  TempDir root;
  // Declared after home and root so it is destroyed first, while the folders it may still refer to
  // exist.
  std::unique_ptr<TAUCSortFrm> frm;
  // root/run; tests that simulate a running instrument copy or write further scans here.
  fs::path run;

  /// `scans` absorbance scans in root/run, or `ipScans` interference scans
  /// in root/ip when scans is 0.
  explicit Workspace(int scans = 70, int ipScans = 0) {
    // A static switch, and it is never turned back on here, so every window built later in the
    // process shows no modal box that could block a test.
    TSedDataView::SetMessageBoxesEnabled(false);
    run = root.path() / "run";
    // CopyScans takes the destination, the first scan number and a count: CopyScans(run, 1, 70)
    // gives scans 1 to 70, and a later CopyScans(run, 21, 2) adds scans 21 and 22.
    if (scans > 0) CopyScans(run, 1, scans);
    const fs::path ip = fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ip2";
    if (ipScans > 0) fs::create_directories(root.path() / "ip");
    // Names are zero-padded to five digits, so i = 12 gives 00012.IP2; the 16-byte buffer holds
    // that with room to spare.
    for (int i = 1; i <= ipScans; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%05d.IP2", i);
      fs::copy_file(ip / name, root.path() / "ip" / name);
    }
    // Built only after the scan files are in place, so the first discovery already finds them.
    frm = std::make_unique<TAUCSortFrm>(home.path());
    InstallAnalysisWindows(*frm);
    QString folder = QString::fromStdString(root.path().string());
    // Replaces the folder dialog; folder is captured by value, so the lambda stays usable after
    // the constructor returns.
    frm->RootBrowser().SetChooser(
        [folder](QWidget*, const QString&, const QString&) { return folder; });
    // Starts discovery; the tree is only read after the background work has finished.
    frm->SelectBtnClick();
    frm->WaitForBackgroundWork();
    QTreeWidget* tree = frm->MainSheet->DirTree;
    // EXPECT rather than ASSERT because a constructor cannot return early on failure; the guard
    // below then avoids touching a missing child.
    EXPECT_GE(tree->topLevelItemCount(), 1);
    // Shows the first data set of the first top-level entry, identified by the id stored under
    // kDataSetIdRole, so that LaunchAnalysis has a current data set.
    if (tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0)
      frm->ShowDataSet(
          tree->topLevelItem(0)->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
  }
  // Returns the newest analysis window, or nullptr when the launch added none or the newest window
  // is not a TSedDataView.
  TSedDataView* Launch() {
    frm->LaunchAnalysis();
    if (frm->analyses().empty()) return nullptr;
    return dynamic_cast<TSedDataView*>(frm->analyses().back().window);
  }
  /// The same analysis without a window, as the command line runs it.
  std::unique_ptr<AnalysisSession> CoreSession() {
    // Uses the main window's current data set and settings, so differences from a launched window
    // come only from the window code; the caller still sets or estimates the meniscus and plots.
    auto s = std::make_unique<AnalysisSession>(*frm->currentDataSet(), nullptr, frm->settings());
    s->ScanDataSetDirectory();
    return s;
  }
};

// Fails the test when the chart has no series with this id, yet returns a reference either way:
// the shared static empty series lets the caller keep reading fields without dereferencing null.
const ChartSeries& Series(ChartView* chart, int id) {
  const ChartSeries* s = chart->Series(id);
  EXPECT_NE(s, nullptr);
  static ChartSeries empty;
  return s ? *s : empty;
}

TEST(AnalysisWindow, LaunchDrawsTheCorePipelinesDistribution) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  // The default fixture copies 70 scans, and all of them are read at launch.
  EXPECT_EQ(w->session().ScansRead(), 70);
  // The update timer is running once an analysis is open, so new scans are picked up.
  EXPECT_TRUE(ws.frm->UpdateTimer->isActive());

  auto core = ws.CoreSession();
  // The core session estimates its own meniscus; equal values show the window used the same
  // estimate.
  core->EstimateMeniscus();
  core->PlotDistribution();
  EXPECT_DOUBLE_EQ(w->session().Engine().meniscus, core->Engine().meniscus);
  const ChartSeries& g = Series(w->dcdtView->dcdtChart, w->dcdtView->g_S);
  // More than ten points, so the point-by-point comparison below is not trivially true.
  ASSERT_GT(core->Entry().g.Size(), 10u);
  ASSERT_EQ(g.x.size(), core->Entry().g.Size());
  for (std::size_t i = 0; i < g.x.size(); ++i) {
    EXPECT_DOUBLE_EQ(g.x[i], core->Entry().g.x[i]) << i;
    EXPECT_DOUBLE_EQ(g.y[i], core->Entry().g.y[i]) << i;
  }
  // The ±sd lines follow the same points.
  const ChartSeries& plus = Series(w->dcdtView->dcdtChart, w->dcdtView->g_SP);
  EXPECT_EQ(plus.y, core->Entry().plus.y);

  // Absorbance data: the meniscus bar alone, zoomed on at launch.
  ChartView* raw = w->rawView->Chart1;
  EXPECT_TRUE(Series(raw, w->rawView->MeniscusBarId()).visible);
  EXPECT_FALSE(Series(raw, w->rawView->JitterBarId()).visible);
  EXPECT_EQ(w->rawView->ZoomBtn->text(), QStringLiteral("Unzoom"));
  // At launch the raw chart's bottom axis begins 0.05 to the left of the meniscus.
  EXPECT_NEAR(raw->AxisMin(ChartView::Axis::Bottom), w->session().Engine().meniscus - 0.05, 1e-9);
  EXPECT_EQ(w->rawView->Info->toPlainText().split('\n').value(0), QStringLiteral("Cell 1"));
  EXPECT_TRUE(w->dcdtView->FracTxt->text().startsWith(QStringLiteral("Fraction: ")));
  EXPECT_TRUE(w->dcdtView->SPTxt->text().startsWith(QStringLiteral("Peak at:  ")));

  // Zoom toggles back, and closing removes the page but not the other analysis.
  w->rawView->ZoomBtnClick();
  EXPECT_EQ(w->rawView->ZoomBtn->text(), QStringLiteral("Zoom"));
  TSedDataView* second = ws.Launch();
  ASSERT_NE(second, nullptr);
  // Counted after the second launch, so closing the first window must remove exactly one page.
  const int pages = ws.frm->PageControl->count();
  w->CloseBtnClick();
  EXPECT_EQ(ws.frm->PageControl->count(), pages - 1);
  ASSERT_EQ(ws.frm->analyses().size(), 1u);
  EXPECT_EQ(ws.frm->analyses()[0].window, second);
}

TEST(AnalysisWindow, RegionMarkerMovedInOneWindowChangesTheOther) {
  Workspace ws;
  TSedDataView* a = ws.Launch();
  TSedDataView* b = ws.Launch();
  ASSERT_TRUE(a && b);
  // A positive fraction before the change, so a changed value after it can be told apart.
  const double fractionBefore = b->session().Entry().fractionPercent;
  const QString textBefore = b->dcdtView->FracTxt->text();
  ASSERT_GT(fractionBefore, 0.0);

  // Region 1 dragged to 4.4 S in the first window: the bar moves, its position is stored.
  TNumberEdit* field = a->markerPanel->B1Ed;
  // The new value is only applied by CheckOnExit, as when focus leaves the field; SetTextQuietly
  // just places the text.
  field->Attach();
  field->SetTextQuietly(QStringLiteral("4.4"));
  ASSERT_TRUE(field->CheckOnExit());

  // The marker position set in window a is read back from window b, so both windows of one data
  // set share their markers.
  EXPECT_DOUBLE_EQ(b->Markers().region1, 4.4);
  EXPECT_NE(b->session().Entry().fractionPercent, fractionBefore);
  EXPECT_NE(b->dcdtView->FracTxt->text(), textBefore);
  // Region 2 stays at its 10.00 S value; only region 1 moved.
  EXPECT_EQ(b->dcdtView->RegTxt->text(), QStringLiteral("Region:   4.40 and 10.00 S"));
  const int bar1 = b->markerPanel->SeriesIdOfTag(TMarks::kTagBar1);
  EXPECT_DOUBLE_EQ(Series(b->dcdtView->dcdtChart, bar1).x.at(0), 4.4);
  EXPECT_EQ(Series(b->dcdtView->dcdtChart, bar1).labels.at(0), QStringLiteral("Region 4.4 S"));
}

TEST(AnalysisWindow, UpdateTickFeedsNewScansToTheOpenAnalysis) {
  Workspace ws(20);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->session().ScansRead(), 20);
  // Curve count of the averaged store before the new scans, to show later that averages grew.
  const unsigned setsBefore = w->session().Engine().AvgStore()->CurveCount();

  CopyScans(ws.run, 21, 2);
  // Calls the tick handler directly instead of waiting on the timer, then waits for the background
  // read.
  ws.frm->UpdateTimerTick();
  ws.frm->WaitForBackgroundWork();

  EXPECT_EQ(w->session().ScansRead(), 22);
  EXPECT_EQ(w->session().PendingCount(), 0);
  EXPECT_GT(w->session().Engine().AvgStore()->CurveCount(), setsBefore);
  // The views follow: the distribution is the one of 22 scans.
  auto core = ws.CoreSession();
  // Given the window's meniscus, so the two distributions can differ only by the scans they read.
  core->SetMeniscus(w->session().Engine().meniscus);
  core->PlotDistribution();
  EXPECT_EQ(Series(w->dcdtView->dcdtChart, w->dcdtView->g_S).y, core->Entry().g.y);
}

TEST(AnalysisWindow, DroppedMeniscusBarRerunsTheChainWithIt) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  const std::vector<double> before = Series(w->dcdtView->dcdtChart, w->dcdtView->g_S).y;

  // Bar 1 of the raw view is the meniscus bar; dropping it at 5.95 sets the meniscus by hand and
  // reruns the chain.
  w->rawView->DropBar(1, 5.95);

  EXPECT_DOUBLE_EQ(w->session().Engine().meniscus, 5.95);
  EXPECT_TRUE(w->session().MeniscusSetByHand());
  auto core = ws.CoreSession();
  core->SetMeniscus(5.95);
  core->PlotDistribution();
  const ChartSeries& g = Series(w->dcdtView->dcdtChart, w->dcdtView->g_S);
  EXPECT_EQ(g.x, core->Entry().g.x);
  EXPECT_EQ(g.y, core->Entry().g.y);
  EXPECT_NE(g.y, before);
  EXPECT_EQ(Series(w->rawView->Chart1, w->rawView->MeniscusBarId()).labels.at(0),
            QStringLiteral("Meniscus 5.95"));
}

TEST(AnalysisWindow, InterferenceRunShowsJitterAndFringeBars) {
  // No absorbance scans and twelve interference scans, all in root/ip.
  Workspace ws(0, 12);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->session().ScansRead(), 12);
  ChartView* raw = w->rawView->Chart1;
  EXPECT_TRUE(Series(raw, w->rawView->JitterBarId()).visible);
  EXPECT_TRUE(Series(raw, w->rawView->FringeBarId()).visible);
  // The fringe bar is drawn in one colour, blue, with no per-point colours.
  EXPECT_EQ(Series(raw, w->rawView->FringeBarId()).colors.size(), 0u);
  EXPECT_EQ(Series(raw, w->rawView->FringeBarId()).color, QColor(Qt::blue));
  // Bar 2 is the jitter bar; moving it sets the jitter position and leaves the meniscus flagged as
  // not set by hand.
  w->rawView->DropBar(2, 5.85);
  EXPECT_DOUBLE_EQ(w->session().Engine().jitterPosition, 5.85);
  EXPECT_TRUE(Series(raw, w->rawView->JitterBarId()).labels.at(0).startsWith("Jitter 5.85"));
  EXPECT_FALSE(w->session().MeniscusSetByHand());
}

TEST(AnalysisWindow, ScanSelectorChoiceIsWhatTheRawViewDraws) {
  Workspace ws(30);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  TScanSelector& sel = *w->scanSelector;
  sel.Prepare();
  ASSERT_EQ(sel.CheckListBox1->count(), 30);
  // Rows are zero-based while labels show one-based scan numbers, so row 6 reads "7".
  EXPECT_EQ(sel.CheckListBox1->item(6)->text(), QStringLiteral("7"));
  sel.EditStart->setText("3");
  // FieldExit takes 0, 1 or 2 for the start, end and step fields, checking and correcting the
  // typed value.
  sel.FieldExit(0);
  sel.EditEnd->setText("5000");
  sel.FieldExit(1);
  // An end past the last scan is cut back to the scan count, 30.
  EXPECT_EQ(sel.EditEnd->text(), QStringLiteral("30"));
  sel.EditStep->setText("0");
  sel.FieldExit(2);
  // A step of 0 is raised to 1.
  EXPECT_EQ(sel.EditStep->text(), QStringLiteral("1"));
  sel.EditStep->setText("9");
  sel.FieldExit(2);
  std::vector<int> checked;
  for (int i = 0; i < 30; ++i)
    if (sel.IsChecked(i)) checked.push_back(i);
  // Start 3, step 9, end 30 checks scans 3, 12, 21 and 30, which are rows 2, 11, 20 and 29.
  EXPECT_EQ(checked, (std::vector<int>{2, 11, 20, 29}));

  sel.ButtonOKClick();
  // The raw view only redraws from the selector's choice when ApplyScanSelection is called.
  w->rawView->ApplyScanSelection();
  EXPECT_EQ(w->rawView->ShownScanSeries().size(), 4u);

  // "Reset Automatic" then "Cancel" returns to the automatic rule: 30 scans
  // with the default cut-off of 20 draw the thinned set, not the hand-picked one.
  sel.Prepare();
  // Reset Automatic followed by Cancel must not leave a manual choice active.
  sel.ButtonAutomaticClick();
  sel.ButtonCancelClick();
  w->rawView->ApplyScanSelection();
  EXPECT_FALSE(w->session().ManualChoice().active);
  EXPECT_NE(w->rawView->ShownScanSeries().size(), 4u);
}

TEST(AnalysisWindow, TimeCourseShowsAveragesWithTheirMembers) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  TTimeCourseView& tc = *w->timeCourseView;
  // Switching to the averaged course makes the playback run over average sets instead of single
  // scans.
  tc.RadioGroupChooseTimeCourse->button(kCourseAveraged)->click();
  const unsigned sets = w->session().Engine().AvgStore()->CurveCount();
  ASSERT_GT(sets, 0u);
  // Playback positions are zero-based, so the last average set sits at sets - 1.
  EXPECT_EQ(tc.Playback->ScrollBarTime->maximum(), int(sets) - 1);
  tc.Playback->SetPosition(int(sets) - 1);
  const SedChannelHeader& h = w->session().Engine().AvgStore()->Header(sets - 1);
  // The last average set is drawn with one member series for each individual set between its first
  // and last scan.
  EXPECT_EQ(tc.MemberSeries().size(), IndividualSetsOf(h.firstScan, h.lastScan).size());
  EXPECT_TRUE(
      tc.ScanNoTxt->text().startsWith(QStringLiteral("Scan number: ") + QString::number(sets)));
  // The last position wraps to the first on the next tick.
  tc.Playback->TimerPlayBackTimer();
  // Playback past the last position wraps to 0.
  EXPECT_EQ(tc.Playback->Position(), 0);

  // Wide distribution chosen: the time course stays empty.
  w->AnTypeRGClick(2);
  // Choice 2 of the analysis-type group selects the wide distribution and renames the g(s) tab.
  EXPECT_EQ(w->timeCourseCode, kCourseWide);
  EXPECT_EQ(w->PC->tabText(w->PC->indexOf(w->TabGofS)), QStringLiteral("WDA analysis"));
  tc.RefreshTimeCourse();
  EXPECT_FALSE(Series(tc.TimeCourseChart, tc.CurrentSeries()).visible);
  w->AnTypeRGClick(0);
  EXPECT_EQ(w->session().Entry().analysisType, 800);
}

TEST(AnalysisWindow, SaveWritesThePointsWithinTheRange) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  // The saved file holds only the points whose s lies within this 3 to 6 S range.
  w->markerPanel->SetLowRange(3.0);
  w->markerPanel->SetHighRange(6.0);
  TempDir out;
  ASSERT_TRUE(w->dcdtView->SaveDistributionTo(out.path()));
  // The file is named from the data set's description followed by " g_s.dat".
  const fs::path file = out.path() / (w->session().DataSet().description + " g_s.dat");
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << file;
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const ChartSeries& g = Series(w->dcdtView->dcdtChart, w->dcdtView->g_S);
  std::size_t inRange = 0;
  for (double x : g.x) inRange += (x >= 3.0 && x <= 6.0) ? 1 : 0;
  ASSERT_GT(inRange, 0u);
  // One line per in-range point, each ending in a newline, with CR LF endings.
  EXPECT_EQ(std::size_t(std::count(s.begin(), s.end(), '\n')), inRange);
  EXPECT_NE(s.find("\r\n"), std::string::npos);
}

TEST(AnalysisWindow, S20wCorrectionGoesIntoAdjustSAxis) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  TDcdtView* v = w->dcdtView;
  const std::vector<double> before = Series(v->dcdtChart, v->g_S).x;
  ASSERT_FALSE(before.empty());
  // The example's scans were taken at 20 C; in water nothing changes.
  TS20wDlg dialog(20.0, &ws.frm->config(), w);
  EXPECT_TRUE(dialog.WaterCB->isChecked());
  EXPECT_DOUBLE_EQ(dialog.VbarEd->value(), 0.73);
  ASSERT_TRUE(dialog.Result().ok);
  // Applying a factor of 1 still relabels the bottom axis as s20,w.
  v->ApplyS20wFactor(dialog.Result().factor);
  EXPECT_EQ(ParseFloat(v->AdjEd->text().toStdString()), 1.0);
  EXPECT_EQ(v->dcdtChart->AxisTitle(ChartView::Axis::Bottom), QStringLiteral("s20,w log scale"));
  // At 25 C the axis shrinks by the factor, through the field's own path.
  dialog.TempEd->setValue(25.0);
  const double factor = dialog.Result().factor;
  EXPECT_NEAR(factor, 0.886, 0.002);
  v->ApplyS20wFactor(factor);
  const std::vector<double> after = Series(v->dcdtChart, v->g_S).x;
  ASSERT_EQ(after.size(), before.size());
  // Every x is multiplied by the stored factor; the tolerance is relative to the value.
  EXPECT_NEAR(after[0], *v->s20wFactor * before[0], 1e-12 * before[0]);
  // A factor typed by hand is no longer s20,w.
  v->AdjEd->Attach();
  v->AdjEd->setText(QStringLiteral("1.2"));
  v->AdjEd->CheckOnExit();
  // A factor typed into AdjEd clears the stored s20,w factor, and the axis title returns to s*.
  EXPECT_FALSE(v->s20wFactor);
  EXPECT_EQ(v->dcdtChart->AxisTitle(ChartView::Axis::Bottom), QStringLiteral("s* log scale"));
}

TEST(AnalysisWindow, FitPeaksDrawsTheFitAndANewDistributionRemovesIt) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  TDcdtView* v = w->dcdtView;
  // The two region markers bound the fit: the drawn fit curve must lie strictly between 2 and 12
  // S.
  w->markerPanel->SetRegion1(2.0);
  w->markerPanel->SetRegion2(12.0);
  v->FitBtnClick();
  TFitPeaksDlg* dialog = v->FitDialog();
  ASSERT_NE(dialog, nullptr);
  // One species is asked for, so species[0] below is the only one.
  dialog->SpeciesEd->setValue(1);
  dialog->FitBtnClick();
  // On failure the fit's own error text is printed with the assertion.
  ASSERT_TRUE(v->LastFit().ok) << v->LastFit().error;
  EXPECT_TRUE(dialog->ResultMemo->toPlainText().startsWith("Species 1: s = "))
      << dialog->ResultMemo->toPlainText().toStdString();
  const int fit = v->dcdtChart->FindTag(kFitSeriesTag);
  ASSERT_GE(fit, 0);
  const ChartSeries& drawn = Series(v->dcdtChart, fit);
  ASSERT_FALSE(drawn.x.empty());
  for (double x : drawn.x) {
    EXPECT_GT(x, 2.0);
    EXPECT_LT(x, 12.0);
  }
  EXPECT_NEAR(v->LastFit().species[0].s, 4.4, 0.3);  // the example's main species
  // Drawing a new distribution removes the fit curve; FindTag gives a negative value for a missing
  // tag.
  v->PlotDistribution();
  EXPECT_LT(v->dcdtChart->FindTag(kFitSeriesTag), 0);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// A live update must not take the focus from a field being typed in: the
// half-typed number would be checked and applied.
TEST(AnalysisWindowLive, TypingSurvivesANewScan) {
  Workspace ws(20);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  // The window is shown, activated and brought to the newest analysis page and its g(s) tab so
  // that real keyboard focus is possible.
  ws.frm->show();
  QApplication::setActiveWindow(ws.frm.get());
  ws.frm->PageControl->setCurrentWidget(
      ws.frm->PageControl->widget(ws.frm->PageControl->count() - 1));
  w->PC->setCurrentWidget(w->TabGofS);
  TNumberEdit* field = w->dcdtView->EditMWGuess;
  field->setFocus();
  // Focus arrives through the event loop, so the test waits for it for up to 2000 ms.
  ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));
  // The stored guess is recorded so the test can prove the half-typed 500 was never applied.
  const int stored = ws.frm->settings().MwGuess;
  field->selectAll();
  QTest::keyClicks(field, "500");

  CopyScans(ws.run, 21, 2);
  ws.frm->UpdateTimerTick();
  ws.frm->WaitForBackgroundWork();

  EXPECT_EQ(w->session().ScansRead(), 22);
  EXPECT_TRUE(field->hasFocus());
  EXPECT_EQ(field->text(), QStringLiteral("500"));
  EXPECT_EQ(ws.frm->settings().MwGuess, stored) << "nothing applied while typing";
  QTest::keyClicks(field, "0");
  // Typing after the update continues the same text, so focus and the selection were not
  // disturbed.
  EXPECT_EQ(field->text(), QStringLiteral("5000"));
}

// The instrument writes a scan while the window polls: half a file is not
// taken, and a file taken half-written and completed later is read again,
// so the run ends with the distribution of the finished folder.
TEST(AnalysisWindowLive, AScanWrittenInTwoHalvesEndsAsTheFinishedRun) {
  // Sets a one-second settle time for the test and resets it to 0 on every exit, including an
  // early ASSERT return.
  struct Settle {
    Settle() { TSedDataView::SetLiveSettleSeconds(1.0); }
    ~Settle() { TSedDataView::SetLiveSettleSeconds(0); }
  } settle;
  // A reference run with all 24 complete scans, read before the live window.
  Workspace finished(24);
  TSedDataView* reference = finished.Launch();
  ASSERT_NE(reference, nullptr);

  Workspace ws(20);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->session().ScansRead(), 20);
  // Waits the given milliseconds, then ticks and waits for the background read, so the settle time
  // can pass between ticks.
  auto tick = [&ws](int waitMs) {
    QTest::qWait(waitMs);
    ws.frm->UpdateTimerTick();
    ws.frm->WaitForBackgroundWork();
  };
  // Copies bytes from up to to of an example scan into the live run; from = 0 truncates the
  // target, any other start appends, and to is clamped to the file size.
  auto write = [&ws](const char* name, std::size_t from, std::size_t to) {
    std::ifstream in(kAbsorbanceRun / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(ws.run / name,
                      from == 0 ? std::ios::binary : std::ios::binary | std::ios::app);
    out << bytes.substr(from, std::min(to, bytes.size()) - from);
  };
  const std::size_t size21 = fs::file_size(kAbsorbanceRun / "00021.RA1");
  // Only the first half of scan 21 is on disk.
  write("00021.RA1", 0, size21 / 2);
  tick(0);
  EXPECT_EQ(w->session().ScansRead(), 20) << "a file just written waits";
  // After 1100 ms, more than the one-second settle time, the unchanged half file is taken as scan
  // 21.
  tick(1100);
  EXPECT_EQ(w->session().ScansRead(), 21) << "a file unchanged for the settle time is read";
  // The rest of scan 21 and scans 22 to 24 arrive together.
  write("00021.RA1", size21 / 2, size21);
  CopyScans(ws.run, 22, 3);
  // The first tick sees files changed just now, and the two later ticks after the settle time read
  // them, including scan 21 again.
  tick(0);
  tick(1100);
  tick(1100);
  ASSERT_EQ(w->session().ScansRead(), 24);
  EXPECT_EQ(w->session().Entry().g.x, reference->session().Entry().g.x);
  EXPECT_EQ(w->session().Entry().g.y, reference->session().Entry().g.y);
}

// On, off, on, off: each time the analysis sheet the mode needs is the one
// shown, and the dc/dt view can always be reached again.
TEST(AnalysisWindowLive, CsClModeSwitchesBackAndForth) {
  Workspace ws(20);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  // The visible tabs in their order, to compare against the pages each mode needs.
  auto visibleOrder = [w] {
    std::vector<QWidget*> pages;
    for (int i = 0; i < w->PC->count(); ++i)
      if (w->PC->isTabVisible(i)) pages.push_back(w->PC->widget(i));
    return pages;
  };
  // Bridgeman chosen first, so leaving CsCl mode must restore the Bridgeman sheet and the tab
  // name.
  w->dcdtView->AnTypeRG->button(1)->click();  // Bridgeman chosen before the switching
  // Three rounds, so repeated switching is tested and not just one change each way.
  for (int round = 0; round < 3; ++round) {
    w->PC->setCurrentWidget(w->TabGofS);
    ws.frm->SetCsClItem->setChecked(true);
    // The handler runs after the item's checked state is set, as a menu click would leave it.
    ws.frm->SetCsClItemClick();
    EXPECT_TRUE(w->CsClActive());
    EXPECT_EQ(visibleOrder(),
              (std::vector<QWidget*>{w->TabRawData, w->CsClSheet, w->TabTimeCourse}));
    EXPECT_EQ(w->PC->currentWidget(), w->CsClSheet);
    EXPECT_EQ(w->session().Entry().analysisType, kAnalysisCsCl);

    ws.frm->SetCsClItem->setChecked(false);
    ws.frm->SetCsClItemClick();
    EXPECT_FALSE(w->CsClActive());
    EXPECT_EQ(visibleOrder(), (std::vector<QWidget*>{w->TabRawData, w->TabGofS, w->BridgemanSheet,
                                                     w->TabTimeCourse}));
    EXPECT_EQ(w->PC->currentWidget(), w->TabGofS);
    EXPECT_EQ(w->PC->tabText(w->PC->indexOf(w->TabGofS)), QStringLiteral("Bridgeman analysis"));
    EXPECT_TRUE(w->TabGofS->isAncestorOf(w->dcdtView));
    EXPECT_EQ(w->session().Entry().analysisType, kAnalysisBridgeman);
  }
}

TEST(AnalysisWindowLive, ScanSelectorEnterAndEscapeKeepTheChoice) {
  Workspace ws(30);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  const std::vector<int> shownBefore = w->rawView->ShownScanSeries();
  TScanSelector& sel = *w->scanSelector;
  sel.Prepare();
  sel.show();
  QApplication::setActiveWindow(&sel);
  sel.EditStep->setFocus();
  sel.EditStep->setText(QStringLiteral("9"));
  // Return in the step field must neither trigger Select All nor close the dialog.
  QTest::keyClick(sel.EditStep, Qt::Key_Return);
  int checked = 0;
  for (int i = 0; i < 30; ++i) checked += sel.IsChecked(i) ? 1 : 0;
  EXPECT_LT(checked, 30) << "Enter must not press Select All";
  EXPECT_TRUE(sel.isVisible()) << "nor close the dialog";

  // Escape cancels: nothing changes, and before any "OK" the choice stays automatic.
  QTest::keyClick(&sel, Qt::Key_Escape);
  EXPECT_FALSE(sel.isVisible());
  w->rawView->ApplyScanSelection();
  EXPECT_FALSE(w->session().ManualChoice().active);
  EXPECT_EQ(w->rawView->ShownScanSeries(), shownBefore);
}

TEST(AnalysisWindowLive, SaveAsksBeforeReplacingAndUsesTheCurrentName) {
  Workspace ws(30);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  Expt* e = ws.frm->discovery().FindDataSet(w->DataSetId());
  ASSERT_NE(e, nullptr);
  // Changed after launch; the saved file must take the current description, not the one at launch.
  e->description = "BSA cell 2";  // renamed in the browser after the launch
  TempDir out;
  const fs::path folder = out.path() / "new" / "folder";
  int asked = 0;
  bool answer = false;
  // Counts the replace questions and answers with the current value of answer.
  w->dcdtView->confirmReplace = [&](const QString&) {
    ++asked;
    return answer;
  };
  // Returns a folder two levels below a path that does not exist; saving must create it.
  w->dcdtView->folderChooser = [&](QWidget*, const QString&, const QString&) {
    return QString::fromStdString(folder.string());
  };
  w->dcdtView->ButtonOutputAsciiClick();  // a typed new folder is made
  const fs::path file = folder / "BSA cell 2 g_s.dat";
  ASSERT_TRUE(fs::exists(file));
  // Nothing is asked when the file does not yet exist.
  EXPECT_EQ(asked, 0);
  const auto size = fs::file_size(file);

  // A narrower range, so a replaced file is smaller than the first one.
  w->markerPanel->SetHighRange(4.0);  // fewer points the second time
  // Declining the replacement makes the save report false and leaves the file unchanged.
  EXPECT_FALSE(w->dcdtView->SaveDistributionTo(folder));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(fs::file_size(file), size) << "No keeps the file";
  answer = true;
  EXPECT_TRUE(w->dcdtView->SaveDistributionTo(folder));
  EXPECT_LT(fs::file_size(file), size);
}

TEST(AnalysisWindowLive, TwoAnalysesOfOneDataSetAreToldApart) {
  Workspace ws(20);
  TSedDataView* a = ws.Launch();
  TSedDataView* b = ws.Launch();
  TSedDataView* c = ws.Launch();
  ASSERT_TRUE(a && b && c);
  const QString base = a->PageCaption();
  // The second and third analyses of one data set get "(2)" and "(3)" after the first one's
  // caption.
  EXPECT_EQ(b->PageCaption(), base + QStringLiteral("(2)"));
  EXPECT_EQ(c->PageCaption(), base + QStringLiteral("(3)"));
  QTabWidget* pages = ws.frm->PageControl;
  const int last = pages->count() - 1;
  EXPECT_EQ(pages->tabText(last), c->PageCaption());
  // The newest page's tooltip starts with the run folder's path.
  EXPECT_TRUE(pages->tabToolTip(last).startsWith(QString::fromStdString(ws.run.string())));
}

TEST(AnalysisWindowLive, MarkersKeepTheirHeightAndDraggedDecimals) {
  // A single scan: no distribution can be computed yet.
  Workspace ws(1);  // one scan: no distribution yet
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->session().LatestDistribution().sStar.empty());
  const int bar1 = w->markerPanel->SeriesIdOfTag(TMarks::kTagBar1);
  // The region bar still has a positive height, so it can be grabbed on an empty chart.
  EXPECT_GT(Series(w->dcdtView->dcdtChart, bar1).y.at(0), 0.0) << "a bar to grab";
  EXPECT_FALSE(w->NoticeTxt->text().isEmpty()) << "and a word on why nothing shows";

  ChartView* chart = w->dcdtView->dcdtChart;
  // The signals are emitted directly, as the chart does during a drag and at the drop.
  emit chart->barDragged(bar1, TMarks::kTagBar1, 4.4567);
  emit chart->barDropped(bar1, TMarks::kTagBar1, 4.4567);
  // A dragged position is shown to three decimals: 4.4567 becomes 4.457.
  EXPECT_EQ(w->markerPanel->B1Ed->text(), QStringLiteral("4.457"));
  EXPECT_EQ(w->markerPanel->TopEd->text(), QStringLiteral("1.00"));
}

// A failing step is told once, not at every ten-second update.
TEST(AnalysisWindowLive, AnEngineMessageIsShownOncePerCause) {
  Workspace ws(20);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  // With the molecular-weight guess off, the width has to be estimated from the data.
  ws.frm->settings().UseMwGuess = false;
  RealTimeGofS& engine = w->session().Engine();
  // A cell bottom 0.2 to the left of the meniscus leaves no width to estimate.
  engine.cellBottom = engine.meniscus - 0.2;  // no width can be estimated
  const int before = w->messagesShown;
  CopyScans(ws.run, 21, 1);
  ws.frm->UpdateTimerTick();
  ws.frm->WaitForBackgroundWork();
  const int told = w->messagesShown;
  EXPECT_GT(told, before) << "the failure and what follows from it are told";
  // Two more scans with the same cause must not raise the message count again.
  CopyScans(ws.run, 22, 2);
  ws.frm->UpdateTimerTick();
  ws.frm->WaitForBackgroundWork();
  EXPECT_EQ(w->session().ScansRead(), 23);
  EXPECT_EQ(w->messagesShown, told) << "and not again";
}

TEST(AnalysisWindowLive, StatusLineCountsScansAndTheWindowFitsASmallScreen) {
  Workspace ws(20);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  // The status line gives the scan count and the newest file's name.
  EXPECT_TRUE(w->StatusTxt->text().startsWith(QStringLiteral("20 scans, newest at ")))
      << w->StatusTxt->text().toStdString();
  EXPECT_TRUE(w->StatusTxt->text().contains(QStringLiteral("00020.RA1")));
  // The notice line stays hidden when a distribution can be drawn.
  EXPECT_TRUE(w->NoticeTxt->isHidden()) << w->NoticeTxt->text().toStdString();
  // The main window's minimum size fits within 1024 by 700.
  const QSize least = ws.frm->minimumSizeHint();
  EXPECT_LE(least.width(), 1024);
  EXPECT_LE(least.height(), 700);
}

}  // namespace
}  // namespace corvane
