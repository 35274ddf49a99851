#include <QApplication>

#include <gtest/gtest.h>

// The widgets need an application object; the test runner brings its own
// platform (offscreen) through the environment.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
