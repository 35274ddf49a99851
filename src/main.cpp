#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

#include "compare/corvanecompare.h"
#include "config/home.h"
#include "corvane_version.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/playback.h"
#include "shell/scanpreview.h"
#include "workspace/screenshot.h"
#include "workspace/seddataview.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Corvane2"));
  QApplication::setApplicationVersion(QString::fromUtf8(corvane::kBuild));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Corvane: analytical ultracentrifugation"));
  parser.addHelpOption();
  parser.addVersionOption();
  QCommandLineOption homeOption(QStringLiteral("home"),
                                QStringLiteral("Folder of the configuration file."),
                                QStringLiteral("DIR"));
  QCommandLineOption rootOption(QStringLiteral("root"),
                                QStringLiteral("Root directory of the scan data to show."),
                                QStringLiteral("DIR"));
  QCommandLineOption screenshotOption(
      QStringLiteral("screenshot"),
      QStringLiteral("Show the first data set, save a picture of the window to FILE and quit."),
      QStringLiteral("FILE"));
  parser.addOption(homeOption);
  parser.addOption(rootOption);
  parser.addOption(screenshotOption);
  // Analysis windows (workspace): a picture of the dc/dt tab of the first data set.
  QCommandLineOption dcdtShotOption(
      QStringLiteral("screenshot-dcdt"),
      QStringLiteral("Launch an analysis of the first data set, save a picture of its dc/dt tab "
                     "to FILE and quit."),
      QStringLiteral("FILE"));
  parser.addOption(dcdtShotOption);
  parser.process(app);

  std::optional<std::filesystem::path> home;
  if (parser.isSet(homeOption)) home = parser.value(homeOption).toStdString();
  auto folder =
      corvane::ChooseHomeFolder(home, QCoreApplication::applicationDirPath().toStdString());

  QString root = parser.isSet(rootOption) ? parser.value(rootOption) : QString();
  try {
    corvane::TAUCSortFrm window(folder, root);
    corvane::InstallAnalysisWindows(window);
    corvane::InstallComparison(window);
    if (parser.isSet(dcdtShotOption)) {
      window.resize(1280, 860);
      window.show();
      corvane::ScheduleDcdtScreenshot(window, parser.value(dcdtShotOption));
      return app.exec();
    }
    if (parser.isSet(screenshotOption)) {
      // A virtual display has no window manager to maximise the window.
      window.resize(1280, 860);
      window.show();
      QString file = parser.value(screenshotOption);
      QTimer::singleShot(200, &window, [&window, file] {
        window.WaitForBackgroundWork();
        QTreeWidget* tree = window.MainSheet->DirTree;
        QTreeWidgetItem* dir = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
        if (dir && dir->childCount() > 0) {
          QTreeWidgetItem* node = dir->child(0);
          tree->setCurrentItem(node);
          window.ShowDataSet(node->data(0, corvane::TBrowserPage::kDataSetIdRole).toInt());
          window.MainSheet->Preview->Playback->SetPosition(20);
        }
        QTimer::singleShot(800, &window, [&window, file] {
          bool saved = window.grab().save(file);
          QCoreApplication::exit(saved ? 0 : 1);
        });
      });
    } else {
      window.showMaximized();
    }
    return app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(e.what()));
    return 1;
  }
}
