// Turns the user guide, written in a small markup, into the compressed RTF
// document "Instructions for Corvane.Zlib" that the "Instructions" command
// loads into the report.
//
// Markup: "# ", "## " and "### " start headings; "- " starts a bullet;
// blank lines end paragraphs; **bold**, *italic* and `code` inside text
// (a single asterisk opens italics only at the start of a word).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/atomicfile.h"
#include "fileutils/compress.h"
#include "report/document.h"
#include "report/rtfwriter.h"

namespace {

namespace fs = std::filesystem;
using corvane::report::Alignment;
using corvane::report::Colour;
using corvane::report::Document;
using corvane::report::Paragraph;
using corvane::report::Run;
using corvane::report::TextStyle;

const Colour kHeadingColour{20, 52, 102};

// Splits a line into runs at **, * and ` marks.
void AddInline(Paragraph& p, const std::string& text, TextStyle base) {
  bool bold = false, italic = false, code = false;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    TextStyle s = base;
    s.bold = base.bold || bold;
    s.italic = base.italic || italic;
    if (code) s.fontFamily = "Courier New";
    p.runs.push_back(Run{pending, s, false, {}});
    pending.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "**") == 0 && !code) {
      flush();
      bold = !bold;
      ++i;
    } else if (text[i] == '*' && !code &&
               (italic ? i > 0 && text[i - 1] != ' '
                       : (i == 0 || text[i - 1] == ' ' || text[i - 1] == '(') &&
                             i + 1 < text.size() && text[i + 1] != ' ')) {
      // As in common markup, s* stays s*: a mark opens only before a word.
      flush();
      italic = !italic;
    } else if (text[i] == '`') {
      flush();
      code = !code;
    } else {
      pending += text[i];
    }
  }
  flush();
}

Document Convert(std::istream& in) {
  Document doc;
  doc.paragraphs.clear();
  std::string line, text;
  bool bullet = false;
  bool blank = false;  // a blank line was seen since the last paragraph
  // One empty paragraph between blocks, none between the items of a list.
  auto separate = [&](bool nextIsBullet) {
    if (blank && !doc.paragraphs.empty() && !(nextIsBullet && doc.paragraphs.back().bullet))
      doc.paragraphs.emplace_back();
    blank = false;
  };
  auto endParagraph = [&] {
    if (text.empty()) return;
    separate(bullet);
    Paragraph p;
    p.alignment = bullet ? Alignment::kLeft : Alignment::kJustify;
    p.bullet = bullet;
    AddInline(p, text, TextStyle{});
    doc.paragraphs.push_back(std::move(p));
    text.clear();
    bullet = false;
  };
  auto heading = [&](const std::string& title, int level) {
    endParagraph();
    blank = true;
    separate(false);
    Paragraph p;
    p.alignment = level == 1 ? Alignment::kCentre : Alignment::kLeft;
    TextStyle s;
    s.bold = true;
    s.colour = kHeadingColour;
    s.fontSizePt = level == 1 ? 20 : level == 2 ? 15 : 12;
    AddInline(p, title, s);
    doc.paragraphs.push_back(std::move(p));
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("### ", 0) == 0) {
      heading(line.substr(4), 3);
    } else if (line.rfind("## ", 0) == 0) {
      heading(line.substr(3), 2);
    } else if (line.rfind("# ", 0) == 0) {
      heading(line.substr(2), 1);
    } else if (line.rfind("- ", 0) == 0) {
      endParagraph();
      bullet = true;
      text = line.substr(2);
    } else if (line.find_first_not_of(" \t") == std::string::npos) {
      endParagraph();
      blank = true;
    } else {
      if (!text.empty()) text += ' ';
      text += line.substr(line.find_first_not_of(" \t"));
    }
  }
  endParagraph();
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: corvane-mkinstructions GUIDE.md \"OUT/Instructions for Corvane.Zlib\"\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "corvane-mkinstructions: cannot read " << argv[1] << "\n";
    return 2;
  }
  const fs::path out = argv[2];
  const std::string rtf = corvane::report::WriteRtf(Convert(in));
  // The RTF is compressed beside the target and leaves no copy behind.
  fs::path rtfPath = out;
  rtfPath.replace_extension(".rtf");
  std::string error;
  if (!corvane::ReplaceFileContents(rtfPath, rtf, error)) {
    std::cerr << "corvane-mkinstructions: " << error << "\n";
    return 1;
  }
  corvane::fileutils::TransferSizes sizes;
  const bool ok = corvane::fileutils::CompressFile(rtfPath, &sizes);
  std::error_code ec;
  fs::remove(rtfPath, ec);
  if (!ok || corvane::fileutils::CompressedFileName(rtfPath) != out) {
    std::cerr << "corvane-mkinstructions: cannot write " << out.string() << ": " << sizes.error
              << "\n";
    return 1;
  }
  return 0;
}
