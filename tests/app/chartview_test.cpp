/*
 * Tests ChartView by driving it the way a user or caller would and checking what comes out:
 * rendered images, emitted signals, axis limits, tick lists and exported files. ShownChart gives a
 * shown widget of fixed size with fixed axes, so ValuesToPixel gives the same answer in every run.
 * SendMouse and Drag deliver real mouse events to the drawing surface. ChartEditor tests change
 * its widgets and call Apply, then read the view back. The export tests write into a temporary
 * folder and read the files back.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "charts/charteditor.h"
#include "charts/chartview.h"
#include "common/tempdir.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>

namespace corvane {
namespace {

using Axis = ChartView::Axis;

// A shown chart of a fixed size with manual axes, so that pixels and values
// map the same way in every run.
struct ShownChart {
  ChartView view;
  // Fixes the size and both axis ranges, shows the widget, then replots it, so the tests can
  // convert values to pixels as soon as construction returns.
  ShownChart(double xMin, double xMax, double yMin, double yMax) {
    view.resize(500, 400);
    view.SetAxisRange(Axis::Bottom, xMin, xMax);
    view.SetAxisRange(Axis::Left, yMin, yMax);
    view.show();
    view.Replot(true);
  }
};

// button is the button whose state changed, and buttons is the set held after the event. A move
// passes NoButton with LeftButton held, and a release passes LeftButton with nothing held.
// sendEvent delivers at once, so every signal has fired by the time this returns.
void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Sends a press, two moves (to the midpoint, then to the end) and a release. The two moves are why
// DraggedBarMovesAndReportsItsValue expects exactly two barDragged and two pointerMoved signals.
void Drag(ChartView& v, QPointF from, QPointF to) {
  SendMouse(v.Surface(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  SendMouse(v.Surface(), QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
  SendMouse(v.Surface(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  SendMouse(v.Surface(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Renders off screen through ToImage without showing the widget. The wide pen gives each colour
// well over 500 pixels.
TEST(ChartView, PerPointColoursReachTheRenderedImage) {
  ChartView view;
  view.SetAxisRange(Axis::Bottom, 0, 10);
  view.SetAxisRange(Axis::Left, 0, 10);
  ChartSeries s;
  s.penWidth = 8;
  // Eleven points along y = 5: six red for x = 0 … 5 and five blue for x = 6 … 10.
  for (int i = 0; i <= 10; ++i) {
    s.x.push_back(i);
    s.y.push_back(5);
    // Segments take the colour of their end point: red up to x = 5, blue after.
    s.colors.push_back(i <= 5 ? QColor(Qt::red) : QColor(Qt::blue));
  }
  view.AddSeries(s);

  const QImage image = view.ToImage(400, 300);
  ASSERT_EQ(image.size(), QSize(400, 300));
  // Counts pixels and sums their x positions, so redX / redCount is the mean column of the red
  // line.
  long redCount = 0, blueCount = 0;
  double redX = 0, blueX = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Only exact pure colours count, so any blended edge pixel is ignored. This is why the
      // thresholds are low.
      if (c == QColor(Qt::red)) ++redCount, redX += x;
      if (c == QColor(Qt::blue)) ++blueCount, blueX += x;
    }
  ASSERT_GT(redCount, 500);
  ASSERT_GT(blueCount, 500);
  // The red half must lie left of the blue half. This proves colours follow point order and not
  // just that both appear.
  EXPECT_LT(redX / redCount, blueX / blueCount);

  // Hidden series leave no trace.
  view.SetSeriesVisible(view.SeriesIds().front(), false);
  // The hidden series was the only one, so no red pixel may remain. The loops stop at the first
  // red pixel found.
  const QImage hidden = view.ToImage(400, 300);
  bool anyRed = false;
  for (int y = 0; y < hidden.height() && !anyRed; ++y)
    for (int x = 0; x < hidden.width() && !anyRed; ++x)
      anyRed = hidden.pixelColor(x, y) == QColor(Qt::red);
  EXPECT_FALSE(anyRed);
}

TEST(ChartView, DraggedBarMovesAndReportsItsValue) {
  ShownChart c(0, 10, 0, 10);
  ChartSeries line;
  line.tag = 1;
  line.x = {0, 10};
  line.y = {1, 1};
  // lineId is kept to check the right-click on the line at the end.
  const int lineId = c.view.AddSeries(line);
  ChartSeries bar;
  bar.kind = SeriesKind::VerticalBars;
  bar.tag = 55;
  bar.x = {3};
  bar.y = {8};
  bar.labels = {QStringLiteral("Region 3 S")};
  bar.penWidth = 3;
  bar.draggable = true;
  const int barId = c.view.AddSeries(bar);
  // A scan line drawn over the bar, right where it is grabbed, does not hide it.
  ChartSeries crossing;
  crossing.tag = 2;
  crossing.x = {0, 10};
  crossing.y = {4, 4};
  c.view.AddSeries(crossing);
  c.view.Replot(true);

  QSignalSpy clicked(&c.view, &ChartView::seriesClicked);
  QSignalSpy dragged(&c.view, &ChartView::barDragged);
  QSignalSpy dropped(&c.view, &ChartView::barDropped);
  QSignalSpy moved(&c.view, &ChartView::pointerMoved);

  // Grabs the bar at y = 4, exactly where the crossing line runs, and drags it from x = 3 to x =
  // 6.
  Drag(c.view, c.view.ValuesToPixel(3, 4), c.view.ValuesToPixel(6, 4));

  // seriesClicked carries (id, tag, button). barDropped carries the tag at index 1 and the new
  // position at index 2.
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), barId);
  EXPECT_EQ(clicked[0][1].toInt(), 55);
  EXPECT_EQ(dragged.count(), 2);
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped[0][1].toInt(), 55);
  EXPECT_NEAR(dropped[0][2].toDouble(), 6.0, 0.05);
  EXPECT_NEAR(c.view.Series(barId)->x[0], 6.0, 0.05);
  EXPECT_DOUBLE_EQ(c.view.Series(barId)->y[0], 8.0);  // height kept
  // The last pointerMoved carries the final pointer position in axis values, (6, 4).
  ASSERT_EQ(moved.count(), 2);
  EXPECT_NEAR(moved[1][0].toDouble(), 6.0, 0.05);
  EXPECT_NEAR(moved[1][1].toDouble(), 4.0, 0.05);

  // A line is named by a click but never dragged; empty space names nothing.
  clicked.clear();
  // Right-presses on the line at (8, 1) and on empty space at (8, 7). Only the first may emit
  // seriesClicked.
  SendMouse(c.view.Surface(), QEvent::MouseButtonPress, c.view.ValuesToPixel(8, 1), Qt::RightButton,
            Qt::RightButton);
  SendMouse(c.view.Surface(), QEvent::MouseButtonPress, c.view.ValuesToPixel(8, 7), Qt::RightButton,
            Qt::RightButton);
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].toInt(), lineId);
  EXPECT_EQ(clicked[0][1].toInt(), 1);
  EXPECT_EQ(clicked[0][2].value<Qt::MouseButton>(), Qt::RightButton);
}

// For a horizontal bar, y = 2 is its position and x = 10 its length.
TEST(ChartView, HorizontalBarDragsAlongTheValueAxis) {
  ShownChart c(0, 10, 0, 10);
  ChartSeries threshold;
  threshold.kind = SeriesKind::HorizontalBars;
  threshold.tag = 220;
  threshold.x = {10};
  threshold.y = {2};
  threshold.draggable = true;
  const int id = c.view.AddSeries(threshold);
  c.view.Replot(true);
  QSignalSpy dropped(&c.view, &ChartView::barDropped);

  Drag(c.view, c.view.ValuesToPixel(5, 2), c.view.ValuesToPixel(7, 6));

  ASSERT_EQ(dropped.count(), 1);
  // The drop reports 6, the end point's y. The sideways move from 5 to 7 is ignored.
  EXPECT_NEAR(dropped[0][2].toDouble(), 6.0, 0.05);
  EXPECT_DOUBLE_EQ(c.view.Series(id)->x[0], 10.0);  // only the height moves
}

// On a log axis from 1 to 100 the decade 1 … 10 and the decade 10 … 100 take the same width. The
// pixel halfway between them maps back to 10, the square root of 1 × 100.
TEST(ChartView, LogAxisMapsRatiosToEqualDistances) {
  ShownChart c(1, 100, 0, 1);
  c.view.SetAxisLogarithmic(Axis::Bottom, true);
  c.view.Replot(true);
  const double p1 = c.view.ValuesToPixel(1, 0).x();
  const double p10 = c.view.ValuesToPixel(10, 0).x();
  const double p100 = c.view.ValuesToPixel(100, 0).x();
  EXPECT_NEAR(p10 - p1, p100 - p10, 0.5);
  EXPECT_NEAR(c.view.PixelToValues(QPointF((p1 + p100) / 2, 0)).x(), 10.0, 0.2);

  // Values stay in the displayed unit: the limits read back as given.
  EXPECT_DOUBLE_EQ(c.view.AxisMin(Axis::Bottom), 1.0);
  EXPECT_DOUBLE_EQ(c.view.AxisMax(Axis::Bottom), 100.0);

  // Points a log axis cannot show are left out rather than drawn wildly.
  ChartSeries s;
  // x = -1 and x = 0 have no logarithm. The test only requires that rendering still succeeds.
  s.x = {-1, 0, 2, 50};
  s.y = {0.5, 0.5, 0.5, 0.5};
  c.view.AddSeries(s);
  EXPECT_FALSE(c.view.ToImage(300, 200).isNull());

  // A linear range reaching zero is pulled into the positive part.
  c.view.SetAxisLogarithmic(Axis::Left, true);
  // The left axis runs 0 … 1 when it is switched to log, so its minimum must move above zero.
  EXPECT_GT(c.view.AxisMin(Axis::Left), 0.0);
}

// A drag to the right and downwards, from (2, 0.5) to (6, -0.5), zooms to exactly that box.
TEST(ChartView, RubberBandZoomsAndLeftwardBandUndoes) {
  ShownChart c(0, 10, -1, 1);
  QSignalSpy zoomed(&c.view, &ChartView::zoomed);
  QSignalSpy undone(&c.view, &ChartView::zoomUndone);

  Drag(c.view, c.view.ValuesToPixel(2, 0.5), c.view.ValuesToPixel(6, -0.5));
  ASSERT_TRUE(c.view.IsZoomed());
  EXPECT_EQ(zoomed.count(), 1);
  EXPECT_NEAR(c.view.AxisMin(Axis::Bottom), 2.0, 0.05);
  EXPECT_NEAR(c.view.AxisMax(Axis::Bottom), 6.0, 0.05);
  EXPECT_NEAR(c.view.AxisMin(Axis::Left), -0.5, 0.01);
  EXPECT_NEAR(c.view.AxisMax(Axis::Left), 0.5, 0.01);

  // A second zoom inside the first still undoes to the original limits.
  c.view.ZoomTo(3, 4, 0, 0.2);
  c.view.Replot(true);
  Drag(c.view, c.view.ValuesToPixel(3.8, 0.1), c.view.ValuesToPixel(3.2, 0.1));
  EXPECT_FALSE(c.view.IsZoomed());
  EXPECT_EQ(undone.count(), 1);
  EXPECT_DOUBLE_EQ(c.view.AxisMin(Axis::Bottom), 0.0);
  EXPECT_DOUBLE_EQ(c.view.AxisMax(Axis::Bottom), 10.0);
  EXPECT_DOUBLE_EQ(c.view.AxisMin(Axis::Left), -1.0);
  EXPECT_DOUBLE_EQ(c.view.AxisMax(Axis::Left), 1.0);
}

// No range is set, so both axes start automatic. ZoomTo pins x to 1.5 … 2.5, so the new data
// reaching x = 30 leaves the maximum at 2.5 until UndoZoom returns the axis to following the data.
TEST(ChartView, UndoZoomReturnsAnAutomaticAxisToFollowingTheData) {
  ChartView view;
  ChartSeries s;
  s.x = {1, 2, 3};
  s.y = {4, 5, 6};
  const int id = view.AddSeries(s);
  view.ZoomTo(1.5, 2.5, 4.5, 5.5);
  view.SetData(id, {1, 2, 30}, {4, 5, 6});
  EXPECT_DOUBLE_EQ(view.AxisMax(Axis::Bottom), 2.5);
  view.UndoZoom();
  EXPECT_TRUE(view.AxisAutomatic(Axis::Bottom));
  EXPECT_DOUBLE_EQ(view.AxisMax(Axis::Bottom), 30.0);
}

// ChartFreeze holds the freeze for as long as it exists. After it leaves scope the axis has
// refitted to the x = 50 set while frozen.
TEST(ChartView, FrozenChartFitsItsAxesOnlyWhenThawed) {
  ChartView view;
  ChartSeries s;
  s.x = {0, 1};
  s.y = {0, 1};
  const int id = view.AddSeries(s);
  view.Replot(true);
  {
    ChartFreeze freeze(&view);
    view.SetData(id, {0, 50}, {0, 1});
    EXPECT_TRUE(view.IsFrozen());
  }
  EXPECT_FALSE(view.IsFrozen());
  EXPECT_DOUBLE_EQ(view.AxisMax(Axis::Bottom), 50.0);
}

// In the series table, column 2 holds the width spin box and column 3 the visible check box. Row 0
// is the only series. None of the edits reach the view until Apply, which must emit edited exactly
// once.
TEST(ChartView, EditorAppliesTitlesLimitsScaleAndSeriesStyle) {
  ChartView view;
  ChartSeries s;
  s.title = QStringLiteral("g_S");
  s.x = {1, 10};
  s.y = {0, 1};
  const int id = view.AddSeries(s);
  ChartEditor editor(&view);
  editor.titleEdit()->setText(QStringLiteral("Distribution"));
  editor.bottomAxis().title->setText(QStringLiteral("s* log scale"));
  editor.bottomAxis().logarithmic->setChecked(true);
  editor.leftAxis().automatic->setChecked(false);
  editor.leftAxis().min->setText(QStringLiteral("-0.5"));
  editor.leftAxis().max->setText(QStringLiteral("2"));
  static_cast<QDoubleSpinBox*>(editor.seriesTable()->cellWidget(0, 2))->setValue(3);
  static_cast<QCheckBox*>(editor.seriesTable()->cellWidget(0, 3))->setChecked(false);
  QSignalSpy edited(&view, &ChartView::edited);
  editor.Apply();

  EXPECT_EQ(edited.count(), 1);
  EXPECT_EQ(view.Title(), QStringLiteral("Distribution"));
  EXPECT_EQ(view.AxisTitle(Axis::Bottom), QStringLiteral("s* log scale"));
  EXPECT_TRUE(view.AxisLogarithmic(Axis::Bottom));
  EXPECT_FALSE(view.AxisAutomatic(Axis::Left));
  EXPECT_DOUBLE_EQ(view.AxisMin(Axis::Left), -0.5);
  EXPECT_DOUBLE_EQ(view.AxisMax(Axis::Left), 2.0);
  EXPECT_DOUBLE_EQ(view.Series(id)->penWidth, 3.0);
  EXPECT_FALSE(view.Series(id)->visible);
}

// Ticks every 0.25 over 0 … 1 give five values, so the formatter runs at least five times. It may
// run more often, hence GE.
TEST(ChartView, TickLabelsUseTheGivenFormat) {
  ChartView view;
  int calls = 0;
  view.SetAxisRange(Axis::Bottom, 0, 1);
  view.SetAxisIncrement(Axis::Bottom, 0.25);
  view.SetAxisLabelFormat(Axis::Bottom, [&calls](double v) {
    ++calls;
    return QString::number(v, 'f', 2);
  });
  view.ToImage(300, 200);
  EXPECT_GE(calls, 5);  // 0, 0.25, 0.5, 0.75, 1
}

// "Decimal axis ticks": 1, 2, 5 × 10^k on a log s* axis and plain labels,
// instead of powers of e labelled by the chart's own picture.
TEST(ChartView, DecimalTicksReplaceNaturalLogTicksEverywhereAndBack) {
  // The natural ticks on this log axis are powers of e, checked by their logarithm being a whole
  // number. SetDecimalTicks is called on the class, so it acts on every view, and the test turns
  // it back off before ending.
  ChartView view;
  ChartSeries s;
  s.x = {1, 60};
  s.y = {0.001, 0.004};
  view.AddSeries(s);
  view.SetAxisLogarithmic(Axis::Bottom, true);
  view.SetAxisRange(Axis::Bottom, 1.5, 60);
  view.SetAxisLabelFormat(Axis::Left, [](double v) { return QString::number(v) + "x"; });
  view.ToImage(600, 300);
  const std::vector<double> natural = view.AxisTicks(Axis::Bottom);
  ASSERT_FALSE(natural.empty());
  EXPECT_NEAR(std::log(natural.front()), std::round(std::log(natural.front())), 1e-9);

  ChartView::SetDecimalTicks(true);
  view.ToImage(600, 300);
  // In 1.5 … 60, the 1, 2, 5 pattern gives 2, 5, 10, 20, 50, and the third label reads plainly as
  // 10.
  EXPECT_EQ(view.AxisTicks(Axis::Bottom), (std::vector<double>{2, 5, 10, 20, 50}));
  EXPECT_EQ(view.AxisTickLabels(Axis::Bottom).value(2), QStringLiteral("10"));
  // With decimal ticks the custom left-axis format (the trailing x) is not used. Switching back
  // restores it.
  for (const QString& label : view.AxisTickLabels(Axis::Left))
    EXPECT_FALSE(label.endsWith(QLatin1Char('x'))) << label.toStdString();

  ChartView::SetDecimalTicks(false);
  view.ToImage(600, 300);
  EXPECT_EQ(view.AxisTicks(Axis::Bottom), natural);
  EXPECT_TRUE(view.AxisTickLabels(Axis::Left).value(0).endsWith(QLatin1Char('x')));
}

// Rolling the wheel over the series list scrolls it; it does not change the
// width of whichever series happens to be under the pointer.
TEST(ChartView, EditorWheelOverTheListLeavesWidthsAlone) {
  // Thirty series make the list long enough to scroll.
  ChartView view;
  for (int i = 0; i < 30; ++i) {
    ChartSeries s;
    s.title = QString::number(i);
    view.AddSeries(s);
  }
  ChartEditor editor(&view);
  editor.show();
  auto* width = static_cast<QDoubleSpinBox*>(editor.seriesTable()->cellWidget(0, 2));
  const double before = width->value();
  // angleDelta (0, 120) is one wheel notch up, with no pixel delta, buttons, modifiers or scroll
  // phase. The event goes straight to the width box of row 0.
  QWheelEvent wheel(QPointF(5, 5), width->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(width, &wheel);
  EXPECT_DOUBLE_EQ(width->value(), before);
}

TEST(ChartViewExport, ContextMenuOffersTheThreeExports) {
  ChartView view;
  // The test owns the returned menu and deletes it at the end.
  std::unique_ptr<QMenu> menu(view.CreateContextMenu());
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  // Exactly three actions, in this order and with these texts.
  EXPECT_EQ(texts, (QStringList{"Save picture...", "Save data as CSV...", "Copy picture"}));
}

// Each visible series with points gives two columns named "title - axis title". The hidden series
// and the empty one are left out. A title containing a comma is quoted. Points keep their order,
// so 0.1 stays last. A shorter series leaves empty fields, and numbers print in short form such as
// -3 and 1e-17.
TEST(ChartViewExport, CsvHoldsTheVisibleSeriesUnderTheirTitles) {
  ChartView view;
  view.SetAxisTitle(Axis::Bottom, QStringLiteral("s*"));
  view.SetAxisTitle(Axis::Left, QStringLiteral("s g(s)"));
  ChartSeries a;
  a.title = QStringLiteral("g(s*)");
  a.x = {1.0, 2.5, 0.1};
  a.y = {0.25, -3.0, 1e-17};
  view.AddSeries(a);
  ChartSeries hidden = a;
  hidden.title = QStringLiteral("Std");
  hidden.visible = false;
  view.AddSeries(hidden);
  ChartSeries bar;
  bar.kind = SeriesKind::VerticalBars;
  bar.title = QStringLiteral("Region, low");  // a comma is quoted
  bar.x = {4.0};
  bar.y = {7.0};
  view.AddSeries(bar);
  view.AddSeries(ChartSeries{});  // no points: left out

  const corvane::testing::TempFolder dir("chart-csv");
  const QString file = QString::fromStdString((dir.path() / "chart.csv").string());
  ASSERT_TRUE(view.SaveDataCsv(file));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            "g(s*) - s*,g(s*) - s g(s),\"Region, low - s*\",\"Region, low - s g(s)\"\n"
            "1,0.25,4,7\n"
            "2.5,-3,,\n"
            "0.1,1e-17,,\n");
}

// The format comes from the file extension regardless of case, as c.SVG shows. The PNG takes the
// size argument (800 × 400), not the widget's size.
TEST(ChartViewExport, PicturesInEachFormat) {
  ChartView view;
  view.resize(400, 200);
  ChartSeries a;
  a.x = {1.0, 2.0, 3.0};
  a.y = {1.0, 4.0, 9.0};
  view.AddSeries(a);
  const corvane::testing::TempFolder dir("chart-picture");
  auto path = [&dir](const char* name) {
    return QString::fromStdString((dir.path() / name).string());
  };
  ASSERT_TRUE(view.SavePicture(path("c.png"), QSize(800, 400)));
  EXPECT_EQ(QImage(path("c.png")).size(), QSize(800, 400));
  ASSERT_TRUE(view.SavePicture(path("c.SVG"), QSize(400, 200)));
  ASSERT_TRUE(view.SavePicture(path("c.pdf"), QSize(400, 200)));
  // Checks the first 400 bytes for each format's signature.
  for (const auto& [name, magic] : {std::pair{"c.SVG", "<svg"}, std::pair{"c.pdf", "%PDF"}}) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    EXPECT_TRUE(f.read(400).contains(magic)) << name;
  }
  QString error;
  // An unsupported extension returns false, fills error and creates no file.
  EXPECT_FALSE(view.SavePicture(path("c.bmp"), QSize(400, 200), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(path("c.bmp")));
}

}  // namespace
}  // namespace corvane
