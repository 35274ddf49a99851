/*
 * Drives the main window through a scripted sequence on the event loop to write one picture file
 * and then end the program. Each scheduler waits 200 ms, opens an analysis of the first data set
 * through LaunchFirstDataSet, sets up the wanted page, and saves the picture after a further 800
 * ms. Every failure along the way exits with code 1; a saved file exits with 0. The window is
 * captured by reference and is also the timers' context object, so Qt drops a pending call once
 * the window is destroyed.
 */
#include "workspace/screenshot.h"

#include <QCoreApplication>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "shell/browserpage.h"
#include "workspace/dcdtview.h"
#include "workspace/fitpeaksdlg.h"
#include "workspace/seddataview.h"

namespace corvane {

namespace {

// The analysis of the first data set of the first folder, once the search
// has ended; null when there is none.
TSedDataView* LaunchFirstDataSet(TAUCSortFrm& window) {
  // Waits first, so the folder tree read below reflects the finished search rather than a partial
  // one.
  window.WaitForBackgroundWork();
  QTreeWidget* tree = window.MainSheet->DirTree;
  QTreeWidgetItem* dir = tree->topLevelItemCount() > 0 ? tree->topLevelItem(0) : nullptr;
  if (!dir || dir->childCount() == 0) return nullptr;
  // The first child's data set id, stored under the browser's id role, chooses the data set that
  // is shown and then launched.
  window.ShowDataSet(dir->child(0)->data(0, TBrowserPage::kDataSetIdRole).toInt());
  window.LaunchAnalysis();
  // Null is also returned when the newest analysis is not a TSedDataView, since dynamic_cast
  // yields null then.
  if (window.analyses().empty()) return nullptr;
  // The last entry is taken as the analysis just launched.
  return dynamic_cast<TSedDataView*>(window.analyses().back().window);
}

}  // namespace

void ScheduleDcdtScreenshot(TAUCSortFrm& window, const QString& file) {
  // The 200 ms delay lets the event loop start before the window is driven. `file` is copied into
  // the lambda; the window is not.
  QTimer::singleShot(200, &window, [&window, file] {
    TSedDataView* view = LaunchFirstDataSet(window);
    if (!view) {
      QCoreApplication::exit(1);
      return;
    }
    view->PC->setCurrentWidget(view->TabGofS);
    // The 800 ms pause gives the tab time to paint before grab() renders the window into a pixmap.
    QTimer::singleShot(800, &window, [&window, file] {
      QCoreApplication::exit(window.grab().save(file) ? 0 : 1);
    });
  });
}

void ScheduleBridgemanScreenshot(TAUCSortFrm& window, const QString& file) {
  QTimer::singleShot(200, &window, [&window, file] {
    TSedDataView* view = LaunchFirstDataSet(window);
    if (!view) {
      QCoreApplication::exit(1);
      return;
    }
    // Button id 1 is the Bridgeman choice of the analysis-type group.
    view->dcdtView->AnTypeRG->button(1)->click();
    // Only the page switch is timed, because showing the Bridgeman sheet makes PCChange
    // recalculate the Bridgeman panel.
    QElapsedTimer clock;
    clock.start();
    view->PC->setCurrentWidget(view->BridgemanSheet);
    std::fprintf(stderr, "Bridgeman parameters sheet opened in %lld ms (%d scans)\n",
                 static_cast<long long>(clock.elapsed()), view->session().ScansRead());
    QTimer::singleShot(800, &window, [&window, file] {
      QCoreApplication::exit(window.grab().save(file) ? 0 : 1);
    });
  });
}

void ScheduleFitScreenshot(TAUCSortFrm& window, const QString& file) {
  QTimer::singleShot(200, &window, [&window, file] {
    TSedDataView* view = LaunchFirstDataSet(window);
    if (!view) {
      QCoreApplication::exit(1);
      return;
    }
    view->PC->setCurrentWidget(view->TabGofS);
    TDcdtView* d = view->dcdtView;
    // Both region bars are set before Recompute, so the fit below sees the new regions.
    view->markerPanel->SetRegion1(1.5);
    view->markerPanel->SetRegion2(20.0);
    view->Recompute();
    d->FitBtnClick();
    TFitPeaksDlg* fit = d->FitDialog();
    if (!fit) {
      QCoreApplication::exit(1);
      return;
    }
    // Two species, then the fit runs before the dialog is sized and placed.
    fit->SpeciesEd->setValue(2);
    fit->FitBtnClick();
    fit->adjustSize();
    const QRect w = window.frameGeometry();
    // Leaves a 20-pixel gap from the right and bottom edges of the window's frame.
    fit->move(w.right() - fit->width() - 20, w.bottom() - fit->height() - 20);
    QTimer::singleShot(800, &window, [&window, file] {
      const QRect r = window.frameGeometry();
      // The screen is grabbed rather than the widget, so the separate fit dialog lying over the
      // window is included. The frame geometry also covers the title bar, and a null screen counts
      // as a failure.
      QScreen* screen = QGuiApplication::primaryScreen();
      const bool saved =
          screen && screen->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(file);
      QCoreApplication::exit(saved ? 0 : 1);
    });
  });
}

}  // namespace corvane
