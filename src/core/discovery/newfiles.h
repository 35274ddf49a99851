#pragma once

#include <string>
#include <vector>

namespace corvane {

/// What one poll of a data set's directory found.
struct NewFilesPoll {
  bool listed = false;                ///< false when the directory could not be listed
  std::vector<std::string> newPaths;  ///< directory + name of each new file, in listing order
};

/// The file-system half of the live update for one data set: lists the files
/// of `directory` matching `pattern` and returns every one whose name is not
/// among `knownNames`. Every unknown name is reported, whatever the counts:
/// a scan deleted and another written between two polls still yields the new
/// one. Touches no shared state, so it may run on a worker thread.
NewFilesPoll ListNewFiles(const std::string& directory, const std::string& pattern,
                          const std::vector<std::string>& knownNames);

}  // namespace corvane
