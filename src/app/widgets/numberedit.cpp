/*
 * Filters and checks a single-line numeric field. The validator compares the text before each
 * change, kept up to date through textChanged, with the proposed text and replays the difference
 * as keystrokes through the typing rules. Entering the field saves its text. Leaving it, or
 * pressing Enter, reads the number against the limits and either reports it by valueAccepted or
 * restores the saved text and reports the range message.
 */
#include "widgets/numberedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include <climits>
#include <cmath>

#include "text/limits.h"

namespace corvane {

namespace {

bool IsDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool IsSign(QChar c) {
  return c == QLatin1Char('+') || c == QLatin1Char('-');
}
bool IsExponent(QChar c) {
  return c == QLatin1Char('e') || c == QLatin1Char('E');
}

bool HoldsExponent(const QString& s) {
  return s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E'));
}

}  // namespace

bool NumberKeyAccepted(const QString& tracked, QChar c, int pos, int selection, bool integerOnly,
                       QChar separator) {
  (void)selection;  // typing over a selection only changes what is removed
  const bool digit = IsDigit(c);
  const bool sign = IsSign(c);
  const bool exponent = IsExponent(c);
  const bool isSeparator = c == separator;
  // Any other character is refused, except character 8 (backspace).
  if (!digit && !sign && !exponent && !isSeparator) return c == QChar(8);
  if (integerOnly && exponent) return false;

  const bool empty = tracked.isEmpty();
  const QChar first = empty ? QChar() : tracked.front();
  const QChar last = empty ? QChar() : tracked.back();

  // Each rule below can only grant the key. For example, "1.5" plus "." is refused because the
  // separator is already present and no other rule applies.
  bool ok = empty && (sign || digit);
  if (!empty && (IsSign(first) || IsSign(last) || IsExponent(last))) ok = ok || digit;
  if (isSeparator && !tracked.contains(separator)) ok = ok || !integerOnly;
  if (exponent && !HoldsExponent(tracked)) ok = ok || !integerOnly;
  // A sign right after the exponent passes: "1e" plus "-" gives "1e-".
  if (!empty && IsExponent(last)) ok = ok || sign;
  if (digit) {
    if (!empty && (IsDigit(last) || last == separator))
      ok = true;
    else
      ok = ok || (!empty && IsExponent(last));
  }
  if (empty) {
    if (digit)
      ok = true;
    else
      ok = ok || isSeparator;
  }
  // A sign at the caret's start passes whatever follows: "12" with pos 0 accepts "-", with pos 2
  // refuses it.
  if (sign) ok = ok || pos == 0;
  return ok;
}

bool NumberChangeAccepted(const QString& before, const QString& after, bool integerOnly,
                          QChar separator) {
  if (before == after) return true;
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  // The suffix bound keeps the common prefix and suffix from overlapping. For "12"→"152", the
  // prefix is 1, the suffix is 1 and the inserted text is "5" at pos 1.
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  const qsizetype removed = before.size() - prefix - suffix;
  const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
  if (inserted.isEmpty()) return true;  // Delete and Backspace always pass
  if (inserted.size() == 1)
    return NumberKeyAccepted(before, inserted[0], static_cast<int>(prefix),
                             static_cast<int>(removed), integerOnly, separator);
  // A paste: the replaced part goes first, then the characters are typed in.
  QString s = before;
  s.remove(prefix, removed);
  for (qsizetype k = 0; k < inserted.size(); ++k) {
    if (!NumberKeyAccepted(s, inserted[k], static_cast<int>(prefix + k), 0, integerOnly, separator))
      return false;
    s.insert(prefix + k, inserted[k]);
  }
  return true;
}

NumberCheck CheckNumber(const QString& text, double low, double high) {
  NumberCheck r;
  const QString t = text.trimmed();
  if (t.isEmpty()) return r;
  bool ok = false;
  // Uses the C locale, so "." is the separator whatever the system language.
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return r;
  r.value = v;
  // intValue is set only when the truncated value fits an int; otherwise it stays 0. For example,
  // "-2.5" gives -2.
  const double whole = std::trunc(v);
  if (whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))
    r.intValue = static_cast<int>(whole);
  // The value is kept even when out of range; only ok reports the range.
  r.ok = low <= v && v <= high;
  return r;
}

QString ShortestNumberText(double value) {
  return QString::fromStdString(LimitText(value));
}

QString NumberRangeMessage(double low, double high) {
  return QString::fromStdString(LimitsMessage(low, high));
}

TNumberValidator::TNumberValidator(QObject* parent) : QValidator(parent) {}

QValidator::State TNumberValidator::validate(QString& input, int&) const {
  if (!active_) return Acceptable;
  // Uses the default "." separator; previous_ holds the text the change starts from.
  return NumberChangeAccepted(previous_, input, integerOnly_) ? Acceptable : Invalid;
}

TNumberEdit::TNumberEdit(QWidget* parent) : QLineEdit(parent) {
  validator_ = new TNumberValidator(this);
  setValidator(validator_);
  // setText also emits textChanged, so previous_ follows text written by the program too.
  connect(this, &QLineEdit::textChanged, validator_, &TNumberValidator::SetPrevious);
}

void TNumberEdit::SetLimits(double low, double high, bool integerOnly) {
  low_ = low;
  high_ = high;
  integerOnly_ = integerOnly;
  validator_->SetIntegerOnly(integerOnly);
}

void TNumberEdit::SetTextQuietly(const QString& text) {
  // suppress_ makes Attach and CheckOnExit do nothing, and the inactive validator lets any text
  // through while it is written.
  suppress_ = true;
  validator_->SetActive(false);
  setText(text);
  validator_->SetActive(true);
  savedText_ = text;
  suppress_ = false;
}

void TNumberEdit::Attach() {
  if (suppress_) return;
  savedText_ = text();
}

bool TNumberEdit::CheckOnExit() {
  if (suppress_) return true;
  const NumberCheck check = CheckNumber(text(), low_, high_);
  if (check.ok) {
    enteredValue_ = check.value;
    intValue_ = check.intValue;
    emit valueAccepted(check.value);
    return true;
  }
  // The field falls back to the text saved when it was entered.
  SetTextQuietly(savedText_);
  const QString message = NumberRangeMessage(low_, high_);
  emit valueRejected(message);
  if (messageBox_) {
    // Shown after the focus change has finished, so that the box does not
    // take part in it.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
          QMessageBox::information(window(), QApplication::applicationName(), message);
        },
        Qt::QueuedConnection);
  }
  return false;
}

void TNumberEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  Attach();
}

void TNumberEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A context menu or a switch to another program does not leave the field.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
    return;
  CheckOnExit();
}

void TNumberEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Moving on leaves the field, which checks it; a lone field checks in place.
    if (!focusNextChild() || hasFocus()) {
      CheckOnExit();
      // Saves the checked or restored text as the new fallback, since the field is not left.
      Attach();
    }
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace corvane
