/*
 * Checks the comparison entry list and its text helpers: which palette colour each registered
 * entry gets, how the shown and changed flags are set, and how entries are removed by id. It also
 * checks the row text that fits a directory and description into a fixed width, and the cell label
 * taken from two entries' info lines. Each test builds its own list or entries, so no state passes
 * between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/entries.h"

namespace corvane {
namespace {

TEST(ComparePalette, ThirteenColoursThenTheFirstAgain) {
  ComparisonEntries list;
  // Fourteen entries against a thirteen-colour palette. Index 13 gets entry 0's colour again,
  // while the palette position keeps counting up to the number of registrations.
  std::vector<TAnData> entries(14);
  for (TAnData& e : entries) list.Register(e);
  EXPECT_EQ(entries[0].colour, 0x000000u);
  EXPECT_EQ(entries[1].colour, 0xFF0000u);
  EXPECT_EQ(entries[8].colour, 0xC0DCC0u);  // money green
  EXPECT_EQ(entries[12].colour, 0xC0C0C0u);
  EXPECT_EQ(entries[13].colour, 0x000000u);  // the 14th wraps to black
  EXPECT_EQ(list.PalettePosition(), 14);
}

TEST(CompareEntries, ListedEntriesAreShownAndChangedAndRemovedById) {
  ComparisonEntries list;
  TAnData analysis;
  analysis.entryId = 7;
  analysis.shown = false;
  // Registering marks the hidden entry as shown and changed; the check after Add reads both flags
  // on analysis itself.
  list.Register(analysis);
  TAnData file;
  file.entryId = -1;
  // Add returns a reference to the entry the list stores, so flags and colour are read through
  // added, not file. It takes the second palette colour because analysis took the first.
  TAnData& added = list.Add(file);
  EXPECT_TRUE(analysis.shown && analysis.changed && added.changed);
  EXPECT_EQ(added.colour, 0xFF0000u);
  added.shown = false;
  // Hiding through the reference changes the stored entry, so only the registered analysis still
  // counts as shown.
  EXPECT_EQ(list.ShownCount(), 1);
  EXPECT_EQ(list.Shown(), std::vector<TAnData*>{&analysis});

  // The first removal of id -1 succeeds and the second finds nothing. The list is left with the
  // registered object itself at index 0, compared by address.
  EXPECT_TRUE(list.RemoveEntry(-1));
  EXPECT_FALSE(list.RemoveEntry(-1));
  ASSERT_EQ(list.Size(), 1u);
  EXPECT_EQ(&list[0], &analysis);
}

TEST(CompareEntries, RowTextKeepsTheLast58CharactersOfALongText) {
  TAnData e;
  e.directory = "/data/run";
  e.entryDescription = "2- 280";
  // The number goes in parentheses, then two spaces, then "directory: description".
  EXPECT_EQ(EntryRowText(3, e), "(3)  /data/run: 2- 280");

  const std::string exactly63 = std::string(61, 'a') + "bc";  // "x: " + 60 = 63
  EXPECT_EQ(EntryText("x", exactly63.substr(3)), "x: " + exactly63.substr(3));
  const std::string description(70, 'd');
  // "dir: " plus 73 characters makes 78, over the limit. The first 20 go and "..." is put in
  // front, leaving 55 'd's and END: 58 kept, 61 in all.
  const std::string text = EntryText("dir", description + "END");
  EXPECT_EQ(text, "..." + std::string(55, 'd') + "END");
  EXPECT_EQ(text.size(), 61u);
  // 64 characters, some of them two bytes long: cut by characters, not bytes.
  const std::string wide = EntryText("µ", std::string(55, 'x') + "±±±±±±");
  // "µ: " is three characters, so the 64 lose six: the prefix and three x's.
  EXPECT_EQ(wide, "..." + std::string(52, 'x') + "±±±±±±");
}

// One parameterised case. name becomes the test's name, row and column are the two entries' info
// lines, and label is the text expected.
struct LabelCase {
  const char* name;
  CellIdentity identity;
  std::vector<std::string> row, column;
  const char* label;
};

class CompareCellLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(CompareCellLabel, FromTheInfoLines) {
  EXPECT_EQ(CellLabel(GetParam().identity, GetParam().row, GetParam().column), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CompareCellLabel,
    ::testing::Values(
        LabelCase{"Wavelength",
                  CellIdentity::kWavelength,
                  {"Cell 2", "60000 rpm", "20 C", "280 nm"},
                  {"Cell 4", "3500 rpm", "20 C", "260 nm"},
                  "280-260"},
        LabelCase{"Cell",
                  CellIdentity::kCell,
                  {"Cell 2", "60000 rpm", "20 C", "280 nm"},
                  {"Cell 4", "3500 rpm", "20 C", "260 nm"},
                  "2-4"},
        LabelCase{"RpmInThousands",
                  CellIdentity::kRpm,
                  {"Cell 2", "60000 rpm", "20 C", "280 nm"},
                  {"Cell 4", "3500 rpm", "20 C", "260 nm"},
                  "60k/3.5k"},
        LabelCase{
            "RpmRoundedTo100", CellIdentity::kRpm, {"", "41950 rpm"}, {"", "3449 rpm"}, "42k/3.4k"},
        LabelCase{"FileEntriesHaveNoInfo", CellIdentity::kWavelength, {}, {}, "-"},
        LabelCase{"SpeedThatIsNoNumber", CellIdentity::kRpm, {}, {"", "fast rpm"}, "?k/?k"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corvane
