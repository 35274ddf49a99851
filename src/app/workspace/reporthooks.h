#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

namespace corvane {

/// What the analysis windows hand to the report. Each hook may be empty:
/// without a report window nothing is copied.
struct WorkspaceReport {
  /// A chart picture with its caption, centred or left-aligned.
  std::function<void(const QImage& image, const QString& caption, bool centred)> addGraph;
  /// One paragraph; bold or plain, centred or left-aligned.
  std::function<void(const QString& text, bool bold, bool centred)> addText;
  std::function<void(int count)> addLines;
  /// A centred rule of 40 underscores.
  std::function<void()> addRule;
  /// One paragraph with every style of its own; bold, italic, underlined,
  /// centred or left-aligned.
  std::function<void(const QString& text, bool bold, bool italic, bool underline, bool centred)>
      addStyledText;
  /// The colour of the text added from now on (set it back to black when done).
  std::function<void(const QColor& colour)> setTextColour;
  bool Exists() const { return bool(addText); }
};

/// The hooks of this program run (set by the report window when it exists).
WorkspaceReport& ReportHooks();

}  // namespace corvane
