#pragma once

#include <string>

namespace corvane {

class Configuration;

/// Which stored set of range and region markers a chart uses: s* for the
/// distribution charts, radius or buoyant density for a CsCl equilibrium run.
enum class MarkerSet { kMarks, kRadiusMarks, kDensity };

/// The set that the "Set for CsCl equilibrium" and "Use density" choices select.
MarkerSet MarkerSetFor(bool csclEquilibrium, bool useDensity);
/// Configuration section of a set: "Marks", "RadiusMarks" or "Density".
const char* MarkerSection(MarkerSet set);
/// Unit text shown after a marker position: " S", " cm" or " g/ml".
const char* MarkerUnitText(MarkerSet set);

/// The four marker positions, in the unit of the chart's x axis, as stored
/// (not sorted: the range ends and the region bars may be in either order).
struct MarkerPositions {
  double lowRange = 1.0;     ///< "Top"
  double highRange = 100.0;  ///< "Bot"
  double region1 = 2.0;      ///< "Bar1"
  double region2 = 10.0;     ///< "Bar2"
};

/// Default positions of a set, written on the first read of a missing key.
MarkerPositions DefaultMarkerPositions(MarkerSet set);

/// The marker positions and the threshold kept in the configuration, shared
/// by every chart of the program. Every read follows the read-or-create idiom
/// (a missing key is written with its set's default); a stored text that is
/// no number reads as the s* set's default. Without a configuration the
/// getters return the defaults and the setters do nothing.
class MarkerStore {
 public:
  explicit MarkerStore(Configuration* config, MarkerSet set = MarkerSet::kMarks)
      : config_(config), set_(set) {}

  MarkerSet Set() const { return set_; }
  void UseSet(MarkerSet set) { set_ = set; }

  double LowRange() const { return Read("Top"); }
  double HighRange() const { return Read("Bot"); }
  double Region1() const { return Read("Bar1"); }
  double Region2() const { return Read("Bar2"); }
  /// All four at once.
  MarkerPositions Positions() const;
  void SetLowRange(double x) { Write("Top", x); }
  void SetHighRange(double x) { Write("Bot", x); }
  void SetRegion1(double x) { Write("Bar1", x); }
  void SetRegion2(double x) { Write("Bar2", x); }

  /// The g(s) threshold, section "GsAnalysis", key "Threshold", default 0;
  /// one value for all three sets.
  double Threshold() const;
  void SetThreshold(double x);

  /// Lowest and highest position a marker field accepts in the set
  /// (0.01–5000 S, 5.8–7.3 cm, 0.9–2.5 g/ml).
  static void FieldLimits(MarkerSet set, double& low, double& high);

 private:
  Configuration* config_;
  MarkerSet set_;
  double Read(const char* key) const;
  void Write(const char* key, double x);
};

}  // namespace corvane
