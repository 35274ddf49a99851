/*
 * Converts between the editor's QTextDocument and the report's document model, in both directions.
 * Inserting a picture registers its decoded image as a uniquely named document resource and
 * records the original file bytes, format and pixel size as user properties on the image format.
 * When reading back, PictureOf prefers those properties and re-encodes as PNG only for images that
 * lack them. Paragraphs map to blocks, consecutive bullets to one disc list, and runs to character
 * formats; TextToDocument merges adjacent text runs of equal style.
 */
#include "report/docconvert.h"

#include <QBuffer>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Properties of an image format that carry the picture's own file.
constexpr int kPictureBytes = QTextFormat::UserProperty + 1;
constexpr int kPictureIsJpeg = QTextFormat::UserProperty + 2;
constexpr int kPicturePixelWidth = QTextFormat::UserProperty + 3;
constexpr int kPicturePixelHeight = QTextFormat::UserProperty + 4;

// The counter is shared by every document in the process, so successive pictures get distinct
// resource URLs and do not overwrite each other's resources.
QString NextPictureName() {
  static int counter = 0;
  return QStringLiteral("corvane-picture-%1").arg(++counter);
}

report::Colour ToColour(const QColor& c) {
  return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
          static_cast<std::uint8_t>(c.blue())};
}

QColor ToQColor(const report::Colour& c) {
  return QColor(c.red, c.green, c.blue);
}

// Left and right carry AlignAbsolute so they are not mirrored in right-to-left text; left is also
// the result for any value not listed.
Qt::Alignment ToQt(report::Alignment a) {
  switch (a) {
    case report::Alignment::kCentre:
      return Qt::AlignHCenter;
    case report::Alignment::kRight:
      return Qt::AlignRight | Qt::AlignAbsolute;
    case report::Alignment::kJustify:
      return Qt::AlignJustify;
    case report::Alignment::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignAbsolute;
}

// Centre is tested before right and justify, so a flag set holding several resolves to the first
// match; anything else, AlignLeft included, reads as left.
report::Alignment FromQt(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return report::Alignment::kCentre;
  if (a & Qt::AlignRight) return report::Alignment::kRight;
  if (a & Qt::AlignJustify) return report::Alignment::kJustify;
  return report::Alignment::kLeft;
}

QTextCharFormat ToFormat(const report::TextStyle& s) {
  QTextCharFormat f;
  f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(s.italic);
  f.setFontUnderline(s.underline);
  f.setFontStrikeOut(s.strikeOut);
  f.setForeground(ToQColor(s.colour));
  if (s.fontSizePt > 0) f.setFontPointSize(s.fontSizePt);
  if (!s.fontFamily.empty()) f.setFontFamilies({QString::fromStdString(s.fontFamily)});
  return f;
}

// Bold means DemiBold or heavier, so a weight between Normal and DemiBold reads back as plain.
// Colour and size are taken only when the format sets them explicitly; otherwise the TextStyle
// defaults stay.
report::TextStyle FromFormat(const QTextCharFormat& f) {
  report::TextStyle s;
  s.bold = f.fontWeight() >= QFont::DemiBold;
  s.italic = f.fontItalic();
  s.underline = f.fontUnderline();
  s.strikeOut = f.fontStrikeOut();
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    s.colour = ToColour(f.foreground().color());
  if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
    s.fontSizePt = f.fontPointSize();
  const QStringList families = f.fontFamilies().toStringList();
  if (!families.isEmpty()) s.fontFamily = families.front().toStdString();
  return s;
}

// The picture behind an image in the document: its own file when it was
// inserted by this program, otherwise the image encoded as PNG.
bool PictureOf(const QTextDocument& doc, const QTextImageFormat& f, report::Picture& out) {
  // Images inserted by InsertPicture carry their file bytes, so a JPEG comes back as the same JPEG
  // bytes rather than as a re-encoding.
  if (f.hasProperty(kPictureBytes)) {
    const QByteArray bytes = f.property(kPictureBytes).toByteArray();
    out.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    out.format = f.boolProperty(kPictureIsJpeg) ? report::Picture::Format::kJpeg
                                                : report::Picture::Format::kPng;
    out.widthPx = f.intProperty(kPicturePixelWidth);
    out.heightPx = f.intProperty(kPicturePixelHeight);
  } else {
    // Otherwise the image is looked up as a document resource by name; it may be held as QImage,
    // QPixmap or raw bytes, and if none decodes, false tells the caller to drop it.
    const QVariant resource = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
    QImage image;
    if (resource.userType() == QMetaType::QImage)
      image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
      image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
      image.loadFromData(resource.toByteArray());
    if (image.isNull()) return false;
    out = PictureFromImage(image);
    // The goal sizes PictureFromImage set are cleared so that only the format's own width and
    // height below can set a shown size.
    out.goalWidthTwips = out.goalHeightTwips = 0;
  }
  // Format sizes are in pixels: a width of 300 becomes round(300 · kTwipsPerPixel) twips.
  if (f.width() > 0)
    out.goalWidthTwips = static_cast<int>(std::lround(f.width() * report::kTwipsPerPixel));
  if (f.height() > 0)
    out.goalHeightTwips = static_cast<int>(std::lround(f.height() * report::kTwipsPerPixel));
  return true;
}

// Newlines inside a run become Qt line separators, so they break the line within the same block
// instead of starting a paragraph; carriage returns are dropped.
void InsertRuns(QTextCursor& cursor, const report::Paragraph& p) {
  for (const report::Run& run : p.runs) {
    if (run.isPicture) {
      InsertPicture(cursor, run.picture);
      continue;
    }
    QString text = QString::fromStdString(run.text);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.remove(QLatin1Char('\r'));
    cursor.insertText(text, ToFormat(run.style));
  }
}

}  // namespace

// An image 1248×500 px is wider than 624, so its goal width is 624 · kTwipsPerPixel and its goal
// height is round(500 · 624 / 1248 · kTwipsPerPixel) = 250 · kTwipsPerPixel; narrower images keep
// their own size.
report::Picture PictureFromImage(const QImage& image) {
  report::Picture p;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  p.format = report::Picture::Format::kPng;
  p.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  p.widthPx = image.width();
  p.heightPx = image.height();
  if (image.width() > kMaxShownPictureWidthPx) {
    p.goalWidthTwips = kMaxShownPictureWidthPx * report::kTwipsPerPixel;
    p.goalHeightTwips = static_cast<int>(std::lround(
        double(image.height()) * kMaxShownPictureWidthPx / image.width() * report::kTwipsPerPixel));
  } else {
    p.goalWidthTwips = image.width() * report::kTwipsPerPixel;
    p.goalHeightTwips = image.height() * report::kTwipsPerPixel;
  }
  return p;
}

void InsertPicture(QTextCursor& cursor, const report::Picture& picture) {
  QTextDocument* doc = cursor.document();
  const QByteArray bytes(picture.bytes.data(), static_cast<qsizetype>(picture.bytes.size()));
  QImage image;
  // Decoding tries the recorded format first, then lets Qt detect the format from the bytes, so a
  // picture whose format tag does not match its content can still be shown.
  image.loadFromData(bytes, picture.format == report::Picture::Format::kJpeg ? "JPEG" : "PNG");
  if (image.isNull()) image.loadFromData(bytes);
  if (image.isNull()) return;  // a picture that cannot be shown is left out
  const QString name = NextPictureName();
  doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
  QTextImageFormat f;
  f.setName(name);
  // The shown size in pixels comes from the picture's shown twips when positive, otherwise from
  // the decoded image's own pixel size.
  f.setWidth(report::ShownWidthTwips(picture) > 0
                 ? double(report::ShownWidthTwips(picture)) / report::kTwipsPerPixel
                 : image.width());
  f.setHeight(report::ShownHeightTwips(picture) > 0
                  ? double(report::ShownHeightTwips(picture)) / report::kTwipsPerPixel
                  : image.height());
  // The original bytes and pixel size are kept on the format so TextToDocument can return them
  // unchanged.
  f.setProperty(kPictureBytes, bytes);
  f.setProperty(kPictureIsJpeg, picture.format == report::Picture::Format::kJpeg);
  f.setProperty(kPicturePixelWidth, picture.widthPx > 0 ? picture.widthPx : image.width());
  f.setProperty(kPicturePixelHeight, picture.heightPx > 0 ? picture.heightPx : image.height());
  cursor.insertImage(f);
}

namespace {

// The first paragraph continues the cursor's current block, and its alignment is applied only when
// alignFirst is set, so InsertDocument leaves the host paragraph's alignment alone. Each later
// paragraph starts a new block with a reset character format.
void InsertParagraphs(QTextCursor& cursor, const report::Document& doc, bool alignFirst) {
  QTextList* list = nullptr;
  bool first = true;
  for (const report::Paragraph& p : doc.paragraphs) {
    QTextBlockFormat bf;
    bf.setAlignment(ToQt(p.alignment));
    if (first) {
      if (alignFirst) cursor.setBlockFormat(bf);
      first = false;
    } else {
      cursor.insertBlock(bf, QTextCharFormat());
    }
    // Consecutive bullet paragraphs join one disc list; a paragraph without a bullet ends it, so
    // the next bullet starts a new list.
    if (p.bullet) {
      if (list)
        list->add(cursor.block());
      else
        list = cursor.createList(QTextListFormat::ListDisc);
    } else {
      list = nullptr;
    }
    InsertRuns(cursor, p);
  }
}

}  // namespace

// The edit block makes the whole insertion a single undo step.
void InsertDocument(QTextCursor& cursor, const report::Document& doc) {
  cursor.beginEditBlock();
  InsertParagraphs(cursor, doc, false);
  cursor.endEditBlock();
}

void DocumentToText(const report::Document& doc, QTextDocument& target) {
  // When set, the document's default font family and size replace those of the target before any
  // text goes in.
  target.clear();
  QFont font = target.defaultFont();
  if (!doc.defaultFontFamily.empty())
    font.setFamilies({QString::fromStdString(doc.defaultFontFamily)});
  if (doc.defaultFontSizePt > 0) font.setPointSizeF(doc.defaultFontSizePt);
  target.setDefaultFont(font);
  QTextCursor cursor(&target);
  cursor.beginEditBlock();
  InsertParagraphs(cursor, doc, true);
  cursor.endEditBlock();
}

report::Document TextToDocument(const QTextDocument& source) {
  report::Document doc;
  // Cleared so the list holds one paragraph per source block; if the list is still empty at the
  // end, one empty paragraph is added.
  doc.paragraphs.clear();
  const QFont font = source.defaultFont();
  if (!font.families().isEmpty()) doc.defaultFontFamily = font.families().front().toStdString();
  if (font.pointSizeF() > 0) doc.defaultFontSizePt = font.pointSizeF();
  for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
    report::Paragraph p;
    p.alignment = FromQt(block.blockFormat().alignment());
    p.bullet = block.textList() != nullptr;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      if (f.isImageFormat()) {
        report::Picture picture;
        // A picture that cannot be recovered is skipped, and no run is produced for it.
        if (!PictureOf(source, f.toImageFormat(), picture)) continue;
        // One fragment may hold several copies of the same picture.
        for (int i = 0; i < fragment.length(); ++i) {
          report::Run run;
          run.isPicture = true;
          run.picture = picture;
          p.runs.push_back(std::move(run));
        }
        continue;
      }
      QString text = fragment.text();
      // Line separators become newlines again, mirroring InsertRuns; object replacement characters
      // stand for images, which are handled as pictures, so they are removed from the text.
      text.replace(QChar::LineSeparator, QLatin1Char('\n'));
      text.remove(QChar::ObjectReplacementCharacter);
      if (text.isEmpty()) continue;
      report::Run run;
      run.text = text.toStdString();
      run.style = FromFormat(f);
      // Adjacent fragments that differ only in format properties TextStyle does not keep end up
      // with equal styles and merge into a single run.
      if (!p.runs.empty() && !p.runs.back().isPicture && p.runs.back().style == run.style)
        p.runs.back().text += run.text;
      else
        p.runs.push_back(std::move(run));
    }
    doc.paragraphs.push_back(std::move(p));
  }
  if (doc.paragraphs.empty()) doc.paragraphs.emplace_back();
  return doc;
}

}  // namespace corvane
