/*
 * Tests the controller base class through small controllers whose views are found by class name. A
 * view is loaded and its controls are looked up by name; open() then puts it in a dialog, or
 * assignStage() in a given window, and postInitialize runs once before the dialog is shown. The
 * dialog cases act from a whenModal callback, because a modal open() returns after the dialog has
 * closed. The validation tests share a fixture and change control values or conditions, then read
 * the messages and the invalid flag.
 */
#include "zef/AbstractJFXController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QThread>
#include <QWidgetItem>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/UiTestSupport.h"
#include "zef/JFXUtils.h"

namespace folivex::uitest {

using zef::ButtonType;
using zef::ObservableBoolean;
using zef::Severity;

// The controllers under test; their views lie under ":/folivex/uitest/fxml/".
class SampleController : public zef::AbstractJFXController {
 public:
  int postInitializeCalls = 0;
  // Starts as true, so the check for a hidden window fails if postInitialize has not run.
  bool visibleDuringPostInitialize = true;
  QWidget* stageSeen = nullptr;

  // Records how and when it was called for the tests, then makes btnOk close the window with OK. A
  // second call would connect the button twice, one more reason why the tests insist on a single
  // call.
  void postInitialize(QWidget* stage) override {
    AbstractJFXController::postInitialize(stage);
    ++postInitializeCalls;
    visibleDuringPostInitialize = stage->isVisible();
    stageSeen = stage;
    connect(control<QPushButton>("btnOk"), &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::OK); });
  }

 protected:
  // The view has to be loaded by now, since control() searches it. Until this has run, txtName is
  // null.
  void initialize() override {
    AbstractJFXController::initialize();
    txtName = control<QLineEdit>("txtName");
  }

 public:
  QLineEdit* txtName = nullptr;
};

class Sample : public zef::AbstractJFXController {};

// A window that asks before it closes, as the main window does about unsaved changes.
class GuardedController : public SampleController {
 public:
  bool allowClose = false;
  bool failAsking = false;
  int asked = 0;

  // A subclass may name its view itself.
  QString getViewName() const override { return QStringLiteral("SampleView"); }

 protected:
  // The failure comes before allowClose is looked at, so a failing question wins even when closing
  // is allowed. Leaving the event accepted lets the window close.
  void closeRequested(QCloseEvent* event) override {
    ++asked;
    if (failAsking) throw std::runtime_error("Failed to save project");
    if (!allowClose) event->ignore();
  }
};
// These two add nothing to the base class: their names alone decide which view is looked up, and
// for both getRoot() must fail.
class MissingController : public zef::AbstractJFXController {};
class NoRootController : public zef::AbstractJFXController {};

namespace {

struct NamingCase {
  const char* label;
  // A factory and not a controller, so that the controller is made inside the running test and not
  // while the parameters are put together.
  std::function<std::unique_ptr<zef::AbstractJFXController>()> make;
  const char* viewName;
  const char* path;
};

// GoogleTest finds this by the argument's type and prints the label; without it a failure would
// show the bytes of the struct.
void PrintTo(const NamingCase& c, std::ostream* out) { *out << c.label; }

class NamingRuleTest : public ::testing::TestWithParam<NamingCase> {};

// A trailing "Controller" is replaced by "View", any other name is kept, and the namespace gives
// the folders of the path.
TEST_P(NamingRuleTest, ViewNameAndPathFollowTheControllerClass) {
  auto controller = GetParam().make();
  EXPECT_EQ(controller->getViewName().toStdString(), GetParam().viewName);
  EXPECT_EQ(controller->getFXMLPath().toStdString(), GetParam().path);
}

// The label also becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Controllers, NamingRuleTest,
    ::testing::Values(
        NamingCase{"ControllerSuffixBecomesView", [] { return std::make_unique<SampleController>(); }, "SampleView",
                   ":/folivex/uitest/fxml/SampleView.ui"},
        NamingCase{"NameWithoutSuffixStaysAsItIs", [] { return std::make_unique<Sample>(); }, "Sample",
                   ":/folivex/uitest/fxml/Sample.ui"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AbstractJFXControllerTest, LoadsTheViewOfItsNameAndFindsControls) {
  SampleController controller;
  QWidget* root = controller.getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->objectName(), "root");
  // The member set in initialize() must be the very widget in the loaded view, not a copy.
  EXPECT_EQ(controller.txtName, root->findChild<QLineEdit*>("txtName"));
  EXPECT_NE(controller.control<QComboBox>("cmbKind"), nullptr);

  Sample plain;
  EXPECT_EQ(plain.control<QLabel>("lblPlain")->text(), "Plain");
}

TEST(AbstractJFXControllerTest, MissingViewRootOrControlFailsAtOnce) {
  MissingController missing;
  EXPECT_THROW(missing.getRoot(), zef::ViewLoadException);
  NoRootController noRoot;
  EXPECT_THROW(noRoot.getRoot(), zef::ViewLoadException);

  SampleController controller;
  try {
    controller.control<QLineEdit>("txtNothing");
    FAIL() << "a missing control was found";
  } catch (const zef::ViewLoadException& e) {
    // The message has to name the control, so that a mistyped name can be found from the error
    // alone.
    EXPECT_NE(std::string(e.what()).find("txtNothing"), std::string::npos);
  }
  // The right name with the wrong kind of control is missing too.
  EXPECT_THROW(controller.control<QCheckBox>("txtName"), zef::ViewLoadException);
}

// How a dialog ends, and the close result that it must leave.
struct CloseCase {
  const char* label;
  std::function<void(SampleController&, QWidget* dialog)> closeIt;
  ButtonType expected;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.label; }

class CloseResultTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseResultTest, RecordsTheButtonThatClosedTheDialog) {
  QWidget owner;
  owner.show();
  SampleController controller;
  // Set up before open(), which blocks while the modal dialog is shown; the callback is what ends
  // it.
  whenModal([&](QWidget* dialog) { GetParam().closeIt(controller, dialog); });
  controller.open(&owner, true);
  ASSERT_TRUE(controller.getCloseResult().has_value());
  EXPECT_EQ(*controller.getCloseResult(), GetParam().expected);
  EXPECT_FALSE(controller.getStage()->isVisible());
  // The dialog was prepared once, and before it became visible, so the user does not see it half
  // set up.
  EXPECT_EQ(controller.postInitializeCalls, 1);
  EXPECT_FALSE(controller.visibleDuringPostInitialize);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, CloseResultTest,
    ::testing::Values(
        CloseCase{"OkButton",
                  [](SampleController& c, QWidget*) { c.control<QPushButton>("btnOk")->click(); }, ButtonType::OK},
        CloseCase{"TitleBarClose", [](SampleController&, QWidget* dialog) { titleBarClose(dialog); },
                  ButtonType::CLOSE},
        CloseCase{"Escape",
                  [](SampleController&, QWidget* dialog) {
                    // Sent straight to the dialog and handled before sendEvent returns, so the
                    // case does not depend on which window has the focus.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QApplication::sendEvent(dialog, &press);
                  },
                  ButtonType::CLOSE},
        // Enter in a field must not press a button that the view did not make the default.
        CloseCase{"EnterPressesNoButton",
                  [](SampleController& c, QWidget* dialog) {
                    c.txtName->setFocus();
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(c.txtName, &press);
                    // Expected path: Enter left the dialog open, and this close gives CLOSE and
                    // lets open() return. Had Enter pressed btnOk, the dialog would be hidden by
                    // now and the result would be OK, failing the case.
                    if (dialog->isVisible()) titleBarClose(dialog);
                  },
                  ButtonType::CLOSE},
        CloseCase{"OkThenCloseRequestKeepsOk",
                  [](SampleController& c, QWidget* dialog) {
                    // The button has already closed the dialog with OK. The close event that
                    // follows must not replace that result with CLOSE.
                    c.control<QPushButton>("btnOk")->click();
                    QCloseEvent event;
                    QApplication::sendEvent(dialog, &event);
                  },
                  ButtonType::OK}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AbstractJFXControllerTest, OpenAgainWithTheSameOwnerReusesTheWindowAnotherOwnerFails) {
  QWidget owner;
  QWidget other;
  SampleController controller;
  controller.open(&owner, false);
  QWidget* first = controller.getStage();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  // Closing hides the window but keeps it, so the next open() with the same owner shows the same
  // window and does not run postInitialize again.
  controller.closeWithResult(ButtonType::CANCEL);
  controller.open(&owner, false);
  EXPECT_EQ(controller.getStage(), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(controller.postInitializeCalls, 1);
  // The window was made for its first owner, so asking for another is an error and not a silent
  // move.
  EXPECT_THROW(controller.open(&other, false), zef::IllegalStateException);
}

TEST(AbstractJFXControllerTest, AssignStageOnceWithTheSameWindowAgainIgnoredAnotherFails) {
  QMainWindow window;
  QMainWindow other;
  SampleController controller;
  controller.assignStage(&window, false);
  EXPECT_EQ(window.centralWidget(), controller.getRoot());
  EXPECT_EQ(controller.stageSeen, &window);
  // Repeating the call with the same window does nothing: postInitialize is not run a second time,
  // and so the button is not connected twice.
  controller.assignStage(&window, false);
  EXPECT_EQ(controller.postInitializeCalls, 1);
  EXPECT_THROW(controller.assignStage(&other, false), zef::IllegalStateException);
  try {
    controller.assignStage(nullptr, false);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "stage is marked non-null but is null");
  }
}

TEST(AbstractJFXControllerTest, CloseRequestCanBeRefusedByTheController) {
  QMainWindow window;
  GuardedController controller;
  controller.assignStage(&window, false);
  window.show();
  // QWidget::close() returns false when the close event was ignored, which is how the controller's
  // refusal reaches the caller.
  EXPECT_FALSE(window.close());
  EXPECT_TRUE(window.isVisible());
  controller.allowClose = true;
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  // One refused and one accepted request: the controller is asked every time, not just at the
  // first.
  EXPECT_EQ(controller.asked, 2);
}

TEST(AbstractJFXControllerTest, CloseRequestWhoseHandlerFailsKeepsTheWindowOpen) {
  QMainWindow window;
  GuardedController controller;
  controller.assignStage(&window, false);
  window.show();
  // Closing is allowed on purpose, so the exception alone can be what keeps the window open.
  controller.allowClose = true;
  controller.failAsking = true;
  EXPECT_FALSE(window.close()) << "unsaved work would go with the window";
  EXPECT_TRUE(window.isVisible());
  controller.failAsking = false;
  EXPECT_TRUE(window.close());
}

TEST(AbstractJFXControllerTest, ImagesLieBesideTheControllerClass) {
  SampleController controller;
  EXPECT_EQ(controller.loadImage("dot.png").size(), QSize(4, 2));
  EXPECT_THROW(controller.loadImage("missing.png"), std::runtime_error);
}

TEST(AbstractJFXControllerTest, ExtensionFilterAndMessagesUseTheBundle) {
  SampleController controller;
  // The key with the leading "@" is looked up in the message bundle, and the extension ".pdf"
  // becomes the pattern "*.pdf".
  const zef::ExtensionFilter filter = controller.createExtensionFilter("@extensionFilter.pdfDocument", ".pdf");
  EXPECT_EQ(filter.description, "PDF Document");
  EXPECT_EQ(filter.patterns, QStringList{"*.pdf"});
  EXPECT_EQ(filter.toFilterString(), "PDF Document (*.pdf)");
  EXPECT_EQ(controller.getMessage("@app.error.openProject", QString("/a/b.crp")), "Failed to open project '/a/b.crp'!");
}

TEST(AbstractJFXControllerTest, SubmitRunsOnTheUiThreadLater) {
  std::atomic<bool> ran{false};
  QThread* uiThread = QThread::currentThread();
  QThread* ranOn = nullptr;
  std::thread worker([&] {
    zef::AbstractJFXController::submit([&] {
      ranOn = QThread::currentThread();
      ran = true;
    });
  });
  worker.join();
  // The worker has finished, so the task is already submitted. It has not run because this thread
  // has not returned to its event loop, which waitUntil below does.
  EXPECT_FALSE(ran.load());
  // The task refers to local variables, so the test must wait for it before they go out of scope.
  ASSERT_TRUE(waitUntil([&] { return ran.load(); }));
  EXPECT_EQ(ranOn, uiThread);
}

TEST(AbstractJFXControllerTest, ErrorWithAnExceptionShowsItsMessageAfterTwoLineFeeds) {
  SampleController controller;
  QString shown;
  whenModal([&](QWidget* modal) {
    auto* alert = qobject_cast<zef::AlertDialog*>(modal);
    ASSERT_NE(alert, nullptr);
    shown = alert->text();
    alert->button(ButtonType::OK)->click();
  });
  controller.error(std::runtime_error("disk full"));
  // The two line feeds stand before the exception's text even though no other message precedes it.
  EXPECT_EQ(shown, "\n\ndisk full");
}

// Validation helpers on the sample view's controls.
class ValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    txtName = controller.control<QLineEdit>("txtName");
    cmbKind = controller.control<QComboBox>("cmbKind");
  }

  // Reduces the messages to pairs of severity and text, which can be compared with an expected
  // list, order included.
  std::vector<std::pair<Severity, QString>> messages(QWidget* control) {
    std::vector<std::pair<Severity, QString>> result;
    for (const auto& m : controller.getValidationSupport().getMessages(control)) result.emplace_back(m.severity, m.text);
    return result;
  }

  using Messages = std::vector<std::pair<Severity, QString>>;
  SampleController controller;
  QLineEdit* txtName = nullptr;
  QComboBox* cmbKind = nullptr;
};

TEST_F(ValidationTest, RequiredReportsBlankTextAndClearsWhenFilled) {
  controller.required(txtName);
  // Three blanks count as missing. No explicit validation call follows: the change of text
  // triggers it, and the tooltip carries the same message.
  txtName->setText("   ");
  EXPECT_EQ(messages(txtName), (Messages{{Severity::ERROR, "Required"}}));
  EXPECT_TRUE(controller.getValidationSupport().isInvalid());
  EXPECT_EQ(txtName->toolTip(), "Required");
  txtName->setText("a");
  EXPECT_TRUE(messages(txtName).empty());
  EXPECT_FALSE(controller.getValidationSupport().isInvalid());
}

// The mark changes the frame, not the height the layout gives the control: rows around a
// field that turns invalid do not move.
TEST_F(ValidationTest, TheMarkKeepsTheControlsHeight) {
  // The size hint of a layout item is what a layout works with, so it also reflects a minimum
  // height set on the control. The item does not own the widget.
  QWidgetItem field(txtName);
  const int fieldHeight = field.sizeHint().height();
  const int fieldMinimum = txtName->minimumHeight();
  controller.required(txtName);
  txtName->setText("");
  ASSERT_FALSE(messages(txtName).empty());
  EXPECT_EQ(field.sizeHint().height(), fieldHeight);
  txtName->setText("a");
  ASSERT_TRUE(messages(txtName).empty());
  EXPECT_EQ(field.sizeHint().height(), fieldHeight);
  // Once the field is valid again its own minimum height must be back, or repeated marks would
  // leave the control changed.
  EXPECT_EQ(txtName->minimumHeight(), fieldMinimum);

  QWidgetItem box(cmbKind);
  const int boxHeight = box.sizeHint().height();
  // An info message is enough to mark the combo box, so the height rule holds for that severity as
  // well.
  controller.info(cmbKind, [] { return QStringLiteral("note"); });
  ASSERT_FALSE(messages(cmbKind).empty());
  EXPECT_EQ(box.sizeHint().height(), boxHeight);
}

// With the condition off, an empty text passes, but a combo box without a selection (index -1) is
// still reported. The condition therefore governs the text field alone here.
TEST_F(ValidationTest, RequiredIfOffStillReportsAMissingSelection) {
  ObservableBoolean condition(false);
  controller.requiredIf(txtName, &condition);
  controller.requiredIf(cmbKind, &condition);
  txtName->setText("");
  EXPECT_TRUE(messages(txtName).empty());
  ASSERT_EQ(cmbKind->currentIndex(), -1);
  EXPECT_EQ(messages(cmbKind), (Messages{{Severity::ERROR, "Required"}}));
  // The flip alone validates again; the text has not been touched since.
  condition.set(true);
  EXPECT_EQ(messages(txtName), (Messages{{Severity::ERROR, "Required"}}));
}

TEST_F(ValidationTest, ValidateIfChecksOnlyWhileItsConditionHoldsAndRevalidatesOnTheFlip) {
  ObservableBoolean condition(false);
  int asked = 0;
  // The rule allows up to three characters: "abcdef" fails as soon as the condition holds, and
  // "abc" passes with exactly three.
  controller.validateIf(
      txtName, false, [](const QVariant& value) { return value.toString().size() <= 3; },
      [&] {
        ++asked;
        return QString("Too long");
      },
      &condition);
  txtName->setText("abcdef");
  EXPECT_TRUE(messages(txtName).empty());
  condition.set(true);
  EXPECT_EQ(messages(txtName), (Messages{{Severity::ERROR, "Too long"}}));
  const int before = asked;
  txtName->setText("abcdefg");
  // Compared with "greater than", since one change of text may lead to more than one validation.
  EXPECT_GT(asked, before) << "the message is asked for at every validation";
  txtName->setText("abc");
  EXPECT_TRUE(messages(txtName).empty());
  try {
    // An empty function counts as null. Both functions are empty here, and the error names the
    // validator.
    controller.validateIf(txtName, false, {}, {}, nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "validate is marked non-null but is null");
  }
}

// Info is given without a condition and shows from the start, while the warning appears when its
// condition turns true. Neither raises the invalid flag, which errors do.
TEST_F(ValidationTest, InfoAlwaysWarningOnlyWhileItsConditionHolds) {
  ObservableBoolean condition(false);
  controller.info(txtName, [] { return QString("Shown always"); });
  controller.warningIf(cmbKind, [] { return QString("Careful"); }, &condition);
  EXPECT_EQ(messages(txtName), (Messages{{Severity::INFO, "Shown always"}}));
  EXPECT_TRUE(messages(cmbKind).empty());
  condition.set(true);
  EXPECT_EQ(messages(cmbKind), (Messages{{Severity::WARNING, "Careful"}}));
  EXPECT_FALSE(controller.getValidationSupport().isInvalid()) << "info and warnings do not make the form invalid";
}

TEST_F(ValidationTest, ButtonFollowsTheInvalidFlag) {
  auto* ok = controller.control<QPushButton>("btnOk");
  controller.required(txtName);
  controller.getValidationSupport().disableWhileInvalid(ok);
  // The field is empty from the start, so the form is invalid as soon as the rule is added, and
  // the button takes over that state at once without waiting for a change.
  EXPECT_FALSE(ok->isEnabled());
  txtName->setText("name");
  EXPECT_TRUE(ok->isEnabled());
  txtName->clear();
  EXPECT_FALSE(ok->isEnabled());
}

TEST_F(ValidationTest, MissingControlIsAnArgumentError) {
  try {
    controller.required(nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "control is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex::uitest
