/*
 * Lists a directory once and reports each file matching the pattern whose name is not among the
 * known names, as the directory path joined with that name.
 */
#include "discovery/newfiles.h"

#include <unordered_set>

#include "discovery/dirsearch.h"
#include "text/wildcard.h"

namespace corvane {

NewFilesPoll ListNewFiles(const std::string& directory, const std::string& pattern,
                          const std::vector<std::string>& knownNames) {
  NewFilesPoll poll;
  std::vector<std::string> names;
  // When the directory cannot be listed, listed stays false and no paths are returned.
  if (!ListFileNames(directory, names)) return poll;
  poll.listed = true;
  const std::string dir = WithTrailingSeparator(directory);
  // Known names go into a set, so each listed name is looked up once; duplicate known names
  // collapse.
  std::unordered_set<std::string> known(knownNames.begin(), knownNames.end());
  for (const auto& name : names) {
    if (WildcardMatch(pattern, name) && !known.count(name)) poll.newPaths.push_back(dir + name);
  }
  return poll;
}

}  // namespace corvane
