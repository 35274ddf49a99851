/*
 * Turns scan file names into list labels and computes which scans the selector marks, as one bool
 * per scan index. The marks come either from the start, end and increment fields or from the
 * automatic rule. It also normalises a typed field value.
 */
#include "analysis/scanselect.h"

#include <algorithm>
#include <cctype>

namespace corvane {

int ScanListLabel(std::string_view fileName, int index) {
  long long number = 0;
  // The scan starts at index 1, so the first character is never read.
  for (std::size_t i = 1; i < fileName.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(fileName[i]);
    if (!std::isdigit(c)) break;
    number = number * 10 + (c - '0');
    // A name of many digits is no scan number the list can show.
    if (number > 1000000000LL) return index;
  }
  return number == 0 ? index : int(number);
}

std::vector<bool> ScanRangeSelection(int count, int start, int end, int step) {
  std::vector<bool> chosen(std::size_t(std::max(count, 0)), false);
  step = std::max(step, 1);
  const int last = std::min(end, count);
  // Example: count 10, start 2, end 7, step 2 marks indices 1, 3 and 5, which are scans 2, 4 and
  // 6.
  for (int i = std::max(start - 1, 0); i < last; i += step) chosen[std::size_t(i)] = true;
  return chosen;
}

std::vector<bool> AutomaticScanSelection(int count, int displayNumberMid, int displayNumberStart) {
  std::vector<bool> chosen(std::size_t(std::max(count, 0)), false);
  if (count <= 0) return chosen;
  if (count < 20) {
    chosen.assign(std::size_t(count), true);
    return chosen;
  }
  // Example: count 100, displayNumberMid 10 and displayNumberStart 5 give step 10, so indices 0–4,
  // 16, 26, …, 96 and 99 are marked.
  const int step = std::max(1, displayNumberMid > 0 ? count / displayNumberMid : count);
  for (int i = 0; i < std::min(displayNumberStart, count); ++i) chosen[std::size_t(i)] = true;
  for (long long k = step + 6; k < count; k += step) chosen[std::size_t(k)] = true;
  chosen[std::size_t(count - 1)] = true;
  return chosen;
}

int SelectorFieldValue(int typed, int low, int high, bool isStep) {
  // Zero is handled before clamping, so it is never raised to `low`.
  if (typed == 0) return isStep ? 1 : 0;
  if (typed < low) return low;
  if (typed > high) return high;
  return typed;
}

}  // namespace corvane
