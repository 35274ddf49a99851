#pragma once
// Text from scan files and names from the file system, made safe to show
// and to write into JSON: always valid UTF-8, a name always on one line.

#include <string>
#include <string_view>

namespace corvane {

/// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no
/// overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

/// Text read from a scan file (its description and header lines), as UTF-8
/// for display: unchanged when it is valid UTF-8, otherwise read as
/// Windows-1252, the code page of the instrument's computer ("20°C" written
/// with the byte 0xB0 shows as "20°C"). The five bytes that code page leaves
/// undefined show as U+FFFD.
std::string DisplayText(std::string_view bytes);

/// Each byte that is not part of well-formed UTF-8 written as "\xNN"; valid
/// text, control characters included, is kept as it is.
std::string EscapeInvalidUtf8(std::string_view bytes);

/// A file or folder name for one line of text output: EscapeInvalidUtf8,
/// and control characters written as "\n", "\r", "\t" or "\xNN", so that a
/// name holding a line break cannot start a line of its own.
std::string DisplayName(std::string_view bytes);

}  // namespace corvane
