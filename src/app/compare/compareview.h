#pragma once
// What the comparison window's files share: sheet and list numbers, and the
// small conversions between core values and Qt's.

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/andata.h"
#include "text/number_picture.h"

namespace corvane::compareview {

// Directions lists, in the order of the Memo's uses.
enum Directions { kDefault, kDifference, kRatio, kAverage, kCharts, kOpen, kGrid };

// Sheet order of the page control.
enum Sheet { kCompareSheet = 0, kDifferenceSheet = 1, kRatioSheet = 2, kAverageSheet = 3 };

// Chart order in editedByHand_.
enum ChartSlot { kDcdt, kAvg, kDifGS, kCorr, kRatGS, kRat };

inline const QColor kMaroon(128, 0, 0);
inline const QColor kGreen(0, 128, 0);

inline QColor Rgb(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

inline std::uint32_t ToRgb(const QColor& c) {
  return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) | std::uint32_t(c.blue());
}

// Configuration colours are stored blue-green-red from high byte to low.
inline std::uint32_t RgbFromConfig(int bgr) {
  return (std::uint32_t(bgr & 0xFF) << 16) | (std::uint32_t(bgr) & 0xFF00) |
         ((std::uint32_t(bgr) >> 16) & 0xFF);
}

inline QString Picture(const char* picture, double x) {
  return QString::fromStdString(FormatFloat(picture, x));
}

inline QString Text(const std::string& s) {
  return QString::fromStdString(s);
}

inline std::vector<QColor> Colours(const DataSeries& s) {
  std::vector<QColor> c;
  c.reserve(s.colours.size());
  for (std::uint32_t rgb : s.colours) c.push_back(Rgb(rgb));
  return c;
}

inline void Swatch(QFrame* frame, const QColor& colour) {
  frame->setStyleSheet(
      colour.isValid()
          ? QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name())
          : QStringLiteral("border: 1px solid gray;"));
}

inline QFrame* NewSwatch(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFixedSize(22, 22);
  Swatch(f, QColor());
  return f;
}

inline QString InfoText(const TAnData* e) {
  QStringList lines;
  if (e)
    for (const std::string& l : e->info) lines << Text(l);
  return lines.join(QLatin1Char('\n'));
}

inline QString InfoLine(const TAnData& e) {
  QStringList lines;
  for (std::size_t i = 0; i < 4; ++i) lines << (i < e.info.size() ? Text(e.info[i]) : QString());
  return lines.join(QLatin1Char(' '));
}

}  // namespace corvane::compareview
