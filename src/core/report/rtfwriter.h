#pragma once

#include <string>

#include "report/document.h"

namespace corvane::report {

/// The document as an RTF file: a header with the font and colour tables,
/// one group per text run, pictures as `\pict` groups with `\pngblip` or
/// `\jpegblip` and hexadecimal data. Text outside 7-bit ASCII is written as
/// `\uN?`, so the file is plain ASCII.
std::string WriteRtf(const Document& doc);

}  // namespace corvane::report
