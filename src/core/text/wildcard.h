#pragma once

#include <string_view>

namespace corvane {

/// Matches a file name against a pattern the way the instrument computer's
/// file system does: `*` any run of characters, `?` any one character,
/// letters compared without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace corvane
