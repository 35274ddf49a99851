#pragma once

#include <filesystem>
#include <optional>

namespace corvane {

/// The folder that holds the configuration file, `Filetypes.cfg`, the report
/// logo and the instructions document. Chosen once by each program: the
/// explicit folder (--home) if given, else $CORVANE_HOME, else the
/// executable's folder when it is writable, else the per-user configuration
/// folder. The chosen folder is created when missing.
std::filesystem::path ChooseHomeFolder(const std::optional<std::filesystem::path>& explicitFolder,
                                       const std::filesystem::path& executableFolder);

/// The per-user configuration folder of Corvane ($XDG_CONFIG_HOME/Corvane,
/// ~/.config/Corvane, or %APPDATA%\Corvane on Windows).
std::filesystem::path UserConfigFolder();

/// The folder of the running executable, or the current folder when unknown.
std::filesystem::path ExecutableFolder(const char* argv0);

}  // namespace corvane
