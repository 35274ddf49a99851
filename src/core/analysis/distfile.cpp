/*
 * Writes and reads plain-text ".dat" distribution files. Saving keeps the points whose s* lies in
 * a range, formats each as two numeric fields and writes the lines with CR LF ends through
 * ReplaceFileContents. Reading checks the extension and the file kind, loads the whole file and
 * parses it line by line into DistributionFileData. It then fills a TAnData entry's g and std
 * curves and marks the entry as read from that file. Saving calls DistributionFileName,
 * DistributionLines and WriteTextLines in that order; reading calls ParseDistributionText,
 * SetDistributionCurves and SetFileEntry.
 */
#include "analysis/distfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "config/atomicfile.h"
#include "text/number_picture.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// "###.###" shows nothing for a value that rounds to zero; the reader needs a
// token on every line.
std::string Field(std::string_view picture, double x) {
  std::string s = FormatFloat(picture, x);
  return s.empty() ? std::string("0") : s;
}

std::string LowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  // Going through unsigned char keeps std::tolower defined for bytes above 0x7f; ".DAT" and ".Dat"
  // both compare equal to ".dat".
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

}  // namespace

std::string DistributionFileName(std::string_view description) {
  std::string name;
  for (char ch : description) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes are tested one at a time, so UTF-8 letters (all bytes ≥ 0x80) pass unchanged; "run
    // 3/4: main" becomes "run 3_4_ main".
    const bool bad = c < 0x20 || c == 0x7f || ch == '/' || ch == '\\' || ch == ':' || ch == '*' ||
                     ch == '?' || ch == '"' || ch == '<' || ch == '>' || ch == '|';
    name += bad ? '_' : ch;
  }
  // "." and ".." would name the folder itself or its parent.
  if (name == "." || name == "..") name.assign(name.size(), '_');
  // An empty description yields just " g_s.dat".
  return name + " g_s.dat";
}

std::vector<std::string> DistributionLines(std::span<const double> sStar,
                                           std::span<const double> value, double lo, double hi) {
  std::vector<std::string> lines;
  // Only the shorter span's length is used; unmatched trailing entries are dropped.
  const std::size_t n = std::min(sStar.size(), value.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double x = sStar[i];
    // Both bounds are inclusive: with lo = 2 and hi = 10 a point at s* = 10.0 is kept, while lo =
    // 10, hi = 2 keeps none.
    if (lo <= x && x <= hi) lines.push_back(Field("###.###", x) + " " + Field("###.###", value[i]));
  }
  return lines;
}

std::string AverageFileLine(double sStar, double mean, double sd) {
  // Formatted directly with FormatFloat, without Field's "0" fallback.
  return FormatFloat("##0.###", sStar) + " " + FormatFloat("##0.###", mean) + " " +
         FormatFloat("##0.###", sd);
}

bool WriteTextLines(const fs::path& path, const std::vector<std::string>& lines,
                    std::string& error) {
  std::string text;
  // Every line, the last included, ends in CR LF; an empty list writes an empty file.
  for (const std::string& line : lines) text += line + "\r\n";
  return ReplaceFileContents(path, text, error);
}

bool SaveDistribution(const fs::path& folder, std::string_view description,
                      std::span<const double> sStar, std::span<const double> value, double lo,
                      double hi, fs::path& written, std::string& error) {
  std::error_code ec;
  // An empty folder skips creation, and the file then goes to the bare name, since an empty path
  // joined with a name gives just the name.
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = "cannot create the folder " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  written = folder / DistributionFileName(description);
  // `written` is set before the write, so on failure it still names the target that was tried.
  return WriteTextLines(written, DistributionLines(sStar, value, lo, hi), error);
}

DistributionFileData ParseDistributionText(std::string_view text, const std::string& pathText) {
  DistributionFileData d;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A line ends at LF, at CR, or at CR LF taken as one end.
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // For "1 2\r\n3 4": end = 3 and pos = 4; text[4] is '\n', so pos becomes 5 and the next line
    // starts at "3".
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

    std::vector<std::string_view> tokens;
    std::size_t p = 0;
    // Tokens are split on any std::isspace character, so tabs separate fields as well as spaces.
    while (p < line.size()) {
      while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) ++p;
      std::size_t q = p;
      while (q < line.size() && !std::isspace(static_cast<unsigned char>(line[q]))) ++q;
      if (q > p) tokens.push_back(line.substr(p, q - p));
      p = q;
    }
    if (tokens.empty()) continue;
    std::optional<double> x, v, s;
    // A one-token line leaves x and v empty and so stops reading. With four or more tokens only
    // the first two are used and sd is 0.
    if (tokens.size() >= 2) {
      x = ParseFloat(tokens[0]);
      v = ParseFloat(tokens[1]);
    }
    if (tokens.size() == 3) s = ParseFloat(tokens[2]);
    // "1.2 abc" stops here; the points parsed before it stay in d.
    if (!x || !v || (tokens.size() == 3 && !s)) {
      d.stopped = true;
      d.message = "Unable to read " + pathText;
      break;
    }
    d.sStar.push_back(*x);
    d.value.push_back(*v);
    // Lines with two tokens get sd 0; one three-token line anywhere sets hasErrors for the whole
    // file.
    d.sd.push_back(tokens.size() == 3 ? *s : 0.0);
    if (tokens.size() == 3) d.hasErrors = true;
  }
  return d;
}

void SetDistributionCurves(TAnData& entry, std::span<const double> sStar,
                           std::span<const double> value, std::span<const double> sd) {
  // Old points are cleared so a re-read replaces them. value and sd are indexed by sStar's size,
  // so both must hold at least that many entries.
  entry.g.Clear();
  entry.std.Clear();
  for (std::size_t i = 0; i < sStar.size(); ++i) {
    entry.g.Add(sStar[i], value[i]);
    entry.std.Add(sStar[i], sd[i]);
  }
  entry.g.colour = kColourGreen;
  entry.std.colour = kColourBlack;
  // Bands and signal-to-noise are derived from g and std, so they are rebuilt only after all
  // points are added.
  entry.RebuildBands();
  entry.RebuildSignalToNoise();
  // New curves: whoever shows the entry must draw it again.
  entry.changed = true;
}

void SetFileEntry(TAnData& entry, const fs::path& path) {
  entry.directory = path.parent_path().string();
  entry.entryDescription = path.filename().string();
  entry.fromFile = true;
  entry.changed = true;
  entry.sAxisFactor = 1.0;
  entry.display.visible = true;
  entry.plus.visible = true;
  entry.minus.visible = true;
  entry.g.visible = false;
}

bool ReadDistributionFile(const fs::path& path, TAnData& entry, std::string& error) {
  // The extension is checked first, so a file that is not ".dat" is never opened.
  if (LowerExtension(path) != ".dat") {
    error = "not a distribution file (.dat): " + path.string();
    return false;
  }
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = "not a regular file: " + path.string();
    return false;
  }
  // Binary mode keeps CR bytes, so ParseDistributionText sees the CR LF pairs itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // An empty file is no error: it yields empty text, an entry without points and true.
  if (in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  const DistributionFileData d = ParseDistributionText(buffer.str(), path.string());

  // The entry is changed only after the whole file has been read, so each earlier return leaves it
  // as it was.
  SetDistributionCurves(entry, d.sStar, d.value, d.sd);
  entry.display.colourEachSegment = d.hasErrors;
  SetFileEntry(entry, path);
  // A full parse clears `error`; a stopped parse still returns true, with the message.
  error = d.stopped ? d.message : std::string();
  return true;
}

}  // namespace corvane
