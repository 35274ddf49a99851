// The main window's menus and their commands.
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

#include "charts/chartview.h"
#include "config/configuration.h"
#include "fileutils/compress.h"
#include "fileutils/compressfrm.h"
#include "fileutils/sortdirfrm.h"
#include "fileutils/tarfrm.h"
#include "shell/analysiswindow.h"
#include "shell/aucsort.h"
#include "shell/configedit.h"
#include "shell/flattabs.h"
#include "widgets/verinfo.h"
#include "widgets/yesno.h"

namespace corvane {

namespace {

/// Runs a menu command; its failures are ignored, as a menu has no place to say them.
template <class F>
void Guarded(F&& f) {
  // Only std::exception is caught; anything else still propagates out of the slot.
  try {
    f();
  } catch (const std::exception&) {
  }
}

/// The hourglass for the lifetime of a long command.
struct BusyCursor {
  // The cursor is restored in the destructor, so it is put back even when the command throws;
  // copying is disabled so each setOverrideCursor is matched by exactly one restore.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

void TAUCSortFrm::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  ExitItem = file->addAction(QStringLiteral("&Exit"), this, &QWidget::close);

  QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
  CsClMenu = options->addMenu(QStringLiteral("CsCl analysis"));
  SetCsClItem = CsClMenu->addAction(QStringLiteral("Set for CsCl equilibrium"));
  SetCsClItem->setCheckable(true);
  UseDensityItem = CsClMenu->addAction(QStringLiteral("Use density"));
  UseDensityItem->setCheckable(true);
  // Use density can be ticked only while CsCl mode is on, and this is checked each time the
  // submenu opens.
  connect(CsClMenu, &QMenu::aboutToShow, this,
          [this] { UseDensityItem->setEnabled(SetCsClItem->isChecked()); });
  CenterImagesItem = options->addAction(QStringLiteral("Center images in report"));
  CenterImagesItem->setCheckable(true);
  ColorLowSnItem = options->addAction(QStringLiteral("Color low S/N signal"));
  ColorLowSnItem->setCheckable(true);
  // Low-signal colouring starts ticked; the other checkable options start unticked here.
  ColorLowSnItem->setChecked(true);
  DecimalTicksItem = options->addAction(QStringLiteral("Decimal axis ticks"));
  DecimalTicksItem->setCheckable(true);
  S20wItem = options->addAction(QStringLiteral("s20,w correction..."));
  options->addSeparator();
  EditConfigItem = options->addAction(QStringLiteral("Edit configuration file..."));

  QMenu* utilities = menuBar()->addMenu(QStringLiteral("&Utilities"));
  SortItem = utilities->addAction(QStringLiteral("Sort files into directories"));
  TarItem = utilities->addAction(QStringLiteral("Extract a Beckman tar.gz file"));
  CompressItem = utilities->addAction(QStringLiteral("Compress/decompress RTF files"));

  // Instructions and About sit directly on the menu bar as commands, with no submenu.
  InstructionsItem = menuBar()->addAction(QStringLiteral("Instructions"));
  AboutItem = menuBar()->addAction(QStringLiteral("&About"));

  connect(SetCsClItem, &QAction::triggered, this, &TAUCSortFrm::SetCsClItemClick);
  connect(UseDensityItem, &QAction::triggered, this, &TAUCSortFrm::UseDensityItemClick);
  connect(CenterImagesItem, &QAction::triggered, this, &TAUCSortFrm::CenterImagesItemClick);
  connect(ColorLowSnItem, &QAction::triggered, this, &TAUCSortFrm::ColorLowSnItemClick);
  connect(DecimalTicksItem, &QAction::triggered, this, &TAUCSortFrm::DecimalTicksItemClick);
  connect(S20wItem, &QAction::triggered, this, &TAUCSortFrm::S20wItemClick);
  connect(EditConfigItem, &QAction::triggered, this, &TAUCSortFrm::EditConfigItemClick);
  connect(SortItem, &QAction::triggered, this, &TAUCSortFrm::SortItemClick);
  connect(TarItem, &QAction::triggered, this, &TAUCSortFrm::TarItemClick);
  connect(CompressItem, &QAction::triggered, this, &TAUCSortFrm::CompressItemClick);
  connect(InstructionsItem, &QAction::triggered, this, &TAUCSortFrm::InstructionsItemClick);
  connect(AboutItem, &QAction::triggered, this, &TAUCSortFrm::AboutItemClick);
}

void TAUCSortFrm::SetCsClItemClick() {
  Guarded([this] {
    BusyCursor busy;
    // triggered arrives after the check mark has toggled, so isChecked is the new state, which is
    // applied to every open analysis.
    bool on = SetCsClItem->isChecked();
    for (OpenAnalysisEntry& entry : analyses_) entry.window->SetCsClMode(on);
  });
}

void TAUCSortFrm::UseDensityItemClick() {
  Guarded([this] {
    // Only asks each open analysis to refresh its CsCl display; the Use density tick itself is not
    // passed.
    for (OpenAnalysisEntry& entry : analyses_) entry.window->RefreshCsCl();
  });
}

void TAUCSortFrm::CenterImagesItemClick() {
  // Stored in the Options section of the configuration only; open analyses are not changed.
  Guarded([this] { config_->WriteBool("Options", "CenterImages", CenterImagesItem->isChecked()); });
}

void TAUCSortFrm::DecimalTicksItemClick() {
  Guarded([this] {
    const bool on = DecimalTicksItem->isChecked();
    config_->WriteBool("Options", "DecimalAxisTicks", on);
    // Applied to ChartView as a whole, not per analysis, after being written to the configuration.
    ChartView::SetDecimalTicks(on);
  });
}

TAnalysisWindow* TAUCSortFrm::CurrentAnalysis() const {
  const QWidget* page = PageControl->currentWidget();
  // The current page matches when it is the analysis window itself or contains it; with no current
  // page, or on a page with no analysis, the result is null.
  for (const OpenAnalysisEntry& entry : analyses_)
    if (page && (page == entry.window || page->isAncestorOf(entry.window))) return entry.window;
  return nullptr;
}

void TAUCSortFrm::S20wItemClick() {
  TAnalysisWindow* window = CurrentAnalysis();
  if (!window) {
    // Shown outside Guarded, so the user learns why nothing happened.
    QMessageBox::information(this, QStringLiteral("s20,w correction"),
                             QStringLiteral("Show the page of an analysis first: the correction "
                                            "sets that analysis's \"Adjust s axis\" factor."));
    return;
  }
  Guarded([window] { window->OpenS20wCorrection(); });
}

void TAUCSortFrm::ColorLowSnItemClick() {
  Guarded([this] {
    bool on = ColorLowSnItem->isChecked();
    for (OpenAnalysisEntry& entry : analyses_) entry.window->RecolourLowSignal(on);
  });
}

void TAUCSortFrm::SortItemClick() {
  Guarded([this] {
    TSortDir dialog(*config_, this);
    dialog.exec();
  });
}

void TAUCSortFrm::TarItemClick() {
  Guarded([this] {
    TTarFrm dialog(this);
    dialog.exec();
  });
}

void TAUCSortFrm::CompressItemClick() {
  Guarded([this] {
    TCompressFrm dialog(this);
    dialog.exec();
  });
}

void TAUCSortFrm::EditConfigItemClick() {
  Guarded([this] { EditConfiguration(*config_, this); });
}

void TAUCSortFrm::InstructionsItemClick() {
  Guarded([this] {
    // Loading the instructions replaces the report text, so the user confirms first; any answer
    // other than acceptance leaves the report as it is.
    TYesNoFrm ask(this);
    ask.SetTitle(QStringLiteral("Caution: This will delete the Report contents."));
    ask.SetInfo(QStringLiteral("Do you want to continue?"));
    if (ask.exec() != QDialog::Accepted) return;
    LoadInstructions(InstructionsPath());
  });
}

std::filesystem::path TAUCSortFrm::InstructionsPath() const {
  const std::filesystem::path name = "Instructions for Corvane.Zlib";
  const std::filesystem::path beside =
      std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / name;
  // The error_code overload makes a failed check count as not found instead of throwing, so the
  // file beside the executable is preferred and the home folder is the fallback.
  std::error_code ec;
  return std::filesystem::exists(beside, ec) ? beside : homeFolder_ / name;
}

void TAUCSortFrm::LoadInstructions(const std::filesystem::path& path) {
  std::error_code ec;
  // A missing or uncompressed file loads nothing, but the report page is still brought forward
  // below.
  if (std::filesystem::exists(path, ec) && fileutils::IsCompressedFile(path)) {
    BusyCursor busy;
    std::optional<std::string> text = fileutils::DecompressToMemory(path);
    // A failed or empty decompression, or having no sink, leaves the report untouched.
    if (text && !text->empty() && reportTextSink_)
      reportTextSink_(QByteArray(text->data(), static_cast<qsizetype>(text->size())));
  }
  // The report page is shown in every case.
  PageControl->setCurrentWidget(ReportSheet);
}

void TAUCSortFrm::AboutItemClick() {
  Guarded([this] {
    TAboutBox box(this);
    box.exec();
  });
}

}  // namespace corvane
