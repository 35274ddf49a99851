// The report of analyse --report, drawn with the desktop program's chart
// widget on Qt's offscreen platform, so that no display is needed.

#include "analysisreport.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "analysis/dcdtscale.h"
#include "analysis/reporttext.h"
#include "charts/chartview.h"
#include "charts/fitseries.h"
#include "config/atomicfile.h"
#include "config/configuration.h"
#include "engine/tlutility.h"
#include "fileutils/filewrite.h"
#include "report/docconvert.h"
#include "report/filereporter.h"
#include "report/logo.h"
#include "report/reportprint.h"
#include "report/rtfreader.h"
#include "report/rtfwriter.h"
#include "text/number_picture.h"

namespace corvane::cli {

namespace {

namespace fs = std::filesystem;

// Ceiling on an existing report that is read back to be extended: 512 << 20 is 536,870,912 bytes
// (512 MiB).
constexpr std::uintmax_t kMaxReportBytes = std::uintmax_t{512} << 20;

const QColor kGreen(0, 128, 0);

// Red is in bits 16 to 23 and blue in the low byte, e.g. 0x00FF00 gives pure green.
QColor FromRgb(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Configuration colours are stored blue-green-red from high byte to low.
QColor ColourFromConfig(int bgr) {
  // The byte order is the reverse of FromRgb, e.g. a stored 0x0000FF gives QColor(255, 0, 0), red.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Formats `x` with a number picture such as "#0.0#" for the axis labels.
QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

/// The application object the chart widget needs, made only for the
/// report and on the offscreen platform unless the caller chose another.
class OffscreenApplication {
 public:
  // An existing application object is reused and left alone. The offscreen platform is set only
  // when QT_QPA_PLATFORM is unset or empty, so a platform the caller chose wins.
  OffscreenApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so both are members that live as long as
    // `app_`.
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }

 private:
  int argc_ = 1;
  // Twelve bytes hold the eleven characters plus the terminating NUL.
  char name_[12] = "corvane-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// The dc/dt view's chart: the distribution in green with low signal-to-noise
// points in the configured colour, its ±sd lines dotted, the zero line and
// the range and region bars, on a log s* axis zoomed to the range; and the
// fit when there is one, as the view's "Fit peaks..." draws it.
void SetUpDistribution(ChartView& chart, const AnalysisReportInput& in, int width, int height) {
  // The entry is copied so that RebuildSignalToNoise does not change the caller's data.
  TAnData e = *in.entry;
  e.RebuildSignalToNoise();
  // SetDecimalTicks is called on the class, not on this chart, so it is set from the configuration
  // before every drawing.
  ChartView::SetDecimalTicks(in.config &&
                             in.config->ReadBool("Options", "DecimalAxisTicks", false));
  chart.resize(width, height);
  chart.SetAxisTitle(ChartView::Axis::Left, QStringLiteral("s g(s)"));
  chart.SetAxisTitle(ChartView::Axis::Bottom, QString::fromStdString(in.sAxisTitle));
  chart.SetAxisLabelFormat(ChartView::Axis::Left,
                           [](double v) { return Picture("#.0 \"x10\" E+0", v); });
  chart.SetAxisLabelFormat(ChartView::Axis::Bottom, [](double v) { return Picture("#0.0#", v); });
  chart.SetAxisLabelsVertical(ChartView::Axis::Bottom, true);
  chart.SetLegendVisible(false);
  chart.SetAxisLogarithmic(ChartView::Axis::Bottom, true);

  const MarkerPositions& m = in.markers;
  // These limits are used when there are no points; otherwise the data's own s range is passed in.
  double lo = 0.1, hi = 100.0;
  if (!e.g.x.empty()) {
    lo = *std::min_element(e.g.x.begin(), e.g.x.end());
    hi = *std::max_element(e.g.x.begin(), e.g.x.end());
  }
  const AxisLimits s = SAxisLimits(SZoom::kRange, m, lo, hi, true);
  // The logarithmic axis cannot take a minimum of zero or less, so the range is applied only when
  // it is positive and not empty.
  if (s.ok && s.max > s.min && s.min > 0) chart.SetAxisRange(ChartView::Axis::Bottom, s.min, s.max);
  // The sd values are padded with zeros, or cut, to the length of g, so SignalAxisLimits gets
  // arrays of equal length.
  std::vector<double> sd = e.std.y;
  sd.resize(e.g.y.size(), 0.0);
  const AxisLimits v = SignalAxisLimits(e.g.x, e.g.y, sd, m);
  if (v.max > v.min) chart.SetAxisRange(ChartView::Axis::Left, v.min, v.max);
  // The bar heights scale from this top: with top 10, Region 1 stands at 7 and Range low at 8.
  // Without a valid axis range, the top is 1.
  const double top = v.max > v.min ? TLUtility::RoundToSignificant(v.max, 5) : 1.0;

  ChartSeries zero;
  zero.color = Qt::black;
  zero.penWidth = 2;
  // The zero line spans the bottom axis as it is after the range has been set, so it must be built
  // after SetAxisRange.
  zero.x = {chart.AxisMin(ChartView::Axis::Bottom), chart.AxisMax(ChartView::Axis::Bottom)};
  zero.y = {0.0, 0.0};
  chart.AddSeries(zero);

  ChartSeries g;
  g.color = kGreen;
  g.penWidth = 3;
  g.x = e.g.x;
  g.y = e.g.y;
  const bool colourLow = true;  // the desktop program's "Color low S/N signal" starts checked
  const QColor low = ColourFromConfig(
      in.config ? in.config->ReadInteger("Colors", "StdLines", 16776960) : 16776960);
  g.colors.assign(g.x.size(), kGreen);
  // A point whose S/N is not above zero, NaN included, takes the low colour. The loop stops at the
  // shorter of the two arrays, so missing S/N values leave green.
  for (std::size_t i = 0; i < g.colors.size() && i < e.signalToNoise.y.size(); ++i) {
    if (colourLow && !(e.signalToNoise.y[i] > 0)) g.colors[i] = low;
  }
  chart.AddSeries(g);
  // The +sd and -sd lines are drawn dotted, each in its own stored colour.
  for (const DataSeries* band : {&e.plus, &e.minus}) {
    ChartSeries b;
    b.dotted = true;
    b.penWidth = 2;
    b.color = FromRgb(band->colour);
    b.x = band->x;
    b.y = band->y;
    chart.AddSeries(b);
  }
  const struct {
    double x, height;
    bool range;
    const char* prefix;
  } bars[4] = {{m.region1, 0.7 * top, false, "Region "},
               {m.region2, 0.5 * top, false, "Region "},
               {m.lowRange, 0.8 * top, true, "Range "},
               {m.highRange, 0.6 * top, true, "Range "}};
  // Each bar is a single vertical bar, labelled with its prefix and position to three places. The
  // range bars are black and the region bars grey.
  for (const auto& bar : bars) {
    ChartSeries b;
    b.kind = SeriesKind::VerticalBars;
    b.color = bar.range ? QColor(Qt::black) : QColor(128, 128, 128);
    b.penWidth = 3;
    b.base = std::nan("");
    b.x = {bar.x};
    b.y = {bar.height};
    b.labels = {QString::fromStdString(
        MarkerBarLabel(bar.prefix, bar.x, 3, MarkerUnitText(MarkerSet::kMarks)))};
    chart.AddSeries(b);
  }
  // The fit series are added last, so they are drawn over the distribution.
  for (const ChartSeries& f : FitSeries(in.fit.x, in.fit.sum, in.fit.components, in.fit.residual))
    chart.AddSeries(f);
}

// Used for the report, which needs an image rather than a saved file.
QImage DrawDistribution(const AnalysisReportInput& in, int width, int height) {
  ChartView chart;
  SetUpDistribution(chart, in, width, height);
  return chart.ToImage(width, height);
}

// What "Copy" of the dc/dt view adds to the report.
void AddCopy(report::DocumentBuilder& b, const AnalysisReportInput& in, const QImage& chart) {
  const TAnData& e = *in.entry;
  // The configuration decides whether the graph is centred.
  const bool centred = in.config && in.config->ReadBool("Options", "CenterImages", false);
  b.AddReportLines(1);
  b.AddReportRule();
  b.AddReportLines(1);
  // Order: a blank line, a rule, another blank line, then the graph. Below it come the
  // description, the directory line, the region sentence and any fit lines.
  b.AddReportGraph(PictureFromImage(chart), "g(s) for " + e.entryDescription, centred);
  b.AddReportText(e.entryDescription, true, false, false, false);
  b.AddReportText(in.directoryLine, true, false, false, false);
  b.AddReportText(RegionSentence(in.markers, e.sw, e.fractionPercent), true, false, false, false);
  for (const std::string& line : in.fitLines) b.AddReportText(line, false, false, false, false);
}

// Uses ReportLogo.jpg from the home folder when a home is set and the file opens and decodes; in
// every other case it uses DefaultLogo.
report::Picture Logo(const AnalysisReportInput& in) {
  QFile stored(QString::fromStdString((in.home / "ReportLogo.jpg").string()));
  report::Picture logo;
  if (!in.home.empty() && stored.open(QIODevice::ReadOnly) && LogoFromFile(stored.readAll(), logo))
    return logo;
  return DefaultLogo();
}

// Called only for a new report; an existing report is extended without a second header.
void AddHeader(report::Document& doc, const AnalysisReportInput& in) {
  report::DocumentBuilder b(doc);
  b.AddPicture(Logo(in));
  b.AddReportLines(2);
  b.AddReportText(TFileRptFrm::HeaderText(QDateTime::currentDateTime()).toStdString(), false, false,
                  false, false);
}

// The extension is lower-cased first, so ".PDF" counts as well.
bool IsPdf(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == ".pdf";
}

}  // namespace

bool ReportAvailable() {
  return true;
}

// The picture format comes from the extension. The chart is laid out at 800×400, but PNG is saved
// at 1600×800, twice the pixels, while SVG and PDF are saved at 800×400.
bool WriteDistributionPlot(const AnalysisReportInput& in, const fs::path& file,
                           std::string& error) {
  if (!in.entry) {
    error = "no distribution to draw";
    return false;
  }
  const QString name = QString::fromStdString(file.string());
  const std::optional<ChartView::PictureFormat> format = ChartView::PictureFormatOf(name);
  if (!format) {
    error = "the file name must end in .svg, .png or .pdf";
    return false;
  }
  // The application object must exist before the ChartView widget is built.
  OffscreenApplication app;
  ChartView chart;
  SetUpDistribution(chart, in, 800, 400);
  const QSize size = *format == ChartView::PictureFormat::Png ? QSize(1600, 800) : QSize(800, 400);
  QString why;
  if (!chart.SavePicture(name, size, &why)) {
    error = why.toStdString();
    return false;
  }
  return true;
}

bool WriteAnalysisReport(const AnalysisReportInput& in, const fs::path& file, std::string& error) {
  if (!in.entry) {
    error = "no distribution to report";
    return false;
  }
  // Needed both for the chart widget and for the PDF export.
  OffscreenApplication app;
  report::Document doc;
  std::error_code ec;
  const bool pdf = IsPdf(file);
  // A PDF is always written fresh. An existing RTF file is read, and the new copy is appended to
  // it.
  if (!pdf && fs::exists(file, ec)) {
    // An existing report grows; a file that is no report is never replaced.
    const auto size = fs::file_size(file, ec);
    // `ec` also catches a failed file_size, so an unreadable size is refused like an oversized
    // file.
    if (ec || size > kMaxReportBytes) {
      error = "cannot read " + file.string();
      return false;
    }
    std::string bytes;
    if (!fileutils::ReadWholeFile(file, bytes)) {
      error = "cannot read " + file.string();
      return false;
    }
    report::RtfReadResult read = report::ReadRtf(bytes);
    // A file that does not parse as RTF is refused and left untouched.
    if (!read.ok) {
      error = file.string() + " is no RTF report, left as it is: " + read.error;
      return false;
    }
    doc = std::move(read.document);
  } else {
    AddHeader(doc, in);
  }
  report::DocumentBuilder builder(doc);
  // The report's graph is drawn at 600×300, smaller than the standalone plot.
  AddCopy(builder, in, DrawDistribution(in, 600, 300));

  if (pdf) {
    QTextDocument text;
    DocumentToText(doc, text);
    QString why;
    if (!ExportTextDocumentToPdf(text, QString::fromStdString(file.string()), nullptr, why)) {
      error = why.toStdString();
      return false;
    }
    return true;
  }
  // Writes the whole document, the old content included, as RTF; ReplaceFileContents fills `error`
  // when it fails.
  return ReplaceFileContents(file, report::WriteRtf(doc), error);
}

}  // namespace corvane::cli
