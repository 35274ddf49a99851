#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

class TAUCSortFrm;

/// For the README picture: once the root has been searched, launches an
/// analysis of the first data set of each of the first two data folders,
/// opens `files` in the comparison, shows its "Data ratio" sheet with the
/// first cell open, saves a picture of the window to `picture` and quits
/// (status 1 when something is missing).
void ScheduleCompareScreenshot(TAUCSortFrm& window, const QString& picture,
                               const QStringList& files);

}  // namespace corvane
