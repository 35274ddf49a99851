/*
 * Checks command output for strict JSON well-formedness by recursive descent: a cursor moves over
 * the text, and on failure it stays where parsing stopped, which where() reports. Value dispatches
 * on the first character to objects, arrays, strings, the three literals or numbers, and Blanks
 * skips only the four JSON whitespace characters between tokens. Strings are checked for escapes
 * and raw control characters as they are scanned, then as a whole for UTF-8.
 */
#pragma once
// A strict JSON well-formedness check for command output: the grammar of
// RFC 8259, strings without raw control characters and of valid UTF-8.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/displaytext.h"

namespace corvane::testing {

class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : s_(text) {}

  /// True when the whole text is one JSON value (blanks around it allowed);
  /// otherwise `where` is the offset of the first fault.
  bool Valid() {
    Blanks();
    if (!Value(0)) return false;
    Blanks();
    // Anything left after the value and its trailing blanks, such as a second value, fails the
    // check.
    return i_ == s_.size();
  }
  std::size_t where() const { return i_; }

 private:
  std::string_view s_;
  std::size_t i_ = 0;

  bool At(char c) const { return i_ < s_.size() && s_[i_] == c; }
  void Blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  bool Literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool Digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }
  bool Number() {
    // A lone "-" fails at the digit check; a leading "0" takes no more digits, so in "01" the "1"
    // is left for the caller, which then fails.
    if (At('-')) ++i_;
    if (At('0')) {
      ++i_;
    } else if (!Digits()) {
      return false;
    }
    if (At('.')) {
      ++i_;
      // A fraction or exponent marker needs at least one digit after it: "1." and "1e" fail.
      if (!Digits()) return false;
    }
    if (At('e') || At('E')) {
      ++i_;
      if (At('+') || At('-')) ++i_;
      if (!Digits()) return false;
    }
    return true;
  }
  bool String() {
    if (!At('"')) return false;
    const std::size_t start = ++i_;
    while (i_ < s_.size() && s_[i_] != '"') {
      const auto c = static_cast<unsigned char>(s_[i_]);
      // Raw bytes below 0x20 are refused; they must be escaped.
      if (c < 0x20) return false;
      if (c == '\\') {
        ++i_;
        if (i_ >= s_.size()) return false;
        const char e = s_[i_];
        if (e == 'u') {
          for (int k = 1; k <= 4; ++k)
            if (i_ + k >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_ + k])))
              return false;
          // Skips the four hex digits checked above; the ++i_ at the end of the loop then steps
          // past the last of them.
          i_ += 4;
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
          return false;
        }
      }
      ++i_;
    }
    if (!At('"')) return false;
    if (!IsValidUtf8(s_.substr(start, i_ - start))) {
      // On invalid UTF-8 the cursor goes back to the start of the string's content, so where()
      // points there.
      i_ = start;
      return false;
    }
    ++i_;
    return true;
  }
  bool Value(int depth) {
    // Nesting deeper than 64 levels inside the top-level value is refused, and so is a value
    // expected at the end of the text.
    if (depth > 64 || i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      Blanks();
      // An empty object or array is accepted before the loop, which otherwise always expects one
      // more member.
      if (At(close)) {
        ++i_;
        return true;
      }
      for (;;) {
        if (c == '{') {
          if (!String()) return false;
          Blanks();
          if (!At(':')) return false;
          ++i_;
          Blanks();
        }
        if (!Value(depth + 1)) return false;
        Blanks();
        if (At(close)) {
          ++i_;
          return true;
        }
        if (!At(',')) return false;
        ++i_;
        // After a comma a member must follow, so a trailing comma before the closing bracket
        // fails.
        Blanks();
      }
    }
    if (c == '"') return String();
    if (c == 't') return Literal("true");
    if (c == 'f') return Literal("false");
    if (c == 'n') return Literal("null");
    // Any other character goes to Number, which refuses anything that does not start with "-" or a
    // digit.
    return Number();
  }
};

/// True when `text` is one well-formed JSON value.
inline bool IsValidJson(std::string_view text) {
  return JsonChecker(text).Valid();
}

}  // namespace corvane::testing
