/*
 * Maps the three marker sets to their configuration section, unit text, default positions and
 * field limits. It reads and writes marker positions and the g(s) threshold through Configuration.
 * Each read of a missing key stores the current set's default before returning it, so stored
 * values appear on first use.
 */
#include "analysis/marks.h"

#include <cstring>

#include "config/configuration.h"

namespace corvane {

namespace {

double DefaultOf(MarkerSet set, const char* key) {
  const MarkerPositions d = DefaultMarkerPositions(set);
  // Top maps to lowRange, Bot to highRange and Bar1 to region1; any other key falls through to
  // region2.
  if (std::strcmp(key, "Top") == 0) return d.lowRange;
  if (std::strcmp(key, "Bot") == 0) return d.highRange;
  if (std::strcmp(key, "Bar1") == 0) return d.region1;
  return d.region2;
}

}  // namespace

MarkerSet MarkerSetFor(bool csclEquilibrium, bool useDensity) {
  // The density choice counts only for CsCl equilibrium: MarkerSetFor(false, true) gives kMarks.
  if (!csclEquilibrium) return MarkerSet::kMarks;
  return useDensity ? MarkerSet::kDensity : MarkerSet::kRadiusMarks;
}

const char* MarkerSection(MarkerSet set) {
  switch (set) {
    case MarkerSet::kRadiusMarks:
      return "RadiusMarks";
    case MarkerSet::kDensity:
      return "Density";
    case MarkerSet::kMarks:
      break;
  }
  // kMarks breaks out to this shared fallback, which also answers any value outside the three
  // enumerators.
  return "Marks";
}

const char* MarkerUnitText(MarkerSet set) {
  switch (set) {
    case MarkerSet::kRadiusMarks:
      return " cm";
    case MarkerSet::kDensity:
      return " g/ml";
    case MarkerSet::kMarks:
      break;
  }
  return " S";
}

MarkerPositions DefaultMarkerPositions(MarkerSet set) {
  switch (set) {
    case MarkerSet::kRadiusMarks:
      return {5.8, 7.3, 5.8, 7.3};
    case MarkerSet::kDensity:
      return {1.0, 1.7, 1.1, 1.5};
    case MarkerSet::kMarks:
      break;
  }
  return {1.0, 100.0, 2.0, 10.0};
}

void MarkerStore::FieldLimits(MarkerSet set, double& low, double& high) {
  switch (set) {
    case MarkerSet::kRadiusMarks:
      low = 5.8;
      high = 7.3;
      return;
    case MarkerSet::kDensity:
      low = 0.9;
      high = 2.5;
      return;
    case MarkerSet::kMarks:
      break;
  }
  low = 0.01;
  high = 5000.0;
}

double MarkerStore::Read(const char* key) const {
  // Without a configuration the s* defaults apply whatever set_ is: a kDensity store returns 2.0
  // for Region1, not 1.1.
  if (!config_) return DefaultOf(MarkerSet::kMarks, key);
  const std::string section = MarkerSection(set_);
  if (!config_->ValueExists(section, key)) {
    const double d = DefaultOf(set_, key);
    config_->WriteFloat(section, key, d);
    return d;
  }
  // The fallback is the s* default even for other sets: a non-numeric Density "Bar1" reads 2.0.
  return config_->ReadFloat(section, key, DefaultOf(MarkerSet::kMarks, key));
}

void MarkerStore::Write(const char* key, double x) {
  // No range check is made here; FieldLimits is not applied.
  if (config_) config_->WriteFloat(MarkerSection(set_), key, x);
}

MarkerPositions MarkerStore::Positions() const {
  return {LowRange(), HighRange(), Region1(), Region2()};
}

double MarkerStore::Threshold() const {
  if (!config_) return 0.0;
  // The threshold uses the same read-or-create rule, but in a fixed section that does not depend
  // on set_.
  if (!config_->ValueExists("GsAnalysis", "Threshold")) {
    config_->WriteFloat("GsAnalysis", "Threshold", 0.0);
    return 0.0;
  }
  return config_->ReadFloat("GsAnalysis", "Threshold", 0.0);
}

void MarkerStore::SetThreshold(double x) {
  if (config_) config_->WriteFloat("GsAnalysis", "Threshold", x);
}

}  // namespace corvane
