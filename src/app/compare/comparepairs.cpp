// The comparison window's difference and ratio sheets: the grids, their
// cells and the pair curves.

#include "compare/corvanecompare.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "charts/chartview.h"
#include "compare/compareview.h"
#include "compare/pairgrid.h"
#include "config/configuration.h"
#include "engine/tlutility.h"
#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "workspace/reporthooks.h"

namespace corvane {

using namespace compareview;

namespace {

// The small picture of a shown cell.
void DrawShownMark(QPainter& p, const QRect& r) {
  // Paints the style's standard apply icon 12 by 12 pixels, one pixel in from the cell's top-left
  // corner.
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  icon.paint(&p, QRect(r.left() + 1, r.top() + 1, 12, 12));
}

// Two 5x3 colour blocks at x offset 17. The top one sits 5 pixels below the cell's top edge and
// the bottom one starts at r.bottom() - 7, so its three rows end 5 pixels above the bottom edge.
// Callers pass the first entry's colour on top and the second's below.
void DrawMarks(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom) {
  p.fillRect(QRect(r.left() + 17, r.top() + 5, 5, 3), top);
  p.fillRect(QRect(r.left() + 17, r.bottom() - 5 - 2, 5, 3), bottom);
}

// Draws bold 7-point black text, right-aligned with a 3-pixel margin and 6 pixels below the top;
// the painter keeps this font after the call.
void DrawCellText(QPainter& p, const QRect& r, const QString& text) {
  QFont f = p.font();
  f.setPointSize(7);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(r.left(), r.top() + 6, r.width() - 3, r.height() - 6),
             Qt::AlignRight | Qt::AlignTop, text);
}

}  // namespace

// Rebuilds one pair sheet from scratch: clears its cells and both charts, adds the five marker
// bars to the upper chart and makes one cell per ordered pair of shown entries. updating_ stays
// set during the rebuild so cell painting returns early, and its earlier value is restored
// afterwards so a nested rebuild does not clear it too soon.
void TCorvaneCompare::BuildGrid(TPairGrid* grid, std::vector<PairCell>& cells, ChartView* upper,
                                ChartView* lower, std::vector<int>& barIds) {
  const bool was = updating_;
  updating_ = true;
  cells.clear();
  upper->RemoveAllSeries();
  lower->RemoveAllSeries();
  barIds.clear();
  // Slots 0 and 1 are black vertical bars, slots 2 and 3 grey ones, and slot 4 is the red
  // horizontal threshold bar; DrawMirrorBars depends on this order and on there being exactly five
  // ids.
  for (int slot = 0; slot < 5; ++slot) {
    ChartSeries bar;
    bar.inLegend = false;
    bar.penWidth = slot == 4 ? 2 : 3;
    bar.base = std::nan("");
    bar.kind = slot == 4 ? SeriesKind::HorizontalBars : SeriesKind::VerticalBars;
    bar.color = slot == 4 ? QColor(Qt::red) : slot < 2 ? QColor(Qt::black) : QColor(128, 128, 128);
    bar.tag = slot == 4 ? TMarks::kTagThreshold : 0;
    barIds.push_back(upper->AddSeries(bar));
  }
  // The pointers are kept so that row and column numbers of later clicks, hovers and paints map to
  // the entries these cells were built from.
  gridEntries_ = entries_.Shown();
  const int n = int(gridEntries_.size());
  // With fewer than two shown entries the grid is emptied and cells stays empty, which every click
  // and paint handler checks before indexing.
  if (n >= 2) {
    grid->SetSize(n);
    cells.resize(std::size_t(n) * std::size_t(n));
    for (int row = 0; row < n; ++row) {
      for (int column = 0; column < n; ++column) {
        // Cells are stored row by row: row r, column c is cell r*n + c, so for n = 3 row 2 column
        // 1 is cell 7. The diagonal pairs an entry with itself.
        PairCell& c = cells[std::size_t(row * n + column)];
        c.first = gridEntries_[std::size_t(row)];
        c.second = gridEntries_[std::size_t(column)];
        c.firstColour = Rgb(c.first->colour);
        c.secondColour = Rgb(c.second->colour);
      }
    }
    // Makes the first off-diagonal cell current: entry 1 against entry 2.
    grid->setCurrentCell(0, 1);
  } else {
    grid->SetSize(0);
  }
  // Bar heights scale with the main chart's left-axis maximum rounded to 5 significant figures; a
  // zero maximum falls back to 0.5 so the bars still have height.
  double t = TLUtility::RoundToSignificant(dcdtChart->AxisMax(ChartView::Axis::Left), 5);
  if (t == 0.0) t = 0.5;
  DrawMirrorBars(upper, barIds, t);
  grid->viewport()->update();
  updating_ = was;
}

void TCorvaneCompare::BuildDifferenceGrid() {
  BuildGrid(CorrGrid, difCells_, DifGS, CorrChart, difBarIds_);
}

void TCorvaneCompare::BuildRatioGrid() {
  BuildGrid(RatGrid, ratCells_, RatGS, RatChart, ratBarIds_);
}

// Flips the cell's shown state and always removes its old series first, so a cell never holds two
// sets of ids. A shown cell gets six upper series (for each entry, its curve and two dotted black
// bands) and three lower series (the pair curve and its two bands); ComputeCell fills them with
// data.
void TCorvaneCompare::ToggleCell(PairCell& cell, ChartView* upper, ChartView* lower, bool ratio) {
  ChartFreeze f1(upper), f2(lower);
  cell.shown = !cell.shown;
  for (int id : cell.upperIds) upper->RemoveSeries(id);
  for (int id : cell.lowerIds) lower->RemoveSeries(id);
  cell.upperIds.clear();
  cell.lowerIds.clear();
  if (!cell.shown) return;
  const QString names = Text(cell.first->entryDescription) + QStringLiteral(" and ") +
                        Text(cell.second->entryDescription);
  // A failure here is reported through Message and the lower series are still tried. Ids added
  // before the failure stay in the cell, and DrawCellCurves then fills nothing on that chart
  // because the count is not 6.
  try {
    for (const TAnData* e : {cell.first, cell.second}) {
      ChartSeries s;
      s.inLegend = false;
      s.color = Rgb(e->colour);
      s.penWidth = 2;
      s.title = Text(e->entryDescription);
      cell.upperIds.push_back(upper->AddSeries(s));
      // The same ChartSeries is reused: after the solid curve it becomes the dotted black band,
      // which is added twice for the plus and minus curves.
      s.dotted = true;
      s.penWidth = 1;
      s.color = Qt::black;
      cell.upperIds.push_back(upper->AddSeries(s));
      cell.upperIds.push_back(upper->AddSeries(s));
    }
  } catch (const std::exception&) {
    Message((ratio ? QStringLiteral("RatFrm::Failed to create Gs series for ")
                   : QStringLiteral("DifFrm::Failed to create Gs series for ")) +
            names);
  }
  try {
    ChartSeries s;
    s.inLegend = false;
    s.color = Rgb(cell.first->colour);
    s.penWidth = 2;
    s.title = ratio ? QStringLiteral("Ratio") : QStringLiteral("Difference");
    cell.lowerIds.push_back(lower->AddSeries(s));
    s.dotted = true;
    s.penWidth = 1;
    cell.lowerIds.push_back(lower->AddSeries(s));
    cell.lowerIds.push_back(lower->AddSeries(s));
  } catch (const std::exception&) {
    Message((ratio ? QStringLiteral("RatFrm::Failed to create Ratio series for ")
                   : QStringLiteral("DifFrm::Failed to create Ratio series for ")) +
            names);
  }
}

// Hidden cells are skipped, so recomputing a whole sheet only costs the shown pairs. Both entries'
// signal-to-noise data are rebuilt with the current multiplier before the pair result is computed.
// The colours are read again because an entry's colour can change after the grid was built.
void TCorvaneCompare::ComputeCell(PairCell& cell, bool ratio) {
  if (!cell.shown) return;
  const PairSettings s = Settings();
  RebuildSignalToNoise(*cell.first, s.multiplier);
  RebuildSignalToNoise(*cell.second, s.multiplier);
  if (ratio)
    cell.ratio = ComputeRatio(*cell.first, *cell.second, s);
  else
    cell.difference = ComputeDifference(*cell.first, *cell.second, s);
  cell.firstColour = Rgb(cell.first->colour);
  cell.secondColour = Rgb(cell.second->colour);
  DrawCellCurves(cell, ratio ? RatChart : CorrChart, ratio);
}

// upperIds holds three ids per entry (curve, plus, minus), so entry k uses 3k, 3k+1 and 3k+2; the
// second entry's minus band is id 5. A chart is filled only when its full id count is present.
void TCorvaneCompare::DrawCellCurves(PairCell& cell, ChartView* lower, bool ratio) {
  ChartView* upper = ratio ? RatGS : DifGS;
  if (cell.upperIds.size() == 6) {
    const TAnData* e[2] = {cell.first, cell.second};
    for (int k = 0; k < 2; ++k) {
      upper->SetData(cell.upperIds[std::size_t(3 * k)], e[k]->display.x, e[k]->display.y,
                     Colours(e[k]->display));
      upper->SetData(cell.upperIds[std::size_t(3 * k + 1)], e[k]->plus.x, e[k]->plus.y);
      upper->SetData(cell.upperIds[std::size_t(3 * k + 2)], e[k]->minus.x, e[k]->minus.y);
    }
  }
  if (cell.lowerIds.size() == 3) {
    const PairSeries& s = ratio ? cell.ratio.series : cell.difference.series;
    lower->SetData(cell.lowerIds[0], s.x, s.value);
    lower->SetData(cell.lowerIds[1], s.x, s.plus);
    lower->SetData(cell.lowerIds[2], s.x, s.minus);
  }
}

// Fits the lower pair chart's left axis to the bands of shown cells, taking only points whose x
// lies between the two region markers, in either order. Minus-band values give the low end and
// plus-band values the high end; zero and non-finite values are ignored. A zoomed chart is left as
// it is.
void TCorvaneCompare::ScalePairChart(const std::vector<PairCell>& cells, ChartView* lower) {
  if (lower->IsZoomed()) return;
  ScaleBottomAxis(lower);
  const MarkerPositions m = Markers();
  const double r1 = std::min(m.region1, m.region2), r2 = std::max(m.region1, m.region2);
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  const bool ratio = lower == RatChart;
  for (const PairCell& c : cells) {
    if (!c.shown) continue;
    const PairSeries& s = ratio ? c.ratio.series : c.difference.series;
    for (std::size_t k = 0; k < s.Size(); ++k) {
      if (s.x[k] < r1 || s.x[k] > r2) continue;
      if (std::isfinite(s.minus[k]) && s.minus[k] != 0.0) lo = std::min(lo, s.minus[k]);
      if (std::isfinite(s.plus[k]) && s.plus[k] != 0.0) hi = std::max(hi, s.plus[k]);
    }
  }
  // With no usable value (no shown cell, or no point inside the region) the axis falls back to 0
  // to 1.
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lower->SetAxisRange(ChartView::Axis::Left, 0, 1);
    return;
  }
  const AxisLimits a = NiceAxis(lo, hi, 4);
  lower->SetAxisRange(ChartView::Axis::Left, a.min, a.max);
  lower->SetAxisIncrement(ChartView::Axis::Left, a.increment);
}

// Ignores clicks outside the grid or on an empty cell list. It then toggles the cell and computes
// it (nothing happens if the cell was just hidden), rescales the deviation chart over all shown
// cells and repaints the grid. Panel texts are redone only while the difference sheet is current.
void TCorvaneCompare::CorrGridClick(int row, int column) {
  const int n = int(gridEntries_.size());
  if (row < 0 || column < 0 || row >= n || column >= n || difCells_.empty()) return;
  PairCell& cell = difCells_[std::size_t(row * n + column)];
  ToggleCell(cell, DifGS, CorrChart, false);
  ComputeCell(cell, false);
  ScalePairChart(difCells_, CorrChart);
  CorrGrid->viewport()->update();
  if (PC->currentIndex() == kDifferenceSheet) DifferencePanelTexts();
}

// Takes the same steps as CorrGridClick, using the ratio sheet's grid, charts and cells.
void TCorvaneCompare::RatGridClick(int row, int column) {
  const int n = int(gridEntries_.size());
  if (row < 0 || column < 0 || row >= n || column >= n || ratCells_.empty()) return;
  PairCell& cell = ratCells_[std::size_t(row * n + column)];
  ToggleCell(cell, RatGS, RatChart, true);
  ComputeCell(cell, true);
  ScalePairChart(ratCells_, RatChart);
  RatGrid->viewport()->update();
  if (PC->currentIndex() == kRatioSheet) RatioPanelTexts();
}

// Covers every cell; ComputeCell itself skips the hidden ones.
void TCorvaneCompare::RecomputeShownDifferences() {
  for (PairCell& c : difCells_) ComputeCell(c, false);
  CorrGrid->viewport()->update();
}

void TCorvaneCompare::RecomputeShownRatios() {
  for (PairCell& c : ratCells_) ComputeCell(c, true);
  RatGrid->viewport()->update();
}

// Recomputes the shown cells first so the averages match the current settings and markers, then
// shows the mean of their mean differences and mean errors.
void TCorvaneCompare::DifferencePanelTexts() {
  RAveTxt->setText(QStringLiteral("Average difference over region"));
  RecomputeShownDifferences();
  std::vector<double> d, e;
  for (const PairCell& c : difCells_) {
    if (!c.shown) continue;
    d.push_back(c.difference.meanDifference);
    e.push_back(c.difference.meanError);
  }
  RadTxt->setText(Text(DifferenceText(TLUtility::Mean(d), TLUtility::Mean(e))));
  // The second result line carries the slope on the ratio sheet; here it is set to a single space.
  RadM->setText(QStringLiteral(" "));
  RatioPanel->show();
}

// Works like DifferencePanelTexts, averaging the ratio, its error, the slope and its error over
// the shown ratio cells; the slope goes on the second line.
void TCorvaneCompare::RatioPanelTexts() {
  RAveTxt->setText(QStringLiteral("Ratio over region"));
  RecomputeShownRatios();
  std::vector<double> r, re, s, se;
  for (const PairCell& c : ratCells_) {
    if (!c.shown) continue;
    r.push_back(c.ratio.meanRatio);
    re.push_back(c.ratio.meanRatioError);
    s.push_back(c.ratio.slope);
    se.push_back(c.ratio.slopeError);
  }
  RadTxt->setText(Text(RatioText(TLUtility::Mean(r), TLUtility::Mean(re))));
  RadM->setText(Text(SlopeText(TLUtility::Mean(s), TLUtility::Mean(se))));
  RatioPanel->show();
}

// Painting is skipped during a rebuild, with fewer than two shown entries, or for a row or column
// past the grid. Every difference cell gets the two colour marks; a shown cell also gets its mean
// difference in the "0.00" picture and the apply icon.
void TCorvaneCompare::DrawDifferenceCell(QPainter& p, const QRect& r, int row, int column) {
  const int n = int(gridEntries_.size());
  if (updating_ || ShownCount() < 2 || row >= n || column >= n || difCells_.empty()) return;
  const PairCell& c = difCells_[std::size_t(row * n + column)];
  DrawMarks(p, r, c.firstColour, c.secondColour);
  if (!c.shown) return;
  DrawCellText(p, r, Picture("0.00", c.difference.meanDifference));
  DrawShownMark(p, r);
}

// Unlike the difference grid, every ratio cell shows a label built from the two entries' info,
// chosen by the checked identity button. A missing check (id -1) counts as 0. Only shown cells get
// the colour marks and icon.
void TCorvaneCompare::DrawRatioCell(QPainter& p, const QRect& r, int row, int column) {
  const int n = int(gridEntries_.size());
  if (updating_ || ShownCount() < 2 || row >= n || column >= n || ratCells_.empty()) return;
  const PairCell& c = ratCells_[std::size_t(row * n + column)];
  const CellIdentity id = CellIdentity(std::max(0, RatID->checkedId()));
  DrawCellText(p, r, Text(CellLabel(id, c.first->info, c.second->info)));
  if (!c.shown) return;
  DrawMarks(p, r, c.firstColour, c.secondColour);
  DrawShownMark(p, r);
}

// Fills the numerator/denominator boxes (ratio sheet) or the data set 1/2 boxes (difference sheet)
// with the row entry and the column entry. A position outside the grid, including a negative row
// or column, clears both boxes and swatches and shows the default directions.
void TCorvaneCompare::HoverCell(bool ratio, int row, int column) {
  QLabel* t1 = ratio ? NumTxt : DS1Txt;
  QLabel* t2 = ratio ? DenTxt : DS2Txt;
  QPlainTextEdit* m1 = ratio ? NumMemo : DS1Memo;
  QPlainTextEdit* m2 = ratio ? DenMemo : DS2Memo;
  QFrame* c1 = ratio ? NumColor : DS1Color;
  QFrame* c2 = ratio ? DenColor : DS2Color;
  const int n = int(gridEntries_.size());
  if (row < 0 || column < 0 || row >= n || column >= n) {
    for (QLabel* t : {t1, t2}) t->clear();
    for (QPlainTextEdit* m : {m1, m2}) m->clear();
    Swatch(c1, QColor());
    Swatch(c2, QColor());
    ShowDirections(kDefault);
    return;
  }
  const TAnData* a = gridEntries_[std::size_t(row)];
  const TAnData* b = gridEntries_[std::size_t(column)];
  t1->setText(Text(a->entryDescription));
  t2->setText(Text(b->entryDescription));
  m1->setPlainText(InfoText(a));
  m2->setPlainText(InfoText(b));
  Swatch(c1, Rgb(a->colour));
  Swatch(c2, Rgb(b->colour));
  ShowDirections(kGrid);
}

}  // namespace corvane
