#pragma once

#include <QString>

namespace corvane {

class TAUCSortFrm;

/// Once the main window has found its data: launches an analysis on the
/// first data set, shows its dc/dt tab, saves a picture of the window to
/// `file` and quits the program (exit code 0 when saved).
void ScheduleDcdtScreenshot(TAUCSortFrm& window, const QString& file);

/// The same for the "Bridgeman parameters" sheet: the analysis type is set to
/// Bridgeman and the sheet opened; the time the sheet took to open is
/// written to standard error.
void ScheduleBridgemanScreenshot(TAUCSortFrm& window, const QString& file);

}  // namespace corvane
