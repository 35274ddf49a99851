#include "config/configuration.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "config/atomicfile.h"
#include "text/number_picture.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Far beyond any real configuration; anything larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

/// Control characters in a name or value would break the line structure of
/// the file (and make the next start see it as corrupt), so they become blanks.
std::string Clean(const std::string& s) {
  std::string out = s;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = ' ';
  }
  return out;
}

bool ParseInt(const std::string& text, int& out) {
  std::string t = Trim(text);
  const char* b = t.data();
  const char* e = b + t.size();
  int base = 10;
  if (b != e && *b == '+') ++b;
  if (e - b > 2 && b[0] == '0' && (b[1] == 'x' || b[1] == 'X')) {
    b += 2;
    base = 16;
  } else if (e - b > 1 && b[0] == '$') {
    b += 1;
    base = 16;
  }
  if (b == e) return false;
  int v = 0;
  auto res = std::from_chars(b, e, v, base);
  if (res.ec != std::errc() || res.ptr != e) return false;
  out = v;
  return true;
}

}  // namespace

Configuration::Configuration(fs::path homeFolder, std::string programName)
    : homeFolder_(std::move(homeFolder)), filePath_(homeFolder_ / (programName + ".cfg")) {
  Load();
}

Configuration::~Configuration() {
  try {
    if (dirty_) Flush();
  } catch (...) {
    // Shutting down: a configuration that cannot be written is not worth a crash.
  }
}

void Configuration::Load() {
  std::error_code ec;
  fs::file_status st = fs::status(filePath_, ec);
  if (ec || !fs::exists(st)) return;  // first start: the read-or-create idiom fills the image
  if (!fs::is_regular_file(st)) {
    lastError_ = filePath_.string() + " is not a file; starting with an empty configuration";
    loadNotice_ = lastError_;
    return;
  }
  std::uintmax_t size = fs::file_size(filePath_, ec);
  if (ec || size > kMaxFileBytes) {
    MoveAside(ec ? "its size cannot be read" : "it is far too large for a configuration");
    return;
  }
  std::ifstream in(filePath_, std::ios::binary);
  if (!in.is_open()) {
    MoveAside("it cannot be opened");
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    MoveAside("it cannot be read");
    return;
  }
  // A NUL byte means this is no text file at all: nothing in it can be trusted.
  if (text.find('\0') != std::string::npos) {
    MoveAside("it holds binary data");
    return;
  }
  std::vector<Section> parsed;
  std::vector<std::string> skipped;
  std::string why;
  Parse(text, parsed, why, &skipped);
  sections_ = std::move(parsed);
  if (!skipped.empty()) KeepCopyOfDamagedFile(skipped);
}

void Configuration::KeepCopyOfDamagedFile(const std::vector<std::string>& skipped) {
  // The next write drops the lines that could not be read; the file as the
  // user left it is kept beside it so that nothing typed is lost.
  std::string lines;
  for (std::size_t i = 0; i < skipped.size() && i < 3; ++i) lines += (i ? "; " : "") + skipped[i];
  if (skipped.size() > 3) lines += "; ...";
  const std::string what = std::to_string(skipped.size()) +
                           (skipped.size() == 1 ? " line" : " lines") + " of " +
                           filePath_.filename().string() + " could not be read and " +
                           (skipped.size() == 1 ? "was" : "were") + " skipped (" + lines + ")";
  fs::path backup;
  if (FreeBackupName(backup)) {
    std::error_code ec;
    if (fs::copy_file(filePath_, backup, fs::copy_options::none, ec)) {
      loadNotice_ = what + "; the file as it was is kept as " + backup.string();
      lastError_ = loadNotice_;
      return;
    }
  }
  // Without a copy the original must not be replaced by the shortened image.
  writeBlocked_ = true;
  loadNotice_ = what + "; no copy could be kept, so the file will not be rewritten";
  lastError_ = loadNotice_;
}

bool Configuration::FreeBackupName(fs::path& backup) const {
  const std::string base = filePath_.string() + ".bad";
  std::error_code ec;
  for (int i = 1; i < 100; ++i) {
    fs::path candidate = i == 1 ? fs::path(base) : fs::path(base + std::to_string(i));
    // An older backup is never overwritten; a link counts as taken too.
    if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
    backup = std::move(candidate);
    return true;
  }
  return false;
}

bool Configuration::MoveAside(const std::string& why) {
  fs::path backup;
  std::string err;
  if (FreeBackupName(backup) && MoveFileReplacing(filePath_, backup, err)) {
    lastError_ = filePath_.string() + " was damaged (" + why + "); kept as " + backup.string() +
                 ", starting with an empty configuration";
    loadNotice_ = lastError_;
    return true;
  }
  writeBlocked_ = true;
  lastError_ = filePath_.string() + " was damaged (" + why +
               ") and could not be moved aside; it will not be overwritten";
  loadNotice_ = lastError_;
  return false;
}

bool Configuration::Parse(const std::string& textIn, std::vector<Section>& out, std::string& error,
                          std::vector<std::string>* skipped) {
  std::string_view text(textIn);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark of editors
  out.clear();
  size_t current = 0;
  int lineNo = 0;
  size_t pos = 0;
  // Strict (the editor's text): the first line that does not read refuses the
  // whole text. Lenient (the file): such a line is skipped and every readable
  // key kept, as INI readers do.
  auto refuse = [&](std::string why) {
    if (!skipped) {
      error = std::move(why);
      return false;
    }
    skipped->push_back(std::move(why));
    return true;
  };
  auto openSection = [&](std::string name) {
    // A section listed twice is one section, as the lookups see it.
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const Section& s) { return SameName(s.name, name); });
    if (it == out.end()) it = out.insert(out.end(), Section{std::move(name), {}});
    current = static_cast<size_t>(it - out.begin());
  };
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    // CR LF, LF and a lone CR all end a line.
    pos = end;
    if (pos < text.size())
      pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    ++lineNo;
    const bool control = std::any_of(raw.begin(), raw.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 && c != '\t';
    });
    if (control) {
      if (!refuse("line " + std::to_string(lineNo) + " holds control characters")) return false;
      continue;
    }
    std::string line = Trim(raw);
    if (line.empty()) continue;
    if (line.front() == '[') {
      const bool closed = line.back() == ']';
      std::string name = Trim(std::string_view(line).substr(1, line.size() - (closed ? 2 : 1)));
      if (name.empty()) {
        if (!refuse("line " + std::to_string(lineNo) + " is a section without a name"))
          return false;
        continue;
      }
      if (!closed) {
        // The missing bracket is a typing slip: the keys below still belong
        // to the section the user named.
        if (!refuse("line " + std::to_string(lineNo) + " lacks its closing ']'")) return false;
      }
      openSection(std::move(name));
      continue;
    }
    Entry entry;
    if (line.front() == ';' || line.front() == '#') {
      entry = Entry{line, "", true};
    } else if (size_t eq = line.find('='); eq != std::string::npos && eq > 0) {
      std::string_view l(line);
      entry = Entry{Trim(l.substr(0, eq)), Trim(l.substr(eq + 1)), false};
    } else {
      if (!refuse("line " + std::to_string(lineNo) + " is no section, key=value or comment"))
        return false;
      continue;
    }
    if (out.empty()) out.push_back(Section{});  // lines above the first section
    out[current].entries.push_back(std::move(entry));
  }
  return true;
}

Configuration::Section* Configuration::FindSection(const std::string& name) {
  for (Section& s : sections_) {
    if (SameName(s.name, name)) return &s;
  }
  return nullptr;
}

const Configuration::Section* Configuration::FindSection(const std::string& name) const {
  return const_cast<Configuration*>(this)->FindSection(name);
}

Configuration::Entry* Configuration::FindEntry(const std::string& section, const std::string& key) {
  Section* s = FindSection(section);
  if (!s) return nullptr;
  for (Entry& e : s->entries) {
    if (!e.comment && SameName(e.key, key)) return &e;  // the first of duplicates counts
  }
  return nullptr;
}

const Configuration::Entry* Configuration::FindEntry(const std::string& section,
                                                     const std::string& key) const {
  return const_cast<Configuration*>(this)->FindEntry(section, key);
}

bool Configuration::ValueExists(const std::string& section, const std::string& key) const {
  return FindEntry(section, key) != nullptr;
}

std::string Configuration::ReadString(const std::string& section, const std::string& key,
                                      const std::string& def) const {
  const Entry* e = FindEntry(section, key);
  return e ? e->value : def;
}

int Configuration::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const Entry* e = FindEntry(section, key);
  int v = 0;
  return (e && ParseInt(e->value, v)) ? v : def;
}

bool Configuration::ReadBool(const std::string& section, const std::string& key, bool def) const {
  const Entry* e = FindEntry(section, key);
  if (!e) return def;
  int v = 0;
  if (ParseInt(e->value, v)) return v != 0;
  std::string t = Trim(e->value);
  if (SameName(t, "true")) return true;
  if (SameName(t, "false")) return false;
  return def;
}

double Configuration::ReadFloat(const std::string& section, const std::string& key,
                                double def) const {
  const Entry* e = FindEntry(section, key);
  if (!e) return def;
  std::optional<double> v = ParseFloat(e->value);
  return v ? *v : def;
}

void Configuration::WriteString(const std::string& section, const std::string& key,
                                const std::string& value) {
  std::string k = Trim(Clean(key));
  if (k.empty()) {
    lastError_ = "a value without a key name was not stored";
    return;
  }
  // A key the reader would take for something else (a comment, a section,
  // a shorter key, the editors' byte-order mark) is never written.
  if (k.find('=') != std::string::npos || k.front() == ';' || k.front() == '#' ||
      k.front() == '[' || k.rfind("\xEF\xBB\xBF", 0) == 0) {
    lastError_ = "the key name \"" + k + "\" cannot be stored in an INI file; not written";
    return;
  }
  std::string v = Clean(value);
  if (Entry* e = FindEntry(section, k)) {
    if (e->value != v) {
      e->value = std::move(v);
      dirty_ = true;
    }
    return;
  }
  Section* s = FindSection(section);
  if (!s) {
    std::string name = Trim(Clean(section));
    // Keys without a section can only stand above the first section header.
    auto at = name.empty() ? sections_.begin() : sections_.end();
    s = &*sections_.insert(at, Section{std::move(name), {}});
  }
  s->entries.push_back(Entry{std::move(k), std::move(v), false});
  dirty_ = true;
}

void Configuration::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void Configuration::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void Configuration::WriteFloat(const std::string& section, const std::string& key, double value) {
  WriteString(section, key, FloatText(value));
}

std::string Configuration::ReadOrCreateString(const std::string& section, const std::string& key,
                                              const std::string& def) {
  if (ValueExists(section, key)) return ReadString(section, key, def);
  WriteString(section, key, def);
  return def;
}

int Configuration::ReadOrCreateInteger(const std::string& section, const std::string& key,
                                       int def) {
  if (ValueExists(section, key)) return ReadInteger(section, key, def);
  WriteInteger(section, key, def);
  return def;
}

bool Configuration::ReadOrCreateBool(const std::string& section, const std::string& key, bool def) {
  if (ValueExists(section, key)) return ReadBool(section, key, def);
  WriteBool(section, key, def);
  return def;
}

double Configuration::ReadOrCreateFloat(const std::string& section, const std::string& key,
                                        double def) {
  if (ValueExists(section, key)) return ReadFloat(section, key, def);
  WriteFloat(section, key, def);
  return def;
}

int Configuration::NextUniqueNumber() {
  int last = ReadOrCreateInteger("UniqueID", "LastValue", 0);
  // Ids are positive; a hand-edited negative or exhausted counter starts again at 1.
  if (last < 0 || last == INT_MAX) last = 0;
  WriteInteger("UniqueID", "LastValue", last + 1);
  return last + 1;
}

bool Configuration::FlushIfDirty() {
  return dirty_ ? Flush() : true;
}

bool Configuration::Flush() {
  dirty_ = true;
  if (writeBlocked_) return false;
  std::string err;
  if (!ReplaceFileContents(filePath_, Text(), err)) {
    lastError_ = err;
    return false;
  }
  dirty_ = false;
  return true;
}

std::string Configuration::Text() const {
  std::string out;
  for (size_t i = 0; i < sections_.size(); ++i) {
    const Section& s = sections_[i];
    if (i > 0) out += '\n';
    if (!s.name.empty()) out += "[" + s.name + "]\n";
    for (const Entry& e : s.entries) {
      out += e.comment ? e.key : e.key + "=" + e.value;
      out += '\n';
    }
  }
  return out;
}

bool Configuration::SetText(const std::string& text) {
  std::vector<Section> parsed;
  std::string why;
  if (!Parse(text, parsed, why, nullptr)) {
    lastError_ = "the edited configuration was not taken: " + why;
    return false;
  }
  sections_ = std::move(parsed);
  dirty_ = true;
  return true;
}

}  // namespace corvane
