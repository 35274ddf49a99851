/*
 * Maps each key of the "CustomSettings" section to a TCustomSettings field through a table of
 * member pointers and defaults. EnsureDefaults writes each absent key with its default, in table
 * order. Reload then reads every key back and converts the stored float to the field's type: a
 * double, a truncated int, or a non-zero bool. Three log-scale keys have no fixed default and
 * derive one from the stored LowS or HighS, or from a fixed constant. ReadSetting and WriteSetting
 * give raw access to any key of the section, including keys outside the table.
 */
#include "config/settings.h"

#include <cmath>
#include <limits>
#include <variant>

#include "config/configuration.h"

namespace corvane {

namespace {

constexpr const char* kSection = "CustomSettings";

using Field =
    std::variant<double TCustomSettings::*, int TCustomSettings::*, bool TCustomSettings::*>;

// One table row: the key, a member pointer to a double, int or bool field, and the default as a
// double.
struct Setting {
  const char* key;
  Field field;
  double def;  // NaN: derived from another key when created
};

// NaN marks a derived default because no fixed default in the table is NaN; DefaultOf tests it
// with isnan.
constexpr double kDerived = std::numeric_limits<double>::quiet_NaN();
constexpr double kLowS = 1.0E-14;   // 0.1 S
constexpr double kHighS = 1.0E-10;  // 1000 S

using T = TCustomSettings;

// Created in this order, so the file lists them like this after the first start.
const Setting kSettings[] = {
    {"JitterWindow", &T::JitterWindow, 10},
    {"UseMwGuess", &T::UseMwGuess, 1},
    {"MwGuess", &T::MwGuess, 10000},
    {"LowS", &T::LowS, kLowS},
    {"HighS", &T::HighS, kHighS},
    {"LowLogS", &T::LowLogS, kDerived},
    {"HighLogS", &T::HighLogS, kDerived},
    {"sGridNumberOfPoints", &T::sGridNumberOfPoints, 501},
    {"DefaultCellBottom", &T::DefaultCellBottom, 7.2},
    {"DefaultCellTop", &T::DefaultCellTop, 5.75},
    {"DefaultStepSize", &T::DefaultStepSize, 0.003},
    {"DefaultNegativeTag", &T::DefaultNegativeTag, -1.0E10},
    {"DefaultIgnoreTag", &T::DefaultIgnoreTag, -2.0E10},
    {"DefaultCellMidPoint", &T::DefaultCellMidPoint, 6.475},
    {"BeginningScanGroupSize", &T::BeginningScanGroupSize, 20},
    {"MinimumDataSetSize", &T::MinimumDataSetSize, 20},
    {"DefaultMeniscusIgnore", &T::DefaultMeniscusIgnore, 0.002},
    {"DefaultBottomIgnore", &T::DefaultBottomIgnore, 0.1},
    {"dcdtWindowFactor", &T::dcdtWindowFactor, 1.0},
    {"DefaultPositiveError", &T::DefaultPositiveError, 1.23456789E-10},
    {"MaxAveragingPercent", &T::MaxAveragingPercent, 0.2},
    {"SmoothRepetition", &T::SmoothRepetition, 3},
    {"SmoothCarSize", &T::SmoothCarSize, 3},
    {"ComputeApparentStartTime", &T::ComputeApparentStartTime, 1},
    {"StrictSplice", &T::StrictSplice, 0},
    {"DefaultMeniscus", &T::DefaultMeniscus, 6.0},
    {"DefaultJitter", &T::DefaultJitter, 5.9},
    {"DefaultIntegralFringe", &T::DefaultIntegralFringe, 6.9},
    {"PlayPercentSpeed", &T::PlayPercentSpeed, 50},
    {"graphPadPercent", &T::graphPadPercent, 0.05},
    {"DefaultExtSetsToPlot", &T::DefaultExtSetsToPlot, 1},
    {"ExtrapolationCutoff", &T::ExtrapolationCutoff, 0.05},
    {"ExtrapolationErrorCutoff", &T::ExtrapolationErrorCutoff, 10000},
    {"ExtrapolationMinLogS", &T::ExtrapolationMinLogS, kDerived},
    {"ExtrapolationSmoothRepetition", &T::ExtrapolationSmoothRepetition, 3},
    {"ExtrapolationSmoothCarSize", &T::ExtrapolationSmoothCarSize, 3},
    {"ExtErrorBarPerPoints", &T::ExtErrorBarPerPoints, 1},
    {"DrawAllSetsCutoff", &T::DrawAllSetsCutoff, 20},
    {"DisplayNumberMid", &T::DisplayNumberMid, 10},
    {"DisplayNumberStart", &T::DisplayNumberStart, 5},
    {"bAlwaysPlotExtrapolation", &T::bAlwaysPlotExtrapolation, 0},
};

/// ln of a stored s bound; a bound that has no logarithm falls back to the
/// built-in one rather than putting -inf or NaN on the grid.
double LogOf(const Configuration* config, const char* key, double builtIn) {
  // With no configuration, or a stored bound of zero or below, the built-in bound is used: for
  // example, LowS = 0 gives ln(1e-14), about -32.24.
  double s = config ? config->ReadFloat(kSection, key, builtIn) : builtIn;
  return std::log(s > 0.0 ? s : builtIn);
}

double DefaultOf(const Configuration* config, const Setting& s) {
  // Fixed defaults are returned as they stand; only the three kDerived rows go on to the key
  // checks below.
  if (!std::isnan(s.def)) return s.def;
  const std::string key = s.key;
  if (key == "LowLogS") return LogOf(config, "LowS", kLowS);
  if (key == "HighLogS") return LogOf(config, "HighS", kHighS);
  // Any other derived row lands here; in the table this is only ExtrapolationMinLogS, whose
  // default is ln(5e-14), about -30.63.
  return std::log(5.0E-14);  // ExtrapolationMinLogS
}

/// Counts are the stored value truncated toward zero, held inside int's range.
int TruncatedInt(double v) {
  // Both int limits are exact as doubles. Clamping before the cast avoids an out-of-range
  // conversion: 3.9 gives 3, -3.9 gives -3, and 1e12 gives INT_MAX.
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  if (std::isnan(v)) return 0;
  if (v <= lo) return std::numeric_limits<int>::min();
  if (v >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace

TCustomSettings::TCustomSettings(Configuration* config) : config_(config) {
  // EnsureDefaults returns true on both of its paths, so Reload runs on every construction.
  if (EnsureDefaults()) Reload();
}

bool TCustomSettings::EnsureDefaults() {
  if (!config_) return true;  // nothing to write; Reload hands out the defaults
  for (const Setting& s : kSettings) {
    // Only missing keys are written, so values already in the file are kept.
    if (!config_->ValueExists(kSection, s.key)) {
      // LowS and HighS come before LowLogS and HighLogS in the table. On a first start they are
      // written first, so the derived defaults read them back.
      config_->WriteFloat(kSection, s.key, DefaultOf(config_, s));
    }
  }
  return true;
}

bool TCustomSettings::Reload() {
  for (const Setting& s : kSettings) {
    const double def = DefaultOf(config_, s);
    // A missing key reads as its default without being written; writing is left to EnsureDefaults.
    const double v = config_ ? config_->ReadFloat(kSection, s.key, def) : def;
    // The variant's alternative decides the conversion, so a field's type only has to change in
    // the header and the table.
    std::visit(
        [&](auto member) {
          using M = std::remove_reference_t<decltype(this->*member)>;
          if constexpr (std::is_same_v<M, double>) {
            this->*member = v;
          } else if constexpr (std::is_same_v<M, int>) {
            this->*member = TruncatedInt(v);
          } else {
            this->*member = v != 0.0;
          }
        },
        s.field);
  }
  return true;
}

double TCustomSettings::ReadSetting(const std::string& key) {
  if (!config_) return -1.0;
  if (!config_->ValueExists(kSection, key)) {
    // An absent key is created with -1.0 so that it appears in the file for later editing.
    config_->WriteFloat(kSection, key, -1.0);
    return -1.0;
  }
  return config_->ReadFloat(kSection, key, -1.0);
}

void TCustomSettings::WriteSetting(const std::string& key, double value) {
  if (config_) config_->WriteFloat(kSection, key, value);
}

// Keys come back in table order, which is also the order EnsureDefaults creates them in.
std::vector<std::string> TCustomSettings::Keys() {
  std::vector<std::string> keys;
  for (const Setting& s : kSettings) keys.emplace_back(s.key);
  return keys;
}

}  // namespace corvane
