#pragma once

#include <QLocale>
#include <QMainWindow>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QTimer;

namespace corvane {

class Configuration;
class DiscoveryState;
class Expt;
class TAnalysisWindow;
class TBrowserPage;
class TCustomSettings;
class TDirBrowser;
class TFileRptFrm;
class TFlatPageControl;
struct DirectorySearchResult;

/// The main window: owns the program-wide configuration, settings, data sets
/// and the list of open analyses, and hosts the data browser, the report,
/// the comparison and one page per analysis.
class TAUCSortFrm : public QMainWindow {
  Q_OBJECT
 public:
  /// `homeFolder` holds the configuration file and Filetypes.cfg. A
  /// non-empty `root` replaces the stored last root directory (and is
  /// stored as it).
  explicit TAUCSortFrm(std::filesystem::path homeFolder, const QString& root = QString(),
                       QWidget* parent = nullptr);
  ~TAUCSortFrm() override;

  Configuration& config() { return *config_; }
  TCustomSettings& settings() { return *settings_; }
  DiscoveryState& discovery() { return *discovery_; }
  const std::filesystem::path& HomeFolder() const { return homeFolder_; }

  // Pages of the page control.
  TFlatPageControl* PageControl;
  TBrowserPage* MainSheet;
  QWidget* ReportSheet;
  QWidget* CompareSheet;
  QWidget* SimSheet;
  /// The report host on the "Report" page (null when it could not be made).
  TFileRptFrm* FileRptFrm = nullptr;

  // Menu items.
  QAction* ExitItem;
  QMenu* CsClMenu;
  QAction* SetCsClItem;
  QAction* UseDensityItem;
  QAction* CenterImagesItem;
  QAction* ColorLowSnItem;
  /// "Decimal axis ticks": 1-2-5 ticks and plain labels on every chart.
  QAction* DecimalTicksItem;
  /// "s20,w correction...": the s-axis factor of the analysis shown.
  QAction* S20wItem;
  QAction* SortItem;
  QAction* TarItem;
  QAction* CompressItem;
  QAction* EditConfigItem;
  QAction* InstructionsItem;
  QAction* AboutItem;

  QTimer* UpdateTimer;

  /// The data set shown on the "Select files" page, or null.
  Expt* currentDataSet() const { return currentDataSet_; }
  QString RootCaption() const;

  /// The folder dialog of the "&Select" button (tests replace its chooser).
  TDirBrowser& RootBrowser() { return *rootBrowser_; }

  /// "&Select": chooses a new root and searches it.
  void SelectBtnClick();
  /// "Clear entries".
  void ClearBtnClick();
  /// Starts the directory search of `root` on a worker; its result is applied
  /// on this thread. False when the search could not be started.
  bool StartDirectorySearch(const QString& root);
  /// Applies a completed search: new data directories and their data sets
  /// join the tree; the search message goes and the update timer starts.
  void ApplySearchResult(const DirectorySearchResult& result);
  /// Shows the data set with this id on the "Select files" page.
  void ShowDataSet(int id);
  /// One tick of the ten-second update: looks for new files of the shown
  /// data set and of every open analysis, and for new directories.
  void UpdateTimerTick();
  /// Waits until every search and poll started so far has been applied
  /// (tests and scripted runs).
  void WaitForBackgroundWork();

  /// Opens an analysis window on the current data set ("Launch analysis",
  /// double click on a data-set node). Does nothing until an analysis
  /// factory is set.
  void LaunchAnalysis();
  /// Creates the analysis window of a data set; null when it fails.
  using AnalysisFactory = std::function<TAnalysisWindow*(TAUCSortFrm& owner, Expt& dataSet)>;
  void SetAnalysisFactory(AnalysisFactory factory) { analysisFactory_ = std::move(factory); }

  // Services offered to other windows.
  /// An analysis window closes: forget it, clear its data set's flag, remove its page.
  void CloseAnalysisWindow(TAnalysisWindow* window);
  void RefreshBridgemanAndWda();
  void RefreshAllAnalyses();
  /// The open analysis windows on a data set (matched by id).
  std::vector<TAnalysisWindow*> AnalysesOf(const Expt& dataSet) const;
  /// All open analysis windows with their page captions, in launch order.
  struct OpenAnalysisEntry {
    TAnalysisWindow* window;
    QString caption;
  };
  const std::vector<OpenAnalysisEntry>& analyses() const { return analyses_; }
  bool CsClEquilibrium() const;
  bool UseDensity() const;
  bool CenterImages() const;
  bool ColorLowSignal() const;

  /// Hands rich text to the report (set by the report window; the
  /// "Instructions" command uses it).
  void SetReportTextSink(std::function<void(const QByteArray&)> sink) {
    reportTextSink_ = std::move(sink);
  }

  // Menu handlers.
  void SetCsClItemClick();
  void UseDensityItemClick();
  void CenterImagesItemClick();
  void ColorLowSnItemClick();
  void DecimalTicksItemClick();
  void S20wItemClick();
  /// The analysis window on the page shown, or null.
  TAnalysisWindow* CurrentAnalysis() const;
  void SortItemClick();
  void TarItemClick();
  void CompressItemClick();
  void EditConfigItemClick();
  void InstructionsItemClick();
  void AboutItemClick();
  /// "Instructions for Corvane.Zlib" beside the program, else in the home folder.
  std::filesystem::path InstructionsPath() const;
  /// Replaces the report with the compressed instructions document at
  /// `path` (nothing changes when it is missing or not compressed) and shows
  /// the "Report" page.
  void LoadInstructions(const std::filesystem::path& path);

 protected:
  void showEvent(QShowEvent* event) override;
  /// An unsaved report is offered for saving before the program closes.
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  void PageControlChange(int index);
  void SetBusy(bool busy);
  void PollDataSet(Expt& dataSet);
  void ApplyNewFiles(int dataSetId, const std::vector<std::string>& newPaths);

  std::filesystem::path homeFolder_;
  std::unique_ptr<Configuration> config_;
  QLocale savedLocale_;
  std::unique_ptr<TCustomSettings> settings_;
  std::unique_ptr<DiscoveryState> discovery_;
  std::unique_ptr<TDirBrowser> rootBrowser_;
  std::vector<OpenAnalysisEntry> analyses_;
  Expt* currentDataSet_ = nullptr;
  AnalysisFactory analysisFactory_;
  std::function<void(const QByteArray&)> reportTextSink_;
  bool firstShown_ = false;
  bool choosingRoot_ = false;  // the update timer stays off meanwhile
  bool busy_ = false;
  int inFlight_ = 0;  // searches and polls not yet applied
};

}  // namespace corvane
