/*
 * Computes the CsCl panel's mean profile: scans first … last − 1, minus a reference scan, averaged
 * point by point over the usable radii, on the radius axis or the buoyant-density axis. It also
 * gives each scan's mean difference from the reference between the region bars. Helpers read the
 * temperature and rotor speed from an entry's info lines, and CsClDensityOf builds the
 * radius-to-density map. ComputeCsCl validates the request before reading any data, and
 * CopyCsClToEntry hands the profile to a comparison entry.
 */
#include "methods/cscl.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "analysis/andata.h"
#include "analysis/distfile.h"
#include "config/settings.h"
#include "engine/tlutility.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane {

namespace {

// The number that a line starts with ("50000 rpm", "20 C").
std::optional<double> LeadingNumber(std::string_view line) {
  // Skips leading blanks and tabs, then takes the token up to the next blank: "50000 rpm" gives
  // "50000".
  std::size_t p = 0;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  std::size_t q = p;
  while (q < line.size() && line[q] != ' ' && line[q] != '\t') ++q;
  // An empty or all-blank line has no token.
  if (q == p) return std::nullopt;
  return ParseFloat(line.substr(p, q - p));
}

}  // namespace

double WaterDensity(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  // The polynomial gives kg/m³, and × 0.001 turns it into g/ml: at 0 °C the result is 0.99983952.
  return (999.83952 + 16.945176 * t - 0.0079870401 * t2 - 0.000046170461 * t3 + 1.0556302E-7 * t4 -
          2.8054253E-10 * t5) /
         (1.0 + 0.01687985 * t) * 0.001;
}

CsClDensity CsClDensityOf(std::optional<double> concentration, double temperatureC, int rpm,
                          double meniscus, double cellBottom) {
  CsClDensity d;
  // For example, 1.28 g/ml gives (1280 · 0.736 + 997.08) · 0.001 = 1.93916 g/ml.
  d.rho25 = concentration ? (*concentration * 1000.0 * 0.736 + 997.08) * 0.001 : 0.99708;
  d.temperature = temperatureC;
  d.rhoWater = WaterDensity(temperatureC);
  // Scales ρ25 by water's density at the run temperature relative to 0.99708.
  d.rho0 = d.rhoWater / 0.99708 * d.rho25;
  d.beta = (0.00516 * temperatureC + 1.06209) * 1.0E9;
  d.omega2 = TLUtility::OmegaSquared(rpm);
  const double mid = (meniscus + cellBottom) / 2.0;
  // Mid-cell is where At returns ρ0, since r² − rmid² is 0 there.
  d.rmid2 = mid * mid;
  return d;
}

double CsClTemperatureOf(const std::vector<std::string>& info) {
  if (info.size() < 3) return 20.0;
  const std::optional<double> t = LeadingNumber(info[2]);
  return t ? *t : 20.0;
}

int CsClRpmOf(const std::vector<std::string>& info) {
  if (info.empty()) return 0;
  const std::optional<double> rpm = info.size() >= 2 ? LeadingNumber(info[1]) : std::nullopt;
  // A NaN, an infinity or a magnitude of 2e9 or more fails the test and gives 1, which keeps the
  // int conversion in range.
  if (!rpm || !(std::fabs(*rpm) < 2.0E9)) return 1;
  // Truncation is toward zero: 50000.7 becomes 50000.
  return int(std::trunc(*rpm));
}

std::optional<double> CsClConcentrationOf(std::string_view text) {
  return ParseFloat(text);
}

CsClResult ComputeCsCl(const ChannelDataStore& scans, double meniscus, double cellBottom,
                       const TCustomSettings& settings, const CsClRequest& request) {
  CsClResult r;
  const int n = int(scans.CurveCount());
  const int points = int(scans.PointCount());
  // With fewer than ten scans the panel's first field starts below 0.
  r.first = std::max(request.first, 0);
  r.last = request.last;
  if (n == 0 || points == 0) {
    r.error = "There are no scans to average";
    return r;
  }
  // last == n is allowed and means a zero reference.
  if (r.last > n || r.last < 0) {
    r.error = "The last data set must lie between 0 and " + std::to_string(n);
    return r;
  }
  // Because first must be below last, the block always holds at least one scan.
  if (r.first >= r.last) {
    r.error = "Nothing to average: the first data set (" + std::to_string(r.first) +
              ") must come before the last (" + std::to_string(r.last) + ")";
    return r;
  }

  std::vector<double> x = scans.CopyOfGrid();
  const std::vector<double> ref = r.last == n ? std::vector<double>(std::size_t(points), 0.0)
                                              : scans.CopyOfCurve(unsigned(r.last));

  const double rLow = meniscus + settings.DefaultMeniscusIgnore;
  const double rHigh = cellBottom - settings.DefaultBottomIgnore;
  int iLo = TLUtility::NearestIndex(x, -1, rLow);
  int iHi = TLUtility::NearestIndex(x, -1, rHigh);
  if (iLo < 0) iLo = 0;
  // If rLow lands on the last point, the profile starts from point 0 instead.
  if (iLo + 1 == points) iLo = 0;
  // −1, or an index past the end, becomes points, the exclusive end of the profile.
  if (iHi == -1 || iHi >= points) iHi = points;
  // Swapping keeps iLo ≤ iHi, so the profile loop runs even when the bounds come back reversed.
  if (iHi < iLo) std::swap(iLo, iHi);
  r.iLo = iLo;
  r.iHi = iHi;

  r.density =
      CsClDensityOf(request.concentration, request.temperature, request.rpm, meniscus, cellBottom);
  if (request.useDensity) {
    // The isoconcentration point is taken at mid-cell, where x becomes ρ0.
    for (double& xi : x) xi = r.density.At(xi);
  }

  std::vector<std::span<const double>> block;
  for (int j = r.first; j < r.last; ++j) block.push_back(scans.CurveValues(unsigned(j)));
  std::vector<double> differences(block.size());
  for (int i = iLo; i < iHi; ++i) {
    const std::size_t ii = std::size_t(i);
    // Each scan's value at this point, minus the reference.
    for (std::size_t j = 0; j < block.size(); ++j) differences[j] = block[j][ii] - ref[ii];
    double m = 0.0, d = 0.0;
    TLUtility::MeanAndDeviation(differences, m, d);
    r.gridIndex.push_back(i);
    r.x.push_back(x[ii]);
    r.mean.push_back(m);
    r.sd.push_back(d);
  }

  // The region bars are looked up on x after any density conversion, so they use the same unit as
  // the plotted axis.
  int kLo = TLUtility::NearestIndex(x, -1, request.region1);
  int kHi = TLUtility::NearestIndex(x, -1, request.region2);
  if (kLo == -1 || kLo > points) kLo = 0;
  if (kHi == -1 || kHi > points) kHi = points;
  r.kLo = kLo;
  r.kHi = kHi;
  std::vector<double> region;
  for (std::size_t j = 0; j < block.size(); ++j) {
    region.clear();
    for (int k = kLo; k < kHi; ++k)
      region.push_back(block[j][std::size_t(k)] - ref[std::size_t(k)]);
    r.devScan.push_back(r.first + int(j));
    r.devMean.push_back(TLUtility::Mean(region));
  }
  r.computed = true;
  return r;
}

void CopyCsClToEntry(const CsClResult& result, TAnData& entry) {
  entry.analysisType = kAnalysisCsCl;
  SetDistributionCurves(entry, result.x, result.mean, result.sd);
  // Marks the entry as changed.
  entry.changed = true;
}

}  // namespace corvane
