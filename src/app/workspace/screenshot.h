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

/// The same for "Fit peaks...": region bars at 1.5 and 20 S, two Gaussians
/// fitted; the fit dialog is placed over the window's
/// lower right and the screen under the window saved.
void ScheduleFitScreenshot(TAUCSortFrm& window, const QString& file);

}  // namespace corvane
