/*
 * Builds JSON string and number literals by hand. JsonString replaces text that is not valid UTF-8
 * with its DisplayText form and then escapes quotes, backslashes and control bytes. JsonName
 * escapes invalid bytes first, so JsonString sees valid UTF-8. JsonNumber writes null for values
 * that are not finite.
 */
#include "json.h"

#include <cmath>
#include <cstdio>

#include "text/displaytext.h"
#include "text/number_picture.h"

namespace corvane::cli {

std::string JsonString(const std::string& text) {
  const std::string s = IsValidUtf8(text) ? text : DisplayText(text);
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string JsonName(const std::string& name) {
  return JsonString(EscapeInvalidUtf8(name));
}

std::string JsonNumber(double x) {
  return std::isfinite(x) ? FloatText(x) : "null";
}

}  // namespace corvane::cli
