#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/andata.h"
#include "analysis/dcdtscale.h"
#include "analysis/marks.h"

namespace corvane {

/// The comparison's settings that shape every curve.
struct CompareOptions {
  /// "Normalize data": every curve divided by its range signal.
  bool normalise = false;
  /// The discriminator multiplier n (0 to 3): a point counts as signal when
  /// |value| > n · sd; the error bands are n · sd wide.
  int multiplier = 1;
  /// The main window's "Color low S/N signal".
  bool colourLowSignal = true;
  /// The low-signal colour ("Colors"/"StdLines"), 0xRRGGBB.
  std::uint32_t lowSignalColour = kColourAqua;
};

/// The range and region signal of one entry as the comparison counts it,
/// into entry.compared (the analysis' own figures stay as they are). Works
/// on indices of the g series: the range runs from the point nearest the low
/// range bar up to, not including, the point nearest the high one (a low bar
/// nearest the last point starts at 0); the region takes the points from the
/// nearest index of one region bar to that of the other, both included. An
/// empty range counts as a total of 1, so normalising by it is harmless.
void CompareRegionAverages(TAnData& entry, const MarkerPositions& markers);

/// The entry's signal-to-noise series for the multiplier n: one point per g
/// point, 20·log10(|value| / (n · sd)) dB (100 when n · sd is 0).
void RebuildSignalToNoise(TAnData& entry, int multiplier);

/// The curves the comparison draws for one entry: display (value), plus and
/// minus (value ± n · sd), divided by the entry's range signal when
/// normalising (entry.compared.totalSignal). The s* of the g series are taken as they are: the
/// analysis has already applied its s-axis factor to them. A display point takes the entry colour
/// unless its signal-to-noise is at or below 0 dB and low signal is to be coloured. Needs
/// RebuildSignalToNoise and CompareRegionAverages first.
void BuildDisplaySeries(TAnData& entry, const CompareOptions& options);

/// What one refresh did.
struct RefreshOutcome {
  int shown = 0;
  /// The entries whose curves were rebuilt (shown and marked changed).
  std::vector<TAnData*> rebuilt;
  /// Two or more shown and something rebuilt: the difference and ratio grids
  /// and the mean curve must be built again.
  bool rebuildGrids = false;
};

/// The comparison's refresh over the entries in list order: with at least
/// one shown entry, the region averages of every entry, and for every shown
/// entry marked changed its signal-to-noise and display curves (the changed
/// mark is then cleared); the display, plus and minus curves are visible
/// exactly for shown entries. Nothing happens without a shown entry.
RefreshOutcome RefreshComparison(std::span<TAnData* const> entries, const CompareOptions& options,
                                 const MarkerPositions& markers);

/// Mean and population deviation of one number over the shown entries.
struct MeanAndSpread {
  double mean = 0.0;
  double deviation = 0.0;
};

/// The fraction and Sw averages over the shown entries (their region
/// averages recomputed first). With one shown entry: its values and 0.
struct ShownAverages {
  int shown = 0;
  MeanAndSpread fraction;
  MeanAndSpread sw;
};
ShownAverages AveragesOverShown(std::span<TAnData* const> entries, const MarkerPositions& markers);

/// The texts of the area panel.
struct AreaTexts {
  std::string range;       ///< "Range:    1.00 to 100.00"
  std::string region;      ///< "Region:   2.00 and   10.00 S" (lower bar first)
  std::string fraction;    ///< "Fraction: 12.34±0.56% " (± in UTF-8)
  std::string sw;          ///< "Sw:         4.52±0.10"
  std::string rangeShort;  ///< "1 - 100": both ends to 3 significant digits
};
AreaTexts CompareAreaTexts(const MarkerPositions& markers, const ShownAverages& averages);

/// "Difference:  0.12±0.03" from the means over the shown cells.
std::string DifferenceText(double meanDifference, double meanError);
/// "Ratio:     1.02±0.05" and "Slope:     0.00±0.01".
std::string RatioText(double meanRatio, double meanRatioError);
std::string SlopeText(double slope, double slopeError);

/// The s* axis of the comparison charts: the range bars, the region bars or
/// (no zoom) the shown display curves' s* extent widened to include 1 to
/// 10, each in ascending order. In a CsCl radius run the span is kept inside
/// 5.8–7.2 cm and padded by 0.02; otherwise, on a log axis, from
/// floor(lo − 2 %) to ceil(hi + 6 %), on a linear one from floor(lo − 10 %)
/// to ceil(hi + 2 %), lo never below 0.001. A log axis cannot start at 0:
/// where the floor gives 0 the unrounded lower end is kept. The increment is
/// a quarter of the span (half the maximum when the span is not positive).
AxisLimits BottomAxisLimits(std::span<TAnData* const> entries, SZoom zoom,
                            const MarkerPositions& markers, bool logS, bool csclRadius);

/// The signal axis of the comparison chart: the smallest minus-curve value
/// to the largest plus-curve value over the shown entries' points whose s*
/// lies inside [bottomMin, bottomMax]; a limit above 1 goes to the whole
/// number outwards. 0 to 1 when no point qualifies.
AxisLimits LeftAxisLimits(std::span<TAnData* const> entries, double bottomMin, double bottomMax);

/// Round limits enclosing [lo, hi] with about `intervals` steps of 1, 2 or 5
/// times a power of ten.
AxisLimits NiceAxis(double lo, double hi, int intervals);

}  // namespace corvane
