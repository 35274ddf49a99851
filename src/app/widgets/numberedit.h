#pragma once

#include <QLineEdit>
#include <QValidator>

namespace corvane {

/// The typing rules of a bounded numeric field, applied to one typed character:
/// `tracked` is the field's text before the key, `pos` the caret position and
/// `selection` the length of the selected text that the key replaces.
/// Digits always pass; a sign only in an empty field, right after an exponent
/// or with the caret at the start; one separator and one exponent per number
/// (neither when `integerOnly`, except a separator as the first character).
bool NumberKeyAccepted(const QString& tracked, QChar c, int pos, int selection, bool integerOnly,
                       QChar separator = QLatin1Char('.'));

/// Applies NumberKeyAccepted to a change of the whole text from `before` to
/// `after`: one changed character is one keystroke; several (a paste) are
/// typed one by one in place of the replaced part.
bool NumberChangeAccepted(const QString& before, const QString& after, bool integerOnly,
                          QChar separator = QLatin1Char('.'));

/// Result of the check made when a numeric field is left.
struct NumberCheck {
  bool ok = false;
  double value = 0.0;  ///< the number read (enteredValue)
  int intValue = 0;    ///< value truncated toward zero
};

/// True when `text` is not empty, reads as a number with "." as separator,
/// and low <= value <= high (both limits included).
NumberCheck CheckNumber(const QString& text, double low, double high);

/// "Value needs to be between \n" + low + "   and   " + high.
QString NumberRangeMessage(double low, double high);

/// The shortest general text of a number, as in the range message.
QString ShortestNumberText(double value);

/// Validator of a TNumberEdit: refuses changes that the typing rules refuse,
/// whether typed or pasted.
class TNumberValidator : public QValidator {
  Q_OBJECT
 public:
  explicit TNumberValidator(QObject* parent = nullptr);
  State validate(QString& input, int& pos) const override;

  /// The text the next change starts from.
  void SetPrevious(const QString& text) { previous_ = text; }
  void SetIntegerOnly(bool integerOnly) { integerOnly_ = integerOnly; }
  /// While off, every change passes (the program writing the field).
  void SetActive(bool active) { active_ = active; }

 private:
  QString previous_;
  bool integerOnly_ = false;
  bool active_ = true;
};

/// A single-line field for one bounded number. Entering it saves its text;
/// leaving it checks the number against the limits: a valid number is
/// reported by valueAccepted, anything else puts the saved text back and
/// reports the range message (also shown in a message box unless turned off).
/// Enter moves the focus on, and thereby checks the field.
class TNumberEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TNumberEdit(QWidget* parent = nullptr);

  /// Lower and upper limits (both included); integerOnly forbids the
  /// separator after the first character and the exponent letters.
  void SetLimits(double low, double high, bool integerOnly = false);
  double low() const { return low_; }
  double high() const { return high_; }
  bool integerOnly() const { return integerOnly_; }

  /// Writes the field as the program, without filtering and without
  /// triggering the exit check.
  void SetTextQuietly(const QString& text);

  /// Starts serving the field: saves its text (done on focus in).
  void Attach();
  /// The exit check (done on focus out). Returns the check's verdict.
  bool CheckOnExit();

  QString savedText() const { return savedText_; }
  double enteredValue() const { return enteredValue_; }
  int intValue() const { return intValue_; }

  /// Off: a refused value is reported only by the signal (tests, batch use).
  void SetMessageBoxEnabled(bool enabled) { messageBox_ = enabled; }

 signals:
  void valueAccepted(double value);
  void valueRejected(const QString& message);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TNumberValidator* validator_;
  double low_ = -10000.0;
  double high_ = 10000.0;
  bool integerOnly_ = false;
  bool suppress_ = false;
  bool messageBox_ = true;
  QString savedText_;
  double enteredValue_ = 0.0;
  int intValue_ = 0;
};

}  // namespace corvane
