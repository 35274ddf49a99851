#pragma once

#include <QMainWindow>

#include <filesystem>
#include <memory>

namespace corvane {

class Configuration;
class TCustomSettings;

/// The main window: owns the program-wide configuration and settings, and
/// hosts the data browser, the report, the comparison and one page per
/// analysis.
class TAUCSortFrm : public QMainWindow {
  Q_OBJECT
 public:
  /// `homeFolder` holds the configuration file and Filetypes.cfg.
  explicit TAUCSortFrm(std::filesystem::path homeFolder, QWidget* parent = nullptr);
  ~TAUCSortFrm() override;

  Configuration& config() { return *config_; }
  TCustomSettings& settings() { return *settings_; }

 private:
  std::filesystem::path homeFolder_;
  std::unique_ptr<Configuration> config_;
  std::unique_ptr<TCustomSettings> settings_;
};

}  // namespace corvane
