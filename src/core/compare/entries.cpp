/*
 * Builds the text labels for comparison entries and ratio cells, and keeps the comparison's list
 * of entries. The text helpers count and cut UTF-8 by code points, so a shortened label never
 * splits a character. ComparisonEntries keeps `list_` (raw pointers in list order) and `owned_`
 * (the entries it owns). Add stores an entry in `owned_` and then registers it, so an owned entry
 * appears in both vectors. Register, through `palette_`, gives each listed entry the next palette
 * colour.
 */
#include "compare/entries.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/tlutility.h"
#include "text/number_picture.h"

namespace corvane {

namespace {

bool IsContinuation(char c) {
  // A UTF-8 continuation byte has the top bits 10, so masking with 0xC0 and comparing with 0x80
  // tests for it.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CodePoints(std::string_view s) {
  // Only lead bytes are counted, so a two-byte "é" counts once.
  return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuation(c); }));
}

// The last `count` code points of s.
std::string_view LastCodePoints(std::string_view s, std::size_t count) {
  // Walks backwards and counts one code point at each lead byte, so the cut lands on a character
  // boundary. With fewer code points than `count`, pos reaches 0 and the whole string is kept.
  std::size_t pos = s.size();
  while (pos > 0 && count > 0) {
    --pos;
    if (!IsContinuation(s[pos])) --count;
  }
  return s.substr(pos);
}

std::string Line(const std::vector<std::string>& info, std::size_t i) {
  // An index past the end gives an empty line, so a short Info list yields an empty label part
  // instead of failing.
  return i < info.size() ? info[i] : std::string();
}

// The first `count` code points of s.
std::string FirstCodePoints(std::string_view s, std::size_t count) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (!IsContinuation(s[pos])) {
      // Stops on the lead byte after the kept characters, so the last kept character keeps its
      // continuation bytes; for "abcd" and count 3 the loop breaks at 'd' and gives "abc".
      if (count == 0) break;
      --count;
    }
    ++pos;
  }
  return std::string(s.substr(0, pos));
}

std::string FirstThree(const std::string& s) {
  return FirstCodePoints(s, 3);
}

std::string LastOne(const std::string& s) {
  return std::string(LastCodePoints(s, 1));
}

// "41950 rpm" gives "42": the speed up to the first blank, rounded to 100 rpm,
// in thousands.
std::string Thousands(const std::string& line) {
  // Without a blank, find returns npos and substr takes the whole line.
  const std::optional<double> rpm = ParseFloat(line.substr(0, line.find(' ')));
  if (!rpm) return "?";
  return FloatText(TLUtility::RoundToPowerOfTen(*rpm, 2) / 1000.0);
}

}  // namespace

std::uint32_t PaletteColour(int position) {
  const int n = int(kComparePalette.size());
  // The double modulo keeps negative positions in range: with n = 13, position -1 gives ((-1) +
  // 13) % 13 = 12, the last colour; position 13 gives 0.
  return kComparePalette[std::size_t(((position % n) + n) % n)];
}

std::string EntryText(std::string_view directory, std::string_view description) {
  std::string text = std::string(directory) + ": " + std::string(description);
  // The long form is 3 dots plus 58 code points, 61 in all. A text of 70 code points keeps its
  // last 58.
  if (CodePoints(text) > 63) return "..." + std::string(LastCodePoints(text, 58));
  return text;
}

std::string EntryRowText(int position, const TAnData& entry) {
  return "(" + std::to_string(position) + ")  " +
         EntryText(entry.directory, entry.entryDescription);
}

std::string CellLabel(CellIdentity identity, const std::vector<std::string>& rowInfo,
                      const std::vector<std::string>& columnInfo) {
  switch (identity) {
    case CellIdentity::kWavelength:
      return FirstThree(Line(rowInfo, 3)) + "-" + FirstThree(Line(columnInfo, 3));
    case CellIdentity::kCell:
      return LastOne(Line(rowInfo, 0)) + "-" + LastOne(Line(columnInfo, 0));
    case CellIdentity::kRpm:
      return Thousands(Line(rowInfo, 1)) + "k/" + Thousands(Line(columnInfo, 1)) + "k";
  }
  // Reached only for a value outside the three enumerators.
  return std::string();
}

void ComparisonEntries::Register(TAnData& entry) {
  // `palette_` only grows; neither RemoveEntry nor Clear resets it, so later entries go on from
  // the next colour.
  entry.colour = PaletteColour(palette_++);
  entry.shown = true;
  entry.changed = true;
  list_.push_back(&entry);
}

TAnData& ComparisonEntries::Add(TAnData entry) {
  // A unique_ptr keeps the entry at a fixed address while `owned_` grows, so the pointer held in
  // `list_` stays valid.
  owned_.push_back(std::make_unique<TAnData>(std::move(entry)));
  Register(*owned_.back());
  return *owned_.back();
}

bool ComparisonEntries::RemoveEntry(int entryId) {
  const auto before = list_.size();
  // `list_` is filtered first because its predicate reads each entry through its pointer, and that
  // pointer would dangle if `owned_` had already freed the entry.
  std::erase_if(list_, [&](const TAnData* e) { return e->entryId == entryId; });
  std::erase_if(owned_, [&](const std::unique_ptr<TAnData>& e) { return e->entryId == entryId; });
  // The result counts only entries removed from `list_`.
  return list_.size() != before;
}

void ComparisonEntries::Clear() {
  list_.clear();
  owned_.clear();
}

std::vector<TAnData*> ComparisonEntries::Shown() const {
  std::vector<TAnData*> shown;
  for (TAnData* e : list_)
    if (e->shown) shown.push_back(e);
  return shown;
}

int ComparisonEntries::ShownCount() const {
  return int(std::count_if(list_.begin(), list_.end(), [](const TAnData* e) { return e->shown; }));
}

void ComparisonEntries::MarkAllChanged() {
  for (TAnData* e : list_) e->changed = true;
}

}  // namespace corvane
