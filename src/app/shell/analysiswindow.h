#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class Expt;

/// What the main window needs from an open analysis window: the data set it
/// analyses, its pending file names, and the refreshes that menus, markers
/// and the live update ask of every open analysis. The analysis window
/// derives from this; the main window embeds it in a page of its own.
class TAnalysisWindow : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  /// Id of the data set analysed (`Expt::id`).
  virtual int DataSetId() const = 0;
  /// Identity of the window's comparison entry; tags its page.
  virtual std::uint64_t EntryId() const = 0;
  /// The caption the window gives its page (its comparison entry's name).
  virtual QString PageCaption() const = 0;

  /// Every file name the window holds, read or still pending.
  virtual const std::vector<std::string>& PendingNames() const = 0;
  /// Adds names to the pending list (marked pending).
  virtual void AddPending(const std::vector<std::string>& names) = 0;
  /// Reads the files still marked pending and re-runs the analysis.
  virtual void ProcessFiles() = 0;

  /// Called right after the window is shown in its page (zoom onto the meniscus).
  virtual void Started() {}
  /// Switches to or from CsCl equilibrium mode.
  virtual void SetCsClMode(bool /*on*/) {}
  /// Recomputes the CsCl panel (page shown, "Use density" changed).
  virtual void RefreshCsCl() {}
  /// Recolours the low signal-to-noise points ("Color low S/N signal").
  virtual void RecolourLowSignal(bool /*on*/) {}
  /// Recomputes the whole analysis (markers moved).
  virtual void Recompute() {}
  /// Recomputes the Bridgeman and WDA panels.
  virtual void RefreshBridgemanAndWda() {}
  /// Options ▸ "s20,w correction...": asks for the conditions and sets the
  /// s-axis factor.
  virtual void OpenS20wCorrection() {}
};

}  // namespace corvane
