#include "fileutils/leftovers.h"

#include <charconv>
#include <chrono>
#include <climits>
#include <string>
#include <system_error>

#include "config/atomicfile.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#include <cerrno>
#include <csignal>
#endif

namespace corvane::fileutils {

namespace fs = std::filesystem;

namespace {

// The names whose replacement is written beside them as "<name>.tmp<pid>".
constexpr std::string_view kReplacedFiles[] = {"corvane.cfg", "Filetypes.cfg"};

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

long Number(std::string_view digits) {
  long value = -1;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// Splits "<rest>.<digits>" into rest and the number; false without one.
bool CutNumber(std::string_view& text, std::string_view& digits) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string_view::npos || !AllDigits(text.substr(dot + 1))) return false;
  digits = text.substr(dot + 1);
  text = text.substr(0, dot);
  return true;
}

}  // namespace

bool ProcessRuns(long pid) {
#ifdef _WIN32
  if (pid <= 0) return false;
  if (static_cast<unsigned long>(pid) == static_cast<unsigned long>(_getpid())) return true;
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
#else
  // 0 and negative ids would name process groups.
  if (pid <= 0 || pid > INT_MAX) return false;
  if (pid == static_cast<long>(::getpid())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

bool IsOwnTemporaryName(std::string_view name, long& pid) {
  pid = -1;
  for (std::string_view replaced : kReplacedFiles) {
    if (name.size() > replaced.size() + 4 && name.substr(0, replaced.size()) == replaced &&
        name.substr(replaced.size(), 4) == ".tmp" && AllDigits(name.substr(replaced.size() + 4))) {
      pid = Number(name.substr(replaced.size() + 4));
      return true;
    }
  }
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 2 + kEnd.size() || name[0] != '.' ||
      name.substr(name.size() - kEnd.size()) != kEnd)
    return false;
  std::string_view middle = name.substr(1, name.size() - 1 - kEnd.size());
  std::string_view tag, owner;
  if (!CutNumber(middle, tag) || middle.empty()) return false;
  std::string_view beforeOwner = middle;
  if (CutNumber(beforeOwner, owner) && !beforeOwner.empty()) pid = Number(owner);
  return true;
}

namespace {

// Removes the files of `folder` whose names `own` accepts (giving the
// writer's process id, or -1 for none) when they are stale.
template <typename Own>
void RemoveStale(const fs::path& folder, Own own, std::vector<fs::path>& removed) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string name = it->path().filename().string();
    long pid = -1;
    if (!own(name, pid)) continue;
    std::error_code typeError;
    // Never a link, a folder or a device of that name: only what we write.
    if (it->is_symlink(typeError) || !it->is_regular_file(typeError)) continue;
    const auto modified = fs::last_write_time(it->path(), typeError);
    const bool old = !typeError && modified < dayAgo;
    // A name without a process id is judged by its age alone.
    const bool orphaned = pid >= 0 && !ProcessRuns(pid);
    if (!old && !orphaned) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) removed.push_back(it->path());
  }
}

}  // namespace

std::vector<fs::path> RemoveStaleTemporaries(const fs::path& folder) {
  std::vector<fs::path> removed;
  RemoveStale(folder, IsOwnTemporaryName, removed);
  // A configuration kept as a link is replaced in the folder of the file it
  // leads to, under that file's name.
  for (std::string_view replaced : kReplacedFiles) {
    const fs::path link = folder / replaced;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(link, ec))) continue;
    const fs::path target = FollowLinks(link);
    const std::string prefix = target.filename().string() + ".tmp";
    if (target.filename().empty()) continue;
    RemoveStale(
        target.parent_path(),
        [&prefix](std::string_view name, long& pid) {
          if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
              !AllDigits(name.substr(prefix.size())))
            return false;
          pid = Number(name.substr(prefix.size()));
          return true;
        },
        removed);
  }
  return removed;
}

}  // namespace corvane::fileutils
