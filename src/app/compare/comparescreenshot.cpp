/*
 * Schedules a scripted run: it launches analyses, opens files in the comparison and clicks the
 * first ratio cell. It then saves a grab of the window and quits the application, with success or
 * failure as the exit status.
 */
#include "compare/comparescreenshot.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "compare/corvanecompare.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/flattabs.h"

namespace corvane {

void ScheduleCompareScreenshot(TAUCSortFrm& window, const QString& picture,
                               const QStringList& files) {
  // The work starts 200 ms after the event loop runs. The lambdas capture the window by reference,
  // so it must outlive both timers.
  QTimer::singleShot(200, &window, [&window, picture, files] {
    window.WaitForBackgroundWork();
    auto* compare = window.CompareSheet->findChild<TCorvaneCompare*>();
    QTreeWidget* tree = window.MainSheet->DirTree;
    if (!compare || tree->topLevelItemCount() < 2) {
      QCoreApplication::exit(1);
      return;
    }
    TCorvaneCompare::SetMessageBoxesEnabled(false);
    for (int dir = 0; dir < 2; ++dir) {
      QTreeWidgetItem* folder = tree->topLevelItem(dir);
      if (folder->childCount() == 0) continue;
      window.ShowDataSet(folder->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
      window.LaunchAnalysis();
    }
    for (const QString& file : files) compare->ReadDistributionFile(file);
    if (compare->Entries().Size() < 2) {
      QCoreApplication::exit(1);
      return;
    }
    window.PageControl->setCurrentWidget(window.CompareSheet);
    compare->PC->setCurrentWidget(compare->RatSheet);
    compare->RatGridClick(0, 1);
    // The grab waits one more second so the charts can draw; the exit status is 0 only when the
    // picture was saved.
    QTimer::singleShot(1000, &window, [&window, picture] {
      QCoreApplication::exit(window.grab().save(picture) ? 0 : 1);
    });
  });
}

}  // namespace corvane
