/*
 * Prints and exports the editor's text document. SetDefaultPageLayout gives the fallback page, and
 * PrintTextDocument lays a copy out on any printer. ExportTextDocumentToPdf points a PDF printer
 * at a temporary file, prints through PrintTextDocument, checks the result and moves the file over
 * the target.
 */
#include "report/reportprint.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>

#include <memory>
#include <string>

#include "config/atomicfile.h"

namespace corvane {

void SetDefaultPageLayout(QPrinter& printer) {
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setPageMargins(QMarginsF(1.0, 1.0, 1.0, 1.0), QPageLayout::Inch);
}

void PrintTextDocument(const QTextDocument& doc, QPrinter& printer) {
  // Laid out on the printer itself, so that the text fills the page inside
  // its margins instead of the editor's window width.
  std::unique_ptr<QTextDocument> copy(doc.clone());
  // The clone is laid out against the printer's resolution, which leaves the editor's own document
  // and layout unchanged.
  copy->documentLayout()->setPaintDevice(&printer);
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  copy->setPageSize(page.size());
  // The root frame's margin, padding and border are cleared, so only the printer's page margins
  // frame the text.
  QTextFrameFormat frame = copy->rootFrame()->frameFormat();
  frame.setMargin(0);
  frame.setPadding(0);
  frame.setBorder(0);
  copy->rootFrame()->setFrameFormat(frame);
  printer.setDocName(QString());
  copy->print(&printer);
}

bool ExportTextDocumentToPdf(const QTextDocument& doc, const QString& path,
                             const QPrinter* layoutFrom, QString& error) {
  const std::filesystem::path target = path.toStdString();
  const std::filesystem::path temp = TemporaryNameFor(target);
  {
    // The QPrinter lives in its own scope so that its destructor finishes the PDF file before the
    // file is checked below.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    if (layoutFrom)
      pdf.setPageLayout(layoutFrom->pageLayout());
    else
      SetDefaultPageLayout(pdf);
    pdf.setOutputFileName(QString::fromStdString(temp.string()));
    PrintTextDocument(doc, pdf);
  }
  const QFileInfo written(QString::fromStdString(temp.string()));
  // A missing or empty temporary file counts as failure. The temporary is then removed, with
  // errors ignored through the error_code overload, and the target is not touched.
  if (!written.exists() || written.size() == 0) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    error = QStringLiteral("cannot write ") + path;
    return false;
  }
  std::string why;
  if (!MoveFileReplacing(temp, target, why)) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    error = QString::fromStdString(why);
    return false;
  }
  return true;
}

}  // namespace corvane
