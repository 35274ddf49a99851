#pragma once

#include <string>
#include <string_view>

namespace corvane {

/// An append-only text log for messages that are kept but never shown to
/// the user (refused scans, allocation trouble). Owned by whoever runs an
/// analysis and handed to the stores and the engine by pointer; a null
/// pointer drops the messages.
class DiagnosticLog {
 public:
  void Append(std::string_view text) { text_.append(text); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

/// Appends `text` to `log` when there is one.
inline void AppendDiagnostic(DiagnosticLog* log, std::string_view text) {
  if (log) log->Append(text);
}

}  // namespace corvane
