/*
 * Checks the shared widgets: the numeric edit's typing, paste, range check and Enter handling;
 * folder text trimming and the folder browser's remembered start; the yes/no dialog; and the about
 * box. Typing is driven with QTest key clicks, and signals are watched with QSignalSpy.
 */
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/casename.h"

#include "corvane_version.h"
#include "widgets/browseforfolder.h"
#include "widgets/numberedit.h"
#include "widgets/verinfo.h"
#include "widgets/yesno.h"

namespace corvane {
namespace {

// Start text, caret position, keys typed and the text expected, all under limits of -10000 to
// 10000.
struct TypingCase {
  const char* start;
  int caret;  // -1: at the end
  const char* keys;
  // When true, the field takes whole numbers only.
  bool integerOnly;
  const char* expected;
};

class NumberTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(NumberTyping, RealFieldKeepsOnlyAcceptedKeys) {
  const TypingCase& t = GetParam();
  TNumberEdit edit;
  edit.SetLimits(-10000, 10000, t.integerOnly);
  edit.SetTextQuietly(QString::fromLatin1(t.start));
  // A caret of -1 is turned into the text length.
  edit.setCursorPosition(t.caret < 0 ? edit.text().size() : t.caret);
  QTest::keyClicks(&edit, QString::fromLatin1(t.keys));
  EXPECT_EQ(edit.text().toStdString(), t.expected);
}

// Integer-only fields drop '.' after digits and 'e', but still take a leading '.'. Real fields
// take one separator, one exponent followed by a sign, a minus only at the start, and drop other
// characters such as 'x'.
INSTANTIATE_TEST_SUITE_P(
    Keys, NumberTyping,
    ::testing::Values(TypingCase{"5000", -1, ".", true, "5000"},      // no separator
                      TypingCase{"5000", -1, "e", true, "5000"},      // no exponent
                      TypingCase{"", -1, ".5", false, ".5"},          // leading separator
                      TypingCase{"", -1, ".5", true, ".5"},           // even integer-only
                      TypingCase{"1.0", -1, ".", false, "1.0"},       // one separator
                      TypingCase{"1.0", -1, "e-1", false, "1.0e-1"},  // signed exponent
                      TypingCase{"1e5", -1, "e", false, "1e5"},       // one exponent
                      TypingCase{"12", 1, "-", false, "12"},          // sign mid-number
                      TypingCase{"12", 0, "-", false, "-12"},         // sign at the start
                      TypingCase{"", -1, "-3x4", false, "-34"}),      // other characters
    [](const auto& i) {
      // The name adds _int and the caret position when these are set, so cases with the same start
      // and keys, such as the two ".5" and the two "12" cases, get distinct names.
      const TypingCase& c = i.param;
      return corvane::testing::CaseName(std::string(c.start) + "_" + c.keys +
                                        (c.integerOnly ? "_int" : "") +
                                        (c.caret >= 0 ? "_at" + std::to_string(c.caret) : ""));
    });

// Pasting "1.5e3" into an integer field is refused whole, which leaves 5000; "250" replaces the
// selection.
TEST(NumberEdit, PasteFollowsTheTypingRules) {
  TNumberEdit edit;
  edit.SetLimits(100, 1000000, true);
  edit.SetTextQuietly(QStringLiteral("5000"));
  edit.selectAll();
  QApplication::clipboard()->setText(QStringLiteral("1.5e3"));
  edit.paste();
  EXPECT_EQ(edit.text(), QStringLiteral("5000"));

  edit.selectAll();
  QApplication::clipboard()->setText(QStringLiteral("250"));
  edit.paste();
  EXPECT_EQ(edit.text(), QStringLiteral("250"));
}

TEST(NumberEdit, ExitCheckRestoresPreviousTextWithTheLimits) {
  TNumberEdit edit;
  edit.SetMessageBoxEnabled(false);
  edit.SetLimits(100, 1000000, true);
  edit.SetTextQuietly(QStringLiteral("5000"));
  edit.Attach();
  edit.selectAll();
  QTest::keyClicks(&edit, QStringLiteral("50"));
  ASSERT_EQ(edit.text(), QStringLiteral("50"));
  QSignalSpy rejected(&edit, &TNumberEdit::valueRejected);
  QSignalSpy accepted(&edit, &TNumberEdit::valueAccepted);

  // 50 is below the lower limit of 100, so the check fails, the text goes back to the last
  // accepted 5000, and valueRejected carries the range message.
  EXPECT_FALSE(edit.CheckOnExit());
  EXPECT_EQ(edit.text(), QStringLiteral("5000"));
  ASSERT_EQ(rejected.count(), 1);
  EXPECT_EQ(rejected[0][0].toString(),
            QStringLiteral("Value needs to be between \n100   and   1000000"));
  EXPECT_EQ(accepted.count(), 0);

  edit.selectAll();
  QTest::keyClicks(&edit, QStringLiteral("1000000"));
  // The upper limit itself is accepted, so both ends of the range are allowed.
  EXPECT_TRUE(edit.CheckOnExit());
  EXPECT_EQ(edit.intValue(), 1000000);
  EXPECT_EQ(accepted.count(), 1);
}

// Text checked against the range 0.1 to 5, whether it passes, and the value expected when it does.
struct CheckCase {
  const char* text;
  bool ok;
  double value;
};

class NumberExit : public ::testing::TestWithParam<CheckCase> {};

TEST_P(NumberExit, LimitsIncluded) {
  const NumberCheck r = CheckNumber(QString::fromLatin1(GetParam().text), 0.1, 5);
  EXPECT_EQ(r.ok, GetParam().ok);
  if (r.ok) {
    EXPECT_DOUBLE_EQ(r.value, GetParam().value);
  }
}

// ".5" and "1.0e-1" parse to 0.5 and 0.1, and both limits pass. 5.01 and 0.09 fall outside the
// range, and an empty text, a lone "-" or "e", and the overflowing 1e999 all fail.
INSTANTIATE_TEST_SUITE_P(AdjustFactor, NumberExit,
                         ::testing::Values(CheckCase{".5", true, 0.5},
                                           CheckCase{"1.0e-1", true, 0.1}, CheckCase{"5", true, 5},
                                           CheckCase{"5.01", false, 0}, CheckCase{"0.09", false, 0},
                                           CheckCase{"", false, 0}, CheckCase{"-", false, 0},
                                           CheckCase{"e", false, 0}, CheckCase{"1e999", false, 0}),
                         [](const auto& i) { return corvane::testing::CaseName(i.param.text); });

// Limits are written in their shortest form, such as 5000 rather than 5000.0, with three spaces on
// each side of "and".
TEST(NumberEdit, RangeMessageUsesShortestNumbers) {
  EXPECT_EQ(NumberRangeMessage(0.01, 5000),
            QStringLiteral("Value needs to be between \n0.01   and   5000"));
  EXPECT_EQ(NumberRangeMessage(-10, 50),
            QStringLiteral("Value needs to be between \n-10   and   50"));
}

TEST(NumberEdit, EnterMovesOnAndChecksTheField) {
  QWidget form;
  auto* edit = new TNumberEdit(&form);
  auto* next = new TNumberEdit(&form);
  next->move(0, 40);
  edit->SetMessageBoxEnabled(false);
  edit->SetLimits(0.1, 5, false);
  edit->SetTextQuietly(QStringLiteral("1.0"));
  form.show();
  form.activateWindow();
  // Focus can only move inside an active window, so the test waits until the form is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  edit->setFocus();
  edit->selectAll();
  QSignalSpy accepted(edit, &TNumberEdit::valueAccepted);
  QTest::keyClicks(edit, QStringLiteral("2.5"));
  // Return moves focus to the next field and runs the check, which emits valueAccepted with 2.5.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  ASSERT_EQ(accepted.count(), 1);
  EXPECT_DOUBLE_EQ(accepted[0][0].toDouble(), 2.5);
}

TEST(DirBrowser, InitialFolderLosesTrailingDelimitersButNotARoot) {
  // Trailing backslashes and slashes are removed, except when the text is a root such as "C:\" or
  // "/".
  EXPECT_EQ(TrimFolderText(QStringLiteral("D:\\data\\\\")), QStringLiteral("D:\\data"));
  EXPECT_EQ(TrimFolderText(QStringLiteral("C:\\")), QStringLiteral("C:\\"));
  EXPECT_EQ(TrimFolderText(QStringLiteral("/data/runs//")), QStringLiteral("/data/runs"));
  EXPECT_EQ(TrimFolderText(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(DirBrowser, RetainSelectionStartsNextTimeAtTheChosenFolder) {
  TDirBrowser browser;
  browser.SetPrompt(QStringLiteral("Select the root directory"));
  browser.SetInitialPath(QStringLiteral("/data/"));
  browser.SetRetainSelection(true);
  QStringList starts;
  QString answer = QStringLiteral("/data/run1/");
  // Records each start folder offered to the chooser and returns answer; an empty answer acts as a
  // cancel.
  browser.SetChooser([&](QWidget*, const QString& title, const QString& start) {
    EXPECT_EQ(title, QStringLiteral("Select the root directory"));
    starts << start;
    return answer;
  });
  ASSERT_TRUE(browser.Execute(nullptr));
  EXPECT_EQ(browser.ChosenFolder(), QStringLiteral("/data/run1"));
  EXPECT_EQ(browser.DisplayName(), QStringLiteral("run1"));
  answer.clear();  // cancelled
  EXPECT_FALSE(browser.Execute(nullptr));
  EXPECT_EQ(browser.InitialFolder(), QStringLiteral("/data/run1"));
  // The first start is the initial path without its slash; the second is the folder chosen before,
  // kept even though the cancelled call chose nothing.
  EXPECT_EQ(starts, (QStringList{QStringLiteral("/data"), QStringLiteral("/data/run1")}));
}

TEST(YesNo, DefaultsAndAnswers) {
  TYesNoFrm dialog;
  EXPECT_EQ(dialog.TitleText(), QStringLiteral("Yes/No"));
  EXPECT_EQ(dialog.InfoText(), QStringLiteral("Info goes here"));
  // Yes accepts and No rejects, and the same dialog can be answered twice.
  dialog.YesBtn()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  dialog.NoBtn()->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(AboutBox, ShowsProductVersionAndBuild) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(box.ProductText(), QStringLiteral("Corvane"));
  // Version and build lines are the labels followed by kVersion and kBuild from corvane_version.h.
  EXPECT_EQ(box.VersionText(), QStringLiteral("Version: ") + QString::fromUtf8(kVersion));
  EXPECT_EQ(box.BuildText(), QStringLiteral("Build: ") + QString::fromUtf8(kBuild));
}

}  // namespace
}  // namespace corvane
