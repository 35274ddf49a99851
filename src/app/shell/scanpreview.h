#pragma once

#include <QWidget>

#include <array>
#include <string>

class QLabel;

namespace corvane {

class ChartView;
class Expt;
class TPlaybackControls;
struct SedChannelHeader;

/// The seven "File information" lines of a previewed scan: cell (the last
/// character of the file's path), scan number (index + 1), rotor speed, time,
/// temperature, ω²t and wavelength, in their display formats.
std::array<std::string, 7> ScanInfoLines(const SedChannelHeader& header, const std::string& path,
                                         int index);

/// The preview of the "Select files" page: one scan as a red line on a
/// radius axis fixed from 5.8 to 7.3 cm, the seven information lines and the
/// playback controls that step through the data set's scans.
class TScanPreview : public QWidget {
  Q_OBJECT
 public:
  explicit TScanPreview(QWidget* parent = nullptr);

  ChartView* Chart1;
  int ShowData = -1;            ///< the chart's series id of the previewed scan
  std::array<QLabel*, 7> Info;  ///< Info1 … Info7
  /// Under the information lines: says when the time shown is the apparent
  /// time ω²t/ω² rather than the clock time the instrument recorded.
  QLabel* TimeNoteTxt;
  TPlaybackControls* Playback;

  /// The data set whose scans are previewed (null: none).
  void SetDataSet(const Expt* dataSet, double ignoreTag);
  /// Shows scan i of the data set. Nothing happens (the previous curve
  /// stays) when there is no data set, i is out of range, the scan is
  /// excluded, or its file is missing or cannot be read.
  /// Returns true when the preview changed.
  bool PreviewScan(int i);
  /// Clears the curve and blanks the information lines (pointer left the list).
  void ClearPreview();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const Expt* dataSet_ = nullptr;
  double ignoreTag_ = -2.0E10;
};

}  // namespace corvane
