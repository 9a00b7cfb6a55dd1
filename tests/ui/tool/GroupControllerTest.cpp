/*
 * Exercises the modal group dialog through edit(), which returns only once the dialog has closed.
 * Tests that expect a dialog therefore register a whenModal callback first; it types, reads
 * validation messages and ends by pressing a button or closing the window. The returned group is
 * checked afterwards: null after Cancel or a title bar close, a separate copy after OK, with the
 * source group left as it was.
 */
#include "tool/GroupController.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"

namespace folivex::uitest {
namespace {

using data::FrameData;
using data::GroupData;
using data::Optional;
using data::PageData;
using data::PagesRange;
using tool::GroupController;

// Builds a group with a one-frame layout and a clone of it as the second layout, so the two share
// no object. The range is parsed against 12 pages, the count the tests also pass to edit(); an
// empty text gives a group without pages.
std::shared_ptr<GroupData> group(const char* name, const char* pages) {
  auto layout = std::make_shared<PageData>();
  layout->getFrames().push_back(std::make_shared<FrameData>(0, 0, 600, 800, std::nullopt));
  return std::make_shared<GroupData>(name, std::make_shared<PagesRange>(PagesRange::valueOf(pages, 12)), layout,
                                     Optional<PageData>::of(layout->clone()));
}

// Returns the message texts now attached to the named field; an empty list means the field is
// valid.
QStringList messagesOf(GroupController& controller, const char* field) {
  QStringList texts;
  for (const auto& m : controller.getValidationSupport().getMessages(controller.control<QLineEdit>(field))) {
    texts << m.text;
  }
  return texts;
}

// Replaces the field's text by key events, so validation sees each keystroke as it would from a
// user. An empty text just leaves the field cleared. A failed ASSERT here leaves only this helper,
// not the calling test.
void type(QWidget* dialog, const char* field, const QString& text) {
  auto* edit = dialog->findChild<QLineEdit*>(field);
  ASSERT_NE(edit, nullptr) << field;
  edit->clear();
  QTest::keyClicks(edit, text);
}

QPushButton* button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

class GroupControllerTest : public ::testing::Test {
 protected:
  QWidget owner;
  const std::set<std::string> names{"< GENERAL >", "Intro"};
};

TEST_F(GroupControllerTest, NewGroupStartsInvalidAndRefusesTakenNames) {
  GroupController controller;
  auto source = group("", "");
  // Set in the callback's last steps, so the test fails if the dialog never opened or an ASSERT
  // ended the lambda early.
  bool checked = false;
  whenModal([&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Group");
    EXPECT_EQ(messagesOf(controller, "txtGroupName"), QStringList{"Required"});
    EXPECT_TRUE(messagesOf(controller, "txtPagesRange").isEmpty());
    EXPECT_FALSE(button(dialog, "btnOk")->isEnabled());
    for (const char* taken : {"< GENERAL >", "Intro"}) {
      type(dialog, "txtGroupName", taken);
      EXPECT_EQ(messagesOf(controller, "txtGroupName"), QStringList{"Group name should be unique!"}) << taken;
      EXPECT_FALSE(button(dialog, "btnOk")->isEnabled()) << taken;
    }
    // Exact comparison: case and blanks make another name.
    type(dialog, "txtGroupName", "intro ");
    EXPECT_TRUE(messagesOf(controller, "txtGroupName").isEmpty());
    type(dialog, "txtGroupName", "Appendix");
    type(dialog, "txtPagesRange", "1 - 2, 9");
    ASSERT_TRUE(button(dialog, "btnOk")->isEnabled());
    checked = true;
    button(dialog, "btnOk")->click();
  });
  auto result = controller.edit(&owner, source, names, 12);
  ASSERT_TRUE(checked);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getName(), std::string("Appendix"));
  // The range is rewritten from its parsed form: "1 - 2, 9" comes back without blanks.
  EXPECT_EQ(result->getPages(), "1-2,9");
  EXPECT_EQ(*result->getPageData(), *source->getPageData());
  // Equal in content but another object, so editing the result's layout cannot alter the source's.
  EXPECT_NE(result->getPageData(), source->getPageData());
  EXPECT_EQ(source->getName(), std::string(""));
  EXPECT_EQ(source->getPages(), "");
}

struct PagesCase {
  const char* text;
  bool valid;
};

// GoogleTest finds this by argument-dependent lookup and prints the typed text in place of the
// struct's raw bytes.
void PrintTo(const PagesCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

// Uses WithParamInterface rather than TestWithParam, which would bring in a second ::testing::Test
// base beside the one from GroupControllerTest.
class GroupPagesTest : public GroupControllerTest, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(GroupPagesTest, PagesAreCheckedAgainstThePageCount) {
  GroupController controller;
  whenModal([&](QWidget* dialog) {
    type(dialog, "txtPagesRange", GetParam().text);
    const QStringList expected =
        GetParam().valid ? QStringList{}
                         : QStringList{"Should be in bounds [1, 12] and specified as '1-5, 7, 9-11' or '1, 3, 5' or '1-10'!"};
    EXPECT_EQ(messagesOf(controller, "txtPagesRange"), expected);
    EXPECT_EQ(button(dialog, "btnOk")->isEnabled(), GetParam().valid);
    // Cancel closes the dialog in valid and invalid cases alike, while OK is disabled for invalid
    // text; hence edit() gives null for every case.
    button(dialog, "btnCancel")->click();
  });
  EXPECT_EQ(controller.edit(&owner, group("X", "5-6"), {"< GENERAL >"}, 12), nullptr);
}

// With 12 pages, 0 and 13 fall outside the bounds, "5-3" runs backwards and "x" is no number.
// Empty text is valid and means no pages, and blanks around numbers, dashes and commas are
// ignored.
INSTANTIATE_TEST_SUITE_P(Texts, GroupPagesTest,
                         ::testing::Values(PagesCase{"0", false}, PagesCase{"13", false}, PagesCase{"5-3", false},
                                           PagesCase{"x", false}, PagesCase{"", true}, PagesCase{"12", true},
                                           PagesCase{" 1 - 3 , 7 ", true}));

TEST_F(GroupControllerTest, EditShowsTheGroupAndCancelOrCloseChangeNothing) {
  // Shared by both passes, so a change leaking from the first would also show in the second.
  auto source = group("Intro", "1-2");
  for (const bool viaTitleBar : {false, true}) {
    GroupController controller;
    whenModal([&](QWidget* dialog) {
      EXPECT_EQ(dialog->findChild<QLineEdit*>("txtGroupName")->text(), "Intro");
      EXPECT_EQ(dialog->findChild<QLineEdit*>("txtPagesRange")->text(), "1-2");
      EXPECT_TRUE(button(dialog, "btnOk")->isEnabled());
      type(dialog, "txtGroupName", "Preface");
      type(dialog, "txtPagesRange", "3");
      if (viaTitleBar) {
        titleBarClose(dialog);
      } else {
        button(dialog, "btnCancel")->click();
      }
    });
    // The set leaves out "Intro", the group's own name; with it the dialog would open with the
    // uniqueness message and OK disabled.
    EXPECT_EQ(controller.edit(&owner, source, {"< GENERAL >"}, 12), nullptr) << viaTitleBar;
    EXPECT_EQ(source->getName(), std::string("Intro"));
    EXPECT_EQ(source->getPages(), "1-2");
  }
}

TEST_F(GroupControllerTest, OkWithoutChangesGivesAnEqualCopy) {
  auto source = group("Intro", "1-2");
  GroupController controller;
  whenModal([&](QWidget* dialog) { button(dialog, "btnOk")->click(); });
  auto result = controller.edit(&owner, source, {"< GENERAL >"}, 12);
  ASSERT_NE(result, nullptr);
  // The copy matches the source in value, while the next check compares pointers to show it is a
  // new group.
  EXPECT_EQ(*result, *source);
  EXPECT_NE(result, source);
}

// No modal callback is registered, so a dialog that opened would have nothing here to close it;
// the exception must come first. ADD_FAILURE is reached only if edit() returns normally.
TEST_F(GroupControllerTest, MissingArgumentsFailBeforeAnythingShows) {
  GroupController controller;
  try {
    controller.edit(nullptr, group("A", ""), {}, 12);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "owner is marked non-null but is null");
  }
  try {
    controller.edit(&owner, nullptr, {}, 12);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "groupData is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex::uitest
