// The comparison window's mean curve, its files (Open, Save) and its copies
// to the report.

#include "compare/corvanecompare.h"

#include <QApplication>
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

void TCorvaneCompare::ComputeMeanCurve() {
  // The guard holds redraws until the function returns, so removing and re-adding the mean series
  // draws once, also on the early return below.
  ChartFreeze freeze(AvgChart);
  // Old mean series go first; meanIds_ then holds the ids of the mean, plus and minus curves in
  // that order, used as indices 0 to 2 below.
  for (int id : meanIds_) AvgChart->RemoveSeries(id);
  meanIds_.clear();
  mean_ = corvane::ComputeMeanCurve(entries_.Entries(), Options());
  // With no mean points, the old curves stay removed and nothing is added.
  if (mean_.Size() == 0) return;
  ChartSeries s;
  s.inLegend = false;
  s.title = QStringLiteral("Mean");
  s.penWidth = 3;
  s.color = kMaroon;
  meanIds_.push_back(AvgChart->AddSeries(s));
  // The converted mean_.colours become per-point colours of the mean line, so each segment takes
  // the colour of its end point.
  std::vector<QColor> colours;
  colours.reserve(mean_.colours.size());
  for (std::uint32_t c : mean_.colours) colours.push_back(Rgb(c));
  AvgChart->SetData(meanIds_[0], mean_.x, mean_.mean, colours);
  // The same series s serves as a template, so the plus and minus curves keep its maroon colour
  // and hidden legend entry but are thin and dotted.
  s.penWidth = 1;
  s.dotted = true;
  s.title = QStringLiteral("MeanP");
  meanIds_.push_back(AvgChart->AddSeries(s));
  AvgChart->SetData(meanIds_[1], mean_.x, mean_.plus);
  s.title = QStringLiteral("MeanM");
  meanIds_.push_back(AvgChart->AddSeries(s));
  AvgChart->SetData(meanIds_[2], mean_.x, mean_.minus);
  // The left axis returns to automatic only while the average chart has not been edited by hand,
  // so a hand-set range survives a recompute.
  if (!editedByHand_[kAvg]) AvgChart->SetAxisAutomatic(ChartView::Axis::Left, true);
}

void TCorvaneCompare::ButtonOutputAsciiClick() {
  try {
    Configuration& config = owner_.config();
    // The start folder falls back from the last analysis folder to the last general folder, then
    // to an empty default.
    const QString folder = Text(
        config.ReadOrCreateString("Directory", "LastAnalysisDir",
                                  config.ReadOrCreateString("Directory", "LastDirectory", "")));
    // saveChooser, when set, replaces the file dialog and receives the start folder.
    const QString chosen =
        saveChooser
            ? saveChooser(folder)
            : QFileDialog::getSaveFileName(this, QStringLiteral("Save g(s) average file name"),
                                           folder, QStringLiteral("Corvane average file (*.dat)"));
    if (chosen.isEmpty()) return;
    const std::filesystem::path path(chosen.toStdString());
    // The folder is remembered before saving, so it is kept even when the save then fails.
    config.WriteString("Directory", "LastAnalysisDir", path.parent_path().string());
    std::filesystem::path written;
    std::string error;
    // On success, the file SaveAverageFile reports in written is read back as a distribution; on
    // failure the function returns without reading anything.
    if (!SaveAverageFile(path, mean_, written, error)) return;
    ReadDistributionFile(Text(written.string()));
  } catch (const std::exception&) {
    // A failed save adds nothing and says nothing.
  }
}

void TCorvaneCompare::OpenBtnClick() {
  Configuration& config = owner_.config();
  const QString folder = Text(config.ReadOrCreateString(
      "Directory", "LastExtDir", config.ReadOrCreateString("Directory", "LastDirectory", "")));
  const QString path =
      openChooser
          ? openChooser(folder)
          : QFileDialog::getOpenFileName(
                this, QStringLiteral("Open external distribution file"), folder,
                QStringLiteral("Corvane distribution (*.dat);;Comma-separated g(s) data (*.csv);;"
                               "Tabulated distribution data (*.txt);;"
                               "Other distribution files (*.dat *.DAT)"));
  if (path.isEmpty()) return;
  // The folder is remembered as soon as a file is chosen, before any read is tried.
  config.WriteString("Directory", "LastExtDir",
                     std::filesystem::path(path.toStdString()).parent_path().string());
  try {
    QString message;
    // A false result is reported with the file's path; a successful read may still return a
    // message, which is shown as is.
    if (!ReadDistributionFile(path, &message)) {
      Message(QStringLiteral("Unable to read data from ") + path);
    } else if (!message.isEmpty()) {
      Message(message);
    }
  } catch (const std::exception&) {
    Message(QStringLiteral("Unable to read data from file"));
  }
}

// ---------------------------------------------------------------- report

void TCorvaneCompare::AreaBtnClick() {
  try {
    // The current tab picks what is copied; any tab other than difference, ratio and average
    // copies the comparison.
    switch (PC->currentIndex()) {
      case kDifferenceSheet:
        CopyDifference();
        break;
      case kRatioSheet:
        CopyRatio();
        break;
      case kAverageSheet:
        CopyAverage();
        break;
      default:
        CopyCompare();
        break;
    }
  } catch (const std::exception&) {
    // Whatever reached the report stays; the rest is dropped.
  }
}

namespace {

QImage ChartImage(ChartView* chart) {
  // Every chart copied to the report is rendered at 600 by 300 pixels and also placed on the
  // clipboard, so after a copy the clipboard holds the last chart rendered.
  QImage image = chart->ToImage(600, 300);
  if (QClipboard* clipboard = QApplication::clipboard()) clipboard->setImage(image);
  return image;
}

void Heading(WorkspaceReport& report, const QString& text) {
  // Report hooks are optional: styled text is used when that hook exists and addText otherwise,
  // and Colour and Lines below do nothing when their hook is absent.
  if (report.addStyledText)
    report.addStyledText(text, true, false, true, false);
  else
    report.addText(text, true, false);
}

void Colour(WorkspaceReport& report, const QColor& colour) {
  if (report.setTextColour) report.setTextColour(colour);
}

void Lines(WorkspaceReport& report, int n) {
  if (report.addLines) report.addLines(n);
}

}  // namespace

void TCorvaneCompare::CopyCompare() {
  WorkspaceReport& report = ReportHooks();
  // With no report, nothing is rendered or copied.
  if (!report.Exists()) return;
  const MarkerPositions m = Markers();
  // The two region markers may come in either order; lo and hi sort them for the caption.
  const double lo = std::min(m.region1, m.region2), hi = std::max(m.region1, m.region2);
  const QImage image = ChartImage(dcdtChart);
  Lines(report, 2);
  if (report.addGraph)
    report.addGraph(image,
                    QStringLiteral("Signal between ") + Picture("###0.00", lo) +
                        QStringLiteral(" S") + QStringLiteral(" and ") + QStringLiteral("  ") +
                        Picture("###0.00", hi) + QStringLiteral(" S") + QStringLiteral(" = "),
                    owner_.CenterImages());
  Lines(report, 2);
  report.addText(QStringLiteral("Individual data set values"), true, false);
  // Only shown entries are listed, each in its own colour, and the colour is reset to black after
  // the loop.
  for (const TAnData* e : entries_.Shown()) {
    Colour(report, Rgb(e->colour));
    report.addText(QStringLiteral("    ") + Text(e->entryDescription) + QStringLiteral(": ") +
                       Picture("0.00", e->compared.fractionPercent) + QStringLiteral("%") +
                       QStringLiteral("  Sw ") + Picture("0.00", e->compared.sw),
                   true, false);
  }
  Colour(report, Qt::black);
}

void TCorvaneCompare::CopyAverage() {
  WorkspaceReport& report = ReportHooks();
  if (!report.Exists()) return;
  Lines(report, 1);
  const QImage image = ChartImage(AvgChart);
  // The image is rendered, and put on the clipboard, even when the report has no addGraph hook.
  if (report.addGraph)
    report.addGraph(image, QStringLiteral("g(s) data used for this average"),
                    owner_.CenterImages());
  Lines(report, 2);
}

void TCorvaneCompare::CopyDifference() {
  WorkspaceReport& report = ReportHooks();
  if (!report.Exists()) return;
  Lines(report, 2);
  report.addText(NormCB->isChecked() ? QStringLiteral("Using normalized g(s) data")
                                     : QStringLiteral("Using unnormalized g(s) data"),
                 false, false);
  // Without an addGraph hook neither chart is rendered here, so the clipboard is left as it was.
  if (report.addGraph) {
    report.addGraph(ChartImage(DifGS), QStringLiteral("g(s) data used for this difference"),
                    owner_.CenterImages());
    Lines(report, 2);
    report.addGraph(ChartImage(CorrChart), QStringLiteral("Difference data"),
                    owner_.CenterImages());
    Lines(report, 2);
  }
  Heading(report, QStringLiteral("Average difference information:"));
  // The summary lines copy the text of the result labels as they stand on screen.
  report.addText(QStringLiteral("    ") + RAveTxt->text(), true, false);
  report.addText(QStringLiteral("     ") + RRanTxt->text(), true, false);
  report.addText(QStringLiteral("     ") + RRegTxt->text(), true, false);
  report.addText(QStringLiteral("     ") + RadTxt->text(), true, false);
  Lines(report, 1);
  Heading(report, QStringLiteral("Individual data set information:"));
  // difCells_ is an n by n grid stored row by row at index row * n + column and walked column by
  // column: with n = 3, row 1 and column 2 is cell 5. Cells not marked shown are skipped.
  const int n = int(gridEntries_.size());
  for (int column = 0; column < n; ++column) {
    for (int row = 0; row < n; ++row) {
      const PairCell& c = difCells_[std::size_t(row * n + column)];
      if (!c.shown) continue;
      report.addText(QStringLiteral("  Difference data for ") + Text(c.first->entryDescription) +
                         QStringLiteral("  ") + InfoLine(*c.first),
                     false, false);
      report.addText(QStringLiteral("    and ") + Text(c.second->entryDescription) +
                         QStringLiteral("  ") + InfoLine(*c.second),
                     false, false);
      report.addText(QStringLiteral("Rms deviation = ") +
                         Picture("0.0##", c.difference.meanDifference) +
                         QString::fromUtf8(kPlusMinus) + Picture("0.0##", c.difference.meanError),
                     true, false);
    }
  }
}

void TCorvaneCompare::CopyRatio() {
  WorkspaceReport& report = ReportHooks();
  if (!report.Exists()) return;
  Lines(report, 2);
  report.addText(NormCB->isChecked() ? QStringLiteral("Using normalized g(s) data")
                                     : QStringLiteral("Using unnormalized g(s) data"),
                 false, false);
  Lines(report, 1);
  if (report.addGraph) {
    report.addGraph(ChartImage(RatGS), QStringLiteral("g(s) data used for this ratio"),
                    owner_.CenterImages());
    Lines(report, 2);
    report.addGraph(ChartImage(RatChart), QStringLiteral("g(s) ratio"), owner_.CenterImages());
    Lines(report, 2);
  }
  Heading(report, QStringLiteral("Average ratio information:"));
  report.addText(QStringLiteral("   ") + RAveTxt->text(), true, false);
  report.addText(QStringLiteral("     ") + RRanTxt->text(), true, false);
  report.addText(QStringLiteral("     ") + RRegTxt->text(), true, false);
  report.addText(QStringLiteral("     ") + RadTxt->text(), true, false);
  // The ratio summary adds a fifth line taken from RadM.
  report.addText(QStringLiteral("     ") + RadM->text(), true, false);
  Lines(report, 1);
  Heading(report, QStringLiteral("Individual data set information:"));
  const int n = int(gridEntries_.size());
  const QString pm = QString::fromUtf8(kPlusMinus);
  for (int column = 0; column < n; ++column) {
    for (int row = 0; row < n; ++row) {
      const PairCell& c = ratCells_[std::size_t(row * n + column)];
      if (!c.shown) continue;
      // Each pair's two description lines take the colours of its two entries, and the numbers
      // that follow are written in black.
      Colour(report, c.firstColour);
      report.addText(QStringLiteral("  Ratio data for ") + Text(c.first->entryDescription) +
                         QStringLiteral("  ") + InfoLine(*c.first),
                     false, false);
      Colour(report, c.secondColour);
      report.addText(QStringLiteral("    and ") + Text(c.second->entryDescription) +
                         QStringLiteral("  ") + InfoLine(*c.second),
                     false, false);
      Colour(report, Qt::black);
      // Ratio and slope are printed with two decimals, each followed by a plus-minus sign and its
      // error.
      report.addText(QStringLiteral("    Ratio:     ") + Picture("0.00", c.ratio.meanRatio) + pm +
                         Picture("0.00", c.ratio.meanRatioError) + QStringLiteral("  Slope:     ") +
                         Picture("0.00", c.ratio.slope) + pm + Picture("0.00", c.ratio.slopeError),
                     true, false);
    }
  }
}

}  // namespace corvane
