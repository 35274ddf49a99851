#pragma once

#include <string_view>
#include <vector>

namespace corvane {

/// The number a scan is listed under: the leading digits of its file name
/// from the second character on ("00017.RA1" → 17, "xf0011.r00" → 0011 is
/// not read because "f" is no digit); `index` when that gives 0 or nothing.
int ScanListLabel(std::string_view fileName, int index);

/// The start/end/increment rule of the scan selector over `count` scans:
/// scans start − 1, start − 1 + step, … below `end` are chosen (start and end
/// 1-based, as the fields show them). A step below 1 is taken as 1.
std::vector<bool> ScanRangeSelection(int count, int start, int end, int step);

/// The selector's own automatic choice ("Reset Automatic"): every scan below
/// 20 scans; otherwise scans 0 … displayNumberStart − 1, step + 6,
/// 2·step + 6, … with step = count / displayNumberMid, and the last scan.
std::vector<bool> AutomaticScanSelection(int count, int displayNumberMid, int displayNumberStart);

/// A selector field after it is left: 0 (or no number) stays 0 for the start
/// and end fields and becomes 1 for the increment; other values are clamped
/// into [low, high].
int SelectorFieldValue(int typed, int low, int high, bool isStep);

}  // namespace corvane
