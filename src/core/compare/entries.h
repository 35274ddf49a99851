#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/andata.h"

namespace corvane {

/// The comparison's entry colours (0xRRGGBB), handed out in turn: black,
/// red, blue, green, fuchsia, teal, lime, navy, money green, purple, maroon,
/// olive, silver.
inline constexpr std::array<std::uint32_t, 13> kComparePalette = {
    0x000000, 0xFF0000, 0x0000FF, 0x008000, 0xFF00FF, 0x008080, 0x00FF00,
    0x000080, 0xC0DCC0, 0x800080, 0x800000, 0x808000, 0xC0C0C0};

/// The palette colour at a position counted from 0; the 14th takes the
/// first colour again.
std::uint32_t PaletteColour(int position);

/// An entry's text in the list: directory + ": " + description; a text of
/// more than 63 characters becomes "..." and its last 58 characters.
/// Characters are counted as UTF-8 code points, so no character is cut.
std::string EntryText(std::string_view directory, std::string_view description);
/// A list row: "(" + position (from 1) + ")  " + EntryText.
std::string EntryRowText(int position, const TAnData& entry);

/// What labels a ratio cell: the "Identify ratios using" choice.
enum class CellIdentity { kWavelength = 0, kCell = 1, kRpm = 2 };

/// The label of the cell of two entries, from their Info lines: "280-260"
/// (first three characters of the wavelength lines), "2-4" (last character
/// of the cell lines) or "42k/3.5k" (the speed rounded to 100 rpm, in
/// thousands). A missing line counts as empty; a speed that is no number
/// shows "?".
std::string CellLabel(CellIdentity identity, const std::vector<std::string>& rowInfo,
                      const std::vector<std::string>& columnInfo);

/// The entries of a comparison in list order. Entries of analyses are owned
/// by their analysis and only listed here; entries read from files are
/// owned here. Each listed entry gets the next palette colour.
class ComparisonEntries {
 public:
  /// Lists an entry owned elsewhere: next palette colour, shown, changed.
  void Register(TAnData& entry);
  /// Takes over an entry read from a file: next palette colour, shown,
  /// changed; returns the listed entry.
  TAnData& Add(TAnData entry);
  /// Removes every entry with this id (freeing the ones owned here).
  /// False when there was none.
  bool RemoveEntry(int entryId);
  /// Removes and frees everything.
  void Clear();

  const std::vector<TAnData*>& Entries() const { return list_; }
  std::size_t Size() const { return list_.size(); }
  TAnData& operator[](std::size_t i) const { return *list_[i]; }
  /// The shown entries in list order.
  std::vector<TAnData*> Shown() const;
  int ShownCount() const;
  /// Marks every entry changed (a setting that affects all curves moved).
  void MarkAllChanged();
  /// The palette position of the next entry.
  int PalettePosition() const { return palette_; }

 private:
  std::vector<TAnData*> list_;
  std::vector<std::unique_ptr<TAnData>> owned_;
  int palette_ = 0;
};

}  // namespace corvane
