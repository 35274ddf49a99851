/*
 * Fits a sum of Gaussians in s* to a sampled s g(s*) by weighted Levenberg–Marquardt least
 * squares, then derives standard errors and each Gaussian's curve. FitGaussians filters and
 * weights the points and calls Best for one Gaussian, then two, up to the requested count, with
 * each count seeded by the previous fit. Best tries up to three starting vectors in Minimise,
 * which searches LogSumOfGaussians so that amplitudes and widths stay positive. Parameters sit in
 * one vector as (amplitude, centre, σ) at indices 3k, 3k+1 and 3k+2.
 */
#include "fit/gaussfit.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/NonLinearOptimization>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace corvane {

namespace {

constexpr double kInvSqrt2Pi = 0.5 * std::numbers::inv_sqrtpi * std::numbers::sqrt2;

struct Points {
  std::vector<double> x, y, w;
};

// Model of the plotted quantity s g(s*) with parameters (amplitude, s, σ)
// per Gaussian, residuals weighted by the points' deviations.
struct SumOfGaussians {
  using Scalar = double;
  enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };
  using InputType = Eigen::VectorXd;
  using ValueType = Eigen::VectorXd;
  using JacobianType = Eigen::MatrixXd;

  // Not owned; it must be set before any call, since values() reads through it.
  const Points* p = nullptr;
  int n = 1;

  int inputs() const { return 3 * n; }
  int values() const { return static_cast<int>(p->x.size()); }

  static double Shape(double x, double s, double sigma) {
    const double u = (x - s) / sigma;
    return kInvSqrt2Pi / std::abs(sigma) * std::exp(-0.5 * u * u);
  }

  // The plotted quantity is s*·g(s*), so the Gaussian sum is multiplied by x once, at the end.
  double Model(const Eigen::VectorXd& q, double x) const {
    double m = 0.0;
    for (int k = 0; k < n; ++k) m += q[3 * k] * Shape(x, q[3 * k + 1], q[3 * k + 2]);
    return x * m;
  }

  int operator()(const Eigen::VectorXd& q, Eigen::VectorXd& f) const {
    for (int i = 0; i < values(); ++i) f[i] = (p->y[i] - Model(q, p->x[i])) / p->w[i];
    return 0;
  }

  // Analytic Jacobian of the residuals, each of which is −x/w times the Gaussian sum: per
  // Gaussian, d/da = −x·g/w, and d/ds and d/dσ scale that by a·u/σ and a·(u² − 1)/σ, with u = (x −
  // s)/σ.
  int df(const Eigen::VectorXd& q, Eigen::MatrixXd& j) const {
    for (int i = 0; i < values(); ++i) {
      const double x = p->x[i];
      for (int k = 0; k < n; ++k) {
        const double a = q[3 * k], s = q[3 * k + 1], sigma = q[3 * k + 2];
        const double g = Shape(x, s, sigma);
        const double u = (x - s) / sigma;
        const double scale = -x / p->w[i];
        j(i, 3 * k) = scale * g;
        j(i, 3 * k + 1) = scale * a * g * u / sigma;
        j(i, 3 * k + 2) = scale * a * g * (u * u - 1.0) / sigma;
      }
    }
    return 0;
  }
};

// The same model with amplitude and σ as logarithms, so that the search
// never leaves positive amplitudes and widths.
struct LogSumOfGaussians : SumOfGaussians {
  // Exponentiates each amplitude (3k) and σ (3k+2) while centres pass through, so (ln 2, 5, ln
  // 0.5) becomes (2, 5, 0.5).
  static Eigen::VectorXd Natural(const Eigen::VectorXd& q) {
    Eigen::VectorXd n = q;
    for (Eigen::Index k = 0; k + 2 < q.size(); k += 3) {
      n[k] = std::exp(q[k]);
      n[k + 2] = std::exp(q[k + 2]);
    }
    return n;
  }
  int operator()(const Eigen::VectorXd& q, Eigen::VectorXd& f) const {
    return SumOfGaussians::operator()(Natural(q), f);
  }
  // Chain rule: the derivative by ln a is a times the derivative by a, so the amplitude and σ
  // columns are scaled by their natural values. this->n is the Gaussian count, which the local
  // vector n hides.
  int df(const Eigen::VectorXd& q, Eigen::MatrixXd& j) const {
    const Eigen::VectorXd n = Natural(q);
    SumOfGaussians::df(n, j);
    for (int k = 0; k < this->n; ++k) {
      j.col(3 * k) *= n[3 * k];
      j.col(3 * k + 2) *= n[3 * k + 2];
    }
    return 0;
  }
};

struct Trial {
  Eigen::VectorXd q;  // natural parameters
  double chi2 = 0.0;
  bool ok = false;
};

// Starting amplitudes and widths are floored at 1e-300 before their logarithm is taken, so a zero
// or negative start cannot give −∞ or NaN. The trial is returned in natural parameters.
Trial Minimise(const Points& pts, int n, const Eigen::VectorXd& start, double lo, double hi) {
  LogSumOfGaussians f;
  f.p = &pts;
  f.n = n;
  Eigen::VectorXd q = start;
  for (int k = 0; k < n; ++k) {
    q[3 * k] = std::log(std::max(start[3 * k], 1e-300));
    q[3 * k + 2] = std::log(std::max(start[3 * k + 2], 1e-300));
  }
  Eigen::LevenbergMarquardt<LogSumOfGaussians> lm(f);
  lm.parameters.maxfev = 2000;
  lm.parameters.xtol = 1.0e-12;
  lm.parameters.ftol = 1.0e-12;
  const int status = lm.minimize(q);
  Trial t;
  t.q = LogSumOfGaussians::Natural(q);
  Eigen::VectorXd r(f.values());
  f(q, r);
  t.chi2 = r.squaredNorm();
  // Any stop except rejected input counts, even one at the 2000-evaluation limit, if the
  // parameters and χ² are finite. The loop below also demands centres strictly inside (lo, hi) and
  // a positive amplitude and width, which exp can fail to give by underflowing to zero.
  t.ok = status != Eigen::LevenbergMarquardtSpace::ImproperInputParameters && t.q.allFinite() &&
         std::isfinite(t.chi2);
  // A Gaussian centred outside the region describes no peak in it.
  for (int k = 0; k < n && t.ok; ++k)
    t.ok = t.q[3 * k + 1] > lo && t.q[3 * k + 1] < hi && t.q[3 * k] > 0.0 && t.q[3 * k + 2] > 0.0;
  return t;
}

// Area of g over s* between two points: s g(s*) integrated over ln s*.
double Area(const Points& p) {
  // Trapezoid rule on ln s*: a constant 1 from s* = 1 to s* = e gives area 1, and negative values
  // lower the total.
  double a = 0.0;
  for (std::size_t i = 1; i < p.x.size(); ++i)
    a += 0.5 * (p.y[i] + p.y[i - 1]) * std::log(p.x[i] / p.x[i - 1]);
  return a;
}

// s* where the running area reaches `share` of the whole.
double Quantile(const Points& p, double share) {
  const double total = Area(p);
  if (!(total > 0.0)) return p.x[p.x.size() / 2];
  double run = 0.0;
  for (std::size_t i = 1; i < p.x.size(); ++i) {
    // Negative strips are clipped, so the running sum never falls; if rounding keeps it short of
    // the target, the last point is returned. A total that is non-positive or NaN gives the middle
    // point instead.
    run += std::max(0.0, 0.5 * (p.y[i] + p.y[i - 1]) * std::log(p.x[i] / p.x[i - 1]));
    if (run >= share * total) return p.x[i];
  }
  return p.x.back();
}

// The spread of g(s*) over the region, S: the starting width of a lone peak.
double Spread(const Points& p) {
  double w = 0.0, m1 = 0.0, m2 = 0.0;
  for (std::size_t i = 1; i < p.x.size(); ++i) {
    const double g = std::max(0.0, 0.5 * (p.y[i] + p.y[i - 1])) * std::log(p.x[i] / p.x[i - 1]);
    const double x = 0.5 * (p.x[i] + p.x[i - 1]);
    w += g;
    m1 += g * x;
    m2 += g * x * x;
  }
  const double width = p.x.back() - p.x.front();
  // Without positive mass, or with a non-positive variance, a sixth of the region's width is used;
  // a real spread is capped at half the width.
  if (!(w > 0.0)) return width / 6.0;
  const double var = m2 / w - (m1 / w) * (m1 / w);
  return var > 0.0 ? std::min(std::sqrt(var), width / 2.0) : width / 6.0;
}

Eigen::VectorXd Start(const std::vector<double>& centres, double sigma, double area) {
  const int n = static_cast<int>(centres.size());
  Eigen::VectorXd q(3 * n);
  for (int k = 0; k < n; ++k) {
    q[3 * k] = area / n;
    q[3 * k + 1] = centres[std::size_t(k)];
    q[3 * k + 2] = sigma;
  }
  return q;
}

// Starting centres at the highest local maxima of g(s*) (smoothed over five
// points), topped up with area quantiles where there are fewer maxima.
std::vector<double> PeakCentres(const Points& p, int n) {
  // Values are divided by s* to give g(s*), then averaged over up to five neighbours, fewer at the
  // ends. FitGaussians passes more than three points per Gaussian, so m ≥ 4 here.
  const std::size_t m = p.x.size();
  std::vector<double> g(m, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t a = i >= 2 ? i - 2 : 0, b = std::min(m - 1, i + 2);
    double sum = 0.0;
    for (std::size_t j = a; j <= b; ++j) sum += p.y[j] / p.x[j];
    g[i] = sum / double(b - a + 1);
  }
  std::vector<std::pair<double, double>> maxima;  // height, s*
  // A maximum rises strictly from its left and does not fall to its right, so a flat top counts
  // once, at its first point.
  for (std::size_t i = 1; i + 1 < m; ++i)
    if (g[i] > g[i - 1] && g[i] >= g[i + 1] && g[i] > 0.0) maxima.emplace_back(g[i], p.x[i]);
  std::sort(maxima.rbegin(), maxima.rend());
  std::vector<double> centres;
  for (const auto& mx : maxima)
    if (int(centres.size()) < n) centres.push_back(mx.second);
  // Top-up quantiles start at k = 0 whatever was found: with n = 3 and one maximum, the quantiles
  // at 1/6 and 1/2 of the area are added.
  for (int k = 0; int(centres.size()) < n; ++k) centres.push_back(Quantile(p, (k + 0.5) / n));
  std::sort(centres.begin(), centres.end());
  return centres;
}

// Up to three starts for n Gaussians: the maxima, the area quantiles and, when the (n−1)-Gaussian
// fit succeeded, that fit plus one Gaussian. The result has ok false when no start gives an
// acceptable trial.
Trial Best(const Points& pts, int n, const Trial* fewer, double lo, double hi) {
  const double area = Area(pts);
  const double spread = Spread(pts);
  std::vector<Eigen::VectorXd> starts;
  const double amplitude = std::max(area, 1e-12);
  starts.push_back(Start(PeakCentres(pts, n), spread / n, amplitude));
  std::vector<double> quantiles;
  for (int k = 0; k < n; ++k) quantiles.push_back(Quantile(pts, (k + 0.5) / n));
  starts.push_back(Start(quantiles, spread / n, amplitude));
  if (fewer && fewer->ok) {
    // The fit with one Gaussian less, and a new one where it misses most.
    SumOfGaussians f;
    f.p = &pts;
    f.n = n - 1;
    // The new Gaussian goes where the weighted residual is largest and positive, that is, where
    // the smaller model falls furthest below the data.
    std::size_t worst = 0;
    double most = -1.0;
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
      const double miss = (pts.y[i] - f.Model(fewer->q, pts.x[i])) / pts.w[i];
      if (miss > most) {
        most = miss;
        worst = i;
      }
    }
    Eigen::VectorXd q(3 * n);
    q.head(3 * (n - 1)) = fewer->q;
    q[3 * (n - 1)] = amplitude / n;
    q[3 * (n - 1) + 1] = pts.x[worst];
    q[3 * (n - 1) + 2] = spread / n;
    starts.push_back(q);
  }
  Trial best;
  for (const Eigen::VectorXd& s : starts) {
    Trial t = Minimise(pts, n, s, lo, hi);
    // The lowest χ² among acceptable trials wins, and a tie keeps the earlier start.
    if (t.ok && (!best.ok || t.chi2 < best.chi2)) best = t;
  }
  return best;
}

}  // namespace

GaussFitResult FitGaussians(const GaussFitInput& in) {
  GaussFitResult r;
  const int n = in.species;
  if (n < 1 || n > kMaxGaussians) {
    r.error = "the number of species must be 1 to " + std::to_string(kMaxGaussians);
    return r;
  }
  const double lo = std::min(in.lower, in.upper), hi = std::max(in.lower, in.upper);
  Points pts;
  std::vector<double> sds;
  const std::size_t m = std::min({in.sStar.size(), in.value.size(), in.sd.size()});
  for (std::size_t i = 0; i < m; ++i) {
    const double x = in.sStar[i];
    // s* must lie strictly between the bars and be positive, because its logarithm is taken. The
    // deviation must be at least zero; a negative one marks no data, and NaN also fails. The value
    // must be finite.
    if (!(x > lo && x < hi) || !(x > 0.0) || !(in.sd[i] >= 0.0) || !std::isfinite(in.value[i]))
      continue;
    pts.x.push_back(x);
    pts.y.push_back(in.value[i]);
    pts.w.push_back(in.sd[i]);
    if (in.sd[i] > 0.0) sds.push_back(in.sd[i]);
  }
  const int parameters = 3 * n;
  if (int(pts.x.size()) <= parameters) {
    r.error = "the region holds " + std::to_string(pts.x.size()) + " points; " + std::to_string(n) +
              " Gaussians need more than " + std::to_string(parameters);
    return r;
  }
  // A point averaged from one set has a deviation of 0: give it a tenth of
  // the typical deviation rather than infinite weight. Without any measured
  // deviation the points weigh alike, and χ² scales the errors.
  double floor = 1.0;
  if (!sds.empty()) {
    // The floor is a tenth of the median positive deviation, taking the upper middle for an even
    // count. Deviations 0.2, 0.4 and 1.0 give 0.04, which a point with deviation 0 then gets.
    std::nth_element(sds.begin(), sds.begin() + std::ptrdiff_t(sds.size() / 2), sds.end());
    floor = 0.1 * sds[sds.size() / 2];
  }
  for (double& w : pts.w) w = sds.empty() ? 1.0 : std::max(w, floor);

  // Each fit with fewer Gaussians seeds the next one where it misses most.
  Trial fit;
  for (int k = 1; k <= n; ++k) fit = Best(pts, k, k > 1 ? &fit : nullptr, lo, hi);
  if (!fit.ok) {
    r.error = "no fit with " + std::to_string(n) +
              " positive Gaussians centred between the region bars; try fewer species or a "
              "wider region";
    return r;
  }

  // Jacobian of the unlogged model at natural parameters, so the covariance refers to amplitude,
  // centre and σ directly.
  SumOfGaussians f;
  f.p = &pts;
  f.n = n;
  Eigen::MatrixXd j(f.values(), parameters);
  f.df(fit.q, j);
  const Eigen::MatrixXd jtj = j.transpose() * j;
  // A rank below 3n means some parameter combination leaves χ² unchanged to first order, so no
  // covariance exists.
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(jtj);
  if (qr.rank() < parameters) {
    r.error = "the Gaussians are not determined by the data (singular fit)";
    return r;
  }
  r.points = f.values();
  r.chi2 = fit.chi2;
  r.reducedChi2 = fit.chi2 / double(r.points - parameters);
  // Scaling by the reduced χ², which is positive because points exceed parameters, sets the error
  // scale when the weights are only relative.
  const Eigen::MatrixXd cov = qr.inverse() * r.reducedChi2;

  double total = 0.0;
  for (int k = 0; k < n; ++k) total += fit.q[3 * k];
  // Components are reported by ascending centre, and componentCurves follows that same order.
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[std::size_t(k)] = k;
  std::sort(order.begin(), order.end(),
            [&](int a, int b) { return fit.q[3 * a + 1] < fit.q[3 * b + 1]; });
  for (int k : order) {
    GaussComponent c;
    c.amplitude = fit.q[3 * k];
    c.s = fit.q[3 * k + 1];
    c.sigma = fit.q[3 * k + 2];
    c.amplitudeErr = std::sqrt(std::max(0.0, cov(3 * k, 3 * k)));
    c.sErr = std::sqrt(std::max(0.0, cov(3 * k + 1, 3 * k + 1)));
    c.sigmaErr = std::sqrt(std::max(0.0, cov(3 * k + 2, 3 * k + 2)));
    c.covSSigma = cov(3 * k + 1, 3 * k + 2);
    if (total != 0.0) {
      c.fraction = c.amplitude / total;
      // ∂fraction/∂a_j = (δ_kj·total − a_k) / total²
      Eigen::VectorXd grad = Eigen::VectorXd::Zero(parameters);
      for (int i = 0; i < n; ++i)
        grad[3 * i] = ((i == k ? total : 0.0) - c.amplitude) / (total * total);
      c.fractionErr = std::sqrt(std::max(0.0, double(grad.transpose() * cov * grad)));
    }
    r.components.push_back(c);
  }

  r.x = pts.x;
  r.fitted.resize(pts.x.size());
  r.residual.resize(pts.x.size());
  r.componentCurves.assign(std::size_t(n), std::vector<double>(pts.x.size()));
  for (std::size_t i = 0; i < pts.x.size(); ++i) {
    r.fitted[i] = f.Model(fit.q, pts.x[i]);
    r.residual[i] = pts.y[i] - r.fitted[i];
    for (std::size_t c = 0; c < r.components.size(); ++c) {
      const GaussComponent& g = r.components[c];
      r.componentCurves[c][i] =
          pts.x[i] * g.amplitude * SumOfGaussians::Shape(pts.x[i], g.s, g.sigma);
    }
  }
  r.ok = true;
  return r;
}

}  // namespace corvane
