/*
 * Tests the scan selection helpers: the list label taken from a file name, the range rule, the
 * automatic choice and the clamping of a typed selector value. Chosen turns a selection mask into
 * the indices of its selected scans so they can be compared as lists.
 */
#include "analysis/scanselect.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

std::vector<int> Chosen(const std::vector<bool>& v) {
  std::vector<int> out;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i]) out.push_back(int(i));
  return out;
}

TEST(ScanSelect, ListLabelReadsDigitsAfterTheFirstCharacter) {
  EXPECT_EQ(ScanListLabel("00017.RA1", 3), 17);
  EXPECT_EQ(ScanListLabel("a0123x.IP2", 3), 123);
  // No digits, or only zeros: the scan's index stands in.
  EXPECT_EQ(ScanListLabel("xf0011.r00", 4), 4);
  EXPECT_EQ(ScanListLabel("00000.RA1", 0), 0);
  EXPECT_EQ(ScanListLabel("", 9), 9);
  // A run of digits too long to hold falls back to the index as well.
  EXPECT_EQ(ScanListLabel("0999999999999999.RA1", 2), 2);
}

TEST(ScanSelect, RangeRuleStartsAtStartAndStopsBelowEnd) {
  // Start and end are 1-based positions: 3, 6 and 9 are below 10, which gives indices 2, 5 and 8.
  EXPECT_EQ(Chosen(ScanRangeSelection(12, 3, 10, 3)), (std::vector<int>{2, 5, 8}));
  EXPECT_EQ(Chosen(ScanRangeSelection(4, 1, 4, 1)), (std::vector<int>{0, 1, 2, 3}));
  // An end beyond the list and a step of 0 stay inside and move on.
  EXPECT_EQ(Chosen(ScanRangeSelection(3, 2, 50, 0)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Chosen(ScanRangeSelection(0, 1, 1, 1)).empty());
}

TEST(ScanSelect, AutomaticChoice) {
  // With 19 scans all are chosen; with 100, the first five, then every tenth from index 16, then
  // the last.
  EXPECT_EQ(Chosen(AutomaticScanSelection(19, 10, 5)).size(), 19u);
  std::vector<int> expected{0, 1, 2, 3, 4};
  for (int k = 16; k < 100; k += 10) expected.push_back(k);
  expected.push_back(99);
  EXPECT_EQ(Chosen(AutomaticScanSelection(100, 10, 5)), expected);
}

TEST(ScanSelect, FieldValues) {
  struct Case {
    int typed, low, high;
    bool step;
    int shown;
  };
  for (const Case& c :
       {Case{0, 1, 300, true, 1}, Case{0, 1, 300, false, 0}, Case{5000, 1, 300, false, 300},
        Case{-3, 1, 300, false, 1}, Case{7, 1, 300, true, 7}}) {
    EXPECT_EQ(SelectorFieldValue(c.typed, c.low, c.high, c.step), c.shown) << c.typed;
  }
}

}  // namespace
}  // namespace corvane
