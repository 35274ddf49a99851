#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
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
#include "widgets/browseforfolder.h"
#include "widgets/numberedit.h"
#include "workspace/dcdtview.h"
#include "workspace/rawdataview.h"
#include "workspace/scanselector.h"
#include "workspace/seddataview.h"
#include "workspace/timecourseview.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using corvane::testing::CopyScans;
using corvane::testing::kAbsorbanceRun;

struct TempDir : corvane::testing::TempFolder {
  TempDir() : TempFolder("workspace") {}
};

/// A main window over a fresh home, its root holding one copy of the example
/// absorbance run, with analysis windows installed and message boxes off.
struct Workspace {
  TempDir home;
  TempDir root;
  std::unique_ptr<TAUCSortFrm> frm;
  fs::path run;

  /// `scans` absorbance scans in root/run, or `ipScans` interference scans
  /// in root/ip when scans is 0.
  explicit Workspace(int scans = 70, int ipScans = 0) {
    TSedDataView::SetMessageBoxesEnabled(false);
    run = root.path() / "run";
    if (scans > 0) CopyScans(run, 1, scans);
    const fs::path ip = fs::path(CORVANE_EXAMPLES_DIR) / "bsa-sv-ip2";
    if (ipScans > 0) fs::create_directories(root.path() / "ip");
    for (int i = 1; i <= ipScans; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%05d.IP2", i);
      fs::copy_file(ip / name, root.path() / "ip" / name);
    }
    frm = std::make_unique<TAUCSortFrm>(home.path());
    InstallAnalysisWindows(*frm);
    QString folder = QString::fromStdString(root.path().string());
    frm->RootBrowser().SetChooser(
        [folder](QWidget*, const QString&, const QString&) { return folder; });
    frm->SelectBtnClick();
    frm->WaitForBackgroundWork();
    QTreeWidget* tree = frm->MainSheet->DirTree;
    EXPECT_GE(tree->topLevelItemCount(), 1);
    if (tree->topLevelItemCount() > 0 && tree->topLevelItem(0)->childCount() > 0)
      frm->ShowDataSet(
          tree->topLevelItem(0)->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
  }
  TSedDataView* Launch() {
    frm->LaunchAnalysis();
    if (frm->analyses().empty()) return nullptr;
    return dynamic_cast<TSedDataView*>(frm->analyses().back().window);
  }
  /// The same analysis without a window, as the command line runs it.
  std::unique_ptr<AnalysisSession> CoreSession() {
    auto s = std::make_unique<AnalysisSession>(*frm->currentDataSet(), nullptr, frm->settings());
    s->ScanDataSetDirectory();
    return s;
  }
};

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
  EXPECT_EQ(w->session().ScansRead(), 70);
  EXPECT_TRUE(ws.frm->UpdateTimer->isActive());

  auto core = ws.CoreSession();
  core->EstimateMeniscus();
  core->PlotDistribution();
  EXPECT_DOUBLE_EQ(w->session().Engine().meniscus, core->Engine().meniscus);
  const ChartSeries& g = Series(w->dcdtView->dcdtChart, w->dcdtView->g_S);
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
  EXPECT_NEAR(raw->AxisMin(ChartView::Axis::Bottom), w->session().Engine().meniscus - 0.05, 1e-9);
  EXPECT_EQ(w->rawView->Info->toPlainText().split('\n').value(0), QStringLiteral("Cell 1"));
  EXPECT_TRUE(w->dcdtView->FracTxt->text().startsWith(QStringLiteral("Fraction: ")));
  EXPECT_TRUE(w->dcdtView->SPTxt->text().startsWith(QStringLiteral("Peak at:  ")));

  // Zoom toggles back, and closing removes the page but not the other analysis.
  w->rawView->ZoomBtnClick();
  EXPECT_EQ(w->rawView->ZoomBtn->text(), QStringLiteral("Zoom"));
  TSedDataView* second = ws.Launch();
  ASSERT_NE(second, nullptr);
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
  const double fractionBefore = b->session().Entry().fractionPercent;
  const QString textBefore = b->dcdtView->FracTxt->text();
  ASSERT_GT(fractionBefore, 0.0);

  // Region 1 dragged to 4.4 S in the first window: the bar moves, its position is stored.
  TNumberEdit* field = a->markerPanel->B1Ed;
  field->Attach();
  field->SetTextQuietly(QStringLiteral("4.4"));
  ASSERT_TRUE(field->CheckOnExit());

  EXPECT_DOUBLE_EQ(b->Markers().region1, 4.4);
  EXPECT_NE(b->session().Entry().fractionPercent, fractionBefore);
  EXPECT_NE(b->dcdtView->FracTxt->text(), textBefore);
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
  const unsigned setsBefore = w->session().Engine().AvgStore()->CurveCount();

  CopyScans(ws.run, 21, 2);
  ws.frm->UpdateTimerTick();
  ws.frm->WaitForBackgroundWork();

  EXPECT_EQ(w->session().ScansRead(), 22);
  EXPECT_EQ(w->session().PendingCount(), 0);
  EXPECT_GT(w->session().Engine().AvgStore()->CurveCount(), setsBefore);
  // The views follow: the distribution is the one of 22 scans.
  auto core = ws.CoreSession();
  core->SetMeniscus(w->session().Engine().meniscus);
  core->PlotDistribution();
  EXPECT_EQ(Series(w->dcdtView->dcdtChart, w->dcdtView->g_S).y, core->Entry().g.y);
}

TEST(AnalysisWindow, DroppedMeniscusBarRerunsTheChainWithIt) {
  Workspace ws;
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  const std::vector<double> before = Series(w->dcdtView->dcdtChart, w->dcdtView->g_S).y;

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
  Workspace ws(0, 12);
  TSedDataView* w = ws.Launch();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->session().ScansRead(), 12);
  ChartView* raw = w->rawView->Chart1;
  EXPECT_TRUE(Series(raw, w->rawView->JitterBarId()).visible);
  EXPECT_TRUE(Series(raw, w->rawView->FringeBarId()).visible);
  EXPECT_EQ(Series(raw, w->rawView->FringeBarId()).colors.size(), 0u);
  EXPECT_EQ(Series(raw, w->rawView->FringeBarId()).color, QColor(Qt::blue));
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
  EXPECT_EQ(sel.CheckListBox1->item(6)->text(), QStringLiteral("7"));
  sel.EditStart->setText("3");
  sel.FieldExit(0);
  sel.EditEnd->setText("5000");
  sel.FieldExit(1);
  EXPECT_EQ(sel.EditEnd->text(), QStringLiteral("30"));
  sel.EditStep->setText("0");
  sel.FieldExit(2);
  EXPECT_EQ(sel.EditStep->text(), QStringLiteral("1"));
  sel.EditStep->setText("9");
  sel.FieldExit(2);
  std::vector<int> checked;
  for (int i = 0; i < 30; ++i)
    if (sel.IsChecked(i)) checked.push_back(i);
  EXPECT_EQ(checked, (std::vector<int>{2, 11, 20, 29}));

  sel.ButtonOKClick();
  w->rawView->ApplyScanSelection();
  EXPECT_EQ(w->rawView->ShownScanSeries().size(), 4u);

  // "Reset Automatic" then "Cancel" returns to the automatic rule: 30 scans
  // with the default cut-off of 20 draw the thinned set, not the hand-picked one.
  sel.Prepare();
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
  tc.RadioGroupChooseTimeCourse->button(kCourseAveraged)->click();
  const unsigned sets = w->session().Engine().AvgStore()->CurveCount();
  ASSERT_GT(sets, 0u);
  EXPECT_EQ(tc.Playback->ScrollBarTime->maximum(), int(sets) - 1);
  tc.Playback->SetPosition(int(sets) - 1);
  const SedChannelHeader& h = w->session().Engine().AvgStore()->Header(sets - 1);
  EXPECT_EQ(tc.MemberSeries().size(), IndividualSetsOf(h.firstScan, h.lastScan).size());
  EXPECT_TRUE(
      tc.ScanNoTxt->text().startsWith(QStringLiteral("Scan number: ") + QString::number(sets)));
  // The last position wraps to the first on the next tick.
  tc.Playback->TimerPlayBackTimer();
  EXPECT_EQ(tc.Playback->Position(), 0);

  // Wide distribution chosen: the time course stays empty.
  w->AnTypeRGClick(2);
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
  w->markerPanel->SetLowRange(3.0);
  w->markerPanel->SetHighRange(6.0);
  TempDir out;
  ASSERT_TRUE(w->dcdtView->SaveDistributionTo(out.path()));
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
  EXPECT_EQ(std::size_t(std::count(s.begin(), s.end(), '\n')), inRange);
  EXPECT_NE(s.find("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace corvane
