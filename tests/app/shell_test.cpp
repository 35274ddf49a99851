/*
 * Drives the main window, its browser page, file list, preview, playback controls and
 * configuration editor through their Qt widgets, and checks what they show, store and write. Most
 * tests build a Shell, copy scans under its root with CopyScans, select the root and open a data
 * set by directory text before checking. Live updates are simulated by calling UpdateTimerTick
 * directly and then WaitForBackgroundWork, so rescans are finished before the tree, the list or
 * the data set is read. Parameterised suites cover launch readiness by file count and the
 * First/Last file range, and FakeAnalysis takes the place of real analysis pages so launches can
 * be counted.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "common/casename.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charts/chartview.h"
#include "common/examplerun.h"
#include "common/tempdir.h"
#include "config/configuration.h"
#include "discovery/discovery.h"
#include "scandata/beckmanfile.h"
#include "scandata/expt.h"
#include "shell/analysiswindow.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/configedit.h"
#include "shell/filelistview.h"
#include "shell/flattabs.h"
#include "shell/playback.h"
#include "shell/scanpreview.h"
#include "test_paths.h"
#include "widgets/browseforfolder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

using corvane::testing::CopyScans;
using corvane::testing::kAbsorbanceRun;

// Streams the whole file into a string through its buffer; if the file cannot be opened, nothing
// is copied and the result is empty.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Passes "shell" to TempFolder for every temporary folder these tests create.
struct TempDir : corvane::testing::TempFolder {
  TempDir() : TempFolder("shell") {}
};

/// A main window over a fresh home folder, its root chosen through the
/// "&Select" button with the folder dialog answered by the test.
struct Shell {
  // Handed to the window as its home; the configuration and the pattern list are written here.
  TempDir home;
  // Filled with scans by each test and then selected as the browser root.
  TempDir root;
  // Made in the constructor body, after both folders are built, because members are initialised in
  // declaration order.
  std::unique_ptr<TAUCSortFrm> frm;

  Shell() { frm = std::make_unique<TAUCSortFrm>(home.path()); }

  // Replaces the folder dialog with a lambda that returns root, clicks Select, then blocks until
  // background work ends so the directory tree is filled before callers read it.
  void SelectRoot() {
    QString folder = QString::fromStdString(root.path().string());
    // The lambda captures the folder text by value, so it stays valid after SelectRoot returns.
    frm->RootBrowser().SetChooser(
        [folder](QWidget*, const QString&, const QString&) { return folder; });
    frm->SelectBtnClick();
    frm->WaitForBackgroundWork();
  }
  /// Selects the root and shows the first data set of directory `text`.
  Expt* Show(const QString& text) {
    SelectRoot();
    QTreeWidget* tree = frm->MainSheet->DirTree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* dir = tree->topLevelItem(i);
      // Skips directories with other text and those with no data-set child; if no top-level item
      // fits, nullptr is returned.
      if (dir->text(0) != text || dir->childCount() == 0) continue;
      // The data-set id is stored on the child node under kDataSetIdRole, and ShowDataSet takes
      // that id rather than the node itself.
      frm->ShowDataSet(dir->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
      return frm->currentDataSet();
    }
    return nullptr;
  }
  // Returns the main sheet's file list; the window always exists once the Shell constructor has
  // run.
  TFileListView& list() { return *frm->MainSheet->FileList; }
};

// A window built on an empty home must clean up the leftover configuration and write both
// corvane.cfg and a 222-line Filetypes.cfg.
TEST(MainWindow, FreshHomeWritesConfigurationAndPatternList) {
  TempDir home;
  // What a killed run left: its half-written configuration goes, other files stay.
  std::ofstream(home.path() / "corvane.cfg.tmp2147483646") << "[CustomSettings]\nMwG";
  std::ofstream(home.path() / "notes.cfg.tmp2147483646") << "mine";
  {
    // The window lives only inside this block, so the file checks below run after it has been
    // destroyed.
    TAUCSortFrm frm(home.path());
    EXPECT_TRUE(frm.windowTitle().startsWith(QStringLiteral("Corvane ")));
    EXPECT_FALSE(frm.PageControl->isTabVisible(3));
    EXPECT_EQ(frm.PageControl->tabText(3), QStringLiteral("Simulation"));
    // The tooltip is compared character for character, including its double space.
    EXPECT_EQ(
        frm.PageControl->tabToolTip(0),
        QStringLiteral("Select the root directory, view and edit files  and launch analysis"));
  }
  EXPECT_FALSE(fs::exists(home.path() / "corvane.cfg.tmp2147483646"));
  EXPECT_TRUE(fs::exists(home.path() / "notes.cfg.tmp2147483646"));
  std::string cfg = ReadText(home.path() / "corvane.cfg");
  EXPECT_NE(cfg.find("[CustomSettings]"), std::string::npos);
  EXPECT_NE(cfg.find("MwGuess="), std::string::npos);
  // LastDirectory must be written with an empty value even though no root has been chosen yet.
  EXPECT_NE(cfg.find("LastDirectory=\n"), std::string::npos);
  EXPECT_NE(cfg.find("CenterImages=0"), std::string::npos);

  std::ifstream in(home.path() / "Filetypes.cfg");
  std::vector<std::string> lines;
  // Blank lines, and the lone carriage returns getline leaves on CRLF text, are dropped so the
  // count does not depend on line endings.
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line != "\r") lines.push_back(line);
  ASSERT_EQ(lines.size(), 222u);
  EXPECT_EQ(lines.front().substr(0, 6), "0*.IP1");
}

// A root passed to the constructor starts the search at once: the search message is up before
// show() and gone once background work ends.
TEST(MainWindow, RootOptionOpensOnThatRootAndStoresIt) {
  TempDir home;
  TAUCSortFrm frm(home.path(), QStringLiteral(CORVANE_EXAMPLES_DIR));
  EXPECT_TRUE(frm.MainSheet->SearchMessageShown());
  frm.show();
  frm.WaitForBackgroundWork();
  EXPECT_FALSE(frm.MainSheet->SearchMessageShown());
  EXPECT_EQ(frm.MainSheet->DirTree->topLevelItemCount(), 2);
  std::string stored = frm.config().ReadString("Directory", "LastDirectory", "");
  // Appending an empty path adds a trailing separator, so "/a/b" becomes "/a/b/", matching how the
  // root is stored.
  EXPECT_EQ(fs::path(stored), fs::path(CORVANE_EXAMPLES_DIR).lexically_normal() / "");
  EXPECT_EQ(frm.PageControl->currentWidget(), frm.MainSheet);
  EXPECT_TRUE(frm.MainSheet->FileList->FirstEd->text().isEmpty());
}

// Emitting aboutToShow by hand stands for opening the menu; Use density stays disabled until Set
// CsCl has been triggered.
TEST(MainWindow, OptionsMenuStoresCenterImagesAndGatesUseDensity) {
  Shell shell;
  TAUCSortFrm& frm = *shell.frm;
  frm.CenterImagesItem->trigger();
  EXPECT_TRUE(frm.config().ReadBool("Options", "CenterImages", false));
  // The same Center images item is expected to turn on ColorLowSignal as well.
  EXPECT_TRUE(frm.ColorLowSignal());
  emit frm.CsClMenu->aboutToShow();
  EXPECT_FALSE(frm.UseDensityItem->isEnabled());
  frm.SetCsClItem->trigger();
  emit frm.CsClMenu->aboutToShow();
  EXPECT_TRUE(frm.UseDensityItem->isEnabled());
}

// run2 holds its scans one level deeper and "empty" holds none, so only the two folders with scans
// are listed, each by its path relative to the root.
TEST(Browser, SelectedRootShowsEachRunWithItsDataSet) {
  Shell shell;
  CopyScans(shell.root.path() / "run1", 1, 6);
  CopyScans(shell.root.path() / "run2" / "later", 1, 3);
  fs::create_directories(shell.root.path() / "empty");
  shell.SelectRoot();
  TAUCSortFrm& frm = *shell.frm;

  QTreeWidget* tree = frm.MainSheet->DirTree;
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  QStringList texts{tree->topLevelItem(0)->text(0), tree->topLevelItem(1)->text(0)};
  // Sorted because the tree order of the two runs is not fixed by this test.
  texts.sort();
  EXPECT_EQ(texts, (QStringList{"/run1", "/run2/later"}));
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(tree->topLevelItem(i)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(i)->child(0)->text(0), QStringLiteral("Cell 1 absorbance"));
  }
  std::string stored = frm.config().ReadString("Directory", "LastDirectory", "");
  // LastDirectory is stored with one trailing slash, and the window caption shows exactly that
  // string.
  EXPECT_EQ(stored, shell.root.path().string() + "/");
  EXPECT_EQ(frm.RootCaption().toStdString(), stored);
  EXPECT_FALSE(frm.MainSheet->SearchMessageShown());
  // Once a root is selected, the update timer runs so that later rescans can happen.
  EXPECT_TRUE(frm.UpdateTimer->isActive());

  // A new run appears at the next rescan; after "Clear entries" old runs stay away.
  frm.ClearBtnClick();
  EXPECT_EQ(tree->topLevelItemCount(), 0);
  // Clearing also drops the shown data set.
  EXPECT_EQ(frm.currentDataSet(), nullptr);
  CopyScans(shell.root.path() / "run3", 1, 2);
  frm.UpdateTimerTick();
  frm.WaitForBackgroundWork();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("/run3"));
}

// Editing a tree node's text must reach both the data set's description and the description field
// of the file list.
TEST(Browser, RenamingANodeRenamesTheDataSet) {
  Shell shell;
  CopyScans(shell.root.path() / "run1", 1, 6);
  Expt* e = shell.Show("/run1");
  ASSERT_NE(e, nullptr);
  // Nodes are looked up by data-set id rather than by position in the tree.
  QTreeWidgetItem* node = shell.frm->MainSheet->FindDataSetNode(e->id);
  ASSERT_NE(node, nullptr);
  node->setText(0, QStringLiteral("BSA 1 mg/ml"));
  EXPECT_EQ(e->description, "BSA 1 mg/ml");
  EXPECT_EQ(shell.list().DescEd->text(), QStringLiteral("BSA 1 mg/ml"));
}

// A stray line in the settings costs nothing and is told, not hidden.
TEST(MainWindow, ASettingsFileWithAStrayLineIsReadAndTheUserTold) {
  TempDir home;
  {
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the window reads it.
    std::ofstream(home.path() / "corvane.cfg")
        << "[Options]\nCenterImages=1\nthis line is no setting\n";
  }
  TAUCSortFrm frm(home.path());
  // The good line before the stray one still takes effect.
  EXPECT_TRUE(frm.CenterImagesItem->isChecked());
  frm.show();
  // The notice is found by its object name after show(); its text names the copy kept with the
  // .bad suffix.
  auto* box = frm.findChild<QMessageBox*>(QStringLiteral("ConfigurationNotice"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().contains(QStringLiteral("could not be read")));
  EXPECT_TRUE(box->text().contains(QStringLiteral("corvane.cfg.bad")));
  box->close();
}

// A file count, with the launch label and button state it should produce.
struct LaunchCase {
  int files;
  const char* text;
  bool enabled;
};
class LaunchReadiness : public ::testing::TestWithParam<LaunchCase> {};

// Five files keep Launch disabled with "Need more files"; six enable it, and the list, count label
// and range fields follow the file count.
TEST_P(LaunchReadiness, SixFilesAreNeededToLaunch) {
  Shell shell;
  CopyScans(shell.root.path() / "run", 1, GetParam().files);
  ASSERT_NE(shell.Show("/run"), nullptr);
  TFileListView& list = shell.list();
  EXPECT_EQ(list.LaunchTxt->text().toStdString(), GetParam().text);
  EXPECT_FALSE(list.LaunchTxt->isHidden());
  EXPECT_EQ(list.LaunchBtn->isEnabled(), GetParam().enabled);
  EXPECT_EQ(list.FileLB->count(), GetParam().files);
  EXPECT_EQ(list.AvailTxt->text().toStdString(),
            "# Available files: " + std::to_string(GetParam().files));
  // The range fields start at file 1 and end at the last file number.
  EXPECT_EQ(list.FirstEd->text(), QStringLiteral("1"));
  EXPECT_EQ(list.LastEd->text().toInt(), GetParam().files);
  EXPECT_TRUE(list.UpdateBtn->isEnabled());
  // The preview is expected to show the first scan of the set when it is opened.
  EXPECT_EQ(shell.frm->MainSheet->Preview->Info[1]->text(), QStringLiteral("Scan#: 1"));
}

INSTANTIATE_TEST_SUITE_P(Counts, LaunchReadiness,
                         ::testing::Values(LaunchCase{5, "Need more files", false},
                                           LaunchCase{6, "Click to start analysis", true}),
                         [](const auto& i) { return std::to_string(i.param.files) + "Files"; });

// Texts typed into First and Last, and the excluded flag expected for each of the ten scans in
// file order.
struct RangeCase {
  const char* first;
  const char* last;
  std::vector<bool> excluded;
};
class FileRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FileRange, UpdateSelectionKeepsTheRangeOnly) {
  Shell shell;
  CopyScans(shell.root.path() / "run", 1, 10);
  Expt* e = shell.Show("/run");
  ASSERT_NE(e, nullptr);
  // Index 4 is file 5; the update must override this flag, as it does for every other file.
  e->SetExcluded(4, true);  // "Update selection" starts from "Restore all"
  TFileListView& list = shell.list();
  list.FirstEd->setText(QString::fromLatin1(GetParam().first));
  list.LastEd->setText(QString::fromLatin1(GetParam().last));
  list.UpdateBtnClick();
  std::vector<bool> excluded;
  for (int i = 0; i < e->ScanCount(); ++i) excluded.push_back(e->IsExcluded(i));
  EXPECT_EQ(excluded, GetParam().excluded);
  // Every list row must carry the same flag as the data set under kExcludedRole.
  for (int i = 0; i < list.FileLB->count(); ++i)
    EXPECT_EQ(list.FileLB->item(i)->data(TFileItemDelegate::kExcludedRole).toBool(), excluded[i]);

  // Restore all includes all ten scans again, whatever the range excluded.
  list.RestoreBtnClick();
  EXPECT_EQ(e->IncludedCount(), 10);
}

// For 3..7, files 1, 2 and 8..10 are excluded, so the range is 1-based and inclusive. "abc" as
// First acts like 1, and an empty Last acts like the last file, so 8.. keeps files 8..10.
INSTANTIATE_TEST_SUITE_P(Ranges, FileRange,
                         ::testing::Values(RangeCase{"3", "7", {1, 1, 0, 0, 0, 0, 0, 1, 1, 1}},
                                           RangeCase{"abc", "7", {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
                                           RangeCase{"8", "", {1, 1, 1, 1, 1, 1, 1, 0, 0, 0}}),
                         [](const auto& i) {
                           // Builds the test name from both field texts through CaseName.
                           return corvane::testing::CaseName(std::string("First_") + i.param.first +
                                                             "_Last_" + i.param.last);
                         });

// During a run the First/Last fields and the grey (excluded) files must tell
// the same story: a range ending before the last file keeps ending there, a
// range open at the end takes in the new scans.
TEST(FileList, RangeFieldsAndIncludedFilesAgreeWhileScansArrive) {
  Shell shell;
  const fs::path run = shell.root.path() / "run";
  CopyScans(run, 1, 30);
  Expt* e = shell.Show("/run");
  ASSERT_NE(e, nullptr);
  TFileListView& list = shell.list();
  list.FirstEd->setText(QStringLiteral("1"));
  list.LastEd->setText(QStringLiteral("25"));
  // The range 1..25 out of 30 scans ends before the last file.
  list.UpdateBtnClick();

  // Scans 31 to 35 arrive at the next tick.
  CopyScans(run, 31, 5);
  shell.frm->UpdateTimerTick();
  shell.frm->WaitForBackgroundWork();
  ASSERT_EQ(e->ScanCount(), 35);
  EXPECT_EQ(list.FirstEd->text(), QStringLiteral("1"));
  EXPECT_EQ(list.LastEd->text(), QStringLiteral("25"));
  // Indices are 0-based, so i >= 25 means files 26 to 35 are excluded and the new ones stay out.
  for (int i = 0; i < 35; ++i) EXPECT_EQ(e->IsExcluded(i), i >= 25) << "file " << i + 1;

  list.RestoreBtnClick();
  // After Restore all, Last shows the full count of 35, which makes the range open at the end.
  EXPECT_EQ(list.LastEd->text(), QStringLiteral("35"));
  EXPECT_EQ(e->IncludedCount(), 35);

  // Open at the end ("Last" = every file): new scans join.
  CopyScans(run, 36, 2);
  shell.frm->UpdateTimerTick();
  shell.frm->WaitForBackgroundWork();
  // Two more scans bring the count to 37, and all of them stay included.
  EXPECT_EQ(list.LastEd->text(), QStringLiteral("37"));
  EXPECT_EQ(e->IncludedCount(), 37);
}

TEST(FileList, PopupExcludesSelectedFilesAndPreviewSkipsThem) {
  Shell shell;
  CopyScans(shell.root.path() / "run", 1, 6);
  Expt* e = shell.Show("/run");
  ASSERT_NE(e, nullptr);
  TFileListView& list = shell.list();
  TScanPreview& preview = *shell.frm->MainSheet->Preview;
  list.FileLB->clearSelection();
  list.FileLB->item(2)->setSelected(true);
  list.FileLB->item(3)->setSelected(true);
  // Rows 2 and 3, which are files 3 and 4, are excluded through the action that works on the
  // current selection.
  list.SetSelectedExcluded(true);
  EXPECT_TRUE(e->IsExcluded(2));
  EXPECT_TRUE(e->IsExcluded(3));
  EXPECT_FALSE(e->IsExcluded(1));

  // PreviewScan takes a 0-based index; file 2 is included, so its curve is drawn with more than
  // 100 points.
  ASSERT_TRUE(preview.PreviewScan(1));
  std::size_t points = preview.Chart1->Series(preview.ShowData)->x.size();
  EXPECT_GT(points, 100u);
  EXPECT_FALSE(preview.PreviewScan(2));  // excluded: the previous curve stays
  // The information lines also keep the scan previewed before, file 2.
  EXPECT_EQ(preview.Info[1]->text(), QStringLiteral("Scan#: 2"));
  EXPECT_EQ(preview.Chart1->Series(preview.ShowData)->x.size(), points);

  list.SetSelectedExcluded(false);
  EXPECT_EQ(e->IncludedCount(), 6);
  // Clearing empties the curve and sets the first information line to a single space.
  preview.ClearPreview();
  EXPECT_TRUE(preview.Chart1->Series(preview.ShowData)->x.empty());
  EXPECT_EQ(preview.Info[0]->text(), QStringLiteral(" "));
}

// A 28-character name is listed whole; a 30-character one keeps its last 22 characters after
// "...", which gives 25.
TEST(FileList, LongNamesKeepTheirLast22Characters) {
  EXPECT_EQ(ListedFileName("00001.RA1"), QStringLiteral("00001.RA1"));
  std::string name28(24, 'a');
  name28 += ".RA1";
  EXPECT_EQ(ListedFileName(name28), QString::fromStdString(name28));
  std::string name30 = "abcdefgh" + std::string(18, 'x') + ".RA1";
  ASSERT_EQ(name30.size(), 30u);
  EXPECT_EQ(ListedFileName(name30),
            QStringLiteral("...") + QString::fromStdString(name30.substr(8)));
  EXPECT_EQ(ListedFileName(name30).size(), 25);
}

TEST(Preview, InformationLinesUseTheirFormats) {
  fs::path file = kAbsorbanceRun / "00003.RA1";
  BeckmanFile scan;
  ASSERT_GT(scan.ReadScanFile(file, 0), 0);
  // The scan index argument is 2 for file 00003; in both calls the Cell line matches the digit
  // that ends the file extension.
  auto lines = ScanInfoLines(scan.header, file.string(), 2);
  EXPECT_EQ(lines[0], "Cell: 1");
  EXPECT_EQ(lines[1], "Scan#: 3");
  EXPECT_EQ(lines[2], "Rpm: 50000");
  EXPECT_EQ(lines[4], "Temp: 20.0 C");
  EXPECT_EQ(lines[6], "Wavelength: 280 nm");
  // Only the prefix and width of the time and w^2t lines are pinned, since their values come from
  // the example file.
  EXPECT_EQ(lines[3].substr(0, 6), "Time: ");
  EXPECT_EQ(lines[3].size(), std::string("Time: 000000 sec").size());
  EXPECT_EQ(lines[5].substr(0, 6), "w^2t: ");
  EXPECT_NE(lines[5].find("e+"), std::string::npos);

  // A hand-made header pins the formats: time padded to six digits (42 gives 000042), temperature
  // to one decimal (4.04 gives 4.0), w^2t to six significant digits in exponent form
  // (1.23456789e10 gives 1.23457e+10) and wavelength to three digits (50 gives 050).
  SedChannelHeader h;
  h.rpm = 100000;
  h.time = 42;
  h.temperature = 4.04;
  h.omega2t = 1.23456789e10;
  h.wavelength = 50;
  auto made = ScanInfoLines(h, "/x/00001.IP4", 0);
  EXPECT_EQ(made[0], "Cell: 4");
  EXPECT_EQ(made[2], "Rpm: 100000");
  EXPECT_EQ(made[3], "Time: 000042 sec");
  EXPECT_EQ(made[4], "Temp: 4.0 C");
  EXPECT_EQ(made[5], "w^2t: 1.23457e+10");
  EXPECT_EQ(made[6], "Wavelength: 050 nm");
}

TEST(Playback, SpeedSetsTheIntervalAndTheClockWraps) {
  // Speed in percent paired with the expected timer interval in milliseconds; 100% gives 1 ms.
  const std::pair<int, int> cases[] = {{1, 19930}, {25, 1808}, {50, 148}, {75, 12}, {100, 1}};
  for (auto [speed, ms] : cases) EXPECT_EQ(PlaybackIntervalMs(speed), ms) << speed;

  TPlaybackControls controls;
  // A new control starts with a 300 ms interval.
  EXPECT_EQ(controls.TimerPlayBack->interval(), 300);
  controls.UpDownPlaySpeedClick(75);
  EXPECT_EQ(controls.EditPlayBackSpeed->text(), QStringLiteral("75%"));
  EXPECT_EQ(controls.TimerPlayBack->interval(), 12);
  // The up arrow adds one percent to the speed set just before.
  controls.UpDownUp->click();
  EXPECT_EQ(controls.Speed(), 76);

  // With three scans, positions run from 0 to 2: four ticks from the start give 1 and 2, then wrap
  // to 0 and 1.
  controls.SetScanCount(3);
  std::vector<int> shown;
  QObject::connect(&controls, &TPlaybackControls::positionChanged,
                   [&shown](int p) { shown.push_back(p); });
  for (int i = 0; i < 4; ++i) controls.TimerPlayBackTimer();
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));

  // Play and Pause act as a pair: clicking Play unchecks Pause, and clicking Pause stops playback.
  controls.SBPlay->click();
  EXPECT_TRUE(controls.Playing());
  EXPECT_FALSE(controls.SBPause->isChecked());
  controls.SBPause->click();
  EXPECT_FALSE(controls.Playing());
}

// Two new scans on a set of six must show up after a single tick in the list, the count label,
// Last and the data set.
TEST(LiveUpdate, NewFileOfTheShownDataSetAppearsAfterOneTick) {
  Shell shell;
  CopyScans(shell.root.path() / "run", 1, 6);
  ASSERT_NE(shell.Show("/run"), nullptr);
  CopyScans(shell.root.path() / "run", 7, 2);
  shell.frm->UpdateTimerTick();
  shell.frm->WaitForBackgroundWork();
  TFileListView& list = shell.list();
  EXPECT_EQ(list.FileLB->count(), 8);
  EXPECT_EQ(list.AvailTxt->text(), QStringLiteral("# Available files: 8"));
  EXPECT_EQ(list.LastEd->text(), QStringLiteral("8"));
  EXPECT_EQ(shell.frm->currentDataSet()->ScanCount(), 8);
}

/// An analysis window that only records what the main window asks of it.
class FakeAnalysis : public TAnalysisWindow {
 public:
  // Keeps the id and entry given by the test's factory and returns them unchanged.
  FakeAnalysis(int dataSetId, std::uint64_t entry) : dataSetId_(dataSetId), entry_(entry) {}
  int DataSetId() const override { return dataSetId_; }
  std::uint64_t EntryId() const override { return entry_; }
  QString PageCaption() const override { return {}; }
  // Returns the names set by the factory plus those added later through AddPending, in arrival
  // order.
  const std::vector<std::string>& PendingNames() const override { return names; }
  void AddPending(const std::vector<std::string>& more) override {
    names.insert(names.end(), more.begin(), more.end());
  }
  // Counters let the test see how often the main window asks for processing and for recomputation.
  void ProcessFiles() override { ++processed; }
  void Recompute() override { ++recomputed; }

  std::vector<std::string> names;
  int processed = 0;
  int recomputed = 0;

 private:
  int dataSetId_;
  std::uint64_t entry_;
};

TEST(Launch, PagesPerAnalysisAndNewFilesReachThem) {
  Shell shell;
  CopyScans(shell.root.path() / "run", 1, 6);
  Expt* e = shell.Show("/run");
  ASSERT_NE(e, nullptr);
  TAUCSortFrm& frm = *shell.frm;
  frm.LaunchAnalysis();  // no analysis window yet: nothing happens
  EXPECT_EQ(frm.PageControl->count(), 4);

  std::vector<FakeAnalysis*> made;
  // The test keeps a pointer to each window made so it can inspect it; entry ids start at 100 and
  // rise by one per window.
  frm.SetAnalysisFactory([&made](TAUCSortFrm&, Expt& dataSet) {
    auto* w = new FakeAnalysis(dataSet.id, made.size() + 100);
    w->names = dataSet.fileNames;
    made.push_back(w);
    return w;
  });
  frm.LaunchAnalysis();
  frm.LaunchAnalysis();
  ASSERT_EQ(made.size(), 2u);
  // Analysis tabs follow the four fixed pages; a second analysis of the same set gets "(2)"
  // appended, and the newest page becomes current.
  EXPECT_EQ(frm.PageControl->tabText(4), QStringLiteral("Cell 1 absorbance"));
  EXPECT_EQ(frm.PageControl->tabText(5), QStringLiteral("Cell 1 absorbance(2)"));
  // The tooltip is the data set's directory followed by its description.
  EXPECT_EQ(frm.PageControl->tabToolTip(4).toStdString(), e->directory + "Cell 1 absorbance");
  EXPECT_EQ(frm.PageControl->currentIndex(), 5);
  EXPECT_TRUE(e->inAnalysis);
  EXPECT_EQ(frm.AnalysesOf(*e).size(), 2u);
  EXPECT_TRUE(frm.UpdateTimer->isActive());

  CopyScans(shell.root.path() / "run", 7, 1);
  frm.UpdateTimerTick();
  frm.WaitForBackgroundWork();
  for (FakeAnalysis* w : made) {
    EXPECT_EQ(w->names.back(), "00007.RA1");
    // Once at the tick (a file caught half-written is retried) and once when
    // the new name arrives.
    EXPECT_EQ(w->processed, 2);
  }
  // Refreshing is expected to recompute every open analysis once.
  frm.RefreshAllAnalyses();
  EXPECT_EQ(made[0]->recomputed, 1);

  // The data set must outlive a clear while any analysis of it is open.
  frm.CloseAnalysisWindow(made[0]);
  // Closing one page removes its tab and returns to the first page; the set stays in analysis
  // while the other page is open.
  EXPECT_EQ(frm.PageControl->count(), 5);
  EXPECT_EQ(frm.PageControl->currentIndex(), 0);
  EXPECT_TRUE(e->inAnalysis);
  frm.ClearBtnClick();
  // After the clear, discovery still finds the set by the id the remaining page holds.
  ASSERT_EQ(frm.discovery().FindDataSet(made[1]->DataSetId()), e);
  frm.CloseAnalysisWindow(made[1]);
  // Closing the last analysis page ends the in-analysis state and leaves the four fixed tabs.
  EXPECT_FALSE(e->inAnalysis);
  EXPECT_EQ(frm.PageControl->count(), 4);
}

TEST(ConfigEditor, ResizeReloadsAndOkWritesAtOnce) {
  TempDir home;
  Configuration config(home.path());
  config.WriteString("Directory", "LastDirectory", "/data/");
  config.Flush();
  TConfigEditFrm editor(config);
  // Message boxes are off, so the refused OK below reports through lastMessage instead of a modal
  // box.
  editor.SetMessageBoxEnabled(false);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("corvane.cfg"));
  editor.show();
  EXPECT_TRUE(editor.Editor->toPlainText().contains(QStringLiteral("LastDirectory=/data/")));

  // Resizing is expected to reload the text from the configuration, which drops the unsaved
  // typing.
  editor.Editor->setPlainText(QStringLiteral("[Directory]\nLastDirectory=/typed/\n"));
  editor.resize(editor.width() + 40, editor.height());
  QCoreApplication::processEvents();
  EXPECT_TRUE(editor.Editor->toPlainText().contains(QStringLiteral("/data/")));

  // Centred pair: OK 25 px right of the middle line, Cancel 25 px left of it.
  int mid = editor.OKBtn->parentWidget()->width() / 2;
  EXPECT_EQ(editor.OKBtn->x(), mid + 25);
  // geometry().right() is the last pixel column, so adding one gives the x at which Cancel ends.
  EXPECT_EQ(editor.CancelBtn->geometry().right() + 1, mid - 25);

  editor.Editor->setPlainText(QStringLiteral("[Directory]\nLastDirectory=/edited/\n"));
  // OK writes the text to the file at once and leaves nothing pending.
  EXPECT_TRUE(editor.OKBtnClick());
  EXPECT_NE(ReadText(config.FilePath()).find("LastDirectory=/edited/"), std::string::npos);
  EXPECT_FALSE(config.IsDirty());

  // Text that is not a configuration is refused with a message, and the stored value stays as it
  // was.
  editor.Editor->setPlainText(QStringLiteral("not a configuration line\n"));
  EXPECT_FALSE(editor.OKBtnClick());
  EXPECT_FALSE(editor.lastMessage().isEmpty());
  EXPECT_EQ(config.ReadString("Directory", "LastDirectory", ""), "/edited/");
}

TEST(ConfigEditor, FindSearchesOnFromTheSelection) {
  TempDir home;
  Configuration config(home.path());
  TConfigEditFrm editor(config);
  editor.show();
  editor.Editor->setPlainText(QStringLiteral("alpha Beta\nbeta betamax\n"));
  // The second flag makes case count and the third asks for whole words; each search starts after
  // the current selection. "Beta" at 6 matches while case is ignored, "beta" at 11 only once case
  // counts, and "betamax" at 16 only without the whole-word flag.
  ASSERT_TRUE(editor.FindNext(QStringLiteral("beta"), false, false));
  EXPECT_EQ(editor.Editor->textCursor().selectionStart(), 6);
  ASSERT_TRUE(editor.FindNext(QStringLiteral("beta"), true, false));
  EXPECT_EQ(editor.Editor->textCursor().selectionStart(), 11);
  // "betamax" is no whole word: no hit, the selection stays.
  EXPECT_FALSE(editor.FindNext(QStringLiteral("beta"), false, true));
  EXPECT_EQ(editor.Editor->textCursor().selectionStart(), 11);
  ASSERT_TRUE(editor.FindNext(QStringLiteral("beta"), false, false));
  EXPECT_EQ(editor.Editor->textCursor().selectionStart(), 16);
}

}  // namespace
}  // namespace corvane
