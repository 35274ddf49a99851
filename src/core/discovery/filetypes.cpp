#include "discovery/filetypes.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "config/atomicfile.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

}  // namespace

std::vector<std::string> DefaultPatterns() {
  std::vector<std::string> list;
  list.reserve(222);
  static const char* const kTypes[] = {"IP", "RA", "RI", "FI"};
  static const char* const kPrefixes[] = {"0*.", "A*.", "B*.", "C*.", "D*.", "RUN*."};
  for (const char* type : kTypes) {
    for (int cell = 1; cell <= 8; ++cell) {
      for (const char* prefix : kPrefixes) {
        list.push_back(std::string(prefix) + type + static_cast<char>('0' + cell));
      }
    }
  }
  static const char* const kExtensions[] = {".R00", ".RA0", ".IPS", ".RAS", ".FLS", ".FIS"};
  static const char* const kShortPrefixes[] = {"0*", "A*", "B*", "C*", "D*"};
  for (const char* ext : kExtensions) {
    for (const char* prefix : kShortPrefixes) list.push_back(std::string(prefix) + ext);
  }
  return list;
}

std::vector<std::string> CompleteWithDefaults(const std::vector<std::string>& userLines) {
  std::vector<std::string> merged = userLines;
  std::unordered_set<std::string> present;
  for (const auto& l : userLines) present.insert(Upper(l));
  for (const auto& d : DefaultPatterns()) {
    if (present.insert(Upper(d)).second) merged.push_back(d);
  }
  return merged;
}

FiletypesLoad LoadFiletypes(const fs::path& homeFolder) {
  FiletypesLoad result;
  const fs::path file = homeFolder / kFiletypesFileName;
  std::error_code ec;
  std::vector<std::string> lines;
  std::string original;
  bool exists = fs::exists(file, ec);
  if (exists) {
    std::ifstream in;
    // Only a regular file is opened: a FIFO of that name would block.
    if (fs::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open() || !in) {
      // Unreadable: work with the defaults and leave the user's file alone.
      result.ok = false;
      result.error = "cannot read " + file.string();
      result.patterns = DefaultPatterns();
      return result;
    }
    original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    lines = SplitLines(original);
  }
  std::vector<std::string> merged = CompleteWithDefaults(lines);
  // Rewrite only when defaults were added, so that an untouched user file
  // keeps its bytes (line ends included).
  if (!exists || merged.size() != lines.size()) {
    std::string error;
    if (!ReplaceFileContents(file, JoinLines(merged), error)) {
      result.ok = false;
      result.error = error;
    }
  }
  // A blank line is no pattern: kept in the file, but it must not make every
  // directory holding an extension-less file look like a data directory.
  for (auto& l : merged) {
    if (!IsBlank(l)) result.patterns.push_back(std::move(l));
  }
  return result;
}

}  // namespace corvane
