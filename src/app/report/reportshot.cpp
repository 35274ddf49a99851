/*
 * Drives the main window through a chain of timer steps. It picks the first data set in the
 * directory tree, launches an analysis and switches its page control to TabGofS. After a pause it
 * calls the dc/dt view's AreaBtnClick, writes the RTF, shows the report page and saves a grab of
 * the window. A missing piece ends the application with exit code 1, and success ends it with 0.
 */
#include "report/reportshot.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "report/filereporter.h"
#include "report/texteditor.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "shell/flattabs.h"
#include "workspace/dcdtview.h"
#include "workspace/seddataview.h"

namespace corvane {

void ScheduleReportScreenshot(TAUCSortFrm& window, const QString& pngFile, const QString& rtfFile) {
  // Each timer takes the window as its context, so a step is dropped if the window is destroyed.
  // Background work is waited for before the tree is read.
  QTimer::singleShot(200, &window, [&window, pngFile, rtfFile] {
    window.WaitForBackgroundWork();
    QTreeWidget* tree = window.MainSheet->DirTree;
    QTreeWidgetItem* dir = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
    if (!dir || dir->childCount() == 0 || !window.FileRptFrm) {
      QCoreApplication::exit(1);
      return;
    }
    window.ShowDataSet(dir->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
    window.LaunchAnalysis();
    // The newest analysis is the last entry, and anything that is not a TSedDataView counts as
    // failure.
    auto* view = window.analyses().empty()
                     ? nullptr
                     : dynamic_cast<TSedDataView*>(window.analyses().back().window);
    if (!view) {
      QCoreApplication::exit(1);
      return;
    }
    view->PC->setCurrentWidget(view->TabGofS);
    QTimer::singleShot(800, &window, [&window, view, pngFile, rtfFile] {
      view->dcdtView->AreaBtnClick();
      TRTFfrm* editor = window.FileRptFrm->RTFfrm();
      if (!rtfFile.isEmpty() && !editor->WriteFile(rtfFile)) {
        QCoreApplication::exit(1);
        return;
      }
      window.PageControl->setCurrentWidget(window.ReportSheet);
      QTimer::singleShot(500, &window, [&window, pngFile] {
        // An empty pngFile skips the grab and exits with 0.
        QCoreApplication::exit(pngFile.isEmpty() || window.grab().save(pngFile) ? 0 : 1);
      });
    });
  });
}

}  // namespace corvane
