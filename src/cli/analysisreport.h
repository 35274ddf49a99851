#pragma once
// analyse --report: the report of one analysis as the desktop program's
// "Copy" of the dc/dt view writes it. Built only with the desktop program
// (it draws the chart with the program's chart widget).

#include <filesystem>
#include <string>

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
};

/// True when this build can write reports.
bool ReportAvailable();

/// Writes the report to `file`: ".pdf" gets a fresh report as PDF; any other
/// name is an RTF report, appended to when it exists (read, appended, written
/// under a temporary name and renamed; a file that is no RTF report is left
/// alone) and started with the report header when it does not. False with
/// `error` set on failure.
bool WriteAnalysisReport(const AnalysisReportInput& input, const std::filesystem::path& file,
                         std::string& error);

}  // namespace corvane::cli
