#include <QApplication>
#include <QCommandLineParser>

#include <optional>

#include "config/home.h"
#include "corvane_version.h"
#include "shell/aucsort.h"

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
  parser.addOption(homeOption);
  parser.addOption(rootOption);
  parser.process(app);

  std::optional<std::filesystem::path> home;
  if (parser.isSet(homeOption)) home = parser.value(homeOption).toStdString();
  auto folder = corvane::ChooseHomeFolder(
      home, QCoreApplication::applicationDirPath().toStdString());

  corvane::TAUCSortFrm window(folder);
  window.showMaximized();
  return app.exec();
}
