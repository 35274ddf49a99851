/*
 * Hosts the report editor under a tool bar and routes every window's report output into it.
 * StartReport creates the editor when needed, on first show or from LoadInstructions, writes the
 * logo and dated header, clears the modified flag and installs the shared report hooks. From then
 * on, the hook functions add graphs, text, lines, rules and colour to this editor. Only the
 * instance that installed the hooks resets them on destruction. SaveReport and CanClose use the
 * "Report"/"LastPath" setting and the editor's modified flag to decide what to save.
 */
#include "report/filereporter.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QToolBar>
#include <QVBoxLayout>

#include "charts/chartview.h"
#include "config/configuration.h"
#include "report/docconvert.h"
#include "report/texteditor.h"
#include "workspace/reporthooks.h"

namespace corvane {

namespace {

// The host whose editor the report hooks lead to.
TFileRptFrm* hooksOwner = nullptr;

// A line of 40 underscores, used as the rule above each graph's caption.
const QString kRule(40, QLatin1Char('_'));

}  // namespace

TFileRptFrm::TFileRptFrm(Configuration& config, std::filesystem::path homeFolder, QWidget* parent)
    : QWidget(parent), config_(config), homeFolder_(std::move(homeFolder)) {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  SaveBtn = ToolBar1->addAction(QStringLiteral("Save file"));
  PrintBtn = ToolBar1->addAction(QStringLiteral("Print file"));
  PrintSetupBtn = ToolBar1->addAction(QStringLiteral("Print setup"));
  ExportPdfBtn = ToolBar1->addAction(QStringLiteral("Export PDF..."));
  OptionsBtn = ToolBar1->addAction(QStringLiteral("Edit options..."));
  // Tool buttons drop a trailing ellipsis unless told the text.
  for (QAction* a : {ExportPdfBtn, OptionsBtn}) a->setIconText(a->text());
  Panel2 = new QWidget(this);
  auto* panel = new QVBoxLayout(Panel2);
  panel->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  layout->addWidget(Panel2, 1);

  connect(SaveBtn, &QAction::triggered, this, &TFileRptFrm::SaveReport);
  connect(PrintBtn, &QAction::triggered, this, [this] {
    if (editor_) editor_->Print();
  });
  connect(PrintSetupBtn, &QAction::triggered, this, [this] {
    if (editor_) editor_->PrintSetup();
  });
  connect(ExportPdfBtn, &QAction::triggered, this, [this] {
    if (editor_) editor_->ExportPdf();
  });
  connect(OptionsBtn, &QAction::triggered, this, [this] {
    if (editor_) editor_->EditPopup->popup(QCursor::pos());
  });
}

// Hooks are reset only if this instance installed them, so destroying a different host leaves the
// active report hooks in place.
TFileRptFrm::~TFileRptFrm() {
  if (hooksOwner == this) {
    ReportHooks() = WorkspaceReport{};
    hooksOwner = nullptr;
  }
}

QString TFileRptFrm::HeaderText(const QDateTime& when) {
  // Uses the system locale's short date and long time formats, so the header follows the user's
  // regional settings.
  const QLocale system = QLocale::system();
  return QStringLiteral("Report generated ") +
         system.toString(when.date(), system.dateFormat(QLocale::ShortFormat)) + QLatin1Char(' ') +
         system.toString(when.time(), system.timeFormat(QLocale::LongFormat));
}

bool TFileRptFrm::StartReport() {
  // A thrown exception leaves initialised false, so a later show tries again, reusing any editor
  // already made.
  if (initialised) return true;
  try {
    if (!editor_) {
      editor_ = new TRTFfrm(config_, homeFolder_, Panel2);
      Panel2->layout()->addWidget(editor_);
      // The stored logo is loaded only when the editor is created.
      editor_->LoadStoredLogo();
    }
    editor_->AddReportLogo();
    // The first break ends the logo's own line; the second leaves the empty
    // line between logo and header.
    editor_->AddReportLines(2);
    editor_->AddReportText(HeaderText(QDateTime::currentDateTime()), false, false, false, false);
    // Only what is added from now on is the user's to lose.
    editor_->SetModified(false);
    editor_->show();
    editor_->raise();
    InstallHooks();
    initialised = true;
  } catch (const std::exception&) {
    initialised = false;
  }
  return initialised;
}

void TFileRptFrm::InstallHooks() {
  WorkspaceReport& hooks = ReportHooks();
  TRTFfrm* e = editor_;
  // addGraph captures this host because it goes through AddReportGraphImage; the other hooks
  // capture only the editor pointer, which stays usable while this host lives because the
  // destructor resets the hooks.
  hooks.addGraph = [this](const QImage& image, const QString& caption, bool centred) {
    AddReportGraphImage(image, caption, centred);
  };
  hooks.addText = [e](const QString& text, bool bold, bool centred) {
    e->AddReportText(text, bold, false, false, centred);
  };
  hooks.addStyledText = [e](const QString& text, bool bold, bool italic, bool underline,
                            bool centred) {
    e->AddReportText(text, bold, italic, underline, centred);
  };
  hooks.addLines = [e](int count) { e->AddReportLines(count); };
  hooks.addRule = [e] { e->AddReportRule(); };
  hooks.setTextColour = [e](const QColor& colour) { e->SetReportTextColour(colour); };
  hooksOwner = this;
}

void TFileRptFrm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Starting here means the header's time is the moment the Report page is first shown.
  if (!initialised) StartReport();
}

void TFileRptFrm::SaveReport() {
  if (!editor_) return;
  // ReadOrCreateString stores the home folder as the default when no path is saved yet.
  const std::string last = config_.ReadOrCreateString("Report", "LastPath", homeFolder_.string());
  editor_->SetReportFileName(QString::fromStdString(last));
  const QString chosen = editor_->SaveAs();
  // A cancelled dialog keeps the folder of the last saved report.
  if (!chosen.isEmpty()) config_.WriteString("Report", "LastPath", chosen.toStdString());
}

bool TFileRptFrm::AddReportGraph(const QString& caption, bool centred) {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasImage()) return false;
  // A clipboard image that converts to a null QImage is rejected by AddReportGraphImage.
  return AddReportGraphImage(qvariant_cast<QImage>(data->imageData()), caption, centred);
}

bool TFileRptFrm::AddReportGraphImage(const QImage& image, const QString& caption, bool centred) {
  if (!editor_ || image.isNull()) return false;
  try {
    // The clipboard is set before any text is added, so it holds the image even if a later step
    // throws.
    QApplication::clipboard()->setImage(image);
    editor_->AddReportLines(1);
    editor_->AddReportText(kRule, false, false, false, false);
    editor_->AddReportText(caption, true, false, false, centred);
    editor_->AddReportLines(1);
    editor_->AddPicture(PictureFromImage(image));
    editor_->AddReportLines(1);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TFileRptFrm::LoadInstructions(const QByteArray& rtf) {
  // StartReport is tried only when no editor exists yet.
  if (!editor_ && !StartReport()) return false;
  if (!editor_->LoadRtf(rtf)) return false;
  editor_->SetModified(false);
  return true;
}

bool TFileRptFrm::CanClose() {
  // Nothing is asked when there is no editor or nothing has changed since the last start, load or
  // save.
  if (!editor_ || !editor_->IsModified()) return true;
  const QMessageBox::StandardButton answer =
      saveQuestion_
          ? saveQuestion_()
          : QMessageBox::question(this, QStringLiteral("Corvane"),
                                  QStringLiteral("The report has not been saved. Save it now?"),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes);
  if (answer == QMessageBox::No) return true;
  // Cancel, or any answer other than Yes or No, keeps the program open.
  if (answer != QMessageBox::Yes) return false;
  SaveReport();
  // After Yes, closing is allowed only if the editor no longer counts as modified once SaveReport
  // returns.
  return !editor_->IsModified();
}

bool CopyChartToReport(ChartView* chart, const QString& caption, bool centred, int width,
                       int height) {
  WorkspaceReport& report = ReportHooks();
  // Without an installed addGraph hook, meaning no report has been started, nothing is drawn and
  // false is returned.
  if (!chart || !report.addGraph) return false;
  report.addGraph(chart->ToImage(width, height), caption, centred);
  return true;
}

}  // namespace corvane
