/*
 * Drives the Auto Frame dialog with key presses and clicks and checks what edit() hands back. Each
 * test that opens the dialog goes through runDialog, which registers its steps first and then
 * calls edit(). The sliders hold tick indexes while the data holds real values, so much of the
 * checking concerns the step between the two. OK yields a new record, and leaving in another way
 * yields null.
 */
#include "tool/AutoFrameController.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tool/TickSlider.h"
#include "ui/UiTestSupport.h"

namespace folivex::uitest {
namespace {

using data::AutoFrameData;
using tool::AutoFrameController;
using tool::TickSlider;

// Uses EXPECT because gtest's ASSERT macros need a function returning void; the name in the
// message tells which slider was not found.
TickSlider* slider(QWidget* dialog, const char* name) {
  auto* found = dialog->findChild<TickSlider*>(name);
  EXPECT_NE(found, nullptr) << name;
  return found;
}

QPushButton* button(QWidget* dialog, const char* name) { return dialog->findChild<QPushButton*>(name); }

// Opens the dialog for (lines, level), runs act on it, and returns what edit returned.
std::shared_ptr<AutoFrameData> runDialog(const std::shared_ptr<const AutoFrameData>& data,
                                         const std::function<void(QWidget*)>& act) {
  QWidget owner;
  AutoFrameController controller;
  bool ran = false;
  // Registered before edit(), which returns only once the dialog has been closed by act.
  whenModal([&](QWidget* dialog) {
    ran = true;
    act(dialog);
  });
  auto result = controller.edit(&owner, data);
  // Without this check a dialog that never opened would silently skip the expectations inside act.
  EXPECT_TRUE(ran);
  return result;
}

TEST(AutoFrameControllerTest, ValuesBetweenTicksSurviveOpeningAndOk) {
  const auto data = std::make_shared<const AutoFrameData>(42, 62.5);
  auto result = runDialog(data, [](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Auto Frame");
    // Shown at the nearest ticks, 40 and 63.3.
    EXPECT_EQ(slider(dialog, "sldLinesPerPage")->value(), 6);
    // One tick is 5 lines starting at 10, so 42 is nearest to index 6 (10 + 6 * 5 = 40). One
    // merging tick is 10/3, so 62.5 / (10/3) = 18.75 rounds to index 19.
    EXPECT_EQ(slider(dialog, "sldFrameMergingLevel")->value(), 19);
    button(dialog, "btnOk")->click();
  });
  ASSERT_NE(result, nullptr);
  // The exact 42 and 62.5 come back, not the shown ticks, because the user moved nothing.
  EXPECT_EQ(*result, *data);
  EXPECT_NE(result.get(), data.get());
}

TEST(AutoFrameControllerTest, UserMovesSnapToTicks) {
  const auto data = std::make_shared<const AutoFrameData>(42, 62.5);
  auto result = runDialog(data, [](QWidget* dialog) {
    // Moves start from the shown tick and not from the stored value: index 6 to 7 gives 45, and
    // index 19 to 18 gives 60.
    QTest::keyClick(slider(dialog, "sldLinesPerPage"), Qt::Key_Right);
    QTest::keyClick(slider(dialog, "sldFrameMergingLevel"), Qt::Key_Left);
    button(dialog, "btnOk")->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getLinesPerPage(), 45);
  EXPECT_EQ(result->getFrameMergingLevel(), 18 * 10 / 3.0);
  EXPECT_EQ(data->getLinesPerPage(), 42);
  EXPECT_EQ(data->getFrameMergingLevel(), 62.5);
}

TEST(AutoFrameControllerTest, RangesEndAtTheirTicks) {
  auto result = runDialog(std::make_shared<const AutoFrameData>(), [](QWidget* dialog) {
    auto* lines = slider(dialog, "sldLinesPerPage");
    auto* level = slider(dialog, "sldFrameMergingLevel");
    QTest::keyClick(lines, Qt::Key_Home);
    EXPECT_EQ(lines->tickValue(), 10);
    QTest::keyClick(lines, Qt::Key_End);
    EXPECT_EQ(lines->tickValue(), 90);
    QTest::keyClick(level, Qt::Key_Home);
    EXPECT_EQ(level->tickValue(), 0);
    // A page step covers three ticks of 10/3, so it lands on 10.
    QTest::keyClick(level, Qt::Key_PageUp);
    EXPECT_EQ(level->tickValue(), 10);
    QTest::keyClick(level, Qt::Key_End);
    EXPECT_EQ(level->tickValue(), 100);
    // (90 - 10) / 5 = 16 steps for the lines, and 100 / (10/3) = 30 for the level.
    EXPECT_EQ(lines->maximum() - lines->minimum(), 16);
    EXPECT_EQ(level->maximum() - level->minimum(), 30);
    button(dialog, "btnOk")->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getLinesPerPage(), 90);
  EXPECT_EQ(result->getFrameMergingLevel(), 100);
}

TEST(AutoFrameControllerTest, CancelAndTitleBarCloseReturnNothing) {
  for (const bool viaTitleBar : {false, true}) {
    auto result = runDialog(std::make_shared<const AutoFrameData>(), [viaTitleBar](QWidget* dialog) {
      // Moves a slider first, so there is a change that leaving must drop.
      QTest::keyClick(slider(dialog, "sldLinesPerPage"), Qt::Key_End);
      if (viaTitleBar) {
        titleBarClose(dialog);
      } else {
        button(dialog, "btnCancel")->click();
      }
    });
    EXPECT_EQ(result, nullptr) << viaTitleBar;
  }
}

TEST(AutoFrameControllerTest, MissingArgumentsFail) {
  QWidget owner;
  AutoFrameController controller;
  // A try block is used instead of EXPECT_THROW because the message text is checked too;
  // ADD_FAILURE reports a call that returns normally.
  try {
    controller.edit(nullptr, std::make_shared<const AutoFrameData>());
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "owner is marked non-null but is null");
  }
  try {
    controller.edit(&owner, nullptr);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "autoFrameData is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex::uitest
