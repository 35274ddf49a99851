// analyse --report needs the desktop program's chart widget; a build
// without it (CORVANE_GUI=OFF) says so in the help instead.

#include "analysisreport.h"

#include <algorithm>
#include <cctype>

namespace corvane::cli {

bool PlotFormatKnown(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".svg" || ext == ".png" || ext == ".pdf";
}

}  // namespace corvane::cli

#ifndef CORVANE_CLI_REPORT
namespace corvane::cli {

bool ReportAvailable() {
  return false;
}

bool WriteDistributionPlot(const AnalysisReportInput&, const std::filesystem::path&,
                           std::string& error) {
  error = "this corvane-cli was built without plots (CORVANE_GUI=OFF)";
  return false;
}

bool WriteAnalysisReport(const AnalysisReportInput&, const std::filesystem::path&,
                         std::string& error) {
  error = "this corvane-cli was built without reports (CORVANE_GUI=OFF)";
  return false;
}

}  // namespace corvane::cli
#endif
