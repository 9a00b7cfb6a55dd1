/*
 * Runs the real message boxes of JFXUtils and plays the user for them: a handler is queued with
 * whenModal, the call that shows the box blocks, and the handler notes what the box displays and
 * then answers it. The parameterized suite sends a table of cases down this path and compares
 * result, buttons, title and size. Two further tests cover how the text is composed and which
 * failures arise before a box appears.
 */
#include "zef/JFXUtils.h"

#include <QPushButton>
#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"

namespace folivex::uitest {
namespace {

using zef::AlertDialog;
using zef::AlertType;
using zef::ButtonType;
using zef::JFXUtils;
using zef::MessageSource;
using zef::WithCancel;

const MessageSource* messages() { return &MessageSource::messages(); }

// What the user does with the box: press one of its buttons, or close it by the title bar
// (and, where the box refuses that, then press the fallback button).
struct Answer {
  std::optional<ButtonType> press;
  // Read only when the box is still visible after the close.
  std::optional<ButtonType> afterRefusedClose;
};

// Drives the next box and records what it showed.
struct Seen {
  QString title;
  QString text;
  std::vector<QString> buttons;
  QSize size;
  bool closeRefused = false;
};

// Must be called before the box is shown, as showing it blocks the caller until an answer arrives.
// The answer is copied into the handler, while seen is held by reference and has to outlive the
// box.
void answer(const Answer& a, Seen& seen) {
  whenModal([a, &seen](QWidget* modal) {
    auto* alert = qobject_cast<AlertDialog*>(modal);
    ASSERT_NE(alert, nullptr);
    seen.title = alert->windowTitle();
    seen.text = alert->text();
    seen.size = alert->size();
    for (QPushButton* button : alert->findChildren<QPushButton*>()) seen.buttons.push_back(button->text());
    if (a.press) {
      alert->button(*a.press)->click();
      return;
    }
    titleBarClose(alert);
    // Still being visible right after the close means that the box ignored it. It then needs a
    // real answer, or the call under test would not return.
    if (alert->isVisible()) {
      seen.closeRefused = true;
      ASSERT_TRUE(a.afterRefusedClose.has_value()) << "the box refused the title-bar close";
      alert->button(*a.afterRefusedClose)->click();
    }
  });
}

Answer press(ButtonType type) { return Answer{type, {}}; }
Answer titleBar(std::optional<ButtonType> fallback = {}) { return Answer{{}, fallback}; }

struct DialogCase {
  const char* label;
  std::function<std::string()> run;  // shows the box and returns its result as text
  Answer answer;
  std::string expected;
  std::vector<QString> buttons;
  const char* title;
  bool closeRefused;
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.label; }

// Keeps three outcomes apart, so that a cancelled box ("empty") cannot pass for a No ("false").
std::string text(std::optional<bool> value) { return value ? (*value ? "true" : "false") : "empty"; }

class StandardDialogTest : public ::testing::TestWithParam<DialogCase> {};

TEST_P(StandardDialogTest, ShowsItsButtonsAndMapsTheAnswer) {
  const DialogCase& c = GetParam();
  Seen seen;
  // Queued first: c.run() returns only after the handler has answered, and by then seen is filled
  // for the checks that follow.
  answer(c.answer, seen);
  EXPECT_EQ(c.run(), c.expected);
  EXPECT_EQ(seen.buttons, c.buttons);
  EXPECT_EQ(seen.title.toStdString(), c.title);
  EXPECT_EQ(seen.closeRefused, c.closeRefused);
  EXPECT_EQ(seen.size, QSize(512, 256));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

std::string confirmSave() { return JFXUtils::confirm(messages(), "@app.confirm.saveProjectChanges") ? "true" : "false"; }
std::string confirmOpt() { return text(JFXUtils::confirmOpt(messages(), "@app.confirm.saveProjectChanges")); }
std::string warningWithCancel() {
  return JFXUtils::warning(messages(), WithCancel::YES, "@app.warning.noAutoFrame") ? "true" : "false";
}
std::string warningOk() {
  JFXUtils::warning(messages(), "@app.warning.noAutoFrame");
  return "returned";
}
std::string errorOk() {
  JFXUtils::error(messages(), nullptr, "@app.error.openProject", "/a.crp");
  return "returned";
}

// Compared as whole vectors with the buttons found in the box, so their order counts as well as
// their captions.
const std::vector<QString> kYesNo{"Yes", "No"};
const std::vector<QString> kYesNoCancel{"Yes", "No", "Cancel"};
const std::vector<QString> kApplyCancel{"Apply", "Cancel"};
const std::vector<QString> kOk{"OK"};

// A title-bar close counts as Cancel where there is a Cancel button, giving "empty" or "false",
// and as OK on a box with OK alone. Only the Yes/No box turns it down, which is why its row names
// a fallback button.
INSTANTIATE_TEST_SUITE_P(
    Boxes, StandardDialogTest,
    ::testing::Values(
        DialogCase{"ConfirmYes", confirmSave, press(ButtonType::YES), "true", kYesNo, "Confirmation", false},
        DialogCase{"ConfirmNo", confirmSave, press(ButtonType::NO), "false", kYesNo, "Confirmation", false},
        // A Yes/No box cannot be closed without an answer (QMessageBox would turn this into No).
        DialogCase{"ConfirmTitleBarCloseRefused", confirmSave, titleBar(ButtonType::YES), "true", kYesNo,
                   "Confirmation", true},
        DialogCase{"ConfirmOptYes", confirmOpt, press(ButtonType::YES), "true", kYesNoCancel, "Confirmation", false},
        DialogCase{"ConfirmOptNo", confirmOpt, press(ButtonType::NO), "false", kYesNoCancel, "Confirmation", false},
        DialogCase{"ConfirmOptCancel", confirmOpt, press(ButtonType::CANCEL), "empty", kYesNoCancel, "Confirmation",
                   false},
        DialogCase{"ConfirmOptTitleBarIsCancel", confirmOpt, titleBar(), "empty", kYesNoCancel, "Confirmation", false},
        DialogCase{"WarningApply", warningWithCancel, press(ButtonType::APPLY), "true", kApplyCancel, "Warning", false},
        DialogCase{"WarningCancel", warningWithCancel, press(ButtonType::CANCEL), "false", kApplyCancel, "Warning",
                   false},
        DialogCase{"WarningWithCancelTitleBar", warningWithCancel, titleBar(), "false", kApplyCancel, "Warning", false},
        DialogCase{"WarningOk", warningOk, press(ButtonType::OK), "returned", kOk, "Warning", false},
        DialogCase{"WarningTitleBarLikeOk", warningOk, titleBar(), "returned", kOk, "Warning", false},
        DialogCase{"ErrorTitleBarLikeOk", errorOk, titleBar(), "returned", kOk, "Error", false}),
    [](const auto& info) { return std::string(info.param.label); });

// A text starting with @ is looked up as a key and its argument filled in; the plain text is shown
// untouched, so its doubled quotes and {0} survive. An exception's message follows after a blank
// line, even when there is no text before it.
TEST(StandardDialogTextTest, TextFollowsTheMessageRule) {
  struct Case {
    std::function<void()> show;
    QString expected;
  };
  const std::runtime_error failure("Bad header");
  const std::vector<Case> cases{
      {[] { JFXUtils::confirm(messages(), "@app.confirm.saveProjectChanges"); }, "Save project changes?"},
      {[&] { JFXUtils::error(messages(), &failure, "@app.error.openProject", "/p.crp"); },
       "Failed to open project '/p.crp'!\n\nBad header"},
      {[&] { JFXUtils::error(messages(), &failure, std::nullopt); }, "\n\nBad header"},
      {[] { JFXUtils::warning(messages(), "Plain ''text'' {0}"); }, "Plain ''text'' {0}"},
  };
  for (const Case& c : cases) {
    QString shown;
    whenModal([&](QWidget* modal) {
      auto* alert = qobject_cast<AlertDialog*>(modal);
      ASSERT_NE(alert, nullptr);
      shown = alert->text();
      // The first button is Yes or OK in these boxes, so the click ends the box and lets show()
      // return.
      alert->findChildren<QPushButton*>().front()->click();
    });
    c.show();
    EXPECT_EQ(shown, c.expected);
  }
}

TEST(StandardDialogTextTest, FailuresComeBeforeAnyBoxIsShown) {
  bool shown = false;
  whenModal([&](QWidget* modal) {
    shown = true;
    modal->close();
  }, 20);
  try {
    JFXUtils::confirm(nullptr, "@app.confirm.saveProjectChanges");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "messageSource is marked non-null but is null");
  }
  EXPECT_THROW(JFXUtils::warning(messages(), "@no.such.key"), zef::NoSuchMessageException);
  // The condition is never true, so this runs out its full limit and gives a box opened by mistake
  // the time to reach the handler.
  waitUntil([] { return false; }, 300);
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace folivex::uitest
