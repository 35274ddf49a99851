#pragma once

#include <string>
#include <vector>

namespace corvane {

class Configuration;

/// The analysis settings of section "CustomSettings": one public field per
/// key, named as the key. Stored as floats; integers are the stored value
/// truncated toward zero, booleans are "not 0". Construction runs
/// `EnsureDefaults` and, when that succeeds, `Reload`.
class TCustomSettings {
 public:
  /// `config` may be null: nothing is written then and `ReadSetting` gives -1.
  explicit TCustomSettings(Configuration* config);

  bool EnsureDefaults();
  bool Reload();
  /// The stored value, or -1.0 when the key is absent (it is then created
  /// with -1.0) or unreadable.
  double ReadSetting(const std::string& key);
  void WriteSetting(const std::string& key, double value);

  /// The keys of section "CustomSettings" in the order they are created.
  static std::vector<std::string> Keys();

  int JitterWindow = 0;
  bool UseMwGuess = false;
  double MwGuess = 0.0;
  double LowS = 0.0;
  double HighS = 0.0;
  double LowLogS = 0.0;
  double HighLogS = 0.0;
  int sGridNumberOfPoints = 0;
  double DefaultCellBottom = 0.0;
  double DefaultCellTop = 0.0;
  double DefaultStepSize = 0.0;
  double DefaultNegativeTag = 0.0;
  double DefaultIgnoreTag = 0.0;
  double DefaultCellMidPoint = 0.0;
  int BeginningScanGroupSize = 0;
  int MinimumDataSetSize = 0;
  double DefaultMeniscusIgnore = 0.0;
  double DefaultBottomIgnore = 0.0;
  double dcdtWindowFactor = 0.0;
  double DefaultPositiveError = 0.0;
  double MaxAveragingPercent = 0.0;
  int SmoothRepetition = 0;
  int SmoothCarSize = 0;
  int ComputeApparentStartTime = 0;
  bool StrictSplice = false;
  double DefaultMeniscus = 0.0;
  double DefaultJitter = 0.0;
  double DefaultIntegralFringe = 0.0;
  int PlayPercentSpeed = 0;
  double graphPadPercent = 0.0;
  int DefaultExtSetsToPlot = 0;
  double ExtrapolationCutoff = 0.0;
  double ExtrapolationErrorCutoff = 0.0;
  double ExtrapolationMinLogS = 0.0;
  int ExtrapolationSmoothRepetition = 0;
  int ExtrapolationSmoothCarSize = 0;
  int ExtErrorBarPerPoints = 0;
  int DrawAllSetsCutoff = 0;
  int DisplayNumberMid = 0;
  int DisplayNumberStart = 0;
  bool bAlwaysPlotExtrapolation = false;

 private:
  Configuration* config_;
};

}  // namespace corvane
