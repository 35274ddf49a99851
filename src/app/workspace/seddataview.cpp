/*
 * Builds and runs the analysis window of one data set. The constructor creates an AnalysisSession,
 * a tab control whose six pages keep a fixed order and are only shown or hidden, the three views,
 * the marker panel and the status strip. It then scans the directory, registers the comparison
 * entry and picks CsCl or dc/dt mode. Later, ProcessPendingFiles feeds new files through the
 * session and refreshes the views when the scan generation moved. Chart redraws are bracketed by
 * DisableCharts/EnableCharts, a nesting counter, and suppressEdits keeps text set by code from
 * being taken as a user's edit.
 */
#include "workspace/seddataview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

#include "analysis/diagnosis.h"
#include "analysis/timecourse.h"
#include "charts/chartview.h"
#include "compare/comparehooks.h"
#include "config/configuration.h"
#include "config/settings.h"
#include "discovery/discovery.h"
#include "panels/csclanal.h"
#include "panels/dcds.h"
#include "panels/markfrm.h"
#include "scandata/gofs2004.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/filelistview.h"
#include "shell/flattabs.h"
#include "shell/playback.h"
#include "text/displaytext.h"
#include "text/number_picture.h"
#include "wda/wda.h"
#include "widgets/numberedit.h"
#include "workspace/dcdtview.h"
#include "workspace/rawdataview.h"
#include "workspace/reporthooks.h"
#include "workspace/s20wdlg.h"
#include "workspace/scanselector.h"
#include "workspace/timecourseview.h"

#include <QButtonGroup>
#include <QCheckBox>

namespace corvane {

namespace {
// Each window takes the next value in its constructor, so entry ids start at 1 and are never
// repeated within a run.
std::atomic<int> gNextEntryId{1};
// These two settings are shared by every window. The settle time is read only by the constructor,
// so changing it affects windows opened afterwards.
bool gMessageBoxes = true;
double gLiveSettleSeconds = kLiveSettleSeconds;

// Tabs drawn as flat coloured buttons, one colour per kind of page.
class TSedTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  // Replaces the default tab painting entirely: each visible tab is filled with a colour chosen by
  // its page's objectName, and hidden tabs are skipped.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget());
    for (int i = 0; i < count(); ++i) {
      if (!isTabVisible(i)) continue;
      QRect r = tabRect(i).adjusted(1, 1, -1, 0);
      // Without a QTabWidget parent, or without a page at that index, the name is empty and the
      // tab gets the default green face.
      const QString name = tabs && tabs->widget(i) ? tabs->widget(i)->objectName() : QString();
      QColor face(192, 220, 192), text(Qt::black);
      if (name == QLatin1String("TabRawData")) {
        face = Qt::blue;
        text = Qt::white;
      } else if (name == QLatin1String("TabGofS")) {
        face = QColor(0, 128, 0);
        text = Qt::white;
      } else if (name == QLatin1String("TabTimeCourse")) {
        face = QColor(0, 255, 0);
      }
      p.fillRect(r, face);
      // The current tab gets a 2-pixel black outline; the others get a darker shade of their own
      // face.
      p.setPen(i == currentIndex() ? QPen(Qt::black, 2) : QPen(face.darker(130)));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(text);
      p.drawText(r.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, tabText(i));
    }
  }
};

class TSedPageControl : public QTabWidget {
 public:
  // The custom tab bar is installed here, before the constructor adds any tab, as Qt requires for
  // setTabBar.
  explicit TSedPageControl(QWidget* parent) : QTabWidget(parent) { setTabBar(new TSedTabBar); }
};
}  // namespace

void TSedDataView::SetMessageBoxesEnabled(bool enabled) {
  gMessageBoxes = enabled;
}

void TSedDataView::SetLiveSettleSeconds(double seconds) {
  gLiveSettleSeconds = seconds;
}

TSedDataView::TSedDataView(TAUCSortFrm& owner, Expt& dataSet, QWidget* parent)
    : TAnalysisWindow(parent), owner_(owner), dataSetId_(dataSet.id) {
  // The session takes the data set together with the owner's configuration and settings.
  session_ = std::make_unique<AnalysisSession>(dataSet, &owner_.config(), owner_.settings());
  session_->Entry().entryId = gNextEntryId++;

  PC = new TSedPageControl(this);
  PC->setToolTip(QStringLiteral("Double click on chart to bring up graph editor"));
  // Each page is a named widget with a margin-free layout, appended as a tab. The name is what
  // TSedTabBar colours by, and creation order is tab order.
  auto page = [this](const char* name, const char* caption) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    PC->addTab(w, QString::fromLatin1(caption));
    return w;
  };
  // The pages keep this order for good; switching modes only shows and hides
  // them, so the visible order is always raw data, the analysis (CsCl or
  // dc/dt with its method's sheet), then the time course.
  TabRawData = page("TabRawData", "Raw Data c(r)");
  CsClSheet = page("CsClSheet", "CsCl analysis");
  TabGofS = page("TabGofS", "dc/dt analysis");
  BridgemanSheet = page("BridgemanSheet", "Bridgeman parameters");
  WDASheet = page("WDASheet", "WDA parameters");
  TabTimeCourse = page("TabTimeCourse", "Time Course");
  // The three method sheets start hidden; SetCsClMode and AnTypeRGClick show them.
  for (QWidget* w : {CsClSheet, BridgemanSheet, WDASheet}) PC->setTabVisible(PC->indexOf(w), false);

  rawView = new TRawDataView(*this);
  dcdtView = new TDcdtView(*this);
  timeCourseView = new TTimeCourseView(*this);
  TabRawData->layout()->addWidget(rawView);
  TabGofS->layout()->addWidget(dcdtView);
  TabTimeCourse->layout()->addWidget(timeCourseView);

  ZoomOutBtn = new QPushButton(QStringLiteral("Zoom out"), this);
  PosXTxt = new QLabel(QStringLiteral(" "), this);
  PosYTxt = new QLabel(QStringLiteral(" "), this);
  PosXTxt->setMinimumWidth(220);
  PosYTxt->setMinimumWidth(220);
  CloseBtn = new QPushButton(QStringLiteral("&Close this analysis"), this);
  LabelDir = new QLabel(this);
  StatusTxt = new QLabel(this);
  // Long folder names and status texts must not widen the window beyond a
  // small screen; they are cut at the window's edge instead.
  for (QLabel* l : {LabelDir, StatusTxt}) {
    // An Ignored horizontal policy lets the layout make these labels narrower than their text,
    // down to 80 pixels.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(80);
  }
  NoticeTxt = new QLabel(this);
  NoticeTxt->setWordWrap(true);
  NoticeTxt->setStyleSheet(QStringLiteral("color: #c00000"));
  NoticeTxt->hide();
  auto* strip = new QHBoxLayout;
  strip->addWidget(ZoomOutBtn);
  strip->addWidget(PosXTxt);
  strip->addWidget(PosYTxt);
  strip->addWidget(CloseBtn);
  strip->addWidget(LabelDir, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PC, 1);
  layout->addLayout(strip);
  layout->addWidget(StatusTxt);
  layout->addWidget(NoticeTxt);

  connect(ZoomOutBtn, &QPushButton::clicked, this, &TSedDataView::ZoomOutBtnClick);
  connect(CloseBtn, &QPushButton::clicked, this, &TSedDataView::CloseBtnClick);
  connect(PC, &QTabWidget::currentChanged, this, &TSedDataView::PCChange);

  // Creation proper.
  suppressEdits = true;
  const TCustomSettings& s = settings();
  // The MW guess fields are filled under suppressEdits, so this is not taken as a user's edit.
  dcdtView->EditMWGuess->SetTextQuietly(QString::fromStdString(FloatText(s.MwGuess)));
  dcdtView->CheckBoxMWGuess->setChecked(s.UseMwGuess);
  suppressEdits = false;

  // The marker set is asked for on each use, so it follows the owner's current CsCl and density
  // options.
  markerPanel = new TMarks(&owner_.config(), [this] {
    return MarkerSetFor(owner_.CsClEquilibrium(), owner_.UseDensity());
  });
  dcdtView->MPanel->layout()->addWidget(markerPanel);
  // The scan choice stays automatic until the first "OK" in the selector.
  scanSelector = new TScanSelector(*this);
  // On an invalid session the constructor stops here. No files are read, registered_ stays false
  // and the method panels are never created, so later updates return at once.
  if (!session_->Valid()) {
    // The window exists but reads nothing; its controls stay harmless.
    ShowStatus(QStringLiteral("Failure to create RealTimeGofS"), true);
    Message(QStringLiteral("Failure to create RealTimeGofS"));
    return;
  }
  // Folder names need not be UTF-8; stray bytes are shown escaped.
  const QString pattern = QString::fromStdString(DisplayName(dataSet.pattern));
  LabelDir->setText(QString::fromStdString(DisplayName(dataSet.directory)) + QLatin1Char(' ') +
                    pattern);
  LabelDir->setToolTip(LabelDir->text());
  markerPanel->AttachToChart(dcdtView->dcdtChart);
  connect(markerPanel, &TMarks::markersChanged, this, &TSedDataView::MarkersMoved);

  // Brackets the whole initial load, so the charts repaint once at the matching EnableCharts.
  DisableCharts();
  // The settle time must be set before the first directory scan reads any file.
  session_->SetSettleSeconds(gLiveSettleSeconds);
  session_->ScanDataSetDirectory();
  SyncPendingNames();
  rawView->ShowRawScans();
  rawView->SetBarVisibility();
  const std::vector<std::string> info = session_->ShowExperimentInfo();
  QStringList lines;
  for (const std::string& line : info) lines << QString::fromStdString(line);
  rawView->Info->setPlainText(lines.join(QLatin1Char('\n')));
  copyRawPending = true;
  PC->setCurrentWidget(TabRawData);
  // Registration has to come before DrawMarkerBars, which does nothing while registered_ is false.
  RegisterComparisonEntry();
  rawView->EstimateMeniscus();
  rawView->DrawRawBars();
  DrawMarkerBars();
  EnableCharts();
  // The method panels are created before the mode is chosen, so SetCsClMode finds csclPanel.
  CreateMethodPanels();
  if (owner_.CsClEquilibrium())
    SetCsClMode(true);
  else
    SetDcdtMode();
  // Index 0 is always the raw-data page, whichever mode was chosen.
  PC->setCurrentIndex(0);
  UpdateStatusLine();
}

TSedDataView::~TSedDataView() {
  // Only a registered window has an entry to remove, and the hook may be unset.
  if (registered_ && CompareHooks().removeEntry)
    CompareHooks().removeEntry(session_->Entry().entryId);
}

TCustomSettings& TSedDataView::settings() {
  return owner_.settings();
}

MarkerPositions TSedDataView::Markers() const {
  // Without a marker panel, default positions are returned.
  return markerPanel ? markerPanel->Positions() : MarkerPositions{};
}

bool TSedDataView::CsClActive() const {
  // CsCl mode is read from whether the CsCl tab is visible, not from a separate flag.
  return PC->isTabVisible(PC->indexOf(CsClSheet));
}

QString TSedDataView::PageCaption() const {
  return QString::fromStdString(session_->Entry().entryDescription);
}

void TSedDataView::Message(const QString& text) {
  lastMessage = text;
  ++messagesShown;
  // The text and the count are kept even when boxes are off, so tests can check them.
  if (!gMessageBoxes) return;
  // Window-modal but not blocking: the live update goes on behind the box
  // instead of running again inside it.
  auto* box =
      new QMessageBox(QMessageBox::Warning, QStringLiteral("Corvane"), text, QMessageBox::Ok, this);
  // The box deletes itself once closed; open() returns at once instead of running a nested loop.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TSedDataView::SyncPendingNames() {
  // Rebuilt from the session in full each time, so it never holds names the session has dropped.
  pendingNames_.clear();
  for (const PendingFile& f : session_->PendingFiles()) pendingNames_.push_back(f.name);
}

void TSedDataView::AddPending(const std::vector<std::string>& names) {
  for (const std::string& name : names) session_->AddPendingFile(name);
  SyncPendingNames();
}

void TSedDataView::ProcessFiles() {
  ProcessPendingFiles();
}

bool TSedDataView::ProcessPendingFiles() {
  // Re-entry and invalid sessions return false without a message box.
  if (!session_->Valid() || processing_) return false;
  // Input waits while the chain runs on this thread; the window is not
  // disabled, since that would take the focus from a field being typed in
  // and make the field check a half-typed number.
  processing_ = true;
  DisableCharts();
  // A changed generation afterwards means scans were added; only then are the views redrawn and
  // the entry marked changed.
  const std::uint64_t generation = session_->ScanGeneration();
  const bool ok = session_->ProcessFiles();
  SyncPendingNames();
  if (ok && session_->ScanGeneration() != generation) {
    rawView->ShowRawScans();
    UpdateAnalysis();
    timeCourseView->RefreshTimeCourse();
    session_->Entry().changed = true;
  }
  // Runs on failure too, so the freeze count and processing_ are restored before the message box
  // opens.
  rawView->SetBarVisibility();
  EnableCharts();
  processing_ = false;
  UpdateStatusLine();
  if (!ok) Message(QStringLiteral("TSedDataView::ProcessFiles failed"));
  return ok;
}

void TSedDataView::RegisterComparisonEntry() {
  DisableCharts();
  // The s-axis factor is copied into the session before the entry is registered.
  session_->sAxisFactor = dcdtView->SAxisFactor();
  session_->RegisterEntry();
  // Two analyses of one data set, or of same-named data sets in different
  // folders, must not share a caption: "(2)", "(3)" tell them apart.
  std::string& name = session_->Entry().entryDescription;
  std::vector<QString> taken;
  // Collects the captions of every other open analysis.
  for (const auto& open : owner_.analyses())
    if (open.window != this) taken.push_back(open.window->PageCaption());
  auto used = [&taken](const QString& c) {
    return std::find(taken.begin(), taken.end(), c) != taken.end();
  };
  const QString base = QString::fromStdString(name);
  QString unique = base;
  // Example: base "X" taken once gives "X(2)"; if "X(2)" is also taken, the loop goes on to
  // "X(3)".
  for (int k = 2; used(unique); ++k)
    unique = base + QLatin1Char('(') + QString::number(k) + QLatin1Char(')');
  name = unique.toStdString();
  registered_ = true;
  const QString description = PageCaption();
  suppressEdits = true;
  rawView->AnalEd->setText(description);
  suppressEdits = false;
  SetPageCaption(description);
  // The comparison hooks are optional; the entryChanged refresh is connected only when addEntry is
  // set.
  if (CompareHooks().addEntry) {
    // A description typed in the comparison becomes this analysis' name.
    CompareHooks().addEntry(session_->Entry(), [this](const QString& text) {
      suppressEdits = true;
      rawView->AnalEd->setText(text);
      suppressEdits = false;
      SetPageCaption(text);
    });
    connect(this, &TSedDataView::entryChanged, this, [] {
      if (CompareHooks().refresh) CompareHooks().refresh();
    });
  }
  EnableCharts();
}

void TSedDataView::SetPageCaption(const QString& caption) {
  QTabWidget* pages = owner_.PageControl;
  // Renames the owner's page that contains this window; the loop does nothing when the owner has
  // no page control.
  for (int i = 0; pages && i < pages->count(); ++i) {
    QWidget* page = pages->widget(i);
    if (page && page != this && page->isAncestorOf(this)) pages->setTabText(i, caption);
  }
}

void TSedDataView::AnalEdExit() {
  // Ignores changes made by code and any made before registration.
  if (suppressEdits || !registered_) return;
  session_->Entry().entryDescription = rawView->AnalEd->text().toStdString();
  session_->Entry().changed = true;
  SetPageCaption(rawView->AnalEd->text());
  emit entryChanged();
}

std::string TSedDataView::CurrentDescription() const {
  // Falls back to the session's own copy when discovery no longer finds the data set.
  if (const Expt* e = owner_.discovery().FindDataSet(dataSetId_)) return e->description;
  return session_->DataSet().description;
}

void TSedDataView::ShowStatus(const QString& text, bool error) {
  // Non-error notices clear the style sheet and use the default colour; empty text hides the
  // notice.
  NoticeTxt->setStyleSheet(error ? QStringLiteral("color: #c00000") : QString());
  NoticeTxt->setText(text);
  NoticeTxt->setVisible(!text.isEmpty());
}

void TSedDataView::UpdateStatusLine() {
  if (!session_->Valid()) return;
  const ChannelDataStore* scans = session_->Engine().ScanStore();
  // Without a scan store the count is 0: "0 scans", while 1 gives "1 scan".
  const int n = scans ? int(scans->CurveCount()) : 0;
  QString line = QString::number(n) + (n == 1 ? QStringLiteral(" scan") : QStringLiteral(" scans"));
  if (n > 0) {
    // The newest scan is the last curve, index n - 1.
    const SedChannelHeader& h = scans->Header(unsigned(n - 1));
    line += QStringLiteral(", newest at ") + QString::fromStdString(FormatFloat("0", h.time)) +
            QStringLiteral(" s") +
            (h.useApparentTime ? QStringLiteral(" (apparent time)") : QString());
    if (!h.fileName.empty())
      line += QStringLiteral(" in ") + QString::fromStdString(DisplayName(h.fileName));
  }
  const int waiting = session_->PendingCount();
  if (waiting > 0)
    line += QStringLiteral("; ") + QString::number(waiting) +
            (waiting == 1 ? QStringLiteral(" file waiting") : QStringLiteral(" files waiting"));
  StatusTxt->setText(line);

  // An empty explanation hides the notice line.
  ShowStatus(QString::fromStdString(ExplainMissingDistribution(*session_)), true);
  // The engine keeps its messages; each text is shown once, however often
  // later updates run into the same cause.
  RealTimeGofS& engine = session_->Engine();
  std::vector<std::string> fresh;
  // shownMessages_ is never cleared here, so a text seen once is not shown again for the rest of
  // the window's life.
  for (const std::string& text : engine.Messages()) {
    if (std::find(shownMessages_.begin(), shownMessages_.end(), text) != shownMessages_.end())
      continue;
    shownMessages_.push_back(text);
    fresh.push_back(text);
  }
  // The engine's list is emptied before the boxes open, so the same messages are not gathered
  // twice.
  engine.ClearMessages();
  for (const std::string& text : fresh) Message(QString::fromStdString(text).trimmed());
}

void TSedDataView::DisableCharts() {
  // Only the first of nested calls freezes. For Disable, Disable, Enable, Enable, the freeze
  // happens at the first call and the thaw at the last.
  if (freeze_++ > 0) return;
  rawView->Chart1->Freeze();
  dcdtView->dcdtChart->Freeze();
  timeCourseView->TimeCourseChart->Freeze();
  if (bridgemanPanel) bridgemanPanel->DisableCharts();
  if (wdaPanel) wdaPanel->DisableCharts();
}

void TSedDataView::EnableCharts() {
  // An Enable with no matching Disable, at a count of 0, is ignored.
  if (freeze_ == 0 || --freeze_ > 0) return;
  rawView->Chart1->Thaw();
  dcdtView->dcdtChart->Thaw();
  timeCourseView->TimeCourseChart->Thaw();
  if (bridgemanPanel) bridgemanPanel->EnableCharts();
  if (wdaPanel) wdaPanel->EnableCharts();
}

void TSedDataView::UpdateAnalysis() {
  if (!registered_ || !session_->Valid()) return;
  DisableCharts();
  try {
    TAnData& entry = session_->Entry();
    // The CsCl path needs both the owner's CsCl option and a visible CsCl tab.
    if (owner_.CsClEquilibrium() && CsClActive()) {
      // The CsCl profile is the analysis in this mode.
      if (csclPanel) csclPanel->Update();
      entry.changed = true;
      emit entryChanged();
    } else {
      if (entry.analysisType == kAnalysisDcdt) {
        dcdtView->PlotDistribution();
      } else if (entry.analysisType == kAnalysisBridgeman && bridgemanPanel) {
        if (bridgemanPanel->Recalculate()) bridgemanPanel->CopyToWindow();
      } else if (entry.analysisType == kAnalysisWide && wdaPanel) {
        if (wdaPanel->RunWda()) wdaPanel->CopyWdaToWindow();
      }
      // Runs after every non-CsCl analysis type.
      dcdtView->PeakProperties(-1, -1);
      dcdtView->ColourDistribution();
    }
  } catch (const std::exception&) {
    // The previous drawing stays.
  }
  EnableCharts();
}

void TSedDataView::DrawMarkerBars() {
  if (!registered_) return;
  dcdtView->DrawMarkerBars();
  if (owner_.CsClEquilibrium() && csclPanel) csclPanel->Update();
}

void TSedDataView::Recompute() {
  if (!registered_) return;
  // The marker fields are refreshed before anything is recomputed from them.
  markerPanel->RefreshFields();
  DisableCharts();
  RecalculateBridgeman();
  DrawMarkerBars();
  RedrawPanelMarkers();
  dcdtView->PeakProperties(-1, -1);
  EnableCharts();
  emit entryChanged();
}

void TSedDataView::OpenS20wCorrection() {
  const ChannelDataStore* scans = session().Engine().ScanStore();
  // 20.0 is used when there are no scans to take the run temperature from.
  TS20wDlg dialog(scans ? RunTemperature(*scans) : 20.0, &owner().config(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const S20wResult r = dialog.Result();
  // A cancelled dialog, or a result that is not ok, leaves the factor unchanged.
  if (r.ok) dcdtView->ApplyS20wFactor(r.factor);
}

void TSedDataView::RecolourLowSignal(bool) {
  if (!registered_) return;
  DisableCharts();
  dcdtView->ColourDistribution();
  EnableCharts();
}

void TSedDataView::SetDcdtMode() {
  // Whether the CsCl sheet was shown is read before it is hidden, so only that case moves the
  // selection to the dc/dt page.
  const bool wasShowingCsCl = PC->currentWidget() == CsClSheet;
  PC->setTabVisible(PC->indexOf(TabGofS), true);
  PC->setTabVisible(PC->indexOf(CsClSheet), false);
  if (wasShowingCsCl) PC->setCurrentWidget(TabGofS);
  markerPanel->UseSMarks();
  DisableCharts();
  rawView->ShowRawScans();
  session_->Entry().changed = true;
  // Only a CsCl type is reset; Bridgeman and wide stay as they were.
  if (session_->Entry().analysisType == kAnalysisCsCl)
    session_->Entry().analysisType = kAnalysisDcdt;
  UpdateAnalysis();
  timeCourseView->RefreshTimeCourse();
  EnableCharts();
}

void TSedDataView::SetCsClMode(bool on) {
  if (!session_->Valid()) return;
  if (!on) {
    // Re-applies the checked analysis type, which shows its method sheet again. checkedId() gives
    // -1 when nothing is checked, which is clamped to 0, dc/dt.
    AnTypeRGClick(std::max(0, dcdtView->AnTypeRG->checkedId()));
    SetDcdtMode();
    return;
  }
  const QWidget* shown = PC->currentWidget();
  // Any of the three analysis pages counts as showing the analysis.
  const bool wasShowingAnalysis = shown == TabGofS || shown == BridgemanSheet || shown == WDASheet;
  PC->setTabVisible(PC->indexOf(CsClSheet), true);
  for (QWidget* w : {TabGofS, BridgemanSheet, WDASheet}) PC->setTabVisible(PC->indexOf(w), false);
  if (wasShowingAnalysis) PC->setCurrentWidget(CsClSheet);
  session_->Entry().analysisType = kAnalysisCsCl;
  rawView->ShowRawScans();
  emit entryChanged();
  if (csclPanel) {
    csclPanel->SwitchToRadiusMarks();
    csclPanel->Update();
  }
  // The density or radius marks follow the owner's "use density" option.
  if (owner_.UseDensity())
    markerPanel->UseDensityMarks();
  else
    markerPanel->UseRadiusMarks();
}

void TSedDataView::AnTypeRGClick(int choice) {
  if (!session_->Valid()) return;
  DisableCharts();
  TAnData& entry = session_->Entry();
  const int gofs = PC->indexOf(TabGofS);
  auto place = [this](QWidget* sheet) { PC->setTabVisible(PC->indexOf(sheet), true); };
  // Any choice other than 1 or 2 falls to dc/dt. The dc/dt page's tab is renamed after the chosen
  // method.
  switch (choice) {
    case 1:
      PC->setTabText(gofs, QStringLiteral("Bridgeman analysis"));
      entry.analysisType = kAnalysisBridgeman;
      timeCourseCode = kCourseCofS;
      place(BridgemanSheet);
      PC->setTabVisible(PC->indexOf(WDASheet), false);
      dcdtView->dcdtPanel->hide();
      break;
    case 2:
      PC->setTabText(gofs, QStringLiteral("WDA analysis"));
      entry.analysisType = kAnalysisWide;
      timeCourseCode = kCourseWide;
      place(WDASheet);
      PC->setTabVisible(PC->indexOf(BridgemanSheet), false);
      dcdtView->dcdtPanel->hide();
      break;
    default:
      PC->setTabText(gofs, QStringLiteral("dc/dt analysis"));
      entry.analysisType = kAnalysisDcdt;
      timeCourseCode = kCourseCorrected;
      PC->setTabVisible(PC->indexOf(BridgemanSheet), false);
      PC->setTabVisible(PC->indexOf(WDASheet), false);
      dcdtView->dcdtPanel->show();
      break;
  }
  entry.changed = true;
  UpdateAnalysis();
  DrawMarkerBars();
  timeCourseView->RefreshTimeCourse();
  EnableCharts();
}

void TSedDataView::PCChange(int index) {
  QWidget* page = PC->widget(index);
  // Playback is paused only when leaving the time-course page for another.
  QWidget* previous = PC->widget(previousTab_);
  previousTab_ = index;
  if (previous == TabTimeCourse && page != TabTimeCourse) timeCourseView->Playback->Pause();
  if (page == TabTimeCourse) timeCourseView->RefreshTimeCourse();
  // Showing the Bridgeman sheet recalculates its panel.
  if (page == BridgemanSheet && bridgemanPanel) bridgemanPanel->Recalculate();
}

void TSedDataView::ZoomOutBtnClick() {
  QWidget* page = PC->currentWidget();
  // Only three pages have charts; on a method sheet the button does nothing.
  ChartView* chart = page == TabRawData      ? rawView->Chart1
                     : page == TabGofS       ? dcdtView->dcdtChart
                     : page == TabTimeCourse ? timeCourseView->TimeCourseChart
                                             : nullptr;
  if (chart && chart->IsZoomed()) chart->UndoZoom();
}

void TSedDataView::ShowCursorPosition(ChartView* chart, double x, double y) {
  PosXTxt->setText(QStringLiteral("X: ") + chart->AxisTitle(ChartView::Axis::Bottom) +
                   QLatin1Char(' ') + QString::fromStdString(FormatFloat("###.#####", x)));
  PosYTxt->setText(QStringLiteral("Y: ") + chart->AxisTitle(ChartView::Axis::Left) +
                   QLatin1Char(' ') + QString::fromStdString(FormatFloat("######.####", y)));
}

void TSedDataView::ClearCursorPosition() {
  PosXTxt->setText(QStringLiteral(" "));
  PosYTxt->setText(QStringLiteral(" "));
}

void TSedDataView::CloseBtnClick() {
  owner_.CloseAnalysisWindow(this);
}

void TSedDataView::Started() {
  WorkspaceReport& report = ReportHooks();
  const Expt& e = session_->DataSet();
  const ChannelDataStore* scans = session_->Valid() ? session_->Engine().ScanStore() : nullptr;
  // Lines are written to the report only when it exists and there is at least one scan.
  if (report.Exists() && scans && scans->CurveCount() > 0) {
    TFileListView* list = owner_.MainSheet->FileList;
    bool ok = false;
    // An empty or non-numeric first field gives 1; for the last field the fallback is the number
    // of file names.
    int first = list->FirstEd->text().toInt(&ok);
    if (!ok) first = 1;
    int last = list->LastEd->text().toInt(&ok);
    if (!ok) last = int(e.fileNames.size());
    // rpm, temperature and wavelength are taken from the first scan's header.
    const SedChannelHeader& h = scans->Header(0);
    const QString description = QString::fromStdString(CurrentDescription());
    if (report.addLines) report.addLines(1);
    if (report.addRule) report.addRule();
    report.addText(QStringLiteral("Analysis started for ") + QString::fromStdString(e.directory) +
                       QLatin1Char(' ') + description + QStringLiteral(" using scans from ") +
                       QString::number(first) + QStringLiteral(" to ") + QString::number(last),
                   true, false);
    report.addText(
        description + QStringLiteral(" acquired at ") +
            QString::fromStdString(FormatFloat("#####", h.rpm)) + QStringLiteral(" rpm ") +
            QStringLiteral(" at ") + QString::fromStdString(FormatFloat("##.#", h.temperature)) +
            QStringLiteral(" C  and ") + QString::fromStdString(FormatFloat("###", h.wavelength)) +
            QStringLiteral(" nm"),
        true, false);
  }
  // Zooms on the meniscus whether or not a report was written.
  rawView->ZoomOnMeniscus();
}

WorkspaceReport& ReportHooks() {
  // A function-local static: one instance shared by every caller, made on the first call.
  static WorkspaceReport hooks;
  return hooks;
}

void InstallAnalysisWindows(TAUCSortFrm& mainWindow) {
  // Each launch builds a new TSedDataView, with no parent given here.
  mainWindow.SetAnalysisFactory([](TAUCSortFrm& owner, Expt& dataSet) -> TAnalysisWindow* {
    return new TSedDataView(owner, dataSet);
  });
}

}  // namespace corvane
