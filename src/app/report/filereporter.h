#pragma once

#include <QImage>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>

class QAction;
class QToolBar;

namespace corvane {

class ChartView;
class Configuration;
class TRTFfrm;

/// The report host on the main window's "Report" page: a tool bar over the
/// report editor. It starts the report once per run, saves it, and takes
/// the graphs and texts that every window copies to the report.
class TFileRptFrm : public QWidget {
  Q_OBJECT
 public:
  TFileRptFrm(Configuration& config, std::filesystem::path homeFolder, QWidget* parent = nullptr);
  ~TFileRptFrm() override;

  QToolBar* ToolBar1;
  QAction* SaveBtn;
  QAction* PrintBtn;
  QAction* PrintSetupBtn;
  QAction* ExportPdfBtn;
  QAction* OptionsBtn;
  QWidget* Panel2;
  bool initialised = false;

  /// The editor, once StartReport has created it.
  TRTFfrm* RTFfrm() const { return editor_; }

  /// Creates the editor and writes the header (the logo, an empty line and
  /// "Report generated " with the local date and time) once per run; from
  /// then on every copy to the report lands here. False on failure.
  bool StartReport();
  /// "Save file": Save As in the folder of "Report"/"LastPath", which then
  /// holds the chosen name.
  void SaveReport();
  /// Appends the picture on the clipboard with a rule and its caption.
  bool AddReportGraph(const QString& caption, bool centred);
  /// Appends a picture with a rule and its caption: an empty line, a plain
  /// left-aligned rule, the bold caption, an empty line, the picture and a
  /// line break, caption and picture centred or left-aligned. The picture is
  /// also put on the clipboard, for pasting elsewhere.
  bool AddReportGraphImage(const QImage& image, const QString& caption, bool centred);
  /// Replaces the report with RTF bytes (the instructions); the report then
  /// counts as unchanged. False when the bytes are no RTF.
  bool LoadInstructions(const QByteArray& rtf);

  /// Whether the program may close: a report changed since it was started,
  /// opened or saved is offered for saving first (Yes saves, No discards,
  /// Cancel keeps the program open).
  bool CanClose();
  /// Replaces the question at closing (tests).
  using SaveQuestion = std::function<QMessageBox::StandardButton()>;
  void SetSaveQuestion(SaveQuestion question) { saveQuestion_ = std::move(question); }

  /// The header line of a fresh report for the given moment.
  static QString HeaderText(const QDateTime& when);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void InstallHooks();

  Configuration& config_;
  std::filesystem::path homeFolder_;
  TRTFfrm* editor_ = nullptr;
  SaveQuestion saveQuestion_;
};

/// Draws the chart at the given size and appends it to the report with its
/// caption, as "Copy" does everywhere. False without a report.
bool CopyChartToReport(ChartView* chart, const QString& caption, bool centred, int width = 600,
                       int height = 300);

}  // namespace corvane
