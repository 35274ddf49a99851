/*
 * Builds the report logo pictures. DrawLogo paints the built-in artwork into an RGB image.
 * JpegPicture packs an image, or a JPEG file's own bytes, into a report::Picture with its pixel
 * size. The two public functions then add the size at which the logo is shown. DefaultLogo builds
 * its picture once and hands out that same object afterwards, while LogoFromFile decodes the
 * caller's bytes and fills the caller's picture only when decoding succeeds.
 */
#include "report/logo.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace corvane {

namespace {

// The image is 4:1, and DefaultLogo's 5400 by 1350 twips keep that ratio.
constexpr int kWidth = 720;
constexpr int kHeight = 180;

// A sector-shaped cell seen from above, as in the rotor: the meniscus near
// the narrow end, a boundary moving out towards the base, dense solute below.
QImage DrawLogo() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);

  const QColor ink(20, 52, 102);
  const QColor solute(46, 125, 50);
  // With the axis at x = -250, the inner radius of 270 reaches x ≈ -250 + 270·cos 9° ≈ 17 and the
  // outer radius of 420 reaches x ≈ 165. So the cell spans the left part of the picture, the same
  // stretch the curve below is drawn over.
  const QPointF centre(-250, 90);  // rotor axis, off the picture to the left
  const double r0 = 270, r1 = 420, half = 9.0 * M_PI / 180.0;
  QPainterPath sector;
  // The outline starts at the inner upper corner and runs along the outer arc from +9° to -9°. Qt
  // counts angles anticlockwise, so that sweep is negative. It then goes down to the inner lower
  // corner and back along the inner arc.
  sector.moveTo(centre + QPointF(r0 * std::cos(half), -r0 * std::sin(half)));
  sector.arcTo(QRectF(centre.x() - r1, centre.y() - r1, 2 * r1, 2 * r1), half * 180 / M_PI,
               -2 * half * 180 / M_PI);
  sector.lineTo(centre + QPointF(r0 * std::cos(half), r0 * std::sin(half)));
  sector.arcTo(QRectF(centre.x() - r0, centre.y() - r0, 2 * r0, 2 * r0), -half * 180 / M_PI,
               2 * half * 180 / M_PI);
  sector.closeSubpath();
  // The gradient runs along x from the inner to the outer radius. It stays pale up to 42 % and
  // then darkens to the solute colour, which places the boundary in the middle of the cell.
  QLinearGradient boundary(centre.x() + r0, 0, centre.x() + r1, 0);
  boundary.setColorAt(0.0, QColor(235, 244, 236));
  boundary.setColorAt(0.42, QColor(235, 244, 236));
  boundary.setColorAt(0.58, solute.lighter(150));
  boundary.setColorAt(1.0, solute);
  p.fillPath(sector, boundary);
  p.setPen(QPen(ink, 4));
  p.drawPath(sector);

  // The distribution that the run becomes: one peak under the cell.
  QPainterPath curve;
  for (int i = 0; i <= 100; ++i) {
    const double x = 20 + i * 1.5;
    // The curve is a Gaussian over 101 points. x runs from 20 to 170, and the peak at i = 55 lies
    // at x = 102.5, y = 112, which is 48 pixels above the baseline y = 160.
    const double y = 160 - 48 * std::exp(-std::pow((i - 55) / 14.0, 2));
    if (i == 0)
      curve.moveTo(x, y);
    else
      curve.lineTo(x, y);
  }
  p.setPen(QPen(QColor(0, 128, 0), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(curve);

  QFont name(QStringLiteral("Serif"));
  name.setPixelSize(84);
  name.setBold(true);
  p.setFont(name);
  p.setPen(ink);
  p.drawText(QRectF(200, 14, 510, 100), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Corvane"));
  QFont line(QStringLiteral("Sans Serif"));
  line.setPixelSize(26);
  p.setFont(line);
  p.setPen(QColor(70, 70, 70));
  p.drawText(QRectF(204, 116, 510, 40), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("analytical ultracentrifugation"));
  p.setPen(QPen(solute, 3));
  p.drawLine(QPointF(204, 112), QPointF(700, 112));
  p.end();
  return image;
}

report::Picture JpegPicture(const QImage& image, const QByteArray* original) {
  report::Picture logo;
  QByteArray bytes;
  // With `original`, the file's bytes are kept unchanged and `image` only supplies the pixel size.
  if (original) {
    bytes = *original;
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 92 on the 0–100 JPEG scale.
    image.save(&buffer, "JPEG", 92);
  }
  logo.format = report::Picture::Format::kJpeg;
  logo.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  logo.widthPx = image.width();
  logo.heightPx = image.height();
  return logo;
}

}  // namespace

const report::Picture& DefaultLogo() {
  // Built on the first call only; later calls return the same picture.
  static const report::Picture logo = [] {
    report::Picture p = JpegPicture(DrawLogo(), nullptr);
    p.goalWidthTwips = 5400;  // 3.75 inches
    p.goalHeightTwips = 1350;
    return p;
  }();
  return logo;
}

bool LogoFromFile(const QByteArray& bytes, report::Picture& logo) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  QImage image = reader.read();
  // When decoding fails, `logo` is left untouched.
  if (image.isNull()) return false;
  // reader.format() is read before read(). Only a file whose format is jpeg or jpg keeps its
  // bytes; any other readable format is re-encoded.
  logo = JpegPicture(image, format == "jpeg" || format == "jpg" ? &bytes : nullptr);
  // A logo is shown at most as wide as the built-in one.
  const double scale = std::min(1.0, 360.0 / image.width());
  logo.goalWidthTwips =
      static_cast<int>(std::lround(image.width() * scale * report::kTwipsPerPixel));
  logo.goalHeightTwips =
      static_cast<int>(std::lround(image.height() * scale * report::kTwipsPerPixel));
  return true;
}

}  // namespace corvane
