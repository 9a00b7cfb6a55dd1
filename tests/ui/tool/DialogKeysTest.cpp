/*
 * Sends one key press to a dialog while it is modal and checks how the dialog ends: closed with a
 * given button result, or still open. Since showing a dialog blocks, the key press is handed to
 * whenModal first, the call that shows the dialog follows, and the result is read once that call
 * returns. A dialog that ignores the key is ended by the test itself, and a flag set at that
 * moment keeps this forced ending apart from one the key caused. The controller dialogs share one
 * parameterized test through pressIn, while alerts have their own with the same steps.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "data/AutoFrameData.h"
#include "data/CropData.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/PagesRange.h"
#include "tool/AboutController.h"
#include "tool/AutoFrameController.h"
#include "tool/CropController.h"
#include "tool/GroupController.h"
#include "tool/ReaderSettings.h"
#include "tool/ReaderSettingsController.h"
#include "ui/UiTestSupport.h"
#include "zef/JFXUtils.h"

namespace folivex::uitest {
namespace {

using zef::ButtonType;

// Presses key where the keyboard is in the shown dialog (after moving the focus to the control
// named focus, when given): its focus widget, or the dialog itself.
void press(QWidget* dialog, Qt::Key key, const char* focus = nullptr) {
  // Qt gives a widget the keyboard focus only while its window is active, so this comes before
  // setFocus.
  QApplication::setActiveWindow(dialog);
  if (focus != nullptr) {
    auto* control = dialog->findChild<QWidget*>(QString::fromLatin1(focus));
    // A failed assertion returns from press only. The caller then finds the dialog still visible
    // and cancels it, so a misspelt control name fails the test without hanging it.
    ASSERT_NE(control, nullptr) << focus;
    control->setFocus(Qt::TabFocusReason);
  }
  // focusWidget() is null when no child has taken the focus; the key then goes to the dialog
  // itself.
  QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
  QTest::keyClick(target, key);
}

// dialog must be one of the names the test body compares with. With another name no dialog runs,
// so stayedOpen stays false and result stays empty, which fails the test whatever expected holds.
struct KeyCase {
  const char* dialog;
  Qt::Key key;
  std::optional<ButtonType> expected;  // the close result; nullopt: the dialog stays open
  const char* focus = nullptr;         // the control that has the focus, when not the first one
};

// GoogleTest finds this by argument type and uses it to describe a case, for example "crop Enter
// on btnCancel". Key_Return and Key_Enter both print as "Enter".
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.dialog << (c.key == Qt::Key_Escape ? " Esc" : " Enter") << (c.focus ? " on " : "") << (c.focus ? c.focus : "");
}

class DialogKeysTest : public ::testing::TestWithParam<KeyCase> {
 protected:
  void SetUp() override { owner.show(); }
  QWidget owner;
};

// Runs call (which blocks in the dialog), presses the key once the dialog shows, and records
// whether that closed it; a dialog left open is cancelled so that the test ends.
std::optional<ButtonType> pressIn(zef::AbstractJFXController& controller, Qt::Key key, const char* focus,
                                  const std::function<void()>& call, bool* stayedOpen) {
  // Must be set up before call(), which doesn't return until the dialog has ended. The captured
  // references stay valid meanwhile because this function's frame is still alive.
  whenModal([&](QWidget* dialog) {
    press(dialog, key, focus);
    // A key that closes the dialog has hidden it by now.
    if (dialog->isVisible()) {
      *stayedOpen = true;
      // CANCEL is also what some cases expect from the key, so the close result alone couldn't
      // tell the two apart; stayedOpen does.
      controller.closeWithResult(ButtonType::CANCEL);
    }
  });
  call();
  // The flag is only ever set to true here, so the caller has to pass it in as false.
  return *stayedOpen ? std::nullopt : controller.getCloseResult();
}

TEST_P(DialogKeysTest, KeyEndsTheDialogWithItsResult) {
  const KeyCase& c = GetParam();
  bool stayedOpen = false;
  std::optional<ButtonType> result;
  // A std::string makes the comparisons below compare text; two const char* would compare
  // addresses.
  const std::string name = c.dialog;
  if (name == "crop") {
    tool::CropController controller;
    auto data = data::CropData::builder().outputFilePath("/tmp/book.pdf").build();
    tool::ReaderSettings reader;
    result = pressIn(controller, c.key, c.focus, [&] { controller.edit(&owner, data.get(), &reader, 20); }, &stayedOpen);
  } else if (name == "reader") {
    tool::ReaderSettingsController controller;
    auto source = std::make_shared<tool::ReaderSettings>();
    result = pressIn(controller, c.key, c.focus, [&] { controller.edit(&owner, source.get()); }, &stayedOpen);
  } else if (name == "autoFrame") {
    tool::AutoFrameController controller;
    auto data = std::make_shared<const data::AutoFrameData>(40, 20.0);
    result = pressIn(controller, c.key, c.focus, [&] { controller.edit(&owner, data); }, &stayedOpen);
  } else if (name == "group") {
    tool::GroupController controller;
    auto layout = std::make_shared<data::PageData>();
    auto group = std::make_shared<data::GroupData>("G", std::make_shared<data::PagesRange>(data::PagesRange::valueOf("1-2", 12)), layout,
                                                   data::Optional<data::PageData>::of(layout->clone()));
    result = pressIn(controller, c.key, c.focus, [&] { controller.edit(&owner, group, {"< GENERAL >"}, 12); }, &stayedOpen);
  }
  if (c.expected) {
    EXPECT_FALSE(stayedOpen);
    // Both sides are optionals, so a missing close result fails here as well.
    EXPECT_EQ(result, c.expected);
  } else {
    EXPECT_TRUE(stayedOpen);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogKeysTest,
                         ::testing::Values(KeyCase{"crop", Qt::Key_Return, ButtonType::OK},
                                           KeyCase{"crop", Qt::Key_Escape, ButtonType::CLOSE},
                                           KeyCase{"reader", Qt::Key_Return, ButtonType::OK},
                                           KeyCase{"reader", Qt::Key_Escape, ButtonType::CLOSE},
                                           KeyCase{"autoFrame", Qt::Key_Return, ButtonType::OK},
                                           KeyCase{"autoFrame", Qt::Key_Escape, ButtonType::CLOSE},
                                           KeyCase{"group", Qt::Key_Return, ButtonType::OK},
                                           KeyCase{"group", Qt::Key_Escape, ButtonType::CLOSE},
                                           // A focused button answers Enter itself.
                                           KeyCase{"crop", Qt::Key_Return, ButtonType::CANCEL, "btnCancel"},
                                           KeyCase{"crop", Qt::Key_Return, ButtonType::APPLY, "btnApply"},
                                           KeyCase{"crop", Qt::Key_Enter, ButtonType::FINISH, "btnCrop"},
                                           KeyCase{"crop", Qt::Key_Return, ButtonType::OK, "txtAuthor"},
                                           KeyCase{"reader", Qt::Key_Return, ButtonType::CANCEL, "btnCancel"},
                                           KeyCase{"autoFrame", Qt::Key_Return, ButtonType::CANCEL, "btnCancel"},
                                           KeyCase{"group", Qt::Key_Return, ButtonType::CANCEL, "btnCancel"},
                                           KeyCase{"group", Qt::Key_Return, ButtonType::OK, "txtPagesRange"}));

// focused has to be one of buttons, because the test dereferences the button it looks up. An empty
// expected means the key must leave the alert open.
struct AlertKeyCase {
  std::vector<ButtonType> buttons;
  ButtonType focused;
  Qt::Key key;
  std::optional<ButtonType> expected;
};

void PrintTo(const AlertKeyCase& c, std::ostream* out) {
  *out << (c.key == Qt::Key_Escape ? "Esc" : "Enter") << " on " << zef::buttonText(c.focused).toStdString() << " of "
       << c.buttons.size();
}

class AlertKeysTest : public ::testing::TestWithParam<AlertKeyCase> {};

TEST_P(AlertKeysTest, KeyGivesTheAnswer) {
  const AlertKeyCase& c = GetParam();
  zef::AlertDialog alert(zef::AlertType::CONFIRMATION, c.buttons, QStringLiteral("Delete group 'G'?"));
  bool stayedOpen = false;
  whenModal([&](QWidget* dialog) {
    QApplication::setActiveWindow(dialog);
    alert.button(c.focused)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->focusWidget(), c.key);
    if (dialog->isVisible()) {
      stayedOpen = true;
      // An alert without a Cancel button, such as the Yes/No one, is ended through done(0), so
      // that showAndWait returns in either case.
      alert.button(ButtonType::CANCEL) != nullptr ? alert.button(ButtonType::CANCEL)->click() : alert.done(0);
    }
  });
  const std::optional<ButtonType> answer = alert.showAndWait();
  // With expected empty this requires stayedOpen to be true, and otherwise false.
  EXPECT_EQ(stayedOpen, !c.expected.has_value());
  // When the alert stayed open, the answer comes from the forced ending above and says nothing
  // about the key, so it is compared only when one is expected.
  if (c.expected) {
    EXPECT_EQ(answer, c.expected);
  }
}

const std::vector<ButtonType> YES_NO_CANCEL{ButtonType::YES, ButtonType::NO, ButtonType::CANCEL};
const std::vector<ButtonType> YES_NO{ButtonType::YES, ButtonType::NO};

// Enter answers with the focused button. Esc answers CANCEL even with No focused, but leaves the
// Yes/No alert open, as that has no Cancel button.
INSTANTIATE_TEST_SUITE_P(Answers, AlertKeysTest,
                         ::testing::Values(AlertKeyCase{YES_NO_CANCEL, ButtonType::YES, Qt::Key_Return, ButtonType::YES},
                                           AlertKeyCase{YES_NO_CANCEL, ButtonType::NO, Qt::Key_Return, ButtonType::NO},
                                           AlertKeyCase{YES_NO_CANCEL, ButtonType::CANCEL, Qt::Key_Return, ButtonType::CANCEL},
                                           AlertKeyCase{YES_NO_CANCEL, ButtonType::NO, Qt::Key_Escape, ButtonType::CANCEL},
                                           AlertKeyCase{YES_NO, ButtonType::NO, Qt::Key_Return, ButtonType::NO},
                                           AlertKeyCase{YES_NO, ButtonType::YES, Qt::Key_Escape, std::nullopt}));

}  // namespace
}  // namespace folivex::uitest
