#include "discovery/dirsearch.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "text/wildcard.h"

#if defined(__unix__) || defined(__APPLE__)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace corvane {

namespace fs = std::filesystem;

namespace {

char UpperChar(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string Upper(std::string s) {
  for (char& c : s) c = UpperChar(c);
  return s;
}

// One listing of one directory: regular files and subdirectories, each
// sorted. Subdirectory entries keep whether they are symbolic links, which
// the search needs to find their physical place.
struct SubDir {
  std::string name;
  bool viaLink = false;
};

// Names sorted without regard to case, exact text breaking ties; the upper-
// case key of each name is made once, not at every comparison.
template <class T, class NameOf>
void SortByName(std::vector<T>& items, NameOf nameOf) {
  if (items.size() < 2) return;
  std::vector<std::pair<std::string, T>> keyed;
  keyed.reserve(items.size());
  for (T& item : items) keyed.emplace_back(Upper(nameOf(item)), std::move(item));
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : nameOf(a.second) < nameOf(b.second);
  });
  for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
}

#if defined(__unix__) || defined(__APPLE__)
// The entry types come from the listing itself (d_type); only links and
// file systems that do not report types cost a stat.
bool ReadEntries(const std::string& directory, std::vector<std::string>& files,
                 std::vector<SubDir>* subdirs) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return false;
  const int fd = ::dirfd(dir);
  // An error part-way through ends this directory's listing; what was read
  // before it still counts.
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    unsigned char type = entry->d_type;
    bool link = type == DT_LNK;
    if (link || type == DT_UNKNOWN) {
      struct stat st;
      if (::fstatat(fd, name, &st, 0) != 0) continue;  // dangling link
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
      if (!link && type == DT_DIR) {
        struct stat lst;
        link = ::fstatat(fd, name, &lst, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(lst.st_mode);
      }
    }
    if (type == DT_REG) {
      files.emplace_back(name);
    } else if (type == DT_DIR && subdirs) {
      subdirs->push_back({name, link});
    }
  }
  ::closedir(dir);
  return true;
}
#else
bool ReadEntries(const std::string& directory, std::vector<std::string>& files,
                 std::vector<SubDir>* subdirs) {
  std::error_code ec;
  fs::directory_iterator it(fs::path(directory), fs::directory_options::none, ec);
  if (ec) return false;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code typeEc;
    if (entry.is_regular_file(typeEc)) {
      files.push_back(entry.path().filename().string());
    } else if (subdirs && entry.is_directory(typeEc)) {
      std::error_code linkEc;
      subdirs->push_back({entry.path().filename().string(), entry.is_symlink(linkEc)});
    }
  }
  return true;
}
#endif

bool ListOnce(const std::string& directory, std::vector<std::string>& files,
              std::vector<SubDir>* subdirs) {
  if (!ReadEntries(directory, files, subdirs)) return false;
  SortByName(files, [](const std::string& n) -> const std::string& { return n; });
  if (subdirs) SortByName(*subdirs, [](const SubDir& d) -> const std::string& { return d.name; });
  return true;
}

// The kernel's own trees: endless, or with files whose reading blocks or acts.
bool IsSystemTree(const std::string& canonical) {
#ifdef _WIN32
  (void)canonical;
  return false;
#else
  for (const char* tree : {"/proc/", "/sys/", "/dev/"})
    if (canonical.rfind(tree, 0) == 0) return true;
  return false;
#endif
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path c = fs::canonical(fs::path(path), ec);
  return ec ? std::string() : WithTrailingSeparator(c.string());
}

// The literal text a name must end with to match the pattern: what follows
// the last wildcard, upper-cased.
std::string LiteralTail(const std::string& pattern) {
  std::size_t last = pattern.find_last_of("*?");
  return Upper(last == std::string::npos ? pattern : pattern.substr(last + 1));
}

// The extension including its dot, upper-cased; empty without a dot.
std::string UpperExtension(const std::string& name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : Upper(name.substr(dot));
}

}  // namespace

char PathSeparator() {
  return static_cast<char>(fs::path::preferred_separator);
}

std::string WithTrailingSeparator(std::string directory) {
  if (directory.empty() || (directory.back() != PathSeparator() && directory.back() != '/')) {
    directory += PathSeparator();
  }
  return directory;
}

bool ListFileNames(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  return ListOnce(directory, names, nullptr);
}

DirectorySearchResult SearchDirectories(const std::string& root) {
  DirectorySearchResult result;
  result.root = WithTrailingSeparator(root);

  struct Pending {
    std::string path;       // as reached from the root, ending in the separator
    std::string canonical;  // physical place, ending in the separator
  };
  std::string rootCanonical = Canonical(result.root);
  if (rootCanonical.empty() || IsSystemTree(rootCanonical)) return result;
  std::unordered_set<std::string> visited;
  // An explicit stack instead of recursion: a deep tree cannot exhaust the
  // call stack. Children are pushed in reverse so they pop in listing order,
  // which keeps the depth-first order of a recursive walk.
  std::vector<Pending> stack{{result.root, rootCanonical}};
  while (!stack.empty()) {
    Pending dir = std::move(stack.back());
    stack.pop_back();
    // Marked when entered, not when seen, so that of two ways into one place
    // the first in depth-first order wins.
    if (!visited.insert(dir.canonical).second) continue;
    DirectoryListing listing{dir.path, {}};
    std::vector<SubDir> subdirs;
    ++result.listings;
    if (!ListOnce(dir.path, listing.fileNames, &subdirs)) continue;
    result.directories.push_back(std::move(listing));
    for (auto sub = subdirs.rbegin(); sub != subdirs.rend(); ++sub) {
      std::string path = dir.path + sub->name + PathSeparator();
      // Below a physical directory a plain subdirectory's physical place is
      // known without asking the file system; only links need resolving.
      std::string canonical =
          sub->viaLink ? Canonical(path) : dir.canonical + sub->name + PathSeparator();
      if (canonical.empty() || visited.count(canonical) || IsSystemTree(canonical)) continue;
      stack.push_back({std::move(path), std::move(canonical)});
    }
  }
  return result;
}

PatternMatcher::PatternMatcher(std::vector<std::string> patterns) : patterns_(std::move(patterns)) {
  for (std::size_t i = 0; i < patterns_.size(); ++i) {
    upperPatterns_.insert(Upper(patterns_[i]));
    std::string tail = LiteralTail(patterns_[i]);
    if (tail.empty()) {
      untailed_.push_back(i);
      continue;
    }
    byTail_[tail].push_back(i);
    if (std::find(tailLengths_.begin(), tailLengths_.end(), tail.size()) == tailLengths_.end()) {
      tailLengths_.push_back(tail.size());
    }
  }
  std::sort(tailLengths_.begin(), tailLengths_.end());
}

std::vector<PatternMatch> PatternMatcher::MatchAll(const std::vector<std::string>& names) const {
  std::vector<std::vector<std::size_t>> hits(patterns_.size());
  std::string tail;
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::string& name = names[n];
    for (std::size_t len : tailLengths_) {
      if (len > name.size()) break;
      tail.assign(name, name.size() - len, len);
      for (char& c : tail) c = UpperChar(c);
      auto found = byTail_.find(tail);
      if (found == byTail_.end()) continue;
      for (std::size_t p : found->second) {
        if (WildcardMatch(patterns_[p], name)) hits[p].push_back(n);
      }
    }
    for (std::size_t p : untailed_) {
      if (WildcardMatch(patterns_[p], name)) hits[p].push_back(n);
    }
  }
  std::vector<PatternMatch> out;
  for (std::size_t p = 0; p < hits.size(); ++p) {
    if (hits[p].empty()) continue;
    PatternMatch m{p, {}};
    m.fileNames.reserve(hits[p].size());
    for (std::size_t n : hits[p]) m.fileNames.push_back(names[n]);
    out.push_back(std::move(m));
  }
  return out;
}

std::vector<std::string> PatternMatcher::Match(std::size_t patternIndex,
                                               const std::vector<std::string>& names) const {
  std::vector<std::string> out;
  if (patternIndex >= patterns_.size()) return out;
  for (const auto& name : names) {
    if (WildcardMatch(patterns_[patternIndex], name)) out.push_back(name);
  }
  return out;
}

bool PatternMatcher::HoldsScanFiles(const std::vector<std::string>& names) const {
  for (const auto& name : names) {
    std::string ext = UpperExtension(name);
    if (upperPatterns_.count(ext)) return true;
    if (name.empty()) continue;
    char first = UpperChar(name[0]);
    if (first == '0' || first == 'A' || first == 'B' || first == 'C' || first == 'D') {
      if (upperPatterns_.count(std::string(1, first) + "*" + ext)) return true;
    }
  }
  return false;
}

bool HoldsScanFiles(const std::string& directory, const std::vector<std::string>& patterns) {
  std::vector<std::string> names;
  if (!ListFileNames(directory, names)) return false;
  return PatternMatcher(patterns).HoldsScanFiles(names);
}

std::string NodeText(const std::string& root, const std::string& directory) {
  const std::string r = WithTrailingSeparator(root);
  const std::string d = WithTrailingSeparator(directory);
  auto withoutTrailing = [](std::string s) {
    if (s.size() > 1) s.pop_back();
    return s;
  };
  if (d == r) {
    // "/data/" -> "/data": the last component with the separator before it.
    std::string trimmed = withoutTrailing(r);
    std::size_t sep = trimmed.find_last_of(std::string(1, PathSeparator()) + "/");
    return sep == std::string::npos ? trimmed : trimmed.substr(sep);
  }
  if (d.size() > r.size() && d.compare(0, r.size(), r) == 0) {
    return withoutTrailing(d.substr(r.size() - 1));
  }
  return withoutTrailing(d);
}

}  // namespace corvane
