#pragma once

// Synthetic sedimentation-velocity scans built in memory, shared by the
// engine tests and the update-chain benchmark.

#include <cmath>
#include <vector>

#include "engine/realtimegofs.h"
#include "scandata/sedchannelheader.h"

namespace corvane::synthetic {

/// `count` radii from `first` cm in steps of `step` cm, computed from the
/// index so that no radius drifts onto an exclusion margin by rounding.
inline std::vector<double> Radii(double first, double step, unsigned count) {
  std::vector<double> r(count);
  for (unsigned i = 0; i < count; ++i) r[i] = first + step * double(i);
  return r;
}

/// Header of a scan at `timeSeconds` with ω²t consistent with the engine's ω².
inline SedChannelHeader Header(double timeSeconds, double rpm, int dataType = 1) {
  SedChannelHeader h;
  h.time = timeSeconds;
  h.recordedTime = timeSeconds;
  h.rpm = rpm;
  h.omega2t = RealTimeGofS::OmegaSquaredOf(rpm) * timeSeconds;
  h.dataType = dataType;
  return h;
}

/// Signal of one ideal species with sedimentation coefficient `s` (seconds)
/// and no diffusion: a boundary at meniscus·e^(s·ω²t), smoothed over
/// `width` cm by an error function so that it can be sampled, with the
/// plateau diluted radially as e^(−2·s·ω²t).
inline double Boundary(double r, double w2t, double s, double meniscus, double plateau,
                       double width) {
  const double rb = meniscus * std::exp(s * w2t);
  const double c = plateau * std::exp(-2.0 * s * w2t);
  return c * 0.5 * (1.0 + std::erf((r - rb) / width));
}

/// A run of `count` scans of one species, `interval` s apart from `first` s,
/// sampled on `radii`; interference scans get a per-scan offset (jitter) and
/// a whole number of fringes added, as the optics deliver them.
struct Run {
  std::vector<double> radii;
  std::vector<std::vector<double>> values;
  std::vector<SedChannelHeader> headers;
};

inline Run SingleSpeciesRun(unsigned count, double first, double interval, double s,
                            double rpm = 50000, unsigned points = 1600, bool interference = false) {
  Run run;
  const double meniscus = 6.0;
  run.radii = Radii(5.9005, 1.35 / points, points);
  const double omega2 = RealTimeGofS::OmegaSquaredOf(rpm);
  for (unsigned j = 0; j < count; ++j) {
    const double t = first + interval * j;
    SedChannelHeader h = Header(t, rpm, interference ? 3 : 1);
    std::vector<double> v(points);
    // Deterministic offsets: jitter of a fraction of a fringe plus whole jumps.
    const double offset = interference ? 0.37 * std::sin(1.3 * j) + double(int(j % 5) - 2) : 0.0;
    for (unsigned i = 0; i < points; ++i) {
      const double r = run.radii[i];
      v[i] = (r < meniscus ? 0.0 : Boundary(r, omega2 * t, s, meniscus, 1.0, 0.004)) + offset;
    }
    run.values.push_back(std::move(v));
    run.headers.push_back(h);
  }
  return run;
}

}  // namespace corvane::synthetic
