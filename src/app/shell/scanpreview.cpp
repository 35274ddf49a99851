/*
 * Shows a single scan of a data set: its radius/value curve on a fixed radius axis, seven
 * formatted header lines, and a playback row whose position picks the scan. SetDataSet only stores
 * the data set pointer and the ignore tag. PreviewScan reads the scan file from disk on each call,
 * redraws the curve and fills the labels. ClearPreview blanks the curve and labels without
 * touching the stored data set. A double click on the chart pauses playback.
 */
#include "shell/scanpreview.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

#include "charts/chartview.h"
#include "scandata/beckmanfile.h"
#include "scandata/expt.h"
#include "shell/playback.h"
#include "text/number_picture.h"

namespace corvane {

namespace {

/// The general number format: whole numbers without a fraction or exponent
/// (a rotor speed of 100000 rpm stays "100000"), others in their shortest form.
std::string GeneralNumber(double x) {
  // Non-finite values, values of magnitude 1e15 or more, and values with a fraction all go to
  // FloatText. Only whole values below that bound use the "0" picture.
  if (std::isfinite(x) && std::fabs(x) < 1e15 && x == std::trunc(x)) return FormatFloat("0", x);
  return FloatText(x);
}

}  // namespace

std::array<std::string, 7> ScanInfoLines(const SedChannelHeader& header, const std::string& path,
                                         int index) {
  // An empty path gives an empty cell. A path ending in "2" gives "Cell: 2".
  std::string cell = path.empty() ? std::string() : path.substr(path.size() - 1);
  return {"Cell: " + cell,
          "Scan#: " + std::to_string(index + 1),
          "Rpm: " + GeneralNumber(header.rpm),
          "Time: " + FormatFloat("000000", header.time) + " sec",
          "Temp: " + FormatFloat("#0.0", header.temperature) + " C",
          "w^2t: " + FormatFloat("#.#####e+00", header.omega2t),
          "Wavelength: " + FormatFloat("000", header.wavelength) + " nm"};
}

TScanPreview::TScanPreview(QWidget* parent) : QWidget(parent) {
  Chart1 = new ChartView(this);
  Chart1->SetLegendVisible(false);
  Chart1->SetTitle(QString());
  // The increment of 0.15 divides 5.8 … 7.3 into ten steps. The left axis follows the data.
  Chart1->SetAxisRange(ChartView::Axis::Bottom, 5.8, 7.3);
  Chart1->SetAxisIncrement(ChartView::Axis::Bottom, 0.15);
  Chart1->SetAxisAutomatic(ChartView::Axis::Left, true);
  Chart1->setMinimumSize(320, 200);
  ChartSeries series;
  series.title = QStringLiteral("ShowData");
  series.color = Qt::red;
  series.penWidth = 2.0;
  series.inLegend = false;
  ShowData = Chart1->AddSeries(series);

  auto* infoBox = new QGroupBox(QStringLiteral("File information"), this);
  auto* infoLayout = new QVBoxLayout(infoBox);
  // The references let the loop store each new label back into Info. The blank " " text matches
  // what ClearPreview restores.
  for (QLabel*& label : Info) {
    label = new QLabel(QStringLiteral(" "), infoBox);
    label->setMinimumWidth(150);
    infoLayout->addWidget(label);
  }
  // Info1 takes the focus after the description edit, which stores the text.
  Info[0]->setFocusPolicy(Qt::StrongFocus);
  TimeNoteTxt = new QLabel(infoBox);
  TimeNoteTxt->setWordWrap(true);
  // The note stays hidden until a scan is read with apparent time in use.
  TimeNoteTxt->hide();
  infoLayout->addWidget(TimeNoteTxt);
  infoLayout->addStretch(1);

  Playback = new TPlaybackControls(this);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(Chart1, 0, 0);
  grid->addWidget(infoBox, 0, 1);
  // The playback row spans both columns below the chart and the information box. Only the chart
  // column stretches.
  grid->addWidget(Playback, 1, 0, 1, 2);
  grid->setColumnStretch(0, 1);

  connect(Playback, &TPlaybackControls::positionChanged, this, [this](int i) { PreviewScan(i); });
  // A double click stops the playback before the chart opens its editor.
  Chart1->Surface()->installEventFilter(this);
}

// The pointer is kept, not copied, so the data set must outlive its use here. Setting it neither
// redraws the preview nor changes the playback's scan count.
void TScanPreview::SetDataSet(const Expt* dataSet, double ignoreTag) {
  dataSet_ = dataSet;
  ignoreTag_ = ignoreTag;
}

bool TScanPreview::PreviewScan(int i) {
  // Any failed check leaves the previous curve and labels as they are. The result is ignored by
  // the playback connection.
  if (!dataSet_ || i < 0 || i >= dataSet_->ScanCount() || dataSet_->IsExcluded(i)) return false;
  const std::string& path = dataSet_->scans[static_cast<std::size_t>(i)].filePath;
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing, and the path is then
  // treated as missing.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  BeckmanFile file(ignoreTag_);
  // Apparent time is requested before reading. The note below is shown according to the flag's
  // value after the read.
  file.header.useApparentTime = 1;
  if (file.ReadScanFile(path, dataSet_->channel) <= 0) return false;
  {
    // The freeze ends with this block, so the chart is released before the labels change.
    ChartFreeze freeze(Chart1);
    std::size_t n = static_cast<std::size_t>(file.pointCount);
    // Only the first pointCount entries are charted, so pointCount must not exceed the length of
    // radius or value.
    std::vector<double> x(file.radius.begin(), file.radius.begin() + n);
    std::vector<double> y(file.value.begin(), file.value.begin() + n);
    Chart1->SetData(ShowData, std::move(x), std::move(y));
  }
  auto lines = ScanInfoLines(file.header, path, i);
  for (std::size_t k = 0; k < Info.size(); ++k) Info[k]->setText(QString::fromStdString(lines[k]));
  TimeNoteTxt->setText(QStringLiteral("Time is the apparent time, w^2t / w^2"));
  TimeNoteTxt->setVisible(file.header.useApparentTime != 0);
  return true;
}

bool TScanPreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Chart1->Surface() && event->type() == QEvent::MouseButtonDblClick)
    Playback->Pause();
  // The event is passed on and never consumed, so the chart still receives the double click after
  // playback stops.
  return QWidget::eventFilter(watched, event);
}

void TScanPreview::ClearPreview() {
  Chart1->ClearData(ShowData);
  for (QLabel* label : Info) label->setText(QStringLiteral(" "));
  TimeNoteTxt->hide();
}

}  // namespace corvane
