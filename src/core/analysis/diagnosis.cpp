/*
 * Turns the state of an analysis session into a user-facing reason why no distribution is shown.
 * It checks in order: whether the session is valid, whether scans were read, mixed wavelengths,
 * the scan count, where the meniscus and bottom lie, and then the engine's last error;
 * ScanWavelengthGroups serves the wavelength check. An empty string means none of these explains
 * the absence.
 */
#include "analysis/diagnosis.h"

#include <algorithm>
#include <cmath>

#include "analysis/analysissession.h"
#include "engine/realtimegofs.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane {

std::vector<int> ScanWavelengthGroups(const ChannelDataStore& scans) {
  std::vector<int> groups;
  for (unsigned k = 0; k < scans.CurveCount(); ++k) {
    const double nm = scans.Header(k).wavelength;
    // Skips wavelengths that are zero, negative, NaN or infinite; the negated comparison also
    // rejects NaN.
    if (!(nm > 0) || !std::isfinite(nm)) continue;
    // The monochromator wanders by a nanometre or two between scans of one
    // wavelength; tens tell the wavelengths of a multi-wavelength run apart.
    const int group = int(std::lround(nm / 10.0)) * 10;
    // Keeps each group once: 279, 281 and 260 nm give groups 280 and 260, which are then sorted to
    // 260, 280.
    if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::string ExplainMissingDistribution(const AnalysisSession& session) {
  if (!session.Valid()) return "The analysis could not be set up for this data set.";
  const RealTimeGofS& engine = session.Engine();
  const ChannelDataStore* scans = engine.ScanStore();
  const int read = scans ? int(scans->CurveCount()) : 0;
  if (read == 0) {
    const std::vector<FileSkip>& skipped = session.SkippedFiles();
    if (skipped.empty()) return "No scan has been read yet.";
    // Only the first skipped file is named, with its latest reason.
    return "No scan could be read yet: " + skipped.front().name + " " + skipped.front().reason +
           ".";
  }
  // Interference and fluorescence scans carry no useful wavelength.
  const int type = scans->Header(0).dataType;
  // The wavelength check runs only when the first scan's type code is 1; other types go straight
  // to the scan-count check.
  if (type == 1) {
    const std::vector<int> groups = ScanWavelengthGroups(*scans);
    if (groups.size() > 1) {
      std::string list;
      for (std::size_t i = 0; i < groups.size(); ++i)
        list += (i == 0 ? "" : i + 1 == groups.size() ? " and " : ", ") + std::to_string(groups[i]);
      return "The scans of this data set were taken at " + std::to_string(groups.size()) +
             " wavelengths (" + list +
             " nm); an analysis needs scans of one wavelength. Use Utilities > Sort to copy "
             "them into one folder per wavelength, then analyse each folder.";
    }
  }
  if (read < 2) return "Only one scan has been read; a distribution needs at least two.";
  const double first = scans->GridMin();
  const double last = scans->GridMax();
  // The bounds are strict, so a meniscus equal to either grid end, or NaN, also takes this branch.
  if (!(engine.meniscus > first && engine.meniscus < last)) {
    return "The meniscus (" + FormatFloat("0.000", engine.meniscus) +
           " cm) lies outside the scans' radii (" + FormatFloat("0.000", first) + " to " +
           FormatFloat("0.000", last) + " cm): drag the red bar of the raw data onto the meniscus.";
  }
  if (!(engine.cellBottom > engine.meniscus)) {
    return "The cell bottom (" + FormatFloat("0.000", engine.cellBottom) +
           " cm) lies at or inside the meniscus.";
  }
  if (session.LatestDistribution().sStar.empty()) {
    std::string why = engine.lastError();
    // Line breaks in the engine's error become spaces and trailing spaces are dropped, so the
    // error fits into one sentence.
    std::replace(why.begin(), why.end(), '\n', ' ');
    while (!why.empty() && why.back() == ' ') why.pop_back();
    return "No distribution yet from " + std::to_string(read) + " scans" +
           (why.empty() ? std::string(": the scans may span too short a time.") : ": " + why);
  }
  return {};
}

}  // namespace corvane
