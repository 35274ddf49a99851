#pragma once

#include <QString>

namespace corvane {

class TAUCSortFrm;

/// Scripted run for pictures and checks: launches an analysis of the first
/// data set (its raw-data graph goes to the report), copies its dc/dt graph
/// too, saves the report as RTF to `rtfFile` when given, shows the "Report"
/// page, saves a picture of the window to `pngFile` when given and quits.
void ScheduleReportScreenshot(TAUCSortFrm& window, const QString& pngFile, const QString& rtfFile);

}  // namespace corvane
