/*
 * Backs the analyse subcommand's --s20w and --fit options. AddFitOptions declares them and
 * CheckFitOptions rejects inconsistent combinations before any data is read. ComputeS20w then
 * fixes the run temperature and, with --s20w, the s-axis factor. RunSpeciesFit fits Gaussians to
 * the distribution between the region bars using that temperature and factor. The results are
 * printed by WriteFitJson or WriteFitSummary, which are called in that order inside the analyse
 * writers.
 */
#include "analysefit.h"

#include <cmath>

#include "analysis/analysissession.h"
#include "cli.h"
#include "json.h"
#include "scandata/gofs2004.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

// The v-bar in ml/g used by both the s20,w factor and the species fit when --vbar is absent.
constexpr double kDefaultVbar = 0.73;

void Positive(const std::optional<double>& v, const char* name) {
  // An absent value passes. NaN, infinity, zero and negative values are rejected.
  if (v && !(std::isfinite(*v) && *v > 0.0))
    throw BadInput(std::string("analyse: ") + name + " must be a positive number");
}

std::string Optional(const std::optional<double>& v) {
  return v ? JsonNumber(*v) : std::string("null");
}

}  // namespace

void AddFitOptions(CLI::App* sub, FitOptions& o) {
  sub->add_flag("--s20w", o.s20w,
                "Correct the s axis to water at 20 C (s20,w) from the temperature, v-bar and "
                "buffer");
  sub->add_option("--fit", o.fit,
                  "Fit N Gaussians (1-4) to the distribution between the region bars: s, "
                  "fraction, D and M of each species")
      ->check(CLI::Range(1, kMaxGaussians));
  sub->add_option("--vbar", o.vbar, "Partial specific volume of the sample, ml/g (default 0.73)");
  sub->add_option("--buffer-density", o.bufferDensity,
                  "Buffer density at the run temperature, g/ml (default: water)");
  sub->add_option("--buffer-viscosity", o.bufferViscosity,
                  "Buffer viscosity at the run temperature, cP (default: water)");
  sub->add_option("--temperature", o.temperature,
                  "Run temperature, C (default: the scans' header temperature)");
}

void CheckFitOptions(const FitOptions& o, bool sFactorGiven, bool dcdtMethod) {
  const bool any = o.s20w || o.fit;
  // Buffer and v-bar options are accepted only with --s20w or --fit. Viscosity needs --s20w
  // because the species fit never reads it.
  if (!any && (o.vbar || o.bufferDensity || o.temperature))
    throw BadInput("analyse: --vbar, --buffer-density and --temperature need --s20w or --fit");
  if (!o.s20w && o.bufferViscosity) throw BadInput("analyse: --buffer-viscosity needs --s20w");
  if (o.s20w && sFactorGiven)
    throw BadInput("analyse: --s20w sets the s-axis factor itself; leave out --s-factor");
  if (any && !dcdtMethod) throw BadInput("analyse: --s20w and --fit apply to --method dcdt only");
  Positive(o.vbar, "--vbar");
  Positive(o.bufferDensity, "--buffer-density");
  Positive(o.bufferViscosity, "--buffer-viscosity");
  // The written !(...) form also rejects NaN, since every comparison with NaN is false.
  if (o.temperature &&
      !(std::isfinite(*o.temperature) && *o.temperature >= -8.0 && *o.temperature <= 150.0))
    throw BadInput("analyse: --temperature must lie between -8 and 150 C");
}

void ComputeS20w(const FitOptions& o, const AnalysisSession& session, FitOutcome& r) {
  const ChannelDataStore* scans = session.Engine().ScanStore();
  // The temperature is set even without --s20w because the fit uses it for M. It comes first from
  // the option, then from the scans, and is 20.0 when there is no scan store.
  r.temperatureC = o.temperature.value_or(scans ? RunTemperature(*scans) : 20.0);
  if (!o.s20w) return;
  S20wInput in;
  in.temperatureC = r.temperatureC;
  in.vbar = o.vbar.value_or(kDefaultVbar);
  // Buffer values that were not given reach S20wFactor as 0.0; the option help describes that
  // default as water.
  in.bufferDensity = o.bufferDensity.value_or(0.0);
  in.bufferViscosity = o.bufferViscosity.value_or(0.0);
  const S20wResult s = S20wFactor(in);
  if (!s.ok) throw BadInput(std::string("analyse: --s20w: ") + s.error);
  // The same 0.1 to 5 limits as --s-factor. For example, a factor of 5.2 is rejected with its
  // value in the message.
  if (s.factor < 0.1 || s.factor > 5.0)
    throw BadInput("analyse: --s20w: the factor " + FormatFloat("0.0000", s.factor) +
                   " lies outside the s-axis factor's limits 0.1 to 5");
  r.s20w = s;
}

bool RunSpeciesFit(const FitOptions& o, const AnalysisSession& session,
                   const MarkerPositions& markers, FitOutcome& r, std::string& error) {
  // Without --fit there is nothing to do, and the result is success.
  if (!o.fit) return true;
  SpeciesFitRequest q;
  q.species = *o.fit;
  q.region1 = markers.region1;
  q.region2 = markers.region2;
  q.sAxisFactor = session.sAxisFactor;
  // The s20,w factor is passed only when ComputeS20w produced one.
  if (r.s20w) q.s20wFactor = r.s20w->factor;
  q.vbar = o.vbar.value_or(kDefaultVbar);
  q.bufferDensity = o.bufferDensity;
  q.temperatureC = r.temperatureC;
  r.fit = FitSpecies(session.Engine(), q);
  // r.fit is kept even when the fit fails; only error and the return value report the failure.
  if (!r.fit->ok) error = r.fit->error;
  return r.fit->ok;
}

void WriteFitJson(std::ostream& out, const FitOutcome& r) {
  if (r.s20w) out << ",\n  \"s20w_factor\": " << JsonNumber(r.s20w->factor);
  if (!r.fit) return;
  const SpeciesFit& f = *r.fit;
  out << ",\n  \"fit\": {\n    \"species\": [";
  for (std::size_t k = 0; k < f.species.size(); ++k) {
    const FittedSpecies& sp = f.species[k];
    // The first species opens with a newline and later ones with ",\n".
    out << (k ? ",\n" : "\n") << "      {\"s\": " << JsonNumber(sp.s)
        << ", \"s_err\": " << JsonNumber(sp.sErr);
    if (sp.s20w) out << ", \"s20w\": " << JsonNumber(*sp.s20w);
    out << ", \"peak_s\": " << JsonNumber(sp.peak) << ", \"sigma\": " << JsonNumber(sp.sigma)
        << ", \"amplitude\": " << JsonNumber(sp.amplitude)
        << ", \"fraction\": " << JsonNumber(sp.fraction)
        << ", \"fraction_err\": " << JsonNumber(sp.fractionErr)
        << ", \"d_cm2_s\": " << Optional(sp.d) << ", \"d_err\": " << Optional(sp.dErr)
        << ", \"m_g_mol\": " << Optional(sp.m) << ", \"m_err\": " << Optional(sp.mErr) << "}";
  }
  out << "\n    ],\n    \"reduced_chi2\": " << JsonNumber(f.gauss.reducedChi2)
      << ",\n    \"points\": " << f.gauss.points << ",\n    \"vbar\": " << JsonNumber(f.vbar)
      << ",\n    \"buffer_density\": " << JsonNumber(f.bufferDensity)
      << ",\n    \"temperature\": " << JsonNumber(f.temperatureC) << "\n  }";
}

void WriteFitSummary(std::ostream& out, const FitOutcome& r) {
  // Each part is printed only when its option produced a result.
  if (r.s20w) {
    const S20wResult& s = *r.s20w;
    out << "s20,w factor: " << FormatFloat("0.0000", s.factor) << " ("
        << FormatFloat("0.0", r.temperatureC) << " C, buffer density "
        << FormatFloat("0.00000", s.bufferDensity) << " g/ml, viscosity "
        << FormatFloat("0.0000", s.bufferViscosity) << " cP)\n";
  }
  if (r.fit)
    for (const std::string& line : SpeciesFitLines(*r.fit)) out << line << "\n";
}

}  // namespace corvane::cli
