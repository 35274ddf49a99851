/*
 * Starts the program. It parses the command line, picks the configuration folder, builds the main
 * window with its analysis and comparison parts, and then either shows the window maximised or
 * takes one scripted picture and quits. Help and version requests are answered by a console-only
 * application before any window system is touched. Only the first screenshot option that is set
 * acts, checked in the order compare, report, fit, dc/dt, Bridgeman, plain. An exception that
 * reaches main is shown in a message box and ends the run with 1.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <optional>
#include <string>

#include "compare/comparescreenshot.h"
#include "compare/corvanecompare.h"
#include "config/home.h"
#include "corvane_version.h"
#include "report/reportshot.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/playback.h"
#include "shell/scanpreview.h"
#include "workspace/screenshot.h"
#include "workspace/seddataview.h"

namespace {

// Each option is held once, so the print-only parser and the full parser register the same set.
// AddTo must run before process() in both.
struct Options {
  QCommandLineOption home{QStringLiteral("home"),
                          QStringLiteral("Folder of the configuration file."),
                          QStringLiteral("DIR")};
  QCommandLineOption root{QStringLiteral("root"),
                          QStringLiteral("Root directory of the scan data to show."),
                          QStringLiteral("DIR")};
  QCommandLineOption screenshot{
      QStringLiteral("screenshot"),
      QStringLiteral("Show the first data set, save a picture of the window to FILE and quit."),
      QStringLiteral("FILE")};
  // Analysis windows (workspace): a picture of the dc/dt tab of the first data set.
  QCommandLineOption dcdtShot{
      QStringLiteral("screenshot-dcdt"),
      QStringLiteral("Launch an analysis of the first data set, save a picture of its dc/dt tab "
                     "to FILE and quit."),
      QStringLiteral("FILE")};
  // Method panels: a picture of the Bridgeman sheet of the first data set.
  QCommandLineOption bridgemanShot{
      QStringLiteral("screenshot-bridgeman"),
      QStringLiteral("Launch an analysis of the first data set, open its Bridgeman sheet, save a "
                     "picture to FILE and quit."),
      QStringLiteral("FILE")};
  // Comparison: two analyses and opened distribution files, a ratio cell open.
  QCommandLineOption compareShot{
      QStringLiteral("screenshot-compare"),
      QStringLiteral("Launch analyses of the first two data folders, open the --compare-file "
                     "files, show a ratio in the comparison, save a picture to FILE and quit."),
      QStringLiteral("FILE")};
  // This option takes several values: it is read with parser.values, one entry per occurrence.
  QCommandLineOption compareFile{
      QStringLiteral("compare-file"),
      QStringLiteral("A distribution file for --screenshot-compare (repeatable)."),
      QStringLiteral("DIST")};
  // Fit peaks: a picture of a Gaussian fit of the first data set's distribution.
  QCommandLineOption fitShot{
      QStringLiteral("screenshot-fit"),
      QStringLiteral("Launch an analysis of the first data set, fit two Gaussians between 1.5 "
                     "and 20 S, save a picture of the screen to FILE and quit."),
      QStringLiteral("FILE")};
  // Report: a picture of the report after copying two graphs, and the report saved as RTF.
  QCommandLineOption reportShot{
      QStringLiteral("screenshot-report"),
      QStringLiteral("Launch an analysis of the first data set, copy its raw-data and dc/dt "
                     "graphs to the report, save a picture of the report page to FILE and quit."),
      QStringLiteral("FILE")};
  // It is read only in the report screenshot branch.
  QCommandLineOption saveReport{
      QStringLiteral("save-report"),
      QStringLiteral("With --screenshot-report: also save the report as RTF to FILE."),
      QStringLiteral("FILE")};

  void AddTo(QCommandLineParser& parser) const {
    parser.setApplicationDescription(QStringLiteral("Corvane: analytical ultracentrifugation"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(home);
    parser.addOption(root);
    parser.addOption(screenshot);
    parser.addOption(dcdtShot);
    parser.addOption(bridgemanShot);
    parser.addOption(compareShot);
    parser.addOption(compareFile);
    parser.addOption(fitShot);
    parser.addOption(reportShot);
    parser.addOption(saveReport);
  }
};

// Called right after each application object is created. The names feed the --version output and
// the message-box title in main's catch.
void NameApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Corvane2"));
  QCoreApplication::setApplicationVersion(QString::fromUtf8(corvane::kBuild));
}

// --help and --version only print: they must work where no display is.
bool OnlyPrints(int argc, char** argv) {
  // Looks at the raw argv because no application object exists yet. A flag anywhere, even after
  // other options, counts.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h" || a == "-?" || a == "--help-all" || a == "--version" ||
        a == "-v")
      return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (OnlyPrints(argc, argv)) {
    QCoreApplication core(argc, argv);
    NameApplication();
    QCommandLineParser parser;
    // Registering every option here lets --help list all of them.
    options.AddTo(parser);
    parser.process(core);  // prints and exits
    return 0;
  }
  QApplication app(argc, argv);
  NameApplication();

  QCommandLineParser parser;
  options.AddTo(parser);
  parser.process(app);
  const QCommandLineOption& homeOption = options.home;
  const QCommandLineOption& rootOption = options.root;
  const QCommandLineOption& screenshotOption = options.screenshot;
  const QCommandLineOption& dcdtShotOption = options.dcdtShot;
  const QCommandLineOption& bridgemanShotOption = options.bridgemanShot;

  std::optional<std::filesystem::path> home;
  // Without --home, ChooseHomeFolder gets an empty optional and the executable's folder.
  if (parser.isSet(homeOption)) home = parser.value(homeOption).toStdString();
  auto folder =
      corvane::ChooseHomeFolder(home, QCoreApplication::applicationDirPath().toStdString());

  QString root = parser.isSet(rootOption) ? parser.value(rootOption) : QString();
  try {
    // The window is built inside the try, so an exception from its construction also reaches the
    // message box.
    corvane::TAUCSortFrm window(folder, root);
    corvane::InstallAnalysisWindows(window);
    corvane::InstallComparison(window);
    // A scripted picture is taken of scans copied a moment ago; there is no
    // instrument still writing them.
    for (const QCommandLineOption* shot : std::initializer_list<const QCommandLineOption*>{
             &options.compareShot, &options.reportShot, &options.fitShot, &dcdtShotOption,
             &bridgemanShotOption})
      if (parser.isSet(*shot)) corvane::TSedDataView::SetLiveSettleSeconds(0);
    if (parser.isSet(options.compareShot)) {
      window.resize(1280, 860);
      window.show();
      corvane::ScheduleCompareScreenshot(window, parser.value(options.compareShot),
                                         parser.values(options.compareFile));
      return app.exec();
    }
    if (parser.isSet(options.reportShot)) {
      window.resize(1100, 1500);
      window.show();
      corvane::ScheduleReportScreenshot(window, parser.value(options.reportShot),
                                        parser.value(options.saveReport));
      return app.exec();
    }
    if (parser.isSet(options.fitShot)) {
      window.resize(1280, 860);
      window.show();
      corvane::ScheduleFitScreenshot(window, parser.value(options.fitShot));
      return app.exec();
    }
    if (parser.isSet(dcdtShotOption)) {
      window.resize(1280, 860);
      window.show();
      corvane::ScheduleDcdtScreenshot(window, parser.value(dcdtShotOption));
      return app.exec();
    }
    if (parser.isSet(bridgemanShotOption)) {
      window.resize(1280, 860);
      window.show();
      corvane::ScheduleBridgemanScreenshot(window, parser.value(bridgemanShotOption));
      return app.exec();
    }
    if (parser.isSet(screenshotOption)) {
      // A virtual display has no window manager to maximise the window.
      window.resize(1280, 860);
      window.show();
      QString file = parser.value(screenshotOption);
      // The window is captured by reference. It lives until app.exec in this block returns, and
      // that happens only after the timers have ended the loop.
      QTimer::singleShot(200, &window, [&window, file] {
        window.WaitForBackgroundWork();
        QTreeWidget* tree = window.MainSheet->DirTree;
        QTreeWidgetItem* dir = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
        // With no data folder, or no data set in the first one, the window is captured as it is.
        if (dir && dir->childCount() > 0) {
          QTreeWidgetItem* node = dir->child(0);
          tree->setCurrentItem(node);
          window.ShowDataSet(node->data(0, corvane::TBrowserPage::kDataSetIdRole).toInt());
          window.MainSheet->Preview->Playback->SetPosition(20);
        }
        // A second delay lets the chosen data set draw before the grab.
        QTimer::singleShot(800, &window, [&window, file] {
          bool saved = window.grab().save(file);
          // The exit code tells whether the picture was saved, and app.exec below returns it.
          QCoreApplication::exit(saved ? 0 : 1);
        });
      });
    } else {
      window.showMaximized();
    }
    return app.exec();
  } catch (const std::exception& e) {
    // Catches exceptions from the window's construction and from the event loop alike. The box is
    // modal, so main returns 1 only after it is closed.
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(e.what()));
    return 1;
  }
}
