/*
 * Reads other programs' distribution files, and this program's own ".dat" files, into a comparison
 * entry. Text is split into lines, then into comma fields for ".csv" or white-space tokens for
 * ".txt". Each parser fills a local OtherFormatData and moves it to `out` only after every line
 * has passed, so a failure leaves `out` unchanged. ReadComparisonFile chooses the reader by the
 * lower-cased extension. For the two foreign formats it passes the three columns to
 * SetDistributionCurves and marks the entry as read from a file.
 */
#include "compare/otherformats.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "analysis/distfile.h"
#include "fileutils/filewrite.h"
#include "text/number_picture.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The lines of `text`, each without its LF or CR LF end; no line after a
// final line end.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without LF runs to the end of the text.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // After a final LF, pos passes the end and the loop stops, so "a\nb\n" gives {"a","b"} while
    // "a\n\nb" gives {"a","","b"}.
    pos = end + 1;
  }
  return lines;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = line.find(separator, pos);
    if (end == std::string_view::npos) {
      // Each separator adds one field, so "a,,b" gives "a", "", "b", and a line without commas
      // gives a single field.
      fields.push_back(line.substr(pos));
      return fields;
    }
    fields.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
}

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) ++p;
    std::size_t q = p;
    while (q < line.size() && !std::isspace(static_cast<unsigned char>(line[q]))) ++q;
    // A run of blanks at the end leaves q == p, so no empty token is added.
    if (q > p) tokens.push_back(line.substr(p, q - p));
    p = q;
  }
  return tokens;
}

// A quoted field: its first and last characters go, the rest is a number.
std::optional<double> Unquoted(std::string_view field) {
  // Fewer than two characters cannot hold both quotation marks.
  if (field.size() < 2) return std::nullopt;
  return ParseFloat(field.substr(1, field.size() - 2));
}

std::string LowerExtension(const fs::path& path) {
  // The extension includes its dot, hence the comparisons with ".dat", ".csv" and ".txt".
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

bool ParseCsvDistribution(std::string_view text, OtherFormatData& out) {
  OtherFormatData d;
  const std::vector<std::string_view> lines = Lines(text);
  // Starting at 1 skips the header; empty text or a header alone gives no points and still returns
  // true.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::vector<std::string_view> fields = Split(lines[i], ',');
    // A non-empty line with fewer than two fields fails the whole parse.
    if (fields.size() < 2) return false;
    const std::optional<double> x = Unquoted(fields[0]);
    const std::optional<double> v = Unquoted(fields[1]);
    if (!x || !v) return false;
    d.sStar.push_back(*x);
    d.value.push_back(*v);
    d.sd.push_back(0.0);
  }
  out = std::move(d);
  return true;
}

bool ParseTxtDistribution(std::string_view text, OtherFormatData& out) {
  OtherFormatData d;
  bool started = false;
  for (const std::string_view line : Lines(text)) {
    if (!started) {
      // The line holding the marker is itself skipped by the continue.
      started = line.find("iGrid") != std::string_view::npos;
      continue;
    }
    const std::vector<std::string_view> fields = Tokens(line);
    // Lines with another field count are skipped, not treated as errors.
    if (fields.size() != 20) continue;
    // Zero-based: fields[2] and fields[6] are the third and seventh fields.
    const std::optional<double> x = ParseFloat(fields[2]);
    const std::optional<double> v = ParseFloat(fields[6]);
    if (!x || !v) return false;
    d.sStar.push_back(*x);
    d.value.push_back(*v);
    // The format's deviation column is not known; the value column stands in.
    d.sd.push_back(*v);
  }
  out = std::move(d);
  return true;
}

bool ReadComparisonFile(const fs::path& path, TAnData& entry, std::string& error) {
  const std::string failed = "Unable to read data from " + path.string();
  const std::string ext = LowerExtension(path);
  if (ext == ".dat") {
    // The reader leaves the entry untouched when it fails.
    std::string why;
    if (!ReadDistributionFile(path, entry, why)) {
      error = failed;
      return false;
    }
    // On success `error` takes whatever the reader reported, so a true result can still carry a
    // message.
    error = why;
    return true;
  }
  if (ext != ".csv" && ext != ".txt") {
    error = failed;
    return false;
  }
  std::string bytes;
  OtherFormatData d;
  // The parser runs only when the whole file was read; both failures give the same message.
  if (!fileutils::ReadWholeFile(path, bytes) ||
      !(ext == ".csv" ? ParseCsvDistribution(bytes, d) : ParseTxtDistribution(bytes, d))) {
    error = failed;
    return false;
  }
  SetDistributionCurves(entry, d.sStar, d.value, d.sd);
  // The display curve takes the entry's current colour.
  entry.display.colour = entry.colour;
  SetFileEntry(entry, path);
  // The caller's string may still hold an earlier message, so it is emptied on success.
  error.clear();
  return true;
}

}  // namespace corvane
