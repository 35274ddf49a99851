/*
 * Turns each Gaussian peak of the engine's newest dc/dt distribution into a species with
 * sedimentation coefficient s, diffusion coefficient D and molar mass. NewestAveraging gathers the
 * times of the sets behind the newest average and the one before it, and ModelDistribution
 * simulates one species over those sets on the data's s* grid. SpeciesOfPeak searches for the s
 * and D whose modelled distribution, fitted with one Gaussian, matches the data peak's centre and
 * width, and it returns the Jacobian of that mapping. FitSpecies chains these steps and propagates
 * the fit's covariance through the Jacobian, and SpeciesFitLines words the result.
 */
#include "fit/peakfit.h"

#include <algorithm>
#include <cmath>

#include "analysis/regionstats.h"
#include "analysis/simulate.h"
#include "engine/realtimegofs.h"
#include "fit/s20w.h"
#include "methods/cscl.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane {

namespace {

// One svedberg in seconds: the model works with s in seconds, while the Gaussian fit works in S.
constexpr double kSvedberg = 1.0e-13;
// The diffusion coefficients a peak width is searched between, cm²/s.
constexpr double kLowestD = 1.0e-10;
constexpr double kHighestD = 1.0e-3;

// The average's firstScan…lastScan index sets in `sets`, and each set's own first and last scans
// index `scans`. Sets with an index out of range, no time span or a non-positive mean time are
// dropped, so the list may be empty.
std::vector<DcdtSetTimes> SetsOf(const ChannelDataStore& sets, const ChannelDataStore& scans,
                                 const SedChannelHeader& average) {
  std::vector<DcdtSetTimes> out;
  for (int i = std::max(0, average.firstScan);
       i <= average.lastScan && unsigned(i) < sets.CurveCount(); ++i) {
    const SedChannelHeader& set = sets.Header(unsigned(i));
    if (set.firstScan < 0 || set.lastScan < 0 || unsigned(set.firstScan) >= scans.CurveCount() ||
        unsigned(set.lastScan) >= scans.CurveCount())
      continue;
    DcdtSetTimes t;
    t.early = scans.Header(unsigned(set.firstScan)).time;
    t.late = scans.Header(unsigned(set.lastScan)).time;
    t.mean = set.time;
    if (t.late > t.early && t.mean > 0.0) out.push_back(t);
  }
  return out;
}

// The averaged t·(−dc/dt) of one species over a list of sets, against s*.
std::vector<double> AveragedSets(const SimulatedSpecies& sp, const std::vector<DcdtSetTimes>& sets,
                                 const DcdtAveraging& a, const std::vector<double>& sStar) {
  std::vector<double> avg(sStar.size(), 0.0);
  for (const DcdtSetTimes& set : sets) {
    // mean/(late − early) turns the early-minus-late signal into t·(−dc/dt) at the set's mean
    // time.
    const double scale = set.mean / (set.late - set.early);
    for (std::size_t j = 0; j < sStar.size(); ++j) {
      // The radius this s* reaches at the set's mean time, meniscus·exp(s*·ω²·t), with s* in
      // seconds.
      const double r = a.meniscus * std::exp(sStar[j] * kSvedberg * a.omega2 * set.mean);
      const double early = FaxenSignal(sp, a.omega2, a.omega2 * set.early, a.meniscus, r);
      const double late = FaxenSignal(sp, a.omega2, a.omega2 * set.late, a.meniscus, r);
      avg[j] += (early - late) * scale;
    }
  }
  for (double& v : avg) v /= double(sets.size());
  return avg;
}

struct Peak {
  bool ok = false;
  double centre = 0.0, sigma = 0.0;  // S
};

// Maps s in seconds and D to the centre and σ, in S, of one Gaussian fitted to the modelled
// distribution over the data's grid, deviations and region. It holds references, so it must not
// outlive them.
struct PeakModel {
  const DcdtAveraging& a;
  const std::vector<double>& sStar;
  const std::vector<double>& sd;
  double lower, upper;

  Peak operator()(double s, double d) const {
    GaussFitInput in;
    in.sStar = sStar;
    in.value = ModelDistribution(s, d, a, sStar);
    in.sd = sd;
    in.lower = lower;
    in.upper = upper;
    in.species = 1;
    Peak p;
    if (in.value.size() != sStar.size()) return p;
    const GaussFitResult f = FitGaussians(in);
    if (!f.ok) return p;
    p.ok = true;
    p.centre = f.components[0].s;
    p.sigma = f.components[0].sigma;
    return p;
  }
};

// The D (cm²/s) at which the model's peak has the width `sigma` (S): a
// bracket grown by factors of four from `guess`, then regula falsi
// (Illinois) on ln D; the width grows with D.
std::optional<double> DiffusionForWidth(const PeakModel& model, double s, double sigma,
                                        double guess) {
  // Steps down by factors of four until the model's peak is no wider than the target. A peak still
  // too wide at the lowest D, or a failed fit, yields nothing.
  double dLo = std::clamp(guess, kLowestD, kHighestD);
  Peak pl = model(s, dLo);
  while (pl.ok && pl.sigma > sigma && dLo > kLowestD) {
    dLo = std::max(kLowestD, dLo / 4.0);
    pl = model(s, dLo);
  }
  if (!pl.ok || pl.sigma > sigma) return std::nullopt;
  double dHi = dLo;
  Peak ph = pl;
  // Steps up until the width reaches the target, keeping the last narrower D as dLo, so that the
  // two ends bracket it; reaching the highest D first yields nothing.
  while (ph.ok && ph.sigma < sigma) {
    if (dHi >= kHighestD) return std::nullopt;
    dLo = dHi;
    pl = ph;
    dHi = std::min(kHighestD, dHi * 4.0);
    ph = model(s, dHi);
  }
  if (!ph.ok) return std::nullopt;
  double lo = std::log(dLo), hi = std::log(dHi);
  double flo = pl.sigma - sigma, fhi = ph.sigma - sigma;
  // A width exactly on target at dHi is the answer. This also covers the case where the second
  // loop never ran and dLo equals dHi, where the secant step would divide 0 by 0.
  if (fhi == 0.0) return dHi;
  int side = 0;
  double x = lo;
  for (int it = 0; it < 60; ++it) {
    // Secant point in ln D: lo = 0, hi = 1, flo = −1 and fhi = 3 give x = 0.25.
    x = (lo * fhi - hi * flo) / (fhi - flo);
    const Peak p = model(s, std::exp(x));
    if (!p.ok) return std::nullopt;
    const double fx = p.sigma - sigma;
    // Stops when the width is within 1e-7 of the target (relative) or the bracket is below 1e-9 in
    // ln D; after 60 steps the last point stands.
    if (std::abs(fx) <= 1e-7 * sigma || hi - lo < 1e-9) break;
    if ((fx < 0.0) == (flo < 0.0)) {
      lo = x;
      flo = fx;
      // When the same end moves twice running, the other end's value is halved, so the next secant
      // point moves toward that end.
      if (side == -1) fhi /= 2.0;
      side = -1;
    } else {
      hi = x;
      fhi = fx;
      if (side == 1) flo /= 2.0;
      side = 1;
    }
  }
  return std::exp(x);
}

// "6.02±0.15 x10^-7": both numbers scaled by the value's power of ten.
std::string Scientific(double v, double err) {
  // 6.02e-7 gives e = −7 and a scale of 1e7, while zero or a non-finite value uses e = 0. The
  // error shares the value's power of ten.
  const int e = v != 0.0 && std::isfinite(v) ? int(std::floor(std::log10(std::abs(v)))) : 0;
  const double scale = std::pow(10.0, -e);
  return FormatFloat("0.00", v * scale) + kPlusMinus + FormatFloat("0.00", err * scale) + " x10^" +
         std::to_string(e);
}

}  // namespace

// Returns nothing when a store is missing, no average exists, either set list is empty, or ω², the
// meniscus or the time is not positive. With only one average, the previous sets equal the current
// ones.
std::optional<DcdtAveraging> NewestAveraging(const RealTimeGofS& engine) {
  const ChannelDataStore* avg = engine.AvgStore();
  const ChannelDataStore* sets = engine.DcdtStore();
  const ChannelDataStore* scans = engine.ScanStore();
  if (!avg || !sets || !scans || avg->CurveCount() == 0) return std::nullopt;
  const unsigned k = avg->CurveCount() - 1;
  const SedChannelHeader& h = avg->Header(k);
  DcdtAveraging a;
  a.omega2 = RealTimeGofS::OmegaSquaredOf(h.rpm);
  a.meniscus = engine.meniscus;
  a.time = h.time;
  a.sets = SetsOf(*sets, *scans, h);
  a.previous = k == 0 ? a.sets : SetsOf(*sets, *scans, avg->Header(k - 1));
  if (a.sets.empty() || a.previous.empty() || !(a.omega2 > 0.0) || !(a.meniscus > 0.0) ||
      !(a.time > 0.0))
    return std::nullopt;
  return a;
}

// Variance of the peak in s, averaged over the sets. It is a diffusion term linear in D plus
// (s·(late − early)/mean)²/12, the variance of a uniform spread across one set's sweep.
double PeakVariance(double s, double d, const DcdtAveraging& a) {
  if (a.sets.empty()) return 0.0;
  const double rm2w4 = a.meniscus * a.meniscus * a.omega2 * a.omega2;
  double v = 0.0;
  for (const DcdtSetTimes& set : a.sets) {
    const double tau = s * a.omega2 * set.mean;
    // (1 − e^(−2τ))/τ → 2 as τ → 0: free diffusion.
    const double stretch = tau > 1e-12 ? -std::expm1(-2.0 * tau) / tau : 2.0;
    const double sweep = s * (set.late - set.early) / set.mean;
    v += d * stretch / (rm2w4 * set.mean) + sweep * sweep / 12.0;
  }
  return v / double(a.sets.size());
}

// Returns empty when the grid has fewer than two points or either set list is empty. Otherwise the
// current and previous averages, with the grid as ln of s in seconds, go to
// RealTimeGofS::CorrectForRadialDilution, whose result is the model.
std::vector<double> ModelDistribution(double s, double d, const DcdtAveraging& a,
                                      const std::vector<double>& sStar) {
  if (sStar.size() < 2 || a.sets.empty() || a.previous.empty()) return {};
  const SimulatedSpecies sp{s / kSvedberg, d, 1.0};
  const std::vector<double> avg = AveragedSets(sp, a.sets, a, sStar);
  const std::vector<double> base = AveragedSets(sp, a.previous, a, sStar);
  std::vector<double> lnS(sStar.size());
  for (std::size_t j = 0; j < sStar.size(); ++j) lnS[j] = std::log(sStar[j] * kSvedberg);
  return RealTimeGofS::CorrectForRadialDilution(lnS, avg, base, a.omega2, a.time);
}

// peakS and sigmaS are in S, while the returned s is in seconds. Nothing is returned for a
// non-positive peak or width, or when any model fit or D search fails.
std::optional<SpeciesFromPeak> SpeciesOfPeak(double peakS, double sigmaS, const DcdtAveraging& a,
                                             const std::vector<double>& sStar,
                                             const std::vector<double>& sd, double lower,
                                             double upper) {
  if (!(peakS > 0.0) || !(sigmaS > 0.0)) return std::nullopt;
  const PeakModel model{a, sStar, sd, lower, upper};
  // The centre of the modelled peak runs a little ahead of s (the pair's
  // mean time exceeds the harmonic mean that draws its axis) and D depends
  // on s only weakly: alternate the two until the centre sits still.
  double s = peakS * kSvedberg;
  // First guess: the free-diffusion part of the width alone.
  const double perD = PeakVariance(s, 1.0, a) - PeakVariance(s, 0.0, a);
  const double sigma = sigmaS * kSvedberg;
  std::optional<double> d = perD > 0.0 ? sigma * sigma / perD : 1.0e-7;
  for (int it = 0; it < 20; ++it) {
    d = DiffusionForWidth(model, s, sigmaS, *d);
    if (!d) return std::nullopt;
    const Peak p = model(s, *d);
    if (!p.ok || !(p.centre > 0.0)) return std::nullopt;
    // A modelled centre 1% above peakS lowers s by about 1%. The loop ends when s moves by at most
    // 1e-7 relative, or after 20 rounds.
    const double next = s * peakS / p.centre;
    const bool still = std::abs(next - s) <= 1e-7 * s;
    s = next;
    if (still) break;
  }
  // D is searched again at the final s, so the returned pair belongs together.
  d = DiffusionForWidth(model, s, sigmaS, *d);
  if (!d) return std::nullopt;
  SpeciesFromPeak r;
  r.s = s;
  r.d = *d;
  // Central differences with 0.1% steps: rows are (centre, σ) in S, and columns are (s in seconds,
  // D).
  const double hs = 1e-3 * s, hd = 1e-3 * *d;
  const Peak sp = model(s + hs, *d), sm = model(s - hs, *d);
  const Peak dp = model(s, *d + hd), dm = model(s, *d - hd);
  if (!sp.ok || !sm.ok || !dp.ok || !dm.ok) return std::nullopt;
  r.jacobian[0][0] = (sp.centre - sm.centre) / (2.0 * hs);
  r.jacobian[0][1] = (dp.centre - dm.centre) / (2.0 * hd);
  r.jacobian[1][0] = (sp.sigma - sm.sigma) / (2.0 * hs);
  r.jacobian[1][1] = (dp.sigma - dm.sigma) / (2.0 * hd);
  return r;
}

// Svedberg equation M = sRT/(D(1 − v̄ρ)), with the temperature in kelvin.
double SvedbergMolarMass(double s, double d, double vbar, double density, double temperatureC) {
  return s * kGasConstant * (temperatureC + 273.15) / (d * (1.0 - vbar * density));
}

SpeciesFit FitSpecies(const RealTimeGofS& engine, const SpeciesFitRequest& q) {
  SpeciesFit r;
  r.vbar = q.vbar;
  // A non-positive axis factor counts as 1. The region bars are divided by it into the engine's
  // s*, and the fitted s* is multiplied back for plotting.
  r.sAxisFactor = q.sAxisFactor > 0.0 ? q.sAxisFactor : 1.0;
  r.s20w = q.s20wFactor.has_value();
  const ChannelDataStore* gofs = engine.GofsStore();
  const ChannelDataStore* avg = engine.AvgStore();
  const ChannelDataStore* scans = engine.ScanStore();
  const int c = avg ? int(avg->CurveCount()) - 1 : -1;
  if (!gofs || !scans || c < 0 || unsigned(c) >= gofs->CurveCount()) {
    r.error = "there is no distribution to fit yet";
    return r;
  }
  const std::optional<DcdtAveraging> window = NewestAveraging(engine);
  if (!window) {
    r.error = "the sets behind the distribution are not known";
    return r;
  }
  r.temperatureC = q.temperatureC.value_or(RunTemperature(*scans));
  r.bufferDensity = q.bufferDensity.value_or(WaterDensity(r.temperatureC));
  if (!(q.vbar > 0.0) || !(r.bufferDensity > 0.0) || !(1.0 - q.vbar * r.bufferDensity > 0.0)) {
    r.error = "the partial specific volume and buffer density leave no buoyant mass";
    return r;
  }

  GaussFitInput in;
  in.species = q.species;
  in.lower = q.region1 / r.sAxisFactor;
  in.upper = q.region2 / r.sAxisFactor;
  for (unsigned i = 0; i < gofs->PointCount(); ++i) {
    const double sd = gofs->StdDev(unsigned(c), i);
    if (sd < 0) continue;
    in.sStar.push_back(RealTimeGofS::SvedbergsFromLnS(gofs->GridValue(i)));
    in.value.push_back(gofs->Value(unsigned(c), i));
    in.sd.push_back(sd);
  }
  r.gauss = FitGaussians(in);
  if (!r.gauss.ok) {
    r.error = r.gauss.error;
    return r;
  }
  for (double x : r.gauss.x) r.plotX.push_back(x * r.sAxisFactor);

  for (const GaussComponent& g : r.gauss.components) {
    FittedSpecies sp;
    // If SpeciesOfPeak fails, s and its error stay those of the Gaussian peak, in S, and D and M
    // are not set here.
    sp.s = g.s;
    sp.sErr = g.sErr;
    sp.amplitude = g.amplitude;
    sp.amplitudeErr = g.amplitudeErr;
    sp.fraction = g.fraction;
    sp.fractionErr = g.fractionErr;
    sp.peak = g.s;
    sp.sigma = g.sigma;
    const std::optional<SpeciesFromPeak> found =
        SpeciesOfPeak(g.s, g.sigma, *window, in.sStar, in.sd, in.lower, in.upper);
    if (found) {
      // (peak, σ) = F(s, D): the covariance of s and D is J⁻¹·C·J⁻ᵀ.
      const double(&j)[2][2] = found->jacobian;
      const double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
      const double cpp = g.sErr * g.sErr, css = g.sigmaErr * g.sigmaErr, cps = g.covSSigma;
      double varS = 0.0, varD = 0.0, covSD = 0.0;
      // A singular or non-finite Jacobian leaves all three at zero, so s, D and M get zero errors.
      if (det != 0.0 && std::isfinite(det)) {
        const double inv[2][2] = {{j[1][1] / det, -j[0][1] / det}, {-j[1][0] / det, j[0][0] / det}};
        auto cov = [&](int a, int b) {
          return inv[a][0] * (cpp * inv[b][0] + cps * inv[b][1]) +
                 inv[a][1] * (cps * inv[b][0] + css * inv[b][1]);
        };
        varS = cov(0, 0);
        varD = cov(1, 1);
        covSD = cov(0, 1);
      }
      const double s = found->s, d = found->d;
      sp.s = s / kSvedberg;
      sp.sErr = std::sqrt(std::max(0.0, varS)) / kSvedberg;
      sp.d = d;
      sp.dErr = std::sqrt(std::max(0.0, varD));
      const double m = SvedbergMolarMass(s, d, q.vbar, r.bufferDensity, r.temperatureC);
      sp.m = m;
      // ∂M/∂s = M/s, ∂M/∂D = −M/D
      const double gs = m / s, gd = -m / d;
      sp.mErr = std::sqrt(std::max(0.0, gs * gs * varS + gd * gd * varD + 2.0 * gs * gd * covSD));
    }
    if (q.s20wFactor) {
      // Applied to whichever s was stored: the searched one or the peak's.
      sp.s20w = *q.s20wFactor * sp.s;
      sp.s20wErr = *q.s20wFactor * sp.sErr;
    }
    r.species.push_back(sp);
  }
  r.ok = true;
  return r;
}

std::vector<std::string> SpeciesFitLines(const SpeciesFit& fit) {
  std::vector<std::string> lines;
  if (!fit.ok) {
    lines.push_back("No fit: " + fit.error);
    return lines;
  }
  for (std::size_t k = 0; k < fit.species.size(); ++k) {
    const FittedSpecies& sp = fit.species[k];
    std::string line = "Species " + std::to_string(k + 1) + ": s = " + FormatFloat("0.00", sp.s) +
                       kPlusMinus + FormatFloat("0.00", sp.sErr) + " S";
    if (sp.s20w)
      line += ", s20,w = " + FormatFloat("0.00", *sp.s20w) + kPlusMinus +
              FormatFloat("0.00", sp.s20wErr.value_or(0.0)) + " S";
    line += ", " + FormatFloat("0.0", 100.0 * sp.fraction) + kPlusMinus +
            FormatFloat("0.0", 100.0 * sp.fractionErr) + " % of the fitted signal";
    // D and M appear only when the peak search succeeded; otherwise a fixed remark is appended.
    if (sp.d && sp.m) {
      line += ", D = " + Scientific(*sp.d, sp.dErr.value_or(0.0)) +
              " cm2/s, M = " + FormatFloat("#,##0", *sp.m) + kPlusMinus +
              FormatFloat("#,##0", sp.mErr.value_or(0.0)) + " g/mol";
    } else {
      line += ", D and M: the peak is no wider than the method's own broadening";
    }
    lines.push_back(line);
  }
  lines.push_back("Reduced chi2 " + FormatFloat("0.00##", fit.gauss.reducedChi2) + " over " +
                  std::to_string(fit.gauss.points) + " points; v-bar " +
                  FormatFloat("0.000", fit.vbar) + " ml/g, buffer density " +
                  FormatFloat("0.00000", fit.bufferDensity) + " g/ml, " +
                  FormatFloat("0.0", fit.temperatureC) + " C");
  return lines;
}

}  // namespace corvane
