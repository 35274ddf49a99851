/*
 * Builds the dialog that plots one radius as a single green series with markers, pairing the
 * item's sStar and sgValues entries index by index.
 */
#include "wda/wdinfo.h"

#include <QVBoxLayout>

#include "charts/chartview.h"

namespace corvane {

TWDAInfo::TWDAInfo(const WdaRadius& item, QWidget* parent) : QDialog(parent), item_(item) {
  Chart1 = new ChartView(this);
  Chart1->SetTitle(QStringLiteral("s*g(s)"));
  Chart1->SetAxisTitle(ChartView::Axis::Bottom, QStringLiteral("r (cm)"));
  Chart1->SetAxisTitle(ChartView::Axis::Left, QStringLiteral("dc/dr"));
  Chart1->SetLegendVisible(false);
  ChartSeries s;
  s.title = QStringLiteral("Data");
  s.color = QColor(0, 128, 0);
  s.penWidth = 3;
  s.markers = true;
  // Takes only as many points as the shorter list holds, so each x keeps its matching y.
  const std::size_t n = std::min(item_.sStar.size(), item_.sgValues.size());
  s.x.assign(item_.sStar.begin(), item_.sStar.begin() + std::ptrdiff_t(n));
  s.y.assign(item_.sgValues.begin(), item_.sgValues.begin() + std::ptrdiff_t(n));
  {
    // The freeze object lives only in this block, so it ends as soon as the series is added.
    ChartFreeze freeze(Chart1);
    Data = Chart1->AddSeries(s);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(Chart1);
  resize(520, 380);
}

}  // namespace corvane
