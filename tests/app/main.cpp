#include <QApplication>

#include <gtest/gtest.h>

#include "workspace/seddataview.h"

// The widgets need an application object. Tests never need a screen, also
// when the runner lists them without the test environment.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The fixtures copy their scans just before they open an analysis; a test
  // of the live settle time sets its own.
  corvane::TSedDataView::SetLiveSettleSeconds(0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
