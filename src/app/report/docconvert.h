#pragma once
// The editor's QTextDocument and the report's document model, one into the
// other. Pictures keep the bytes of their file: a JPEG logo stays the same
// JPEG through editing, saving and reading again.

#include <QImage>
#include <QString>

#include "report/document.h"

class QTextCursor;
class QTextDocument;

namespace corvane {

/// The largest width a picture is shown at, in pixels at 96 per inch: the
/// text width of a Letter page with margins of one inch (6.5 inches).
inline constexpr int kMaxShownPictureWidthPx = 624;

/// A PNG picture of the image, shown at its own size or, when wider,
/// scaled down to kMaxShownPictureWidthPx.
report::Picture PictureFromImage(const QImage& image);

/// Inserts a picture at the cursor.
void InsertPicture(QTextCursor& cursor, const report::Picture& picture);

/// Inserts the paragraphs at the cursor: the first joins the cursor's
/// paragraph, the others follow as paragraphs of their own.
void InsertDocument(QTextCursor& cursor, const report::Document& doc);

/// Replaces the whole contents of `target` with the document.
void DocumentToText(const report::Document& doc, QTextDocument& target);

/// The whole contents of `source` as a document.
report::Document TextToDocument(const QTextDocument& source);

}  // namespace corvane
