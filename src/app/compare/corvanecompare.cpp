/*
 * Builds and runs the comparison window: a four-sheet tab widget of charts and pair grids, a tool
 * column beside it, and a row holding the entry list, averages and directions. Entries arrive from
 * analyses through the hooks that InstallComparison sets, or from distribution files. Each change
 * of entries, colours, markers or settings goes through RefreshComparison, which recomputes the
 * curves, redraws only the rebuilt ones and shows or hides the pair sheets. It also rebuilds the
 * grids and mean curve when the set of shown entries changes. Chart freezes are counted so nested
 * Disable/EnableCharts pairs thaw only once, and updating_ and refreshing_ guard against re-entry
 * while widgets are refilled.
 */
#include "compare/corvanecompare.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "charts/chartview.h"
#include "compare/comparehooks.h"
#include "compare/compareview.h"
#include "compare/otherformats.h"
#include "compare/pairgrid.h"
#include "config/configuration.h"
#include "engine/tlutility.h"
#include "panels/markfrm.h"
#include "shell/aucsort.h"
#include "shell/flattabs.h"
#include "text/number_picture.h"
#include "workspace/reporthooks.h"

namespace corvane {
namespace {

using namespace compareview;

// When false, Message only records the text in lastMessage; the screenshot run turns it off so no
// dialog blocks its scripted steps.
bool gMessageBoxes = true;

QRadioButton* AddRadio(QButtonGroup* group, QLayout* layout, const QString& text, int id) {
  auto* b = new QRadioButton(text);
  group->addButton(b, id);
  layout->addWidget(b);
  return b;
}

// Flat tabs: the active one filled with its sheet's colour, the others in
// the button face.
class TCompareTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  // Paints every visible tab itself and skips hidden pair sheets. The current tab takes a colour
  // chosen by its index: blue, green, bright green, and navy for the average or any other sheet.
  // Its text is white except on the bright green ratio tab. The other tabs use the palette's
  // button colour with black text.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
      if (!isTabVisible(i)) continue;
      const QRect r = tabRect(i).adjusted(1, 1, -1, 0);
      QColor face = palette().color(QPalette::Button), text = Qt::black;
      if (i == currentIndex()) {
        switch (i) {
          case kCompareSheet:
            face = Qt::blue;
            text = Qt::white;
            break;
          case kDifferenceSheet:
            face = kGreen;
            text = Qt::white;
            break;
          case kRatioSheet:
            face = QColor(0, 255, 0);
            break;
          default:
            face = QColor(0, 0, 128);
            text = Qt::white;
            break;
        }
      }
      p.fillRect(r, face);
      // The border is a darker shade of the tab's fill.
      p.setPen(face.darker(140));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(text);
      p.drawText(r, Qt::AlignCenter, tabText(i));
    }
  }
};

class TCompareTabs : public QTabWidget {
 public:
  // Replaces the tab bar before any tab exists, so every sheet's tab is painted by TCompareTabBar.
  explicit TCompareTabs(QWidget* parent) : QTabWidget(parent) { setTabBar(new TCompareTabBar); }
};

// Entry rows: white, bold, in the entry's colour, italic while shown.
class EntryDelegate : public QStyledItemDelegate {
 public:
  // Holds a reference to the window's entries and treats list row i as entry i; RelabelEntries
  // keeps this true by adding one item per entry, in order.
  EntryDelegate(const ComparisonEntries& entries, QObject* parent)
      : QStyledItemDelegate(parent), entries_(entries) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    p->save();
    p->fillRect(option.rect, Qt::white);
    const std::size_t row = std::size_t(index.row());
    QFont font = option.font;
    font.setBold(true);
    QColor colour = Qt::black;
    // Rows past the last entry, possible while the list and the entries are out of step, are drawn
    // black and upright.
    if (row < entries_.Size()) {
      font.setItalic(entries_[row].shown);
      colour = Rgb(entries_[row].colour);
    }
    p->setFont(font);
    p->setPen(colour);
    p->drawText(option.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                index.data().toString());
    // Selection shows only as a dotted frame; the background stays white.
    if (option.state & QStyle::State_Selected) {
      p->setPen(QPen(Qt::black, 1, Qt::DotLine));
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Every row is 20 pixels high, which fits the list's uniform item sizes.
    s.setHeight(20);
    return s;
  }

 private:
  const ComparisonEntries& entries_;
};

}  // namespace

void TCorvaneCompare::SetMessageBoxesEnabled(bool enabled) {
  gMessageBoxes = enabled;
}

// Order matters: BuildLayout must create the widgets before the marker panel goes into MPanel and
// before any signal is connected. The first PCChange and RefreshComparison run last, once every
// widget and chart exists.
TCorvaneCompare::TCorvaneCompare(TAUCSortFrm& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  setObjectName(QStringLiteral("Comparison Form"));
  // Each Directions value has one list of lines; ShowDirections joins the chosen list with
  // newlines into Memo1.
  directions_[kDefault] = {QStringLiteral("1- Select data to graph (right)"),
                           QStringLiteral("   by double clicking entry"),
                           QStringLiteral("2- Double click again to"),
                           QStringLiteral("   unselect"),
                           QStringLiteral("3- Click 'Copy' to add to the"),
                           QStringLiteral("   graph & data to the report")};
  directions_[kDifference] = {
      QStringLiteral("1- The rms difference between"),
      QStringLiteral("   two g(s) distributions is"), QStringLiteral("   shown in the grid"),
      QStringLiteral("2- Click on a grid box to"), QStringLiteral("   graph the differences")};
  directions_[kRatio] = {
      QStringLiteral("1- Ratio any two g(s)"), QStringLiteral("   distributions"),
      QStringLiteral("2- Click on a grid box to"), QStringLiteral("   graph the ratio")};
  directions_[kAverage] = {
      QStringLiteral("1- The average and std"), QStringLiteral("  of the selected g(s)"),
      QStringLiteral("  distributions is shown"), QStringLiteral("2- Save this distribution")};
  directions_[kCharts] = {
      QStringLiteral("1- Double click to edit graph"), QStringLiteral("2- Left mouse down:"),
      QStringLiteral("   Zoom: swipe right & down"), QStringLiteral("   Unzoom: swipe left & up")};
  directions_[kOpen] = {
      QStringLiteral("1- Click on 'Open' to select"), QStringLiteral("   a distribution data file"),
      QStringLiteral("2- You can change its description"), QStringLiteral("   in the edit box")};
  directions_[kGrid] = {QStringLiteral("1- Double click to show"),
                        QStringLiteral("   or hide a ratio")};

  BuildLayout();

  // The callback asks the owner for the equilibrium and density modes each time it runs, rather
  // than reading them once here.
  markerPanel = new TMarks(&owner_.config(), [this] {
    return MarkerSetFor(owner_.CsClEquilibrium(), owner_.UseDensity());
  });
  MPanel->layout()->addWidget(markerPanel);
  // Start with 0 to 1 for the signal and 0.1 to 60 on the logarithmic bottom axis; the first
  // refresh rescales both.
  dcdtChart->SetAxisRange(ChartView::Axis::Left, 0, 1);
  dcdtChart->SetAxisRange(ChartView::Axis::Bottom, 0.1, 60);
  markerPanel->AttachToChart(dcdtChart);
  connect(markerPanel, &TMarks::markersChanged, this, &TCorvaneCompare::MarkersMoved);

  connect(ALB, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ALBClick(ALB->row(item)); });
  connect(ALB, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ALBDblClick(ALB->row(item)); });
  connect(DescEd, &QLineEdit::editingFinished, this, &TCorvaneCompare::DescEdExit);
  connect(ColorBtn, &QPushButton::clicked, this, &TCorvaneCompare::ColorBtnClick);
  connect(NormCB, &QCheckBox::clicked, this, &TCorvaneCompare::NormCBClick);
  connect(xRMS, &QButtonGroup::idClicked, this, &TCorvaneCompare::xRMSClick);
  connect(LogSCB, &QCheckBox::clicked, this, &TCorvaneCompare::LogSCBClick);
  connect(ZoomRB, &QButtonGroup::idClicked, this, &TCorvaneCompare::ZoomRBClick);
  connect(OpenBtn, &QPushButton::clicked, this, &TCorvaneCompare::OpenBtnClick);
  connect(AreaBtn, &QPushButton::clicked, this, &TCorvaneCompare::AreaBtnClick);
  connect(ButtonOutputAscii, &QPushButton::clicked, this, &TCorvaneCompare::ButtonOutputAsciiClick);
  // A grid click toggles a pair; hovering only fills the side boxes.
  connect(CorrGrid, &QTableWidget::cellClicked, this, &TCorvaneCompare::CorrGridClick);
  connect(RatGrid, &QTableWidget::cellClicked, this, &TCorvaneCompare::RatGridClick);
  connect(CorrGrid, &TPairGrid::cellHovered, this,
          [this](int row, int column) { HoverCell(false, row, column); });
  connect(RatGrid, &TPairGrid::cellHovered, this,
          [this](int row, int column) { HoverCell(true, row, column); });
  connect(DiffID, &QButtonGroup::idClicked, CorrGrid->viewport(),
          [this] { CorrGrid->viewport()->update(); });
  // Ratio cell labels read the checked identity when they are painted, so a repaint is enough.
  connect(RatID, &QButtonGroup::idClicked, RatGrid->viewport(),
          [this] { RatGrid->viewport()->update(); });
  // The grids call these to paint the contents of each cell.
  CorrGrid->drawCell = [this](QPainter& p, const QRect& r, int row, int column) {
    DrawDifferenceCell(p, r, row, column);
  };
  RatGrid->drawCell = [this](QPainter& p, const QRect& r, int row, int column) {
    DrawRatioCell(p, r, row, column);
  };

  // The array follows the ChartSlot order, so slot also indexes editedByHand_.
  const ChartView* charts[6] = {dcdtChart, AvgChart, DifGS, CorrChart, RatGS, RatChart};
  for (int slot = 0; slot < 6; ++slot) {
    ChartView* chart = const_cast<ChartView*>(charts[slot]);
    // The window's eventFilter shows the chart directions when the pointer enters; pointerLeft
    // below redraws the markers and restores the default directions.
    chart->installEventFilter(this);
    connect(chart, &ChartView::pointerMoved, this, [this, chart](double x, double y) {
      PosXTxt->setText(QStringLiteral("X: ") + Picture("###.#####", x));
      PosYTxt->setText(QStringLiteral("Y: ") + Picture("######.####", y));
      (void)chart;
    });
    connect(chart, &ChartView::pointerLeft, this, [this] {
      PosXTxt->setText(QString());
      PosYTxt->setText(QString());
      DrawMarkers();
      ShowDirections(kDefault);
    });
    // Once editedByHand_[kDcdt] is set, ScaleAxes no longer resets the main chart's left axis.
    connect(chart, &ChartView::edited, this, [this, slot] { editedByHand_[slot] = true; });
  }
  connect(dcdtChart, &ChartView::zoomed, this, &TCorvaneCompare::DrawMarkers);
  connect(dcdtChart, &ChartView::zoomUndone, this, &TCorvaneCompare::DrawMarkers);
  connect(AvgChart, &ChartView::zoomed, this, &TCorvaneCompare::DrawMarkers);
  connect(AvgChart, &ChartView::zoomUndone, this, &TCorvaneCompare::DrawMarkers);
  // Releasing the mouse on the main chart only recomputes the averages, not the whole refresh.
  connect(dcdtChart, &ChartView::mouseReleased, this, [this] { UpdateAverages(); });
  OpenPanel->installEventFilter(this);
  CorrGrid->installEventFilter(this);
  RatGrid->installEventFilter(this);

  connect(PC, &QTabWidget::currentChanged, this, &TCorvaneCompare::PCChange);
  // Called once directly so the panels and directions match the first sheet before any tab change
  // happens.
  PCChange(PC->currentIndex());
  RefreshComparison();
}

// Empties every hook first so that analyses closing later cannot call into this destroyed window,
// then drops the entries.
TCorvaneCompare::~TCorvaneCompare() {
  ComparisonHooks& hooks = CompareHooks();
  hooks = ComparisonHooks{};
  entries_.Clear();
}

// Every chart starts with no legend, scientific left-axis labels and vertical labels on a
// logarithmic bottom axis. A null bottomPicture gives blank bottom labels.
ChartView* TCorvaneCompare::NewChart(const QString& leftTitle, const char* bottomPicture) {
  auto* chart = new ChartView(this);
  chart->SetLegendVisible(false);
  chart->SetAxisTitle(ChartView::Axis::Left, leftTitle);
  chart->SetAxisLabelFormat(ChartView::Axis::Left,
                            [](double v) { return Picture("#.0 \"x10\" E+0", v); });
  // The label format keeps its own copy of the picture instead of the char pointer.
  const std::string picture = bottomPicture ? bottomPicture : "";
  chart->SetAxisLabelFormat(ChartView::Axis::Bottom, [picture](double v) {
    return picture.empty() ? QString() : QString::fromStdString(FormatFloat(picture, v));
  });
  chart->SetAxisLabelsVertical(ChartView::Axis::Bottom, true);
  chart->SetAxisLogarithmic(ChartView::Axis::Bottom, true);
  return chart;
}

void TCorvaneCompare::BuildLayout() {
  // The order of the tabs added here sets the Sheet numbers: 0 compare, 1 difference, 2 ratio, 3
  // average.
  PC = new TCompareTabs(this);
  auto sheet = [this](const char* name, const char* caption) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    PC->addTab(w, QString::fromLatin1(caption));
    return w;
  };
  CompSheet = sheet("CompSheet", "Compare g(s)");
  DifSheet = sheet("DifSheet", "Data difference");
  RatSheet = sheet("RatSheet", "Data ratio");
  AvgSheet = sheet("AvgSheet", "Average");

  // "Compare g(s)".
  dcdtChart = NewChart(QStringLiteral("g(s)"), "0.00");
  auto* cl = new QVBoxLayout(CompSheet);
  cl->setContentsMargins(2, 2, 2, 2);
  cl->addWidget(dcdtChart);

  // "Average".
  AvgChart = NewChart(QStringLiteral("s g(s)"), "#0.0#");
  auto* al = new QVBoxLayout(AvgSheet);
  al->setContentsMargins(2, 2, 2, 2);
  al->addWidget(AvgChart);

  // "Data difference" and "Data ratio": two charts beside a grid and its panel.
  auto pairSheet = [this](QWidget* page, ChartView*& upper, ChartView*& lower,
                          const QString& lowerTitle, TPairGrid*& grid, const QString& hint,
                          const QString& idCaption, QButtonGroup*& id, QLabel*& t1, QFrame*& c1,
                          QPlainTextEdit*& m1, const QString& caption1, QLabel*& t2, QFrame*& c2,
                          QPlainTextEdit*& m2, const QString& caption2) {
    // The upper chart shows the two entries' curves and has blank bottom labels.
    upper = NewChart(QStringLiteral("s g(s)"), nullptr);
    lower = NewChart(lowerTitle, "0.0");
    auto* charts = new QVBoxLayout;
    charts->addWidget(upper, 1);
    charts->addWidget(lower, 1);
    grid = new TPairGrid(page);
    auto* hintLabel = new QLabel(hint, page);
    hintLabel->setWordWrap(true);
    auto* panel = new QVBoxLayout;
    panel->addWidget(hintLabel);
    panel->addWidget(grid, 0, Qt::AlignHCenter);
    auto side = [page](const QString& caption, QLabel*& t, QFrame*& c, QPlainTextEdit*& m) {
      auto* box = new QGroupBox(caption, page);
      auto* bl = new QGridLayout(box);
      t = new QLabel(box);
      c = NewSwatch(box);
      m = new QPlainTextEdit(box);
      m->setReadOnly(true);
      m->setMaximumHeight(70);
      bl->addWidget(c, 0, 0);
      bl->addWidget(t, 0, 1);
      bl->addWidget(m, 1, 0, 1, 2);
      return box;
    };
    panel->addWidget(side(caption1, t1, c1, m1));
    panel->addWidget(side(caption2, t2, c2, m2));
    auto* idBox = new QGroupBox(idCaption, page);
    auto* il = new QHBoxLayout(idBox);
    id = new QButtonGroup(page);
    // The button ids are the CellIdentity values that DrawRatioCell casts from; Wavelength, id 0,
    // starts checked.
    AddRadio(id, il, QStringLiteral("Wavelength"), 0)->setChecked(true);
    AddRadio(id, il, QStringLiteral("Cell #"), 1);
    AddRadio(id, il, QStringLiteral("Rpm"), 2);
    panel->addWidget(idBox);
    panel->addStretch(1);
    // On a small screen the panel scrolls rather than squeezing the charts.
    auto* panelHost = new QWidget;
    panelHost->setLayout(panel);
    auto* panelScroll = new QScrollArea(page);
    panelScroll->setWidget(panelHost);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area is the panel's natural width plus 20 pixels, so a vertical scroll bar fits
    // without a horizontal one.
    panelScroll->setFixedWidth(panelHost->sizeHint().width() + 20);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(charts, 1);
    layout->addWidget(panelScroll);
  };
  pairSheet(DifSheet, DifGS, CorrChart, QStringLiteral("Deviation"), CorrGrid,
            QStringLiteral("Scroll over grid. Click to show/hide difference"),
            QStringLiteral("Identify data sets using"), DiffID, DS1Txt, DS1Color, DS1Memo,
            QStringLiteral("Data set 1"), DS2Txt, DS2Color, DS2Memo, QStringLiteral("Data set 2"));
  pairSheet(RatSheet, RatGS, RatChart, QStringLiteral("Ratio"), RatGrid,
            QStringLiteral("Scroll over grid. Click to show/hide ratio"),
            QStringLiteral("Identify ratios using"), RatID, NumTxt, NumColor, NumMemo,
            QStringLiteral("Numerator data"), DenTxt, DenColor, DenMemo,
            QStringLiteral("Denominator data"));
  CorrGrid->setObjectName(QStringLiteral("CorrGrid"));
  RatGrid->setObjectName(QStringLiteral("RatGrid"));

  // The tool column beside the sheets.
  DescPanel = new QGroupBox(QStringLiteral("Description"), this);
  auto* dl = new QGridLayout(DescPanel);
  DescEd = new QLineEdit(DescPanel);
  ColorPan = NewSwatch(DescPanel);
  ColorBtn = new QPushButton(QStringLiteral("Colour"), DescPanel);
  dl->addWidget(DescEd, 0, 0, 1, 3);
  dl->addWidget(ColorPan, 1, 0);
  dl->addWidget(ColorBtn, 1, 1);

  NormCB = new QCheckBox(QStringLiteral("Normalize data"), this);
  auto* rmsBox = new QGroupBox(QStringLiteral("Discriminator multiplier"), this);
  auto* rl = new QVBoxLayout(rmsBox);
  auto* rmsRow = new QHBoxLayout;
  xRMS = new QButtonGroup(this);
  // The ids are the discriminator multiplier that Options reads through checkedId; 1 starts
  // checked.
  AddRadio(xRMS, rmsRow, QStringLiteral("0"), 0);
  AddRadio(xRMS, rmsRow, QStringLiteral("1 "), 1)->setChecked(true);
  AddRadio(xRMS, rmsRow, QStringLiteral("2 "), 2);
  AddRadio(xRMS, rmsRow, QStringLiteral("3"), 3);
  rl->addLayout(rmsRow);
  rl->addWidget(new QLabel(QStringLiteral("g(s) signal > n x rms for calculations")));

  LogSCB = new QCheckBox(QStringLiteral("Use log S "), this);
  LogSCB->setChecked(true);
  ZoomPanel = new QGroupBox(QStringLiteral("Zoom S axis"), this);
  auto* zl = new QVBoxLayout(ZoomPanel);
  auto* zoomRow = new QHBoxLayout;
  ZoomRB = new QButtonGroup(this);
  // ScaleBottomAxis reads ids 0, 1 and 2 as no zoom, range zoom and region zoom; Range starts
  // checked.
  AddRadio(ZoomRB, zoomRow, QStringLiteral("None"), 0);
  AddRadio(ZoomRB, zoomRow, QStringLiteral("Range"), 1)->setChecked(true);
  AddRadio(ZoomRB, zoomRow, QStringLiteral("Region"), 2);
  zl->addLayout(zoomRow);
  zl->addWidget(new QLabel(QStringLiteral("Area between bars")));

  auto* copyBox = new QGroupBox(QStringLiteral("Copy graph and notes"), this);
  auto* col = new QVBoxLayout(copyBox);
  AreaBtn = new QPushButton(QStringLiteral("Copy"), copyBox);
  col->addWidget(AreaBtn);
  col->addWidget(new QLabel(QStringLiteral("to the Report")));
  OpenPanel = new QGroupBox(QStringLiteral("Distribution file"), this);
  auto* ol = new QVBoxLayout(OpenPanel);
  OpenBtn = new QPushButton(QStringLiteral("Open"), OpenPanel);
  ol->addWidget(OpenBtn);
  SavePanel = new QGroupBox(QStringLiteral("Save average g(s) "), this);
  auto* sl = new QVBoxLayout(SavePanel);
  ButtonOutputAscii = new QPushButton(QStringLiteral("Save"), SavePanel);
  sl->addWidget(ButtonOutputAscii);
  sl->addWidget(new QLabel(QStringLiteral("data to text file ")));

  // An empty holder; the constructor adds the marker panel into it.
  MPanel = new QWidget(this);
  new QVBoxLayout(MPanel);
  MPanel->layout()->setContentsMargins(0, 0, 0, 0);

  auto* tools = new QVBoxLayout;
  tools->addWidget(DescPanel);
  tools->addWidget(NormCB);
  tools->addWidget(rmsBox);
  tools->addWidget(LogSCB);
  tools->addWidget(ZoomPanel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copyBox);
  buttons->addWidget(OpenPanel);
  buttons->addWidget(SavePanel);
  tools->addLayout(buttons);
  tools->addWidget(MPanel, 0, Qt::AlignHCenter);
  tools->addStretch(1);
  PosXTxt = new QLabel(this);
  PosYTxt = new QLabel(this);
  tools->addWidget(PosXTxt);
  tools->addWidget(PosYTxt);
  auto* toolsPanel = new QWidget;
  toolsPanel->setLayout(tools);
  auto* toolsHost = new QScrollArea(this);
  toolsHost->setWidget(toolsPanel);
  toolsHost->setWidgetResizable(true);
  toolsHost->setFrameShape(QFrame::NoFrame);
  toolsHost->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // One width for every sheet, so that the charts do not jump.
  toolsHost->setFixedWidth(300);

  // The row under the sheets: entries, averages, directions.
  ALB = new QListWidget(this);
  ALB->setObjectName(QStringLiteral("ALB"));
  QFont listFont = ALB->font();
  listFont.setBold(true);
  listFont.setPixelSize(14);
  ALB->setFont(listFont);
  ALB->setItemDelegate(new EntryDelegate(entries_, ALB));
  ALB->setUniformItemSizes(true);

  auto* areaBox = new QGroupBox(QStringLiteral("Average values over selected region"), this);
  auto* abl = new QVBoxLayout(areaBox);
  RangeTxt = new QLabel(areaBox);
  RanTxt = new QLabel(QStringLiteral("Range:"), areaBox);
  RegTxt = new QLabel(QStringLiteral("Region:"), areaBox);
  FracTxt = new QLabel(QStringLiteral("Fraction:"), areaBox);
  SwTxt = new QLabel(QStringLiteral("Sw:"), areaBox);
  for (QLabel* l : {RanTxt, RegTxt, FracTxt, SwTxt}) abl->addWidget(l);
  // RangeTxt stays hidden, although DrawMarkers still sets its short range text.
  RangeTxt->hide();

  RatioPanel = new QGroupBox(this);
  auto* rpl = new QVBoxLayout(RatioPanel);
  RAveTxt = new QLabel(RatioPanel);
  RRanTxt = new QLabel(RatioPanel);
  RRegTxt = new QLabel(RatioPanel);
  RadTxt = new QLabel(RatioPanel);
  RadM = new QLabel(RatioPanel);
  QFont bold = RAveTxt->font();
  bold.setBold(true);
  RAveTxt->setFont(bold);
  for (QLabel* l : {RAveTxt, RRanTxt, RRegTxt, RadTxt, RadM}) rpl->addWidget(l);
  RatioPanel->hide();

  auto* memoBox = new QGroupBox(QStringLiteral("Directions"), this);
  auto* ml = new QVBoxLayout(memoBox);
  Memo1 = new QPlainTextEdit(memoBox);
  Memo1->setReadOnly(true);
  ml->addWidget(Memo1);

  auto* lower = new QHBoxLayout;
  lower->addWidget(ALB, 1);
  areaBox->setFixedWidth(230);
  RatioPanel->setFixedWidth(230);
  memoBox->setFixedWidth(230);
  // The ratio panel comes and goes with the sheets; its place stays.
  QSizePolicy keep = RatioPanel->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  RatioPanel->setSizePolicy(keep);
  lower->addWidget(areaBox);
  lower->addWidget(RatioPanel);
  lower->addWidget(memoBox);
  auto* lowerHost = new QWidget(this);
  lowerHost->setLayout(lower);
  lowerHost->setMaximumHeight(190);

  auto* top = new QHBoxLayout;
  top->addWidget(PC, 1);
  top->addWidget(toolsHost);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(top, 1);
  layout->addWidget(lowerHost);
}

// Listed in the ChartSlot order.
std::vector<ChartView*> TCorvaneCompare::Charts() const {
  return {dcdtChart, AvgChart, DifGS, CorrChart, RatGS, RatChart};
}

void TCorvaneCompare::ShowDirections(int list) {
  Memo1->setPlainText(directions_[list].join(QLatin1Char('\n')));
}

// The text is always kept in lastMessage; the warning box appears only while message boxes are
// enabled.
void TCorvaneCompare::Message(const QString& text) {
  lastMessage = text;
  if (gMessageBoxes) QMessageBox::warning(this, QStringLiteral("Comparison"), text);
}

// Without a marker panel, default positions are returned, and Threshold below gives 0.
MarkerPositions TCorvaneCompare::Markers() const {
  return markerPanel ? markerPanel->Positions() : MarkerPositions{};
}

double TCorvaneCompare::Threshold() const {
  return markerPanel ? markerPanel->Threshold() : 0.0;
}

// The multiplier is the checked xRMS id; -1, meaning no checked button, is raised to 0.
CompareOptions TCorvaneCompare::Options() const {
  CompareOptions o;
  o.normalise = NormCB->isChecked();
  o.multiplier = std::max(0, xRMS->checkedId());
  o.colourLowSignal = owner_.ColorLowSignal();
  // The low-signal colour is read from the configuration, created with this default when it is
  // absent, and converted from its stored byte order.
  o.lowSignalColour =
      RgbFromConfig(owner_.config().ReadOrCreateInteger("Colors", "StdLines", 16776960));
  return o;
}

PairSettings TCorvaneCompare::Settings() const {
  const CompareOptions o = Options();
  return PairSettings::From(Markers(), Threshold(), o.multiplier, o.normalise);
}

int TCorvaneCompare::SelectedRow() const {
  return ALB->currentRow();
}

// Null when no row is current or the row is past the last entry.
TAnData* TCorvaneCompare::SelectedEntry() const {
  const int row = SelectedRow();
  if (row < 0 || std::size_t(row) >= entries_.Size()) return nullptr;
  return &entries_[std::size_t(row)];
}

// Nestable: only the first call freezes the charts, and only the matching last EnableCharts thaws
// them. For example, RefreshComparison calls DrawMarkers, whose own pair leaves the count at 1, so
// the charts stay frozen until RefreshComparison ends.
void TCorvaneCompare::DisableCharts() {
  if (freeze_++ > 0) return;
  for (ChartView* c : Charts()) c->Freeze();
}

void TCorvaneCompare::EnableCharts() {
  // An EnableCharts without a matching DisableCharts does nothing, so the count never goes below
  // zero.
  if (freeze_ == 0 || --freeze_ > 0) return;
  for (ChartView* c : Charts()) c->Thaw();
}

// ---------------------------------------------------------------- entries

void TCorvaneCompare::AddAnalysisEntry(TAnData& entry, std::function<void(const QString&)> rename) {
  // The analysis keeps ownership of the entry; the rename callback is stored by entry id for
  // DescEdExit to call.
  entries_.Register(entry);
  renames_[entry.entryId] = std::move(rename);
  RelabelEntries();
  RefreshComparison();
}

// Drops the entry's three main-chart series and its rename callback before the entry itself goes.
// Whether the entry is in the grid is checked before removal; an unknown id returns after that
// cleanup.
void TCorvaneCompare::RemoveEntry(int entryId) {
  auto it = series_.find(entryId);
  if (it != series_.end()) {
    for (int id : {it->second.display, it->second.plus, it->second.minus})
      if (id >= 0) dcdtChart->RemoveSeries(id);
    series_.erase(it);
  }
  renames_.erase(entryId);
  const bool inGrid = std::any_of(gridEntries_.begin(), gridEntries_.end(),
                                  [entryId](const TAnData* e) { return e->entryId == entryId; });
  if (!entries_.RemoveEntry(entryId)) return;
  // The cells point at the entries: none may outlive its entry.
  if (inGrid) {
    BuildDifferenceGrid();
    BuildRatioGrid();
  }
  RelabelEntries();
  RefreshComparison();
  ComputeMeanCurve();
}

bool TCorvaneCompare::ReadDistributionFile(const QString& path, QString* message) {
  TAnData entry;
  // A failed read does not use up the id, because nextFileId_ moves only after success.
  entry.entryId = nextFileId_;
  std::string error;
  bool ok = false;
  try {
    ok = ReadComparisonFile(std::filesystem::path(path.toStdString()), entry, error);
  } catch (const std::exception&) {
    error = "Failed to create analysis for " + path.toStdString();
  }
  if (!ok) {
    if (message) *message = Text(error);
    return false;
  }
  --nextFileId_;
  entries_.Add(std::move(entry));
  // message also receives the reader's error text when the read succeeds.
  if (message) *message = Text(error);
  RelabelEntries();
  RefreshComparison();
  return true;
}

// Refills the list with one numbered line per entry, starting at 1, and restores the current row
// if it still exists. updating_ makes DescEdExit do nothing while the description box is being
// set.
void TCorvaneCompare::RelabelEntries() {
  const bool was = updating_;
  updating_ = true;
  const int current = ALB->currentRow();
  ALB->clear();
  for (std::size_t i = 0; i < entries_.Size(); ++i)
    ALB->addItem(Text(EntryRowText(int(i) + 1, entries_[i])));
  if (current >= 0 && current < ALB->count()) ALB->setCurrentRow(current);
  const TAnData* e = SelectedEntry();
  // Text being typed is not overwritten by a live update.
  if (!DescEd->hasFocus()) DescEd->setText(e ? Text(e->entryDescription) : QString());
  Swatch(ColorPan, e ? Rgb(e->colour) : QColor());
  updating_ = was;
}

// A single click only selects: the description box and swatch follow the entry, and the refresh
// draws the selected curve thicker.
void TCorvaneCompare::ALBClick(int row) {
  if (row < 0 || row >= ALB->count()) return;
  ALB->setCurrentRow(row);
  const TAnData* e = SelectedEntry();
  DescEd->setText(e ? Text(e->entryDescription) : QString());
  Swatch(ColorPan, e ? Rgb(e->colour) : QColor());
  RefreshComparison();
}

// A double click flips whether the entry is shown and shows or hides its three main-chart series
// together; the refresh then redoes sheet visibility, grids and the mean curve.
void TCorvaneCompare::ALBDblClick(int row) {
  if (row < 0 || std::size_t(row) >= entries_.Size()) return;
  TAnData& e = entries_[std::size_t(row)];
  e.shown = !e.shown;
  auto it = series_.find(e.entryId);
  if (it != series_.end()) {
    for (int id : {it->second.display, it->second.plus, it->second.minus})
      if (id >= 0) dcdtChart->SetSeriesVisible(id, e.shown);
  }
  ALB->setCurrentRow(row);
  DescEd->setText(Text(e.entryDescription));
  Swatch(ColorPan, Rgb(e.colour));
  // Repaints so that the delegate draws the row italic or upright.
  ALB->viewport()->update();
  RefreshComparison();
}

// Does nothing during updating_, without a selected entry, or when the text is unchanged. Entries
// from analyses also pass the new text back through their rename callback; file entries keep it
// only here.
void TCorvaneCompare::DescEdExit() {
  if (updating_) return;
  TAnData* e = SelectedEntry();
  if (!e) return;
  const QString text = DescEd->text();
  if (Text(e->entryDescription) == text) return;
  e->entryDescription = text.toStdString();
  if (!e->fromFile) {
    auto it = renames_.find(e->entryId);
    if (it != renames_.end() && it->second) it->second(text);
  }
  RelabelEntries();
}

void TCorvaneCompare::ColorBtnClick() {
  TAnData* e = SelectedEntry();
  if (!e) return;
  const QColor current = Rgb(e->colour);
  // colourChooser, when set, replaces the dialog; an invalid colour, as from a cancelled dialog,
  // leaves the entry unchanged.
  const QColor chosen =
      colourChooser ? colourChooser(current) : QColorDialog::getColor(current, this, QString());
  if (!chosen.isValid()) return;
  e->colour = ToRgb(chosen);
  e->changed = true;
  Swatch(ColorPan, chosen);
  RelabelEntries();
  RefreshComparison();
}

// ---------------------------------------------------------------- settings

void TCorvaneCompare::NormCBClick() {
  // Normalising needs at least two shown curves, so otherwise the box is unticked again. With two
  // or more, every entry is flagged changed and the grids and mean curve are rebuilt.
  if (ShownCount() < 2) {
    NormCB->setChecked(false);
    return;
  }
  entries_.MarkAllChanged();
  RefreshComparison();
  BuildDifferenceGrid();
  BuildRatioGrid();
  ComputeMeanCurve();
}

void TCorvaneCompare::xRMSClick(int multiplier) {
  // When the handler is called with a multiplier other than the checked one, that button is
  // checked here.
  if (xRMS->checkedId() != multiplier) {
    if (QAbstractButton* b = xRMS->button(multiplier)) b->setChecked(true);
  }
  entries_.MarkAllChanged();
  RefreshComparison();
  // Pair results use the multiplier through RebuildSignalToNoise, so the shown cells are
  // recomputed and both lower charts are rescaled.
  if (ShownCount() >= 2) {
    RecomputeShownDifferences();
    RecomputeShownRatios();
    ScalePairChart(difCells_, CorrChart);
    ScalePairChart(ratCells_, RatChart);
  }
}

QString TCorvaneCompare::GetXAxisString() const {
  try {
    // In CsCl equilibrium mode the axis is density or radius, depending on the density option;
    // otherwise it is S or log S.
    if (owner_.CsClEquilibrium())
      return owner_.UseDensity() ? QStringLiteral("Density (g/ml)") : QStringLiteral("r (cm)");
    return LogSCB->isChecked() ? QStringLiteral("Log S") : QStringLiteral("S");
  } catch (...) {
    return QStringLiteral("Error GetXAxisString()");
  }
}

void TCorvaneCompare::LogSCBClick() {
  const QString title = GetXAxisString();
  const bool log = LogSCB->isChecked();
  // The average chart keeps its own bottom title, but every chart, including that one, switches
  // its log scaling.
  for (ChartView* c : {dcdtChart, RatGS, RatChart, DifGS, CorrChart, AvgChart}) {
    if (c != AvgChart) c->SetAxisTitle(ChartView::Axis::Bottom, title);
    c->SetAxisLogarithmic(ChartView::Axis::Bottom, log);
  }
  DrawMarkers();
}

void TCorvaneCompare::ZoomRBClick(int choice) {
  if (ZoomRB->checkedId() != choice) {
    if (QAbstractButton* b = ZoomRB->button(choice)) b->setChecked(true);
  }
  // Every zoom is undone so the new zoom choice applies to all charts.
  for (ChartView* c : Charts())
    if (c->IsZoomed()) c->UndoZoom();
  DrawMarkers();
}

// Used when CsCl equilibrium mode is turned off: the log S axis and the Sw text come back.
void TCorvaneCompare::SetSedimentationAxis() {
  LogSCB->setChecked(true);
  SwTxt->show();
  markerPanel->RefreshFields();
  LogSCBClick();
  entries_.MarkAllChanged();
  RefreshComparison();
}

// Used in CsCl equilibrium mode: linear axis, Sw text hidden, and zoom set to Range with density
// or None with radius.
void TCorvaneCompare::SetRadialAxis() {
  LogSCB->setChecked(false);
  if (QAbstractButton* b = ZoomRB->button(owner_.UseDensity() ? 1 : 0)) b->setChecked(true);
  SwTxt->hide();
  markerPanel->RefreshFields();
  LogSCBClick();
  entries_.MarkAllChanged();
  RefreshComparison();
}

void TCorvaneCompare::MarkersMoved() {
  // Every window shares the markers: the analyses redraw theirs (and
  // refresh this window through their entries).
  owner_.RefreshAllAnalyses();
  RefreshComparison();
}

// ---------------------------------------------------------------- drawing

void TCorvaneCompare::DrawEntry(TAnData& e) {
  // A display id below zero means the entry's series were never added; after the first call only
  // their colour and data are replaced.
  EntrySeries& s = series_[e.entryId];
  if (s.display < 0) {
    ChartSeries display;
    display.title = QStringLiteral("Graph_") + QString::number(e.entryId);
    display.tag = e.entryId;
    display.inLegend = false;
    display.penWidth = 2;
    s.display = dcdtChart->AddSeries(display);
    ChartSeries band;
    band.tag = e.entryId;
    band.inLegend = false;
    band.dotted = true;
    band.color = Qt::black;
    band.title = QStringLiteral("GraphP_") + QString::number(e.entryId);
    s.plus = dcdtChart->AddSeries(band);
    band.title = QStringLiteral("GraphM_") + QString::number(e.entryId);
    s.minus = dcdtChart->AddSeries(band);
  }
  dcdtChart->SetSeriesColor(s.display, Rgb(e.colour));
  dcdtChart->SetData(s.display, e.display.x, e.display.y, Colours(e.display));
  dcdtChart->SetData(s.plus, e.plus.x, e.plus.y);
  dcdtChart->SetData(s.minus, e.minus.x, e.minus.y);
}

void TCorvaneCompare::RefreshComparison() {
  // A call made while a refresh is running returns at once, so nested signals cannot recurse into
  // it.
  if (refreshing_) return;
  refreshing_ = true;
  DisableCharts();
  const int shown = ShownCount();
  // The difference, ratio and average sheets need at least two shown entries.
  for (int sheet : {kDifferenceSheet, kRatioSheet, kAverageSheet})
    PC->setTabVisible(sheet, shown >= 2);
  NormCB->setVisible(shown >= 2);
  if (shown < 2 && NormCB->isChecked()) {
    // The box goes with the second curve; so does normalisation.
    NormCB->setChecked(false);
    entries_.MarkAllChanged();
  }
  // With no shown entry the main chart is left as it was.
  if (shown > 0) {
    dcdtChart->SetAxisTitle(ChartView::Axis::Left, NormCB->isChecked()
                                                       ? QStringLiteral("Normalized g(s)")
                                                       : QStringLiteral("g(s)"));
    // Normalised curves are divided by their range signal: moved range bars
    // change every curve.
    const MarkerPositions m = Markers();
    if (NormCB->isChecked() &&
        (m.lowRange != normalisedFor_.lowRange || m.highRange != normalisedFor_.highRange))
      entries_.MarkAllChanged();
    normalisedFor_ = m;
    // The core refresh returns the entries it rebuilt and whether the grids must be rebuilt.
    const RefreshOutcome r = corvane::RefreshComparison(entries_.Entries(), Options(), m);
    // Only what changed is drawn again.
    for (TAnData* e : r.rebuilt) DrawEntry(*e);
    const TAnData* selected = SelectedEntry();
    for (TAnData* e : entries_.Entries()) {
      auto it = series_.find(e->entryId);
      if (it == series_.end()) continue;
      // The selected entry is drawn with pen width 4, all others with 2.
      dcdtChart->SetSeriesPenWidth(it->second.display, e == selected ? 4 : 2);
      for (int id : {it->second.display, it->second.plus, it->second.minus})
        dcdtChart->SetSeriesVisible(id, e->shown);
    }
    DrawMarkers();
    // A changed set of shown entries also needs new grids and a new mean.
    std::vector<TAnData*> nowShown = entries_.Shown();
    // Comparing the pointer lists catches entries that were shown, hidden or reordered since the
    // grids were built.
    if (shown >= 2 && (r.rebuildGrids || nowShown != gridEntries_)) {
      BuildDifferenceGrid();
      BuildRatioGrid();
      ComputeMeanCurve();
    }
  }
  EnableCharts();
  refreshing_ = false;
}

void TCorvaneCompare::ScaleBottomAxis(ChartView* chart) {
  if (chart->IsZoomed()) return;
  // Checked id 0 means no zoom and 2 means region zoom; anything else, 1 or no checked button,
  // means range zoom.
  const SZoom zoom = ZoomRB->checkedId() == 0   ? SZoom::kNone
                     : ZoomRB->checkedId() == 2 ? SZoom::kRegion
                                                : SZoom::kRange;
  // The radius axis applies only in CsCl equilibrium mode without density.
  const bool radius = owner_.CsClEquilibrium() && !owner_.UseDensity();
  const AxisLimits a =
      BottomAxisLimits(entries_.Entries(), zoom, Markers(), LogSCB->isChecked(), radius);
  chart->SetAxisRange(ChartView::Axis::Bottom, a.min, a.max);
  chart->SetAxisIncrement(ChartView::Axis::Bottom, a.increment);
}

void TCorvaneCompare::ScaleAxes() {
  ScaleBottomAxis(dcdtChart);
  ScaleBottomAxis(AvgChart);
  // The left axis is fitted to the curves inside the bottom range just set, unless the chart is
  // zoomed or was edited by hand.
  if (!dcdtChart->IsZoomed() && !editedByHand_[kDcdt]) {
    const AxisLimits l =
        LeftAxisLimits(entries_.Entries(), dcdtChart->AxisMin(ChartView::Axis::Bottom),
                       dcdtChart->AxisMax(ChartView::Axis::Bottom));
    dcdtChart->SetAxisRange(ChartView::Axis::Left, l.min, l.max);
  }
}

// Places the five bars from BuildGrid at the markers with staggered heights: with t = 2, low range
// reaches 1.6, high range 1.2, region 1 1.4 and region 2 1.0. The threshold bar lies at the
// threshold value, anchored at the bottom axis maximum. Unless there are exactly five ids, nothing
// is drawn.
void TCorvaneCompare::DrawMirrorBars(ChartView* chart, std::vector<int>& ids, double t) {
  const MarkerPositions m = Markers();
  if (ids.size() != 5) return;
  chart->SetData(ids[0], {m.lowRange}, {0.8 * t});
  chart->SetData(ids[1], {m.highRange}, {0.6 * t});
  chart->SetData(ids[2], {m.region1}, {0.7 * t});
  chart->SetData(ids[3], {m.region2}, {0.5 * t});
  chart->SetData(ids[4], {chart->AxisMax(ChartView::Axis::Bottom)}, {Threshold()});
}

// The central redraw after any axis or marker change. Inside one freeze it scales the main and
// average axes and rescales the marker bars. It then aligns the pair charts with the main chart,
// redraws their bars and recomputes the averages.
void TCorvaneCompare::DrawMarkers() {
  DisableCharts();
  ScaleAxes();
  double t = TLUtility::RoundToSignificant(dcdtChart->AxisMax(ChartView::Axis::Left), 5);
  if (t == 0.0) t = 0.5;
  markerPanel->ScaleBars(t);
  const MarkerPositions m = Markers();
  // Only the short range text is used here, so empty averages are enough.
  const AreaTexts texts = CompareAreaTexts(m, ShownAverages{});
  RangeTxt->setText(Text(texts.rangeShort));
  // The pair charts follow the main chart's s* axis, the upper ones its signal axis too.
  for (ChartView* c : {DifGS, CorrChart, RatGS, RatChart}) {
    if (c->IsZoomed()) continue;
    c->SetAxisRange(ChartView::Axis::Bottom, dcdtChart->AxisMin(ChartView::Axis::Bottom),
                    dcdtChart->AxisMax(ChartView::Axis::Bottom));
  }
  for (ChartView* c : {DifGS, RatGS}) {
    if (c->IsZoomed()) continue;
    // The upper pair charts get 5% headroom above the main chart's signal maximum.
    c->SetAxisRange(ChartView::Axis::Left, dcdtChart->AxisMin(ChartView::Axis::Left),
                    1.05 * dcdtChart->AxisMax(ChartView::Axis::Left));
  }
  DrawMirrorBars(DifGS, difBarIds_, t);
  DrawMirrorBars(RatGS, ratBarIds_, t);
  UpdateAverages();
  EnableCharts();
}

void TCorvaneCompare::UpdateAverages() {
  const MarkerPositions m = Markers();
  const ShownAverages a = AveragesOverShown(entries_.Entries(), m);
  const AreaTexts t = CompareAreaTexts(m, a);
  RanTxt->setText(Text(t.range));
  RRanTxt->setText(Text(t.range));
  RegTxt->setText(Text(t.region));
  RRegTxt->setText(Text(t.region));
  FracTxt->setText(Text(t.fraction));
  SwTxt->setText(Text(t.sw));
  // Refreshes the panel of the current pair sheet; any other sheet hides the ratio panel.
  const int sheet = PC->currentIndex();
  if (sheet == kDifferenceSheet)
    DifferencePanelTexts();
  else if (sheet == kRatioSheet)
    RatioPanelTexts();
  else
    RatioPanel->hide();
}

// Ignored during a rebuild. Every sheet change rebuilds both grids, which discards the cells and
// their series. Only the tool panels that apply stay visible: description and open on the compare
// sheet, save on the average sheet, and zoom on every sheet but the average one.
void TCorvaneCompare::PCChange(int index) {
  if (updating_) return;
  BuildDifferenceGrid();
  BuildRatioGrid();
  SavePanel->setVisible(index == kAverageSheet);
  DescPanel->setVisible(index == kCompareSheet);
  ZoomPanel->setVisible(index != kAverageSheet);
  OpenPanel->setVisible(index == kCompareSheet);
  switch (index) {
    case kDifferenceSheet:
      ShowDirections(kDifference);
      DifferencePanelTexts();
      break;
    case kRatioSheet:
      ShowDirections(kRatio);
      RatioPanelTexts();
      break;
    case kAverageSheet:
      ShowDirections(kAverage);
      RatioPanel->hide();
      break;
    default:
      ShowDirections(kDefault);
      RatioPanel->hide();
      break;
  }
}

bool TCorvaneCompare::eventFilter(QObject* watched, QEvent* event) {
  // Entering the open panel, a grid or, failing those, a chart shows the matching directions. Only
  // leaving the open panel restores the default here; charts restore it through pointerLeft. Every
  // event is then passed to the base filter.
  if (event->type() == QEvent::Enter) {
    if (watched == OpenPanel) {
      ShowDirections(kOpen);
    } else if (watched == CorrGrid || watched == RatGrid) {
      ShowDirections(kGrid);
    } else {
      ShowDirections(kCharts);
    }
  } else if (event->type() == QEvent::Leave && watched == OpenPanel) {
    ShowDirections(kDefault);
  }
  return QWidget::eventFilter(watched, event);
}

// Creates the window inside the main window's comparison sheet and points every hook at it; from
// then on analyses reach it, until the destructor empties the hooks. It also follows the main
// window's sheet changes and its CsCl, density and low-signal colour options.
TCorvaneCompare* InstallComparison(TAUCSortFrm& mainWindow) {
  auto* compare = new TCorvaneCompare(mainWindow, mainWindow.CompareSheet);
  if (QLayout* layout = mainWindow.CompareSheet->layout()) {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(compare);
  }
  ComparisonHooks& hooks = CompareHooks();
  hooks.addEntry = [compare](TAnData& entry, std::function<void(const QString&)> rename) {
    compare->AddAnalysisEntry(entry, std::move(rename));
  };
  hooks.removeEntry = [compare](int entryId) { compare->RemoveEntry(entryId); };
  hooks.refresh = [compare] {
    // A marker position being typed is not overwritten by a live update.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !compare->markerPanel->isAncestorOf(focus)) compare->markerPanel->RefreshFields();
    compare->RelabelEntries();
    compare->RefreshComparison();
  };
  QObject::connect(mainWindow.PageControl, &QTabWidget::currentChanged, compare,
                   [compare, &mainWindow](int index) {
                     // Switching to the comparison sheet relabels the entries, so descriptions
                     // changed elsewhere appear.
                     if (mainWindow.PageControl->widget(index) == mainWindow.CompareSheet)
                       compare->RelabelEntries();
                   });
  QObject::connect(mainWindow.SetCsClItem, &QAction::toggled, compare, [compare](bool on) {
    if (on)
      compare->SetRadialAxis();
    else
      compare->SetSedimentationAxis();
  });
  QObject::connect(mainWindow.UseDensityItem, &QAction::toggled, compare, [compare, &mainWindow] {
    // The density option matters only in CsCl equilibrium mode.
    if (mainWindow.CsClEquilibrium()) compare->SetRadialAxis();
  });
  QObject::connect(mainWindow.ColorLowSnItem, &QAction::toggled, compare, [compare] {
    // Low-signal colouring affects every curve, so all entries are flagged changed before the
    // refresh.
    compare->MarkAllChanged();
    compare->RefreshComparison();
  });
  return compare;
}

}  // namespace corvane
