/*
 * Checks TCustomSettings, which loads the [CustomSettings] section of a Configuration into typed
 * fields when built and on Reload. It creates absent keys with their defaults and derives the log
 * S bounds from the stored S bounds. The tests cover the full default set and the conversion of
 * stored text to int and bool fields. They also cover case-insensitive keys, WriteSetting followed
 * by Reload, ReadSetting on absent keys, and a null configuration.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include "common/casename.h"

#include <climits>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "config_fixture.h"

namespace corvane {
namespace {

using SettingsTest = testing::HomeFolderTest;

/// Keys of one section in file order, read back from the configuration text.
std::vector<std::string> KeysInFile(const std::string& text, const std::string& section) {
  // Header lines are compared exactly, so the caller passes the section spelling used in the file;
  // lines without '=' are skipped.
  std::vector<std::string> keys;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      inside = line == "[" + section + "]";
    } else if (inside && line.find('=') != std::string::npos) {
      keys.push_back(line.substr(0, line.find('=')));
    }
  }
  return keys;
}

TEST_F(SettingsTest, AFreshConfigurationGetsEveryKeyWithItsDefault) {
  {
    Configuration cfg(home_);
    TCustomSettings settings(&cfg);
    // Building the settings writes every key in Keys() order into a fresh configuration.
    EXPECT_EQ(KeysInFile(cfg.Text(), "CustomSettings"), TCustomSettings::Keys());
    EXPECT_EQ(TCustomSettings::Keys().size(), 41u);
    EXPECT_EQ(TCustomSettings::Keys().front(), "JitterWindow");
    EXPECT_EQ(TCustomSettings::Keys().back(), "bAlwaysPlotExtrapolation");
  }
  Configuration cfg(home_);
  EXPECT_NEAR(cfg.ReadFloat("CustomSettings", "LowLogS", 0), -32.2361913, 1e-7);
  EXPECT_NEAR(cfg.ReadFloat("CustomSettings", "HighLogS", 0), -23.0258509, 1e-7);
  EXPECT_NEAR(cfg.ReadFloat("CustomSettings", "ExtrapolationMinLogS", 0), -30.6267534, 1e-7);
  // The S bound is stored as the text "1e-14", with its log kept as a separate key.
  EXPECT_EQ(cfg.ReadString("CustomSettings", "LowS", ""), "1e-14");
  EXPECT_EQ(cfg.ReadString("CustomSettings", "DefaultPositiveError", ""), "1.23456789e-10");

  // A second load reads the stored defaults back into the fields.
  TCustomSettings s(&cfg);
  EXPECT_EQ(s.JitterWindow, 10);
  EXPECT_TRUE(s.UseMwGuess);
  EXPECT_EQ(s.MwGuess, 10000.0);
  EXPECT_EQ(s.LowLogS, std::log(1.0E-14));
  EXPECT_EQ(s.sGridNumberOfPoints, 501);
  EXPECT_EQ(s.DefaultNegativeTag, -1.0E10);
  EXPECT_EQ(s.DefaultIgnoreTag, -2.0E10);
  EXPECT_EQ(s.DefaultCellMidPoint, 6.475);
  EXPECT_EQ(s.DefaultPositiveError, 1.23456789E-10);
  EXPECT_EQ(s.ComputeApparentStartTime, 1);
  EXPECT_FALSE(s.StrictSplice);
  EXPECT_EQ(s.DefaultIntegralFringe, 6.9);
  EXPECT_EQ(s.PlayPercentSpeed, 50);
  EXPECT_EQ(s.DisplayNumberStart, 5);
  EXPECT_FALSE(s.bAlwaysPlotExtrapolation);
}

struct StoredSetting {
  const char* key;
  const char* stored;
  // In every case exactly one of the two member pointers is set, and it picks which field the case
  // checks.
  int TCustomSettings::*intField;
  bool TCustomSettings::*boolField;
  double expected;
};

class StoredSettings : public testing::HomeFolderTest,
                       public ::testing::WithParamInterface<StoredSetting> {};

TEST_P(StoredSettings, ConvertToTheirInMemoryType) {
  const StoredSetting& c = GetParam();
  Configuration cfg(home_);
  cfg.WriteString("CustomSettings", c.key, c.stored);
  TCustomSettings s(&cfg);
  if (c.intField) {
    EXPECT_EQ(s.*c.intField, static_cast<int>(c.expected));
  } else {
    EXPECT_EQ(s.*c.boolField, c.expected != 0.0);
  }
  EXPECT_EQ(cfg.ReadString("CustomSettings", c.key, ""), c.stored) << "a stored value is kept";
}

using T = TCustomSettings;
// Int fields take the stored float truncated toward zero ("500.9" gives 500, "-3.7" gives -3) and
// clamped to the int range ("1e20" gives INT_MAX). Unreadable text gives the field's default, 20
// here. Bool fields are true for any nonzero value, even 0.5 or -0.001.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredSettings,
    ::testing::Values(
        StoredSetting{"sGridNumberOfPoints", "500.9", &T::sGridNumberOfPoints, nullptr, 500},
        StoredSetting{"JitterWindow", "-3.7", &T::JitterWindow, nullptr, -3},
        StoredSetting{"DrawAllSetsCutoff", "1e20", &T::DrawAllSetsCutoff, nullptr, INT_MAX},
        StoredSetting{"DisplayNumberMid", "-1e20", &T::DisplayNumberMid, nullptr, INT_MIN},
        StoredSetting{"MinimumDataSetSize", "junk", &T::MinimumDataSetSize, nullptr, 20},
        StoredSetting{"UseMwGuess", "0.5", nullptr, &T::UseMwGuess, 1},
        StoredSetting{"UseMwGuess", "0", nullptr, &T::UseMwGuess, 0},
        StoredSetting{"StrictSplice", "-0.001", nullptr, &T::StrictSplice, 1}),
    [](const auto& i) {
      // The key and the stored text are combined so the two UseMwGuess cases get different names.
      return corvane::testing::CaseName(std::string(i.param.key) + "_" + i.param.stored);
    });

TEST_F(SettingsTest, KeysMatchWithoutRegardToCase) {
  Configuration cfg(home_);
  // The section is first written in lower case, so that spelling stays in the file.
  cfg.WriteString("customsettings", "DefaultCellMidpoint", "6.5");
  TCustomSettings s(&cfg);
  EXPECT_EQ(s.DefaultCellMidPoint, 6.5);
  // The constructor added the remaining keys to that same section rather than opening a second
  // one.
  EXPECT_EQ(KeysInFile(cfg.Text(), "customsettings").size(), TCustomSettings::Keys().size());
}

TEST_F(SettingsTest, LogBoundsDeriveFromTheStoredSBounds) {
  Configuration cfg(home_);
  cfg.WriteFloat("CustomSettings", "LowS", 1.0E-13);
  cfg.WriteFloat("CustomSettings", "HighS", 0.0);  // no logarithm: the built-in bound serves
  cfg.WriteFloat("CustomSettings", "ExtrapolationMinLogS", -29.0);
  TCustomSettings s(&cfg);
  // Each log bound is the natural log of its S bound, and LowLogS is written back to the file.
  EXPECT_DOUBLE_EQ(s.LowLogS, std::log(1.0E-13));
  EXPECT_DOUBLE_EQ(s.HighLogS, std::log(1.0E-10));
  // ExtrapolationMinLogS is read as stored, not derived.
  EXPECT_EQ(s.ExtrapolationMinLogS, -29.0);
  EXPECT_DOUBLE_EQ(cfg.ReadFloat("CustomSettings", "LowLogS", 0), std::log(1.0E-13));
}

TEST_F(SettingsTest, WrittenSettingsShowAfterReload) {
  Configuration cfg(home_);
  TCustomSettings s(&cfg);
  // Each instance keeps its own copy of the values.
  TCustomSettings other(&cfg);
  s.WriteSetting("MwGuess", 25000);
  s.WriteSetting("UseMwGuess", 0);
  // The write reached only the configuration, so other still holds what it loaded until Reload.
  EXPECT_EQ(other.MwGuess, 10000.0);
  other.Reload();
  EXPECT_EQ(other.MwGuess, 25000.0);
  EXPECT_FALSE(other.UseMwGuess);
}

TEST_F(SettingsTest, ReadSettingCreatesAbsentKeysWithMinusOne) {
  Configuration cfg(home_);
  TCustomSettings s(&cfg);
  // A present key gives its stored value, here the default written by the constructor.
  EXPECT_EQ(s.ReadSetting("DefaultMeniscus"), 6.0);
  // An absent key is created with -1, which is also what unreadable text gives.
  EXPECT_EQ(s.ReadSetting("NoSuchSetting"), -1.0);
  EXPECT_EQ(cfg.ReadString("CustomSettings", "NoSuchSetting", ""), "-1");
  cfg.WriteString("CustomSettings", "Garbled", "x");
  EXPECT_EQ(s.ReadSetting("Garbled"), -1.0);
}

TEST_F(SettingsTest, WithoutAConfigurationTheDefaultsServeAndNothingIsWritten) {
  // Without a configuration the fields hold the built-in defaults, ReadSetting gives -1,
  // WriteSetting changes nothing and Reload still succeeds.
  TCustomSettings s(nullptr);
  EXPECT_EQ(s.sGridNumberOfPoints, 501);
  EXPECT_EQ(s.HighLogS, std::log(1.0E-10));
  EXPECT_EQ(s.ReadSetting("MwGuess"), -1.0);
  s.WriteSetting("MwGuess", 5);
  EXPECT_TRUE(s.Reload());
  EXPECT_EQ(s.MwGuess, 10000.0);
}

}  // namespace
}  // namespace corvane
