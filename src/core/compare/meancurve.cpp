/*
 * Averages the shown entries' display curves point by point and writes the result as a text file.
 * ComputeMeanCurve keeps one NearestWalker per shown entry, parallel to `shown`. It queries them
 * along the first shown entry's s* in order. AverageFileLines formats each point, and
 * SaveAverageFile writes those lines under the name from AverageFilePath.
 */
#include "compare/meancurve.h"

#include "analysis/distfile.h"
#include "compare/pairs.h"
#include "engine/tlutility.h"

namespace corvane {

MeanCurve ComputeMeanCurve(std::span<TAnData* const> entries, const CompareOptions& options) {
  MeanCurve c;
  std::vector<const TAnData*> shown;
  std::vector<NearestWalker> nearest;
  for (const TAnData* e : entries) {
    if (!e->shown) continue;
    shown.push_back(e);
    // `nearest` stays parallel to `shown`: index i in both refers to the same entry.
    nearest.emplace_back(e->display.x);
  }
  if (shown.size() < 2) return c;

  const std::vector<double>& reference = shown.front()->display.x;
  std::vector<double> values;
  values.reserve(shown.size());
  const double n = options.multiplier;
  for (const double x : reference) {
    values.clear();
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const TAnData* e = shown[i];
      // The found index can lie past the end of an entry's y values when its x and y differ in
      // length; that entry then adds nothing at this s*.
      const int k = nearest[i].Find(x);
      if (k >= 0 && std::size_t(k) < e->display.y.size())
        values.push_back(e->display.y[std::size_t(k)]);
    }
    // The first s* where no entry gives a value ends the curve, and later s* are dropped as well.
    if (values.empty()) break;
    // With a single value the mean is that value, the band has width 0 and signal-to-noise is 1.0.
    double m = values.front(), d = 0.0, s2n = 1.0;
    if (values.size() > 1) {
      double s = 0.0;
      TLUtility::MeanAndDeviation(values, m, s);
      // For example s = 0.5 and n = 2 give d = 1, so plus = m + 1 and minus = m − 1.
      d = n * s;
      s2n = TLUtility::SignalToNoiseDb(m, d);
    }
    c.x.push_back(x);
    c.mean.push_back(m);
    c.plus.push_back(m + d);
    c.minus.push_back(m - d);
    c.std.push_back(d);
    c.signalToNoise.push_back(s2n);
    // Green when signal-to-noise is above 0 or when low-signal colouring is off.
    c.colours.push_back(s2n > 0.0 || !options.colourLowSignal ? kColourGreen
                                                              : options.lowSignalColour);
  }
  return c;
}

std::vector<std::string> AverageFileLines(const MeanCurve& curve) {
  std::vector<std::string> lines;
  lines.reserve(curve.Size());
  for (std::size_t i = 0; i < curve.Size(); ++i)
    lines.push_back(AverageFileLine(curve.x[i], curve.mean[i], curve.std[i]));
  return lines;
}

std::filesystem::path AverageFilePath(const std::filesystem::path& chosen) {
  std::filesystem::path p = chosen;
  // "avg" becomes "avg.dat"; "avg.txt" is kept as it is.
  if (!p.has_extension()) p += ".dat";
  return p;
}

bool SaveAverageFile(const std::filesystem::path& chosen, const MeanCurve& curve,
                     std::filesystem::path& written, std::string& error) {
  // The path is set before writing, so the caller has it even when the write fails.
  written = AverageFilePath(chosen);
  return WriteTextLines(written, AverageFileLines(curve), error);
}

}  // namespace corvane
