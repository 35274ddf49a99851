#pragma once

#include <QWidget>

#include <functional>

#include "analysis/marks.h"

class QGroupBox;

namespace corvane {

class ChartView;
class Configuration;
class TNumberEdit;

/// The range and region markers of one distribution chart: four vertical
/// bars and the threshold line drawn on the chart, five fields, and the
/// positions kept in the configuration so that every chart shares them.
/// Which stored set is used is asked afresh at every read and write.
class TMarks : public QWidget {
  Q_OBJECT
 public:
  /// Series tags of the markers on the chart.
  static constexpr int kTagBar1 = 55, kTagBar2 = 66, kTagTop = 77, kTagBot = 88,
                       kTagThreshold = 220;

  /// `config` may be null (defaults, nothing stored). `setSource`, when
  /// given, decides the set at every read (the main window's CsCl options);
  /// otherwise the set chosen by UseSMarks/UseRadiusMarks/UseDensityMarks.
  explicit TMarks(Configuration* config, std::function<MarkerSet()> setSource = {},
                  QWidget* parent = nullptr);

  TNumberEdit* TopEd;
  TNumberEdit* BotEd;
  TNumberEdit* B1Ed;
  TNumberEdit* B2Ed;
  TNumberEdit* ThEd;

  MarkerSet CurrentSet() const;
  double LowRange() const { return Store().LowRange(); }
  double HighRange() const { return Store().HighRange(); }
  double Region1() const { return Store().Region1(); }
  double Region2() const { return Store().Region2(); }
  double Threshold() const { return Store().Threshold(); }
  MarkerPositions Positions() const { return Store().Positions(); }
  void SetLowRange(double x) { Store().SetLowRange(x); }
  void SetHighRange(double x) { Store().SetHighRange(x); }
  void SetRegion1(double x) { Store().SetRegion1(x); }
  void SetRegion2(double x) { Store().SetRegion2(x); }
  void SetThreshold(double x) { Store().SetThreshold(x); }

  void UseSMarks();
  void UseRadiusMarks();
  void UseDensityMarks();
  /// Refills the five fields from the stored values and sets their limits.
  void RefreshFields();

  /// Creates the five marker series on `chart` (removing those made on an
  /// earlier chart) with the bars at their stored positions.
  void AttachToChart(ChartView* chart);
  /// Redraws the four bars at their stored positions for a chart whose useful
  /// height is h: 0.7, 0.5, 0.8 and 0.6 · h with their labels. False, with a
  /// message, when a bar series is missing.
  bool ScaleBars(double h);

  /// Ids of the marker series on the attached chart (-1 before AttachToChart).
  int SeriesIdOfTag(int tag) const;

  /// Stores all five fields at once, as leaving a field with a valid value does.
  void StoreFields();

 signals:
  /// A marker was moved and stored: every chart should redraw its markers.
  void markersChanged();

 private:
  Configuration* config_;
  std::function<MarkerSet()> setSource_;
  MarkerSet set_ = MarkerSet::kMarks;
  ChartView* chart_ = nullptr;
  int ids_[5] = {-1, -1, -1, -1, -1};
  double pending_[5] = {0, 0, 0, 0, 0};
  bool busy_ = false;
  QGroupBox* box_;

  MarkerStore Store() const { return MarkerStore(config_, CurrentSet()); }
  void BarDragged(int id, int tag, double value);
  void BarDropped(int id, int tag, double value);
  void FieldAccepted();
  void DrawBar(int slot, double x, double height);
};

}  // namespace corvane
