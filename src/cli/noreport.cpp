// analyse --report needs the desktop program's chart widget; a build
// without it (CORVANE_GUI=OFF) says so in the help instead.

#include "analysisreport.h"

#ifndef CORVANE_CLI_REPORT
namespace corvane::cli {

bool ReportAvailable() {
  return false;
}

bool WriteAnalysisReport(const AnalysisReportInput&, const std::filesystem::path&,
                         std::string& error) {
  error = "this corvane-cli was built without reports (CORVANE_GUI=OFF)";
  return false;
}

}  // namespace corvane::cli
#endif
