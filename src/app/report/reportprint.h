#pragma once

#include <QString>

class QPrinter;
class QTextDocument;

namespace corvane {

/// Prints the document on the printer's pages inside the printer's page
/// margins (the page set-up's margins), fonts and pictures at their size.
void PrintTextDocument(const QTextDocument& doc, QPrinter& printer);

/// Writes the document as a PDF file with the page layout of `layoutFrom`
/// (or Letter with one-inch margins). Written under a temporary name and
/// renamed, so a failure leaves an earlier file as it was. False with
/// `error` set on failure.
bool ExportTextDocumentToPdf(const QTextDocument& doc, const QString& path,
                             const QPrinter* layoutFrom, QString& error);

/// Letter pages with margins of one inch on every side.
void SetDefaultPageLayout(QPrinter& printer);

}  // namespace corvane
