/*
 * Chooses the folder where the program keeps its files, trying in order an explicit folder, the
 * CORVANE_HOME variable, the executable's folder if a probe file can be written there, and then
 * the per-user configuration folder. The chosen folder is created and returned as an absolute
 * path.
 */
#include "config/home.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {
bool IsWritableFolder(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  // Probing with a real file is the only portable test of write access.
  fs::path probe = folder / ".corvane-write-probe";
  {
    // The stream closes at the end of this block, before the probe is removed; a failed removal
    // still counts as writable.
    std::ofstream out(probe);
    if (!out) return false;
  }
  fs::remove(probe, ec);
  return true;
}

fs::path EnvPath(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable and an empty one both give an empty path, which callers treat as absent.
  return (v && *v) ? fs::path(v) : fs::path();
}
}  // namespace

fs::path UserConfigFolder() {
#ifdef _WIN32
  fs::path base = EnvPath("APPDATA");
#else
  fs::path base = EnvPath("XDG_CONFIG_HOME");
  if (base.empty()) {
    fs::path home = EnvPath("HOME");
    // When HOME is unset too, the system temporary folder is used as the base.
    base = home.empty() ? fs::temp_directory_path() : home / ".config";
  }
#endif
  return base / "Corvane";
}

fs::path ExecutableFolder(const char* argv0) {
  std::error_code ec;
#ifdef __linux__
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.parent_path();
#endif
  if (argv0 && *argv0) {
    fs::path p = fs::absolute(fs::path(argv0), ec);
    if (!ec) return p.parent_path();
  }
  return fs::current_path(ec);
}

fs::path ChooseHomeFolder(const std::optional<fs::path>& explicitFolder,
                          const fs::path& executableFolder) {
  std::error_code ec;
  fs::path chosen;
  if (explicitFolder && !explicitFolder->empty()) {
    chosen = *explicitFolder;
  } else if (fs::path env = EnvPath("CORVANE_HOME"); !env.empty()) {
    chosen = env;
  } else if (IsWritableFolder(executableFolder)) {
    chosen = executableFolder;
  } else {
    chosen = UserConfigFolder();
  }
  // Creation errors are ignored, so the returned folder may not exist.
  fs::create_directories(chosen, ec);
  return fs::absolute(chosen, ec);
}

}  // namespace corvane
