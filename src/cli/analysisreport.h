#pragma once
// analyse --report: the report of one analysis as the desktop program's
// "Copy" of the dc/dt view writes it. Built only with the desktop program
// (it draws the chart with the program's chart widget).

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/andata.h"
#include "analysis/marks.h"

namespace corvane {
class Configuration;
}

namespace corvane::cli {

/// What the report shows: the distribution the command computed (its comparison entry),
/// the markers it used and the texts beside the graph.
struct AnalysisReportInput {
  const TAnData* entry = nullptr;
  MarkerPositions markers;
  /// The data set's folder and pattern (the analysis window's directory line).
  std::string directoryLine;
  /// The user's settings: report logo, "Center images in report", colours.
  Configuration* config = nullptr;
  std::filesystem::path home;
  /// The bottom axis title ("s20,w log scale" when the axis is corrected).
  std::string sAxisTitle = "s* log scale";
  /// Fitted Gaussians to draw over the distribution (none when x is empty):
  /// their sum, each one and the residuals, at the fitted s* (plotted axis).
  struct Fit {
    std::vector<double> x, sum, residual;
    std::vector<std::vector<double>> components;
  } fit;
  /// Lines the report adds below its texts (the species of the fit).
  std::vector<std::string> fitLines;
};

/// True when this build can write reports and plots.
bool ReportAvailable();

/// True for the file names --plot can write: .svg, .png and .pdf (any case).
bool PlotFormatKnown(const std::filesystem::path& file);

/// Draws the distribution as the dc/dt view shows it (with the fit when it
/// has one) into `file`: an SVG or PDF drawing or a PNG picture of 1200 ×
/// 600 pixels, by the name's ending. False with `error` set on failure;
/// an existing file is replaced only by a complete new one.
bool WriteDistributionPlot(const AnalysisReportInput& input, const std::filesystem::path& file,
                           std::string& error);

/// Writes the report to `file`: ".pdf" gets a fresh report as PDF; any other
/// name is an RTF report, appended to when it exists (read, appended, written
/// under a temporary name and renamed; a file that is no RTF report is left
/// alone) and started with the report header when it does not. False with
/// `error` set on failure.
bool WriteAnalysisReport(const AnalysisReportInput& input, const std::filesystem::path& file,
                         std::string& error);

}  // namespace corvane::cli
