/*
 * Tests ListNewFiles. Given a directory, a pattern and the names already known, it returns the
 * full paths of matching files not among those names. `listed` tells whether the directory could
 * be read at all.
 */
#include "discovery/newfiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tempdir.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;

TEST(ListNewFiles, ReportsEveryUnknownMatchingNameInListingOrder) {
  testing::TempDir t;
  // 00001.RA2 does not match the pattern, and 00001/00002 are known, so only two paths remain.
  for (const char* n : {"00003.RA1", "00001.RA1", "00002.RA1", "00004.RA1", "00001.RA2"}) {
    t.Touch(n);
  }
  NewFilesPoll poll = ListNewFiles(t.dir(), "0*.RA1", {"00001.RA1", "00002.RA1"});
  EXPECT_TRUE(poll.listed);
  EXPECT_THAT(poll.newPaths, ElementsAre(t.dir() + "00003.RA1", t.dir() + "00004.RA1"));
}

TEST(ListNewFiles, FindsAScanWrittenWhileAnotherWasDeleted) {
  // As many files as known names, yet one of them is new.
  testing::TempDir t;
  t.Touch("00001.RA1");
  t.Touch("00002.RA1");
  t.Touch("00004.RA1");
  // Names are compared one by one, not counted: 00003 is gone, and 00004 is still reported.
  NewFilesPoll poll = ListNewFiles(t.dir(), "0*.RA1", {"00001.RA1", "00002.RA1", "00003.RA1"});
  EXPECT_THAT(poll.newPaths, ElementsAre(t.dir() + "00004.RA1"));
}

TEST(ListNewFiles, NothingNewAndUnlistableDirectory) {
  testing::TempDir t;
  t.Touch("00001.RA1");
  NewFilesPoll same = ListNewFiles(t.dir(), "0*.RA1", {"00001.RA1"});
  EXPECT_TRUE(same.listed);
  EXPECT_TRUE(same.newPaths.empty());
  // An absent directory is reported as not listed, with no paths.
  NewFilesPoll gone = ListNewFiles(t.dir("absent"), "0*.RA1", {});
  EXPECT_FALSE(gone.listed);
  EXPECT_TRUE(gone.newPaths.empty());
}

}  // namespace
}  // namespace corvane
