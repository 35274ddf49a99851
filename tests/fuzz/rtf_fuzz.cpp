// The tolerant RTF reader on any bytes: it must end, what it reads must be
// written as RTF that reads again with the same text, and from then on
// reading and writing change nothing.

#include <cstdint>
#include <string>

#include "fuzz/fuzzutil.h"
#include "report/rtfreader.h"
#include "report/rtfwriter.h"

using namespace corvane;
using namespace corvane::fuzz;

namespace {

// Every run's text, pictures as a mark, paragraphs ended by a line break.
// Control characters other than tab and line break (C0 and DEL) are left
// out: the reader keeps them from raw bytes, the writer drops them.
std::string TextOf(const report::Document& doc) {
  std::string text;
  for (const report::Paragraph& p : doc.paragraphs) {
    for (const report::Run& r : p.runs) {
      if (r.isPicture) {
        text += "[picture]";
        continue;
      }
      for (char c : r.text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 0x20 && u != 0x7F) || c == '\t' || c == '\n') text += c;
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const report::RtfReadResult first = report::ReadRtf(data, size);
  Require(first.ok || !first.error.empty(), "a refusal is explained");
  if (!first.ok) return 0;
  Require(!first.document.paragraphs.empty(), "a document holds a paragraph");
  const std::string written = report::WriteRtf(first.document);
  const report::RtfReadResult again = report::ReadRtf(written);
  Require(again.ok, "what the writer makes, the reader reads");
  Require(TextOf(again.document) == TextOf(first.document), "the text survives a save");
  // A run without text may be dropped on the way; after that the file is
  // a fixed point.
  const std::string twice = report::WriteRtf(again.document);
  const report::RtfReadResult third = report::ReadRtf(twice);
  Require(third.ok && report::WriteRtf(third.document) == twice,
          "a saved report read and saved again is the same file");
  return 0;
}
