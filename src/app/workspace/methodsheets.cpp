// The analysis window's part in the Bridgeman, wide-distribution and CsCl
// panels: creating them in their sheets and keeping them, the markers and
// the comparison entry in step.

#include <QLayout>
#include <QTabWidget>

#include <algorithm>

#include "analysis/andata.h"
#include "engine/tlutility.h"
#include "panels/csclanal.h"
#include "panels/dcds.h"
#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "wda/wda.h"
#include "workspace/dcdtview.h"
#include "workspace/seddataview.h"

namespace corvane {

void TSedDataView::CreateMethodPanels() {
  bridgemanPanel = new TdcdsFrm(*this, BridgemanSheet);
  BridgemanSheet->layout()->addWidget(bridgemanPanel);
  wdaPanel = new TWDAFrm(*this, WDASheet);
  WDASheet->layout()->addWidget(wdaPanel);
  csclPanel = new TCsClFrm(*this, CsClSheet);
  CsClSheet->layout()->addWidget(csclPanel);
}

void TSedDataView::RedrawPanelMarkers() {
  if (bridgemanPanel) bridgemanPanel->RedrawMarkers();
  if (wdaPanel) wdaPanel->RedrawMarkers();
  if (csclPanel) csclPanel->RedrawMarkers();
}

void TSedDataView::MarkersMoved() {
  const auto& open = owner_.analyses();
  const bool listed =
      std::any_of(open.begin(), open.end(), [this](const auto& a) { return a.window == this; });
  owner_.RefreshAllAnalyses();
  if (!listed) Recompute();
}

void TSedDataView::ShowChosenDistribution() {
  DisableCharts();
  dcdtView->PeakProperties(-1, -1);
  dcdtView->ColourDistribution();
  EnableCharts();
}

void TSedDataView::RecalculateBridgeman() {
  if (!bridgemanPanel || !session_->Valid()) return;
  if (!bridgemanPanel->Recalculate()) return;
  if (session_->Entry().analysisType == kAnalysisBridgeman && !CsClActive() &&
      bridgemanPanel->CopyToWindow())
    ShowChosenDistribution();
}

void TSedDataView::RefreshCsCl() {
  if (!session_->Valid() || !markerPanel) return;
  // The set follows the menu at every read; the fields must follow too, or
  // leaving one would store the other set's numbers into this one.
  markerPanel->RefreshFields();
  for (TMarks* m :
       {bridgemanPanel ? bridgemanPanel->markerPanel : nullptr,
        wdaPanel ? wdaPanel->markerPanel : nullptr, csclPanel ? csclPanel->markerPanel : nullptr})
    if (m) m->RefreshFields();
  if (owner_.CsClEquilibrium() && csclPanel) {
    csclPanel->Update();
    emit entryChanged();
  }
}

void TSedDataView::RefreshBridgemanAndWda() {
  if (!session_->Valid() || !bridgemanPanel || !wdaPanel) return;
  const int type = session_->Entry().analysisType;
  // The chosen method is recomputed by UpdateAnalysis, which also hands its
  // curve to the window; the other only refreshes its panel.
  if (type != kAnalysisBridgeman) bridgemanPanel->Recalculate();
  if (type != kAnalysisWide) wdaPanel->RunWda();
  if (type == kAnalysisBridgeman || type == kAnalysisWide) UpdateAnalysis();
}

}  // namespace corvane
