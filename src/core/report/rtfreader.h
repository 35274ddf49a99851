#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "report/document.h"

namespace corvane::report {

/// What reading an RTF file gave: the document, or why there is none.
struct RtfReadResult {
  bool ok = false;
  Document document;
  std::string error;
};

/// Limits that keep a hostile file from exhausting the reader.
inline constexpr int kMaxGroupDepth = 512;

/// Reads an RTF file tolerantly: unknown control words and destinations are
/// skipped, `\'hh` is taken in code page 1252, `\uN` honours `\ucN`, `\bin`
/// and hexadecimal picture data are read, PNG and JPEG pictures are kept and
/// pictures in other formats are left out. Malformed input (no RTF header,
/// groups nested deeper than kMaxGroupDepth, a group left open at the end,
/// `\bin` longer than the rest of the file) gives `ok == false` and a one-line
/// reason. Time and memory grow linearly with the input.
RtfReadResult ReadRtf(std::string_view bytes);

/// The same for a raw buffer (the entry point of fuzz targets).
inline RtfReadResult ReadRtf(const std::uint8_t* data, std::size_t size) {
  return ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace corvane::report
