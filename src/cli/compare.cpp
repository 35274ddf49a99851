// corvane-cli compare: the comparison window without a window: distribution
// files overlaid as shown entries, their region averages with the spread
// across them, every ordered pair's difference and ratio, and the mean curve.

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/distfile.h"
#include "analysis/marks.h"
#include "cli.h"
#include "compare/comparison.h"
#include "compare/entries.h"
#include "compare/meancurve.h"
#include "compare/otherformats.h"
#include "compare/pairs.h"
#include "config/configuration.h"
#include "engine/tlutility.h"
#include "json.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;

// Raw option values as CLI11 fills them; range, region, difference and ratio are each either empty
// or of size two because of expected(2).
struct CompareCliOptions {
  std::vector<std::string> files;
  bool normalize = false;
  int multiplier = 1;
  std::vector<double> range;
  std::vector<double> region;
  std::optional<double> threshold;
  bool json = false;
  std::string average;
  std::vector<int> difference;
  std::vector<int> ratio;
  std::string csv;
};

// One ordered pair of 1-based file positions, with both comparisons of file i against file j.
struct PairRow {
  int i = 0, j = 0;
  DifferenceResult difference;
  RatioResult ratio;
};

// Runs before the configuration or any file is read. --difference and --ratio exclude each other,
// so only the non-empty one is checked: with three files, --ratio 2 4 throws because positions run
// 1 to 3. --csv and a pair option must be given together.
void CheckOptions(const CompareCliOptions& o) {
  const int n = int(o.files.size());
  if (o.normalize && n < 2) throw BadInput("compare: --normalize needs two or more files");
  if (!o.average.empty() && n < 2)
    throw BadInput("compare: --average needs two or more files (no mean curve below two)");
  const std::vector<int>& pair = o.difference.empty() ? o.ratio : o.difference;
  const char* which = o.difference.empty() ? "--ratio" : "--difference";
  if (!pair.empty()) {
    for (int k : pair)
      if (k < 1 || k > n)
        throw BadInput(std::string("compare: ") + which + " " + std::to_string(k) +
                       ": positions run from 1 to " + std::to_string(n));
    if (o.csv.empty()) throw BadInput(std::string("compare: ") + which + " needs --csv F");
  } else if (!o.csv.empty()) {
    throw BadInput("compare: --csv needs --difference I J or --ratio I J");
  }
}

// Null points of a pair series become empty CSV cells instead of a number.
std::string Cell(double v) {
  return PairSeries::IsNull(v) ? std::string() : FloatText(v);
}

void WritePairCsv(const fs::path& path, const PairSeries& s) {
  std::vector<std::string> lines{"index,s,value,plus,minus,error"};
  lines.reserve(s.Size() + 1);
  // Index k counts points from 0, whatever their s values.
  for (std::size_t k = 0; k < s.Size(); ++k) {
    lines.push_back(std::to_string(k) + "," + FloatText(s.x[k]) + "," + Cell(s.value[k]) + "," +
                    Cell(s.plus[k]) + "," + Cell(s.minus[k]) + "," + Cell(s.error[k]));
  }
  std::string error;
  // WriteTextLines reports failure through error, which surfaces as bad input naming --csv.
  if (!WriteTextLines(path, lines, error)) throw BadInput("compare: --csv: " + error);
}

struct PairMeans {
  double difference = 0, error = 0, ratio = 0, ratioError = 0, slope = 0, slopeError = 0;
};

// Plain means over every ordered pair, each file against itself included: three files give nine
// rows, three of them with i equal to j.
PairMeans MeansOverPairs(const std::vector<PairRow>& rows) {
  std::vector<double> v[6];
  for (const PairRow& r : rows) {
    v[0].push_back(r.difference.meanDifference);
    v[1].push_back(r.difference.meanError);
    v[2].push_back(r.ratio.meanRatio);
    v[3].push_back(r.ratio.meanRatioError);
    v[4].push_back(r.ratio.slope);
    v[5].push_back(r.ratio.slopeError);
  }
  return {TLUtility::Mean(v[0]), TLUtility::Mean(v[1]), TLUtility::Mean(v[2]),
          TLUtility::Mean(v[3]), TLUtility::Mean(v[4]), TLUtility::Mean(v[5])};
}

void WriteJson(std::ostream& out, const CompareCliOptions& o, const MarkerPositions& m,
               double threshold, const ComparisonEntries& entries, const ShownAverages& averages,
               const std::vector<PairRow>& pairs, const MeanCurve& mean) {
  out << "{\n  \"normalized\": " << (o.normalize ? "true" : "false")
      << ",\n  \"multiplier\": " << o.multiplier << ",\n  \"range\": [" << JsonNumber(m.lowRange)
      << ", " << JsonNumber(m.highRange) << "],\n  \"region\": [" << JsonNumber(m.region1) << ", "
      << JsonNumber(m.region2) << "],\n  \"threshold\": " << JsonNumber(threshold)
      << ",\n  \"entries\": [";
  // Entries are written in their 1-based order with the compared values RefreshComparison filled.
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    const TAnData& e = entries[i];
    out << (i ? ",\n" : "\n") << "    {\"description\": " << JsonString(e.entryDescription)
        << ", \"points\": " << e.g.Size()
        << ", \"total_signal\": " << JsonNumber(e.compared.totalSignal)
        << ", \"region_signal\": " << JsonNumber(e.compared.regionSignal)
        << ", \"fraction_percent\": " << JsonNumber(e.compared.fractionPercent)
        << ", \"sw\": " << JsonNumber(e.compared.sw) << "}";
  }
  out << "\n  ],\n  \"fraction\": {\"mean\": " << JsonNumber(averages.fraction.mean)
      << ", \"sd\": " << JsonNumber(averages.fraction.deviation)
      << "},\n  \"sw\": {\"mean\": " << JsonNumber(averages.sw.mean)
      << ", \"sd\": " << JsonNumber(averages.sw.deviation) << "},\n  \"pairs\": [";
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const PairRow& p = pairs[k];
    out << (k ? ",\n" : "\n") << "    {\"i\": " << p.i << ", \"j\": " << p.j
        << ", \"mean_difference\": " << JsonNumber(p.difference.meanDifference)
        << ", \"mean_error\": " << JsonNumber(p.difference.meanError)
        << ", \"mean_ratio\": " << JsonNumber(p.ratio.meanRatio)
        << ", \"mean_ratio_error\": " << JsonNumber(p.ratio.meanRatioError)
        << ", \"slope\": " << JsonNumber(p.ratio.slope)
        << ", \"slope_error\": " << JsonNumber(p.ratio.slopeError) << "}";
  }
  out << "\n  ],\n  \"average\": [";
  for (std::size_t k = 0; k < mean.Size(); ++k) {
    out << (k ? ",\n" : "\n") << "    [" << JsonNumber(mean.x[k]) << ", "
        << JsonNumber(mean.mean[k]) << ", " << JsonNumber(mean.std[k]) << "]";
  }
  // An empty mean curve closes as [] on the same line; otherwise the closing bracket gets its own
  // indented line.
  out << (mean.Size() ? "\n  ]" : "]") << "\n}\n";
}

void WriteSummary(std::ostream& out, const CompareCliOptions& o, const MarkerPositions& m,
                  const ComparisonEntries& entries, const ShownAverages& averages,
                  const std::vector<PairRow>& pairs) {
  const AreaTexts t = CompareAreaTexts(m, averages);
  out << (o.normalize ? "Using normalized g(s) data" : "Using unnormalized g(s) data")
      << ", discriminator multiplier " << o.multiplier << "\n"
      << t.range << "\n"
      << t.region << "\n";
  for (std::size_t i = 0; i < entries.Size(); ++i) {
    const TAnData& e = entries[i];
    out << "(" << i + 1 << ")  " << e.entryDescription << ": "
        << FormatFloat("0.00", e.compared.fractionPercent) << "%"
        << "  Sw " << FormatFloat("0.00", e.compared.sw) << "\n";
  }
  out << t.fraction << "\n" << t.sw << "\n";
  // The summary prints the pair means, not each pair; the JSON output lists every pair.
  const PairMeans p = MeansOverPairs(pairs);
  out << "Over " << pairs.size() << " ordered pairs:\n"
      << DifferenceText(p.difference, p.error) << "\n"
      << RatioText(p.ratio, p.ratioError) << "\n"
      << SlopeText(p.slope, p.slopeError) << "\n";
}

int RunCompare(const CompareCliOptions& o, Context& ctx) {
  CheckOptions(o);

  // Read-or-create: a missing marker key is written with its default, no
  // stored value is changed.
  Configuration config(ctx.home);
  // The stored markers and threshold are the defaults; each given option overrides only its own
  // values.
  MarkerStore store(&config);
  MarkerPositions markers = store.Positions();
  double threshold = store.Threshold();
  if (o.range.size() == 2) {
    markers.lowRange = o.range[0];
    markers.highRange = o.range[1];
  }
  if (o.region.size() == 2) {
    markers.region1 = o.region[0];
    markers.region2 = o.region[1];
  }
  if (o.threshold) threshold = *o.threshold;

  ComparisonEntries entries;
  for (std::size_t i = 0; i < o.files.size(); ++i) {
    TAnData e;
    // entryId is 1-based, matching the positions --difference and --ratio use.
    e.entryId = int(i) + 1;
    std::string error;
    // ReadComparisonFile returns false for a file it cannot use, which stops the command; it can
    // also return true with a non-empty error, printed below only as a warning.
    if (!ReadComparisonFile(o.files[i], e, error)) throw BadInput(error);
    // A ".dat" line that cannot be read ends the file; the points before it count.
    if (!error.empty()) ctx.err << "corvane-cli: compare: " << error << "\n";
    entries.Add(std::move(e));
  }

  CompareOptions options;
  options.normalise = o.normalize;
  options.multiplier = o.multiplier;
  const std::vector<TAnData*>& list = entries.Entries();
  // RefreshComparison fills each entry's compared values before the averages and the outputs read
  // them.
  RefreshComparison(list, options, markers);
  const ShownAverages averages = AveragesOverShown(list, markers);

  const PairSettings settings = PairSettings::From(markers, threshold, o.multiplier, o.normalize);
  std::vector<PairEntry> sides;
  // sides is built in the same order as list, so index i in both is file i+1.
  for (const TAnData* e : list) sides.emplace_back(*e);
  std::vector<PairRow> pairs;
  // Rows are pushed with i outer and j inner, giving n times n rows.
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = 0; j < list.size(); ++j) {
      PairRow row;
      row.i = int(i) + 1;
      row.j = int(j) + 1;
      row.difference = ComputeDifference(sides[i], sides[j], settings);
      row.ratio = ComputeRatio(sides[i], sides[j], settings);
      pairs.push_back(std::move(row));
    }
  }
  const MeanCurve mean = ComputeMeanCurve(list, options);

  if (!o.difference.empty() || !o.ratio.empty()) {
    const bool difference = !o.difference.empty();
    const std::vector<int>& ij = difference ? o.difference : o.ratio;
    // The row of pair (i, j) sits at (i-1)·n + (j-1): with three files, --ratio 2 3 reads row 5.
    const PairRow& row = pairs[std::size_t(ij[0] - 1) * list.size() + std::size_t(ij[1] - 1)];
    WritePairCsv(o.csv, difference ? row.difference.series : row.ratio.series);
  }
  if (!o.average.empty()) {
    fs::path written;
    std::string error;
    if (!SaveAverageFile(o.average, mean, written, error))
      throw BadInput("compare: --average: " + error);
  }

  // The pair CSV and the average file are written before the JSON or summary, so a failure there
  // throws before anything reaches standard output.
  if (o.json) {
    WriteJson(ctx.out, o, markers, threshold, entries, averages, pairs, mean);
  } else {
    WriteSummary(ctx.out, o, markers, entries, averages, pairs);
  }
  return kOk;
}

CommandRunner SetupCompare(CLI::App& app) {
  // The options live in a shared_ptr: CLI11 writes into them during parsing, and the returned
  // runner keeps them alive after this function returns.
  auto o = std::make_shared<CompareCliOptions>();
  CLI::App* sub = app.add_subcommand(
      "compare",
      "Compare distribution files (.dat, .csv, .txt): region averages, differences, ratios, mean");
  sub->add_option("files", o->files, "Distribution files, all shown, in this order")->required();
  sub->add_flag("--normalize", o->normalize, "Divide every curve by its signal over the range");
  // CLI::Range(0, 3) limits the integer multiplier to 0 through 3.
  sub->add_option("--multiplier", o->multiplier,
                  "Discriminator multiplier n: signal counts above n x sd (default 1)")
      ->check(CLI::Range(0, 3));
  sub->add_option("--range", o->range, "Low and high range marker, S (default: stored markers)")
      ->expected(2)
      ->check(CLI::Range(0.01, 5000.0));
  sub->add_option("--region", o->region, "The two region bars, S (default: stored markers)")
      ->expected(2)
      ->check(CLI::Range(0.01, 5000.0));
  sub->add_option("--threshold", o->threshold,
                  "g(s)-threshold: values below it are gaps (default: the stored one)")
      ->check(CLI::Range(-10.0, 50.0));
  sub->add_flag("--json", o->json, "Write a JSON object for machines");
  sub->add_option("--average", o->average,
                  "Save the mean curve as an average file (.dat added without an extension)");
  auto* difference = sub->add_option("--difference", o->difference,
                                     "The difference of files I and J (1-based) into --csv")
                         ->expected(2);
  auto* ratio =
      sub->add_option("--ratio", o->ratio, "The ratio of files I over J (1-based) into --csv")
          ->expected(2);
  // excludes makes CLI11 refuse --difference and --ratio together, which CheckOptions relies on
  // when it checks only one of them.
  difference->excludes(ratio);
  sub->add_option("--csv", o->csv, "File for the pair's curves: index,s,value,plus,minus,error");
  return [o](Context& ctx) { return RunCompare(*o, ctx); };
}

// The registrar adds compare to the registry during static initialisation, before Run reads it.
const CommandRegistrar registrar("compare", &SetupCompare);

}  // namespace

}  // namespace corvane::cli
