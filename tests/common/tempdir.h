#pragma once
// Scratch folders and whole-file reads and writes for tests and benchmarks.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvane::testing {

/// Writes `bytes` to `path` exactly (binary), creating its folders.
inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path.string());
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

/// The bytes of `path`, or an empty string when it cannot be opened.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, got);
  std::fclose(f);
  return bytes;
}

/// Every regular file below `root`, relative to it, in sorted order.
inline std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files.push_back(e.path().lexically_relative(root).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

/// A fresh folder below the system's temporary folder, unique per process and
/// instance, removed on destruction. With `create` false only the name is
/// reserved, for code that must create the folder itself.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag, bool create = true) {
    static int counter = 0;
    static const unsigned run = std::random_device{}();
    path_ = std::filesystem::temp_directory_path() /
            ("corvane-" + tag + "-" + std::to_string(run) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    if (create) std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace corvane::testing
