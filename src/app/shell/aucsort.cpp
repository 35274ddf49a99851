/*
 * Runs the main window of the program: the constructor builds the configuration, the settings, the
 * discovery state and the pages, then wires the browser page's signals to the handlers below.
 * Directory searches and new-file polls run on worker threads through QFutureWatcher; their
 * results come back to this thread and are applied in ApplySearchResult and ApplyNewFiles, while
 * inFlight_ counts the work not yet applied. A ten-second timer drives UpdateTimerTick, which
 * polls the shown and analysed data sets and searches the root again. Analysis windows come from
 * the factory, each sits in a tab page tagged with its entry id, and each is tracked in analyses_
 * until CloseAnalysisWindow removes it.
 */
#include "shell/aucsort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

#include "charts/chartview.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "discovery/dirsearch.h"
#include "discovery/discovery.h"
#include "discovery/filetypes.h"
#include "discovery/newfiles.h"
#include "fileutils/leftovers.h"
#include "report/filereporter.h"
#include "scandata/expt.h"
#include "shell/analysiswindow.h"
#include "shell/browserpage.h"
#include "shell/filelistview.h"
#include "shell/flattabs.h"
#include "shell/playback.h"
#include "shell/scanpreview.h"
#include "text/displaytext.h"
#include "widgets/browseforfolder.h"
#include "widgets/verinfo.h"

namespace corvane {

namespace {
// Property set on every analysis page with its window's EntryId: PageControlChange treats a page
// as an analysis page when the property is present, and CloseAnalysisWindow finds the page to
// remove by matching its value.
constexpr const char* kEntryIdProperty = "analysisEntryId";
}

TAUCSortFrm::TAUCSortFrm(std::filesystem::path homeFolder, const QString& root, QWidget* parent)
    : QMainWindow(parent), homeFolder_(std::move(homeFolder)) {
  // What a killed run left half-written in the home folder goes first.
  fileutils::RemoveStaleTemporaries(homeFolder_);
  // Must exist before settings_, which is built from a pointer to it; the destructor resets the
  // three objects in reverse order.
  config_ = std::make_unique<Configuration>(homeFolder_);
  // Numbers shown and typed in widgets use a point, as in every file.
  savedLocale_ = QLocale();
  // savedLocale_ is captured on the line before so that the destructor can restore the previous
  // default.
  QLocale::setDefault(QLocale::c());
  settings_ = std::make_unique<TCustomSettings>(config_.get());

  // A read-only or damaged home folder still yields the merged pattern list.
  FiletypesLoad filetypes = LoadFiletypes(homeFolder_);
  discovery_ = std::make_unique<DiscoveryState>(std::move(filetypes.patterns));
  rootBrowser_ = std::make_unique<TDirBrowser>();

  PageControl = new TFlatPageControl(this);
  setCentralWidget(PageControl);
  MainSheet = new TBrowserPage;
  ReportSheet = new QWidget;
  CompareSheet = new QWidget;
  SimSheet = new QWidget;
  // Each of these three pages gets a vertical layout, which it owns; the report code below calls
  // ReportSheet->layout(), which would be null without this line.
  for (QWidget* sheet : {ReportSheet, CompareSheet, SimSheet}) new QVBoxLayout(sheet);
  PageControl->addTab(MainSheet, QStringLiteral("Select files"));
  // Tab indices 0 to 3 follow the order of the addTab calls, so inserting a tab earlier shifts
  // every literal index used here.
  PageControl->setTabToolTip(
      0, QStringLiteral("Select the root directory, view and edit files  and launch analysis"));
  PageControl->addTab(ReportSheet, QStringLiteral("Report"));
  PageControl->setTabToolTip(1, QStringLiteral("Graphs and notes from this session"));
  PageControl->addTab(CompareSheet, QStringLiteral("Analysis"));
  PageControl->setTabToolTip(2, QStringLiteral("Compare distributions from multiple data sets"));
  PageControl->addTab(SimSheet, QStringLiteral("Simulation"));
  PageControl->setTabVisible(3, false);

  MainSheet->FileList->ShowDataSet(nullptr);
  MainSheet->Preview->ClearPreview();

  setWindowTitle(QStringLiteral("Corvane ") + ProgramBuild());

  // When building the report throws, FileRptFrm stays null, and showEvent and closeEvent check for
  // that before they use it.
  try {
    FileRptFrm = new TFileRptFrm(*config_, homeFolder_, ReportSheet);
    ReportSheet->layout()->setContentsMargins(0, 0, 0, 0);
    ReportSheet->layout()->addWidget(FileRptFrm);
    SetReportTextSink([this](const QByteArray& rtf) { FileRptFrm->LoadInstructions(rtf); });
  } catch (const std::exception&) {
    FileRptFrm = nullptr;  // the program goes on without a report
  }

  // The menu actions exist only after CreateMenus, so the check states read from the configuration
  // are set after it, and the chart ticks follow the restored state.
  CreateMenus();
  CenterImagesItem->setChecked(config_->ReadOrCreateBool("Options", "CenterImages", false));
  DecimalTicksItem->setChecked(config_->ReadOrCreateBool("Options", "DecimalAxisTicks", false));
  ChartView::SetDecimalTicks(DecimalTicksItem->isChecked());

  if (!root.isEmpty()) {
    // A relative root resolves against the process working directory: "runs/../data" with working
    // directory "/w" becomes "/w/data", and WithTrailingSeparator is applied before it is stored.
    std::string absolute =
        std::filesystem::absolute(root.toStdString()).lexically_normal().string();
    config_->WriteString("Directory", "LastDirectory", WithTrailingSeparator(absolute));
  }
  // Read back after the optional write, so a command-line root and a stored one reach discovery
  // the same way.
  std::string lastRoot = config_->ReadOrCreateString("Directory", "LastDirectory", "");
  discovery_->SetRoot(lastRoot);
  MainSheet->ShowSearchMessage(QString::fromStdString(discovery_->Root()));
  MainSheet->ClearTree();
  MainSheet->SetRootCaption(QString::fromStdString(discovery_->Root()));
  // Stays busy until the first search, started in showEvent, is applied by ApplySearchResult.
  SetBusy(true);

  // Created but not started here: ApplySearchResult starts it after each applied search.
  UpdateTimer = new QTimer(this);
  UpdateTimer->setInterval(10000);
  connect(UpdateTimer, &QTimer::timeout, this, &TAUCSortFrm::UpdateTimerTick);

  // Writes between ticks reach the file at most five seconds later.
  auto* flushTimer = new QTimer(this);
  connect(flushTimer, &QTimer::timeout, this, [this] { config_->FlushIfDirty(); });
  flushTimer->start(5000);

  connect(PageControl, &QTabWidget::currentChanged, this, &TAUCSortFrm::PageControlChange);
  connect(MainSheet->SelectBtn, &QPushButton::clicked, this, &TAUCSortFrm::SelectBtnClick);
  connect(MainSheet->ClearBtn, &QPushButton::clicked, this, &TAUCSortFrm::ClearBtnClick);
  connect(MainSheet, &TBrowserPage::dataSetClicked, this, &TAUCSortFrm::ShowDataSet);
  // ShowDataSet comes first because LaunchAnalysis works only on currentDataSet_.
  connect(MainSheet, &TBrowserPage::dataSetDoubleClicked, this, [this](int id) {
    ShowDataSet(id);
    LaunchAnalysis();
  });
  connect(MainSheet, &TBrowserPage::dataSetRenamed, this, [this](int id, const QString& text) {
    // An id that no longer names a data set is ignored.
    if (Expt* e = discovery_->FindDataSet(id)) {
      e->description = text.toStdString();
      ShowDataSet(id);
    }
  });
  TFileListView* list = MainSheet->FileList;
  TScanPreview* preview = MainSheet->Preview;
  connect(list, &TFileListView::launchRequested, this, &TAUCSortFrm::LaunchAnalysis);
  connect(list, &TFileListView::pointerOverRow, this,
          [preview](int row) { preview->Playback->SetPosition(std::max(row, 0)); });
  connect(list, &TFileListView::pointerLeft, preview, &TScanPreview::ClearPreview);
}

// Restores the locale, then clears the inAnalysis flag of each analysed data set and deletes its
// window while discovery_ still exists to look it up.
TAUCSortFrm::~TAUCSortFrm() {
  QLocale::setDefault(savedLocale_);
  for (OpenAnalysisEntry& entry : analyses_) {
    if (Expt* e = discovery_->FindDataSet(entry.window->DataSetId())) e->inAnalysis = false;
    delete entry.window;
  }
  analyses_.clear();
  currentDataSet_ = nullptr;
  MainSheet->FileList->ShowDataSet(nullptr);
  // Uses settings_, so it must run before settings_ is reset.
  MainSheet->Preview->SetDataSet(nullptr, settings_->DefaultIgnoreTag);
  settings_.reset();
  discovery_.reset();
  config_.reset();
}

QString TAUCSortFrm::RootCaption() const {
  return MainSheet->RootCaption();
}

bool TAUCSortFrm::CsClEquilibrium() const {
  return SetCsClItem->isChecked();
}
bool TAUCSortFrm::UseDensity() const {
  return UseDensityItem->isChecked();
}
bool TAUCSortFrm::CenterImages() const {
  return CenterImagesItem->isChecked();
}
bool TAUCSortFrm::ColorLowSignal() const {
  return ColorLowSnItem->isChecked();
}

void TAUCSortFrm::SetBusy(bool busy) {
  // Repeated calls with the same state do nothing, so each override cursor pushed is matched by
  // exactly one restore.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TAUCSortFrm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show runs the start-up steps below.
  if (firstShown_) return;
  firstShown_ = true;
  // Visiting the report page first realises it before the browser is shown.
  PageControl->setCurrentWidget(ReportSheet);
  PageControl->setCurrentWidget(MainSheet);
  if (FileRptFrm) FileRptFrm->StartReport();
  // The first search starts here, once the window is visible; applying its result ends the busy
  // state set in the constructor.
  if (!StartDirectorySearch(RootCaption()))
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Failed to update sub directory list"));
  if (MainSheet->FileList->FileLB->count() == 0) {
    MainSheet->FileList->FirstEd->clear();
    MainSheet->FileList->LastEd->clear();
  }
  // Lines skipped or a file set aside: the user must know where the old
  // settings went. Not blocking, so that start-up goes on behind the box.
  if (!config_->LoadNotice().empty()) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(),
                        QString::fromStdString(config_->LoadNotice()), QMessageBox::Ok, this);
    // The box deletes itself when closed; open() shows it without blocking, so this handler
    // returns at once.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("ConfigurationNotice"));
    box->open();
  }
}

void TAUCSortFrm::closeEvent(QCloseEvent* event) {
  // A report that refuses to close keeps the whole window open.
  if (FileRptFrm && !FileRptFrm->CanClose()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void TAUCSortFrm::PageControlChange(int index) {
  QWidget* page = PageControl->widget(index);
  if (page == ReportSheet) {
    // Hiding and showing again repaints the hosted report window.
    for (QWidget* child : ReportSheet->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->hide();
      child->show();
      child->raise();
    }
    return;
  }
  // Pages without the tag (browser, comparison, simulation) refresh nothing; on an analysis page
  // only the window whose parent is that page is refreshed.
  if (!page || !page->property(kEntryIdProperty).isValid()) return;
  for (OpenAnalysisEntry& entry : analyses_) {
    if (entry.window->parentWidget() == page) entry.window->RefreshCsCl();
  }
}

void TAUCSortFrm::SelectBtnClick() {
  // The timer stays off while the dialog is open and is restarted on cancel only if it was running
  // before.
  bool wasRunning = UpdateTimer->isActive();
  UpdateTimer->stop();
  TDirBrowser& browser = *rootBrowser_;
  browser.SetCaption(QStringLiteral("Select folder where AUC files may be found"));
  browser.SetPrompt(QStringLiteral("Select folder where AUC files may be found"));
  browser.SetInitialPath(
      QString::fromStdString(config_->ReadOrCreateString("Directory", "LastDirectory", "")));
  // Checked in ApplySearchResult so that a search finishing while the dialog is open does not
  // restart the timer.
  choosingRoot_ = true;
  bool chosen = browser.Execute(this);
  choosingRoot_ = false;
  if (!chosen) {
    if (wasRunning) UpdateTimer->start();
    return;
  }
  std::string root = WithTrailingSeparator(browser.ChosenFolder().toStdString());
  QString rootText = QString::fromStdString(root);
  MainSheet->ShowSearchMessage(rootText);
  // Clearing before SelectRoot makes the views let go of the old data sets first.
  ClearBtnClick();
  SetBusy(true);
  MainSheet->SetRootCaption(rootText);
  config_->WriteString("Directory", "LastDirectory", root);
  discovery_->SelectRoot(root);
  if (!StartDirectorySearch(rootText)) {
    SetBusy(false);
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Failed to update sub directory list"));
  }
}

void TAUCSortFrm::ClearBtnClick() {
  // Views let go of the data sets before the ones not in analysis are destroyed.
  currentDataSet_ = nullptr;
  MainSheet->FileList->ShowDataSet(nullptr);
  MainSheet->Preview->SetDataSet(nullptr, settings_->DefaultIgnoreTag);
  MainSheet->Preview->ClearPreview();
  MainSheet->ClearTree();
  discovery_->ClearEntries();
}

bool TAUCSortFrm::StartDirectorySearch(const QString& root) {
  std::string rootPath = root.toStdString();
  auto* watcher = new QFutureWatcher<DirectorySearchResult>(this);
  // Counted before the worker starts and uncounted in the finished handler, so
  // WaitForBackgroundWork waits for every search, even one whose result is dropped as stale.
  ++inFlight_;
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    --inFlight_;
    ApplySearchResult(watcher->result());
    watcher->deleteLater();
  });
  // With no root chosen yet there is nothing to search; the result still
  // arrives through the same path, so the update timer starts.
  if (rootPath.empty())
    watcher->setFuture(QtConcurrent::run([] { return DirectorySearchResult{}; }));
  else
    watcher->setFuture(QtConcurrent::run(SearchDirectories, rootPath));
  return true;
}

void TAUCSortFrm::ApplySearchResult(const DirectorySearchResult& result) {
  // A search of a root given up since then: the current root's search is still running.
  if (result.root != discovery_->Root()) return;
  try {
    // New nodes draw their numbers from the configuration's unique counter.
    auto nodes = discovery_->ApplySearch(result, [this] { return config_->NextUniqueNumber(); });
    MainSheet->AddNodes(nodes, *discovery_);
  } catch (const std::exception&) {
    // A node that fails to build is left out; the next search tries again.
  }
  MainSheet->HideSearchMessage();
  if (!choosingRoot_) UpdateTimer->start();
  SetBusy(false);
}

void TAUCSortFrm::ShowDataSet(int id) {
  Expt* e = discovery_->FindDataSet(id);
  if (!e) return;
  currentDataSet_ = e;
  TScanPreview* preview = MainSheet->Preview;
  preview->SetDataSet(e, settings_->DefaultIgnoreTag);
  MainSheet->FileList->ShowDataSet(e);
  preview->PreviewScan(0);
  // Blocks the scroll bar's signals only while the scan count changes its range, so that no extra
  // preview is triggered; the blocker ends with the function.
  QSignalBlocker block(preview->Playback->ScrollBarTime);
  preview->Playback->SetScanCount(e->ScanCount());
}

void TAUCSortFrm::UpdateTimerTick() {
  try {
    // Ids already polled this tick: with data set 7 shown and two analyses of 7 open, data set 7
    // is polled once.
    std::vector<int> polled;
    auto poll = [&](Expt* e) {
      if (!e || std::find(polled.begin(), polled.end(), e->id) != polled.end()) return;
      polled.push_back(e->id);
      PollDataSet(*e);
    };
    poll(currentDataSet_);
    for (OpenAnalysisEntry& entry : analyses_)
      poll(discovery_->FindDataSet(entry.window->DataSetId()));
    // A scan caught while it was written is retried, and one that grew after
    // it was read is read again, even when no new file arrived.
    for (OpenAnalysisEntry& entry : analyses_) entry.window->ProcessFiles();
    if (!StartDirectorySearch(RootCaption()))
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("Failed to update subdirectories in ") + RootCaption());
  } catch (const std::exception&) {
    // The next tick tries again.
  }
}

void TAUCSortFrm::PollDataSet(Expt& dataSet) {
  int id = dataSet.id;
  auto* watcher = new QFutureWatcher<NewFilesPoll>(this);
  ++inFlight_;
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id] {
    --inFlight_;
    NewFilesPoll poll = watcher->result();
    watcher->deleteLater();
    // The result is copied out before the watcher is released; a poll whose directory could not be
    // listed changes nothing.
    if (poll.listed) ApplyNewFiles(id, poll.newPaths);
  });
  // QtConcurrent::run copies its arguments, so the worker reads its own copies of the directory,
  // pattern and known names, not the data set.
  watcher->setFuture(
      QtConcurrent::run(ListNewFiles, dataSet.directory, dataSet.pattern, dataSet.fileNames));
}

void TAUCSortFrm::ApplyNewFiles(int dataSetId, const std::vector<std::string>& newPaths) {
  // The data set may have been cleared away while the worker listed its directory.
  Expt* e = discovery_->FindDataSet(dataSetId);
  if (!e || newPaths.empty()) return;
  try {
    std::vector<OpenAnalysis> open;
    // Index i is the position in analyses_ and comes back as addition.analysisId, so analyses_
    // must not change between building this list and using it.
    for (std::size_t i = 0; i < analyses_.size(); ++i) {
      TAnalysisWindow* w = analyses_[i].window;
      open.push_back({i, w->DataSetId(), &w->PendingNames()});
    }
    NewFilesApplied applied = AddNewFiles(*e, newPaths, open);
    for (const PendingAddition& addition : applied.additions)
      analyses_[addition.analysisId].window->AddPending(addition.names);
    if (!applied.additions.empty()) {
      // Every analysis of this data set re-reads only when some window received new names.
      for (TAnalysisWindow* w : AnalysesOf(*e)) w->ProcessFiles();
    }
    // The shown file list is rebuilt only when new files were reported for the data set on
    // display.
    if (applied.anyReported && e == currentDataSet_) ShowDataSet(dataSetId);
  } catch (const std::exception&) {
    // The next tick tries again.
  }
}

void TAUCSortFrm::WaitForBackgroundWork() {
  // Each finished worker is applied by a queued signal; applying a search
  // can start nothing new, so this ends.
  while (inFlight_ > 0) {
    QThreadPool::globalInstance()->waitForDone(50);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

void TAUCSortFrm::LaunchAnalysis() {
  if (!currentDataSet_ || !analysisFactory_) return;
  Expt& e = *currentDataSet_;
  SetBusy(true);
  UpdateTimer->stop();
  QString description = QString::fromStdString(e.description);
  // Numbering counts the analyses already open: with two open on "Run A", the new tab is captioned
  // "Run A(3)".
  std::size_t others = AnalysesOf(e).size();
  QString caption = description;
  if (others > 0) caption += QLatin1Char('(') + QString::number(others + 1) + QLatin1Char(')');
  auto* page = new QWidget;
  int index = PageControl->addTab(page, caption);
  PageControl->setTabToolTip(index, QString::fromStdString(DisplayName(e.directory)) + description);

  TAnalysisWindow* window = nullptr;
  try {
    window = analysisFactory_(*this, e);
  } catch (const std::exception&) {
    window = nullptr;
  }
  // On failure the tab and page are removed, and the timer and busy state are restored as before
  // the launch.
  if (!window) {
    PageControl->removeTab(index);
    delete page;
    SetBusy(false);
    UpdateTimer->start();
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Failed to create the SedData form"));
    return;
  }
  page->setProperty(kEntryIdProperty, QVariant::fromValue<qulonglong>(window->EntryId()));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(window);
  // The window's own caption replaces the description when it is not empty.
  if (!window->PageCaption().isEmpty()) PageControl->setTabText(index, window->PageCaption());
  window->show();

  UpdateTimer->start();
  PageControl->setCurrentWidget(page);
  // Recorded with the tab text actually shown, after the page has been added and made current.
  analyses_.push_back({window, PageControl->tabText(index)});
  e.inAnalysis = true;
  SetBusy(false);
  // Started runs last, once the window is visible on the current page.
  window->Started();
}

void TAUCSortFrm::CloseAnalysisWindow(TAnalysisWindow* window) {
  auto it = std::find_if(analyses_.begin(), analyses_.end(),
                         [window](const OpenAnalysisEntry& a) { return a.window == window; });
  // A window that is not in the list is ignored.
  if (it == analyses_.end()) return;
  analyses_.erase(it);
  // The window is not yet deleted, so its DataSetId can still be read.
  if (Expt* e = discovery_->FindDataSet(window->DataSetId())) {
    // A second analysis of the same data set still needs it to survive a clear.
    if (AnalysesOf(*e).empty()) e->inAnalysis = false;
  }
  for (int i = 0; i < PageControl->count(); ++i) {
    QWidget* page = PageControl->widget(i);
    QVariant tag = page->property(kEntryIdProperty);
    if (tag.isValid() && tag.toULongLong() == window->EntryId()) {
      PageControl->removeTab(i);
      // The window is still running its close handler: delete it later.
      page->deleteLater();
      break;
    }
  }
  // Shows the "Select files" page again.
  PageControl->setCurrentIndex(0);
}

void TAUCSortFrm::RefreshBridgemanAndWda() {
  for (OpenAnalysisEntry& entry : analyses_) entry.window->RefreshBridgemanAndWda();
}

void TAUCSortFrm::RefreshAllAnalyses() {
  for (OpenAnalysisEntry& entry : analyses_) entry.window->Recompute();
}

std::vector<TAnalysisWindow*> TAUCSortFrm::AnalysesOf(const Expt& dataSet) const {
  std::vector<TAnalysisWindow*> found;
  for (const OpenAnalysisEntry& entry : analyses_) {
    // Windows are matched by data-set id, not by the Expt object's address.
    if (entry.window->DataSetId() == dataSet.id) found.push_back(entry.window);
  }
  return found;
}

}  // namespace corvane
