// The Bridgeman, wide-distribution and CsCl sheets of the analysis window,
// driven through their controls on the example absorbance run.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "analysis/analysissession.h"
#include "analysis/regionstats.h"
#include "analysis/timecourse.h"
#include "charts/chartview.h"
#include "common/examplerun.h"
#include "common/tempdir.h"
#include "config/configuration.h"
#include "methods/bridgeman.h"
#include "methods/cscl.h"
#include "methods/wda.h"
#include "panels/csclanal.h"
#include "panels/dcds.h"
#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/playback.h"
#include "wda/wda.h"
#include "widgets/browseforfolder.h"
#include "widgets/numberedit.h"
#include "workspace/dcdtview.h"
#include "workspace/seddataview.h"
#include "workspace/timecourseview.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// A main window over a fresh home whose root holds the example run, with
// one analysis of it open.
struct Analysis {
  // Each fixture gets its own home and root folders, so configuration written by one test cannot
  // reach the next.
  testing::TempFolder home{"methods-home"};
  testing::TempFolder root{"methods-root"};
  std::unique_ptr<TAUCSortFrm> frm;
  // Stays null when the tree lists no data set or the launch opens no analysis; every test asserts
  // it before using it.
  TSedDataView* window = nullptr;

  Analysis() {
    // Switched off before any window exists, so a refused value or a failed step cannot stop a
    // test on a modal message box.
    TSedDataView::SetMessageBoxesEnabled(false);
    // Scans 1 to 70 go into a "run" subfolder of the root. The tests count on that number: they
    // expect 70 Bridgeman curves and a playback scroll bar whose maximum is 69.
    testing::CopyScans(root.path() / "run", 1, 70);
    frm = std::make_unique<TAUCSortFrm>(home.path());
    InstallAnalysisWindows(*frm);
    const QString folder = QString::fromStdString(root.path().string());
    // The chooser stands in for the folder dialog and always returns the root, so SelectBtnClick
    // reads it without user input.
    frm->RootBrowser().SetChooser(
        [folder](QWidget*, const QString&, const QString&) { return folder; });
    frm->SelectBtnClick();
    // The directory is read in the background; the tree is only inspected after that work has
    // finished.
    frm->WaitForBackgroundWork();
    QTreeWidget* tree = frm->MainSheet->DirTree;
    // An empty tree, or a run with no data set under it, returns early with window still null
    // instead of indexing a missing item.
    if (tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() == 0) return;
    frm->ShowDataSet(
        tree->topLevelItem(0)->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
    frm->LaunchAnalysis();
    if (!frm->analyses().empty())
      window = dynamic_cast<TSedDataView*>(frm->analyses().back().window);
  }
  // The same run read by the core alone, meniscus estimated as the window does.
  std::unique_ptr<AnalysisSession> Core() {
    // Built from the window's current data set and settings, so its results serve as the expected
    // values the window is checked against.
    auto s = std::make_unique<AnalysisSession>(*frm->currentDataSet(), nullptr, frm->settings());
    s->ScanDataSetDirectory();
    s->EstimateMeniscus();
    return s;
  }
};

// Enters text the way a user would: attach the field, set its text, then leave it so CheckOnExit
// validates and stores the value. A refused value is replaced and may raise the field's own
// message box, so callers turn that off first.
void Accept(TNumberEdit* field, const QString& text) {
  field->Attach();
  field->setText(text);
  field->CheckOnExit();
}

TEST(MethodSheets, BridgemanTypeMakesTheCoresAverageTheWindowsDistribution) {
  Analysis a;
  ASSERT_NE(a.window, nullptr);
  TSedDataView& w = *a.window;
  // Button 1 of the analysis type group selects Bridgeman. The stored analysis type, the visible
  // Bridgeman sheet and the renamed g(s) tab must all follow.
  w.dcdtView->AnTypeRG->button(1)->click();
  const TAnData& entry = w.session().Entry();
  EXPECT_EQ(entry.analysisType, kAnalysisBridgeman);
  EXPECT_TRUE(w.PC->isTabVisible(w.PC->indexOf(w.BridgemanSheet)));
  EXPECT_EQ(w.PC->tabText(w.PC->indexOf(w.TabGofS)), QStringLiteral("Bridgeman analysis"));

  auto core = a.Core();
  const MarkerPositions m = w.Markers();
  // The expected result, computed by the core alone with the stored parameters and the window's
  // two region markers.
  const BridgemanResult b =
      RunBridgeman(core->Engine(), a.frm->settings(), BridgemanParameters::Load(&a.frm->config()),
                   m.region1, m.region2);
  ASSERT_FALSE(b.average.Empty());
  EXPECT_EQ(entry.g.x, b.average.s);
  EXPECT_EQ(entry.g.y, b.average.mean);
  EXPECT_EQ(entry.std.y, b.average.sd);
  const ChartSeries* g = w.dcdtView->dcdtChart->Series(w.dcdtView->g_S);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->y, b.average.mean);
  // The window's statistics describe the Bridgeman curve, as for dc/dt.
  const RegionAveragesResult stats = RegionAverages(b.average.s, b.average.mean, m);
  EXPECT_EQ(entry.averages.computed, stats.computed);
  EXPECT_EQ(entry.sw, stats.sw);
  EXPECT_EQ(entry.peak.peakS,
            PeakProperties(b.average.s, b.average.mean, b.average.sd, m.region1, m.region2).peakS);

  // Time course 860 plays the panel's c(s) curves.
  EXPECT_EQ(w.timeCourseCode, kCourseCofS);
  // Refreshed before the scroll bar is read. Its maximum is the last index of the 70 curves.
  w.timeCourseView->RefreshTimeCourse();
  EXPECT_EQ(w.timeCourseView->Playback->ScrollBarTime->maximum(), 69);
  w.timeCourseView->Playback->SetPosition(40);
  const ChartSeries* step =
      w.timeCourseView->TimeCourseChart->Series(w.timeCourseView->CurrentSeries());
  ASSERT_NE(step, nullptr);
  // Position 40 must show the c(s) curve at index 40 of the Bridgeman curve set.
  EXPECT_EQ(step->y, b.curves.curves[40].sdcds);

  // Moving a region bar chooses another centre curve: the average follows.
  w.markerPanel->B2Ed->SetMessageBoxEnabled(false);
  // Moves the second region bar to 30. The expected result is recomputed with the same first
  // region and 30 as the second.
  Accept(w.markerPanel->B2Ed, QStringLiteral("30"));
  const BridgemanResult moved =
      RunBridgeman(core->Engine(), a.frm->settings(), BridgemanParameters::Load(&a.frm->config()),
                   m.region1, 30.0);
  // The centre curve must really change, otherwise the check below would not show the average
  // following the bar.
  EXPECT_NE(moved.average.centre, b.average.centre);
  EXPECT_EQ(entry.g.y, moved.average.mean);

  // Back to dc/dt: the engine's distribution again.
  w.dcdtView->AnTypeRG->button(0)->click();
  // The core never ran Bridgeman, so its own plotted distribution is the dc/dt result the window
  // must return to.
  core->PlotDistribution();
  EXPECT_EQ(entry.analysisType, kAnalysisDcdt);
  EXPECT_EQ(entry.g.y, core->Entry().g.y);
}

TEST(MethodSheets, BridgemanFieldsAndRangeBarsStoreWhatTheyShow) {
  Analysis a;
  ASSERT_NE(a.window, nullptr);
  TSedDataView& w = *a.window;
  w.dcdtView->AnTypeRG->button(1)->click();
  w.PC->setCurrentWidget(w.BridgemanSheet);
  TdcdsFrm& panel = *w.bridgemanPanel;
  // One curve per copied scan.
  ASSERT_EQ(panel.CurveCount(), 70);
  Configuration& config = a.frm->config();

  panel.SpanEd->SetMessageBoxEnabled(false);
  // 25 is refused: the field shows 3 and the configuration stores 3 instead of the typed value.
  Accept(panel.SpanEd, QStringLiteral("25"));
  EXPECT_EQ(panel.SpanEd->text(), QStringLiteral("3"));
  EXPECT_EQ(config.ReadInteger("dcdr", "SmoothSpan", -1), 3);
  // Zero is accepted and stored as it stands, turning smoothing off.
  Accept(panel.SpanEd, QStringLiteral("0"));
  EXPECT_EQ(config.ReadInteger("dcdr", "SmoothSpan", -1), 0);
  // Recalculated without smoothing: the raw five-point derivative.
  auto core = a.Core();
  // Span 0 with the engine's meniscus and cell bottom gives the unsmoothed curves; the derivative
  // of curve 30 is compared directly.
  const BridgemanCurveSet raw =
      BridgemanCurves(*core->Engine().ScanStore(), core->Engine().meniscus,
                      core->Engine().cellBottom, a.frm->settings(), 0, 3);
  EXPECT_EQ(panel.Result().curves.curves[30].dcdr, raw.curves[30].dcdr);

  // A bar dropped inside the range is stored; one dropped past the other goes back.
  panel.RangeBarDropped(TdcdsFrm::kTagRange1, 6.8);
  EXPECT_EQ(config.ReadFloat("dcds", "RStart", 0), 6.8);
  EXPECT_EQ(panel.rStartEd->text(), QStringLiteral("6.8"));
  // 6.5 falls below the start just set at 6.8, so the drop is refused: REnd keeps 7.0 and the bar
  // goes back there.
  panel.RangeBarDropped(TdcdsFrm::kTagRange2, 6.5);
  EXPECT_EQ(config.ReadFloat("dcds", "REnd", 0), 7.0);
  EXPECT_EQ(panel.RangeBarPosition(TdcdsFrm::kTagRange2), 7.0);

  // "7" takes effect at the next Recalculate.
  panel.NumAvg->button(3)->click();
  EXPECT_EQ(config.ReadInteger("dcds", "NumDataSets", -1), 3);
  panel.BitBtn1->click();
  const BridgemanAverage& avg = panel.Result().average;
  ASSERT_FALSE(avg.Empty());
  // Worked numbers: a centre of 20 uses curves 17 to 23. A centre of 1 is cut to 0 to 4, and a
  // centre of 68 to 65 to 69, the first and last of the 70 curves.
  EXPECT_EQ(avg.firstUsed, std::max(avg.centre - 3, 0));
  EXPECT_EQ(avg.lastUsed, std::min(avg.centre + 3, 69));
  EXPECT_EQ(w.session().Entry().g.y, avg.mean);
}

TEST(MethodSheets, WideDistributionTypeCopiesTheMergedCurve) {
  Analysis a;
  ASSERT_NE(a.window, nullptr);
  TSedDataView& w = *a.window;
  // Button 2 selects the wide distribution analysis.
  w.dcdtView->AnTypeRG->button(2)->click();
  const TAnData& entry = w.session().Entry();
  EXPECT_EQ(entry.analysisType, kAnalysisWide);
  EXPECT_TRUE(w.PC->isTabVisible(w.PC->indexOf(w.WDASheet)));
  auto core = a.Core();
  // The expected merged curve, from the core's scan store and meniscus with the stored WDA
  // parameters.
  const WdaResult r = RunWda(*core->Engine().ScanStore(), core->Engine().meniscus,
                             WdaParameters::Load(&a.frm->config()));
  ASSERT_FALSE(r.merged.sValues.empty());
  EXPECT_EQ(entry.g.x, r.merged.sValues);
  EXPECT_EQ(entry.g.y, r.merged.sgValues);
  EXPECT_EQ(w.wdaPanel->Items().size(), r.items.size());
  // The smoothing label is built from 3 and the merged curve's point count.
  EXPECT_EQ(w.wdaPanel->SmTxt->text().toStdString(), WdaSmoothingText(3, r.merged.sValues.size()));
  // The range fields refuse an end below the start's limit and keep the stored range.
  w.wdaPanel->rEndEd->SetMessageBoxEnabled(false);
  // The limits are set first, so the end field already has its lower bound when 6.5 is typed.
  w.wdaPanel->SetFieldLimits();
  Accept(w.wdaPanel->rEndEd, QStringLiteral("6.5"));
  EXPECT_EQ(a.frm->config().ReadFloat("WDA", "REnd", 0), 7.0);
}

TEST(MethodSheets, UseDensityRerunsTheCsClPanelWithTheDensityMarkers) {
  Analysis a;
  ASSERT_NE(a.window, nullptr);
  TSedDataView& w = *a.window;
  // Checking the menu item does not run its handler, so each item is checked and its click handler
  // is then called directly.
  a.frm->SetCsClItem->setChecked(true);
  a.frm->SetCsClItemClick();
  ASSERT_NE(w.csclPanel, nullptr);
  EXPECT_EQ(w.session().Entry().analysisType, kAnalysisCsCl);
  const CsClResult& radius = w.csclPanel->Result();
  ASSERT_TRUE(radius.computed) << radius.error;
  // In radius mode the x values lie between 5.9 and 7.2, and the top marker shows 5.80.
  EXPECT_GT(radius.x.front(), 5.9);
  EXPECT_LT(radius.x.back(), 7.2);
  EXPECT_EQ(w.markerPanel->TopEd->text(), QStringLiteral("5.80"));
  EXPECT_EQ(w.session().Entry().g.x, radius.x);

  a.frm->UseDensityItem->setChecked(true);
  a.frm->UseDensityItemClick();
  const CsClResult& density = w.csclPanel->Result();
  ASSERT_TRUE(density.computed);
  EXPECT_EQ(density.x.size(), radius.x.size());
  // With density on, the x values run across rho0 instead of across the radius range.
  EXPECT_LT(density.x.front(), density.density.rho0);
  EXPECT_GT(density.x.back(), density.density.rho0);
  EXPECT_EQ(w.session().Entry().g.x, density.x);
  // Every marker panel shows the density set with its limits …
  for (TMarks* m : {w.markerPanel, w.csclPanel->markerPanel, w.bridgemanPanel->markerPanel}) {
    EXPECT_EQ(m->TopEd->text(), QStringLiteral("1.00"));
    EXPECT_EQ(m->B2Ed->text(), QStringLiteral("1.50"));
    EXPECT_EQ(m->TopEd->low(), 0.9);
    EXPECT_EQ(m->TopEd->high(), 2.5);
  }
  // … so that accepting one field stores density values only.
  w.markerPanel->B1Ed->SetMessageBoxEnabled(false);
  Accept(w.markerPanel->B1Ed, QStringLiteral("1.2"));
  Configuration& config = a.frm->config();
  // Only the Density group changes. Top keeps 1.0 and the radius Bar1 keeps 5.8.
  EXPECT_EQ(config.ReadFloat("Density", "Bar1", 0), 1.2);
  EXPECT_EQ(config.ReadFloat("Density", "Top", 0), 1.0);
  EXPECT_EQ(config.ReadFloat("RadiusMarks", "Bar1", 0), 5.8);

  // Turning density off brings back the radius markers and a radius-based result.
  a.frm->UseDensityItem->setChecked(false);
  a.frm->UseDensityItemClick();
  EXPECT_EQ(w.markerPanel->B1Ed->text(), QStringLiteral("5.80"));
  EXPECT_GT(w.csclPanel->Result().x.front(), 5.9);
  // Turning CsCl off returns the entry to dc/dt.
  a.frm->SetCsClItem->setChecked(false);
  a.frm->SetCsClItemClick();
  EXPECT_EQ(w.session().Entry().analysisType, kAnalysisDcdt);
  EXPECT_EQ(w.markerPanel->TopEd->text(), QStringLiteral("1.00"));
}

}  // namespace
}  // namespace corvane
