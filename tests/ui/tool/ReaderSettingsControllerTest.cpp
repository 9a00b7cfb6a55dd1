/*
 * Opens the reader settings dialog on a reader, works its widgets by object name and checks both
 * what the widgets show and what edit returns. In the dialog tests, open passes edit and a
 * callback to driveDialog; the callback reads and changes the widgets, then leaves through OK or a
 * cancel way. The fixture's source is the input, so a test that needs another reader replaces it
 * before calling open. The checks after open compare the result with source, which has to keep its
 * own values whatever was done in the dialog.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "tool/ReaderSettingsController.h"
#include "ui/tool/CropDialogDriver.h"

namespace folivex::uitest {

using data::CropSettings;
using tool::ReaderSettings;
using tool::ReaderSettingsController;
using zef::ButtonType;
using zef::lang::Decimal;

namespace {

// Parsing from text keeps the value an exact decimal: "3.57" never passes through a binary double,
// so it can be compared for equality.
Decimal dec(const char* text) { return Decimal::parse(text); }

// Each call builds a new object, so results are compared with it by dereferencing both pointers,
// by value and not by identity.
std::shared_ptr<CropSettings> screen(const char* width, const char* height, const char* margins,
                                     CropSettings::Rotation rotation, std::int32_t density) {
  return CropSettings::builder()
      .displayWidth(dec(width))
      .displayHeight(dec(height))
      .displayMargins(dec(margins))
      .displayRotation(rotation)
      .displayDensity(density)
      .build();
}

class ReaderSettingsDialogTest : public DialogTest<ReaderSettingsController> {
 public:
  // Returns what edit returned, which is null when the dialog was cancelled. The callback has to
  // end by closing the dialog, as each test's does with OK or a cancel way.
  std::shared_ptr<ReaderSettings> open(std::function<void()> act) {
    std::shared_ptr<ReaderSettings> result;
    // The first lambda writes into the local result by reference, which works because result is
    // read only after driveDialog has returned.
    driveDialog(
        controller, [&] { result = controller.edit(&owner, source.get()); }, std::move(act));
    return result;
  }

  QPushButton* ok() { return find<QPushButton>("btnOk"); }

  // The fixture keeps ownership while edit gets a raw pointer, so source must not be replaced
  // while the dialog is open. A default-constructed reader is the Kindle Paperwhite 4-10th Gen
  // with its profile.
  std::shared_ptr<ReaderSettings> source = std::make_shared<ReaderSettings>();
};

TEST_F(ReaderSettingsDialogTest, DefaultReaderShowsItsProfileAndComesBackUnchanged) {
  auto result = open([&] {
    EXPECT_EQ(controller.getStage()->windowTitle(), "Reader Settings");
    auto* type = find<QComboBox>("cmbReaderType");
    ASSERT_EQ(type->count(), 7);
    // The order matters as well as the wording: each title is compared with the combo box item at
    // the same index, and Custom comes last.
    const char* titles[] = {"Kindle Paperwhite 4-10th Gen",
                            "Kindle Paperwhite 11th Gen",
                            "Kindle Paperwhite 12th Gen",
                            "Kobo Klara",
                            "XTEINK 3",
                            "XTEINK 4",
                            "Custom"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(type->itemText(i).toStdString(), titles[i]);
    EXPECT_EQ(type->currentText(), "Kindle Paperwhite 4-10th Gen");
    EXPECT_EQ(find<QLineEdit>("txtReaderName")->text(), "Kindle Paperwhite 4-10th Gen");
    EXPECT_TRUE(find<QLineEdit>("txtReaderName")->isReadOnly());
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayWidth")->text(), "3.57");
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayHeight")->text(), "4.83");
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayMargins")->text(), "0.03");
    EXPECT_EQ(find<QComboBox>("cmbDisplayRotation")->currentText(), "Counterclockwise");
    EXPECT_EQ(find<QSpinBox>("spnDisplayDensity")->value(), 300);
    EXPECT_TRUE(ok()->isEnabled());
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(*result, *source);
  // Decimal(3, 2) is 3 with two decimal places, that is 0.03.
  EXPECT_EQ(result->getCropSettings()->getDisplayMargins(), Decimal(3, 2));
  // This compares the shared pointers, while the check on *result above compares values: equal
  // content, but a separate object.
  EXPECT_NE(result->getCropSettings(), source->getCropSettings()) << "the dialog works on a copy of the screen";
}

TEST_F(ReaderSettingsDialogTest, TypeChoiceTakesTheProfileButNotTheMargins) {
  // Margins of 0.07 and a clockwise rotation both differ from the default reader's 0.03 and
  // counterclockwise, so a value that is kept can be told from one that the profile overwrites.
  source = std::make_shared<ReaderSettings>(ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10,
                                            "Kindle Paperwhite 4-10th Gen",
                                            screen("3.57", "4.83", "0.07", CropSettings::Rotation::CLOCKWISE, 300));
  auto result = open([&] {
    select("cmbReaderType", "XTEINK 3");
    EXPECT_EQ(find<QLineEdit>("txtReaderName")->text(), "XTEINK 3");
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayWidth")->text(), "2.04");
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayHeight")->text(), "3.05");
    EXPECT_EQ(find<QComboBox>("cmbDisplayRotation")->currentText(), "Counterclockwise");
    EXPECT_EQ(find<QSpinBox>("spnDisplayDensity")->value(), 259);
    // The margins alone survive the type change; width, height, rotation and density now come from
    // the XTEINK 3 profile.
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayMargins")->text(), "0.07");
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getReaderType(), ReaderSettings::ReaderType::XTEINK_3);
  EXPECT_EQ(result->getReaderName(), std::optional<std::string>("XTEINK 3"));
  EXPECT_EQ(*result->getCropSettings(), *screen("2.04", "3.05", "0.07", CropSettings::Rotation::COUNTERCLOCKWISE, 259));
  EXPECT_EQ(source->getReaderType(), ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10) << "the source is unchanged";
  EXPECT_EQ(source->getCropSettings()->getDisplayWidth(), dec("3.57"));
}

// Choosing Custom empties the name and makes it editable, and OK stays disabled until the name has
// a character other than a space. The screen values are left as the previous type had them.
TEST_F(ReaderSettingsDialogTest, CustomNeedsANameAndKeepsTheScreen) {
  auto result = open([&] {
    select("cmbReaderType", "Custom");
    auto* name = find<QLineEdit>("txtReaderName");
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(name->isReadOnly());
    EXPECT_FALSE(ok()->isEnabled());
    const auto messages = controller.getValidationSupport().getMessages(name);
    // A failed ASSERT here returns from this lambda only, not from the test body.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Required");
    name->setText("   ");
    EXPECT_FALSE(ok()->isEnabled()) << "a blank name is missing too";
    // The keys are typed after the three spaces already in the field. The expected result "   My
    // reader" shows that blanks count as missing for validation but are not trimmed from an
    // accepted name.
    QTest::keyClicks(name, "My reader");
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayWidth")->text(), "3.57");
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getReaderType(), ReaderSettings::ReaderType::CUSTOM);
  EXPECT_EQ(result->getReaderName(), std::optional<std::string>("   My reader"));
  EXPECT_EQ(*result->getCropSettings(), *source->getCropSettings());
}

// An untouched value that the spinner can show exactly comes back with its stored digits:
// Decimal(560, 2), where the next test gets Decimal(56, 1) for the same number once it has gone
// through the spinner.
TEST_F(ReaderSettingsDialogTest, UntouchedValuesKeepTheirStoredDecimals) {
  source = std::make_shared<ReaderSettings>(
      ReaderSettings::ReaderType::KINDLE_PAPERWHITE_12, "Kindle Paperwhite 12th Gen",
      ReaderSettings::readerCropSettings(ReaderSettings::ReaderType::KINDLE_PAPERWHITE_12));
  auto result = open([&] {
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayHeight")->text(), "5.60");
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getCropSettings()->getDisplayHeight(), Decimal(560, 2)) << "5.60 stays 5.60";
  EXPECT_EQ(*result, *source);
}

TEST_F(ReaderSettingsDialogTest, ChangedValuesAreStoredAsTheirDecimalText) {
  auto result = open([&] {
    auto* width = find<QDoubleSpinBox>("spnDisplayWidth");
    auto* margins = find<QDoubleSpinBox>("spnDisplayMargins");
    auto* density = find<QSpinBox>("spnDisplayDensity");
    // Each arrow key moves a size or margin by 0.01 and the density by 1: width 3.57 to 3.58,
    // margins 0.03 to 0.05 in two steps, density 300 to 299.
    QTest::keyClick(width, Qt::Key_Up);
    QTest::keyClick(margins, Qt::Key_Up);
    QTest::keyClick(margins, Qt::Key_Up);
    QTest::keyClick(density, Qt::Key_Down);
    // The text cannot be typed over.
    QTest::keyClicks(width, "9");
    EXPECT_EQ(width->text(), "3.58");
    // A profile that sets 5.60 goes through the spinner and is stored as 5.6.
    select("cmbReaderType", "Kindle Paperwhite 12th Gen");
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  const CropSettings& screenOut = *result->getCropSettings();
  // The profile chosen last wins over the stepped width, 4.21 instead of 3.58, while the stepped
  // margins of 0.05 stay because a profile does not set them.
  EXPECT_EQ(screenOut.getDisplayWidth(), dec("4.21"));
  EXPECT_EQ(screenOut.getDisplayHeight(), Decimal(56, 1));
  EXPECT_EQ(screenOut.getDisplayMargins(), dec("0.05"));
  EXPECT_EQ(screenOut.getDisplayDensity(), 300) << "the profile's density replaced the stepped one";
}

// The arrows step in hundredths: 3.57 up is 3.58, not the binary sum 3.5799999999999996.
TEST_F(ReaderSettingsDialogTest, SteppedValuesAreStoredAsShown) {
  auto result = open([&] {
    auto* width = find<QDoubleSpinBox>("spnDisplayWidth");
    auto* height = find<QDoubleSpinBox>("spnDisplayHeight");
    QTest::keyClick(width, Qt::Key_Up);
    // Three steps in a row, 4.84, 4.85 and 4.86, would show a rounding error that adds up from
    // step to step.
    for (int i = 0; i < 3; ++i) QTest::keyClick(height, Qt::Key_Up);
    EXPECT_EQ(width->text(), "3.58");
    EXPECT_EQ(height->text(), "4.86");
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getCropSettings()->getDisplayWidth(), dec("3.58"));
  EXPECT_EQ(result->getCropSettings()->getDisplayHeight(), dec("4.86"));
}

// Editing a screen value does not turn a built-in reader into a custom one, so a built-in type may
// carry a screen that differs from its profile.
TEST_F(ReaderSettingsDialogTest, ChangingAScreenValueOfABuiltInTypeKeepsTypeAndName) {
  auto result = open([&] {
    QTest::keyClick(find<QDoubleSpinBox>("spnDisplayHeight"), Qt::Key_Down);
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getReaderType(), ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10);
  EXPECT_EQ(result->getReaderName(), std::optional<std::string>("Kindle Paperwhite 4-10th Gen"));
  EXPECT_EQ(result->getCropSettings()->getDisplayHeight(), dec("4.82"));
  EXPECT_EQ(source->getCropSettings()->getDisplayHeight(), dec("4.83")) << "the built-in profile is not touched";
  // The profile is fetched again after the edit, since a change written through to shared profile
  // data would also reach other readers of this type.
  EXPECT_EQ(ReaderSettings::readerCropSettings(ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10)->getDisplayHeight(),
            dec("4.83"));
}

// Values outside a spinner's range are moved to its nearest end: width 12.5 to 10, height 0.5 to
// 1, margins 0.25 to 0.1 and density 50 to 100. OK returns these even though no widget was
// touched; the source still holds 12.5.
TEST_F(ReaderSettingsDialogTest, StoredValuesBeyondTheRangesAreShownAndReturnedAtTheEnds) {
  source = std::make_shared<ReaderSettings>(ReaderSettings::ReaderType::CUSTOM, "Hand-edited",
                                            screen("12.5", "0.5", "0.25", CropSettings::Rotation::CLOCKWISE, 50));
  auto result = open([&] {
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayWidth")->text(), "10.00");
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayHeight")->text(), "1.00");
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayMargins")->text(), "0.10");
    EXPECT_EQ(find<QSpinBox>("spnDisplayDensity")->value(), 100);
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(*result->getCropSettings(), *screen("10.0", "1.0", "0.1", CropSettings::Rotation::CLOCKWISE, 100));
  EXPECT_EQ(source->getCropSettings()->getDisplayWidth(), dec("12.5"));
}

// Whether the stored decimal is kept is decided for each value separately. Here 3.576 comes back
// as 3.58 and 0.031 as 0.03, because two decimals cannot show them, while 4.80 is returned as
// stored.
TEST_F(ReaderSettingsDialogTest, StoredValueFinerThanTheSpinnerIsReturnedAsShown) {
  source = std::make_shared<ReaderSettings>(ReaderSettings::ReaderType::CUSTOM, "Hand-edited",
                                            screen("3.576", "4.80", "0.031", CropSettings::Rotation::CLOCKWISE, 300));
  auto result = open([&] {
    EXPECT_EQ(find<QDoubleSpinBox>("spnDisplayWidth")->text(), "3.58");
    ok()->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getCropSettings()->getDisplayWidth(), dec("3.58"));
  EXPECT_EQ(result->getCropSettings()->getDisplayHeight(), dec("4.80"));
  EXPECT_EQ(result->getCropSettings()->getDisplayMargins(), dec("0.03"));
}

// Runs the same test once for each way of leaving the dialog without accepting it; the parameter
// carries the action and the close result it should give.
class ReaderCancelTest : public ReaderSettingsDialogTest, public ::testing::WithParamInterface<DialogCancelWay> {};

TEST_P(ReaderCancelTest, LeavesTheReaderAsItWas) {
  // A deep comparison needs a copy taken before the dialog opens, because source itself is what a
  // leaking edit would change.
  const auto before = source->clone();
  auto result = open([&] {
    // Type, name and margins are all changed first, so that cancelling has something to discard.
    select("cmbReaderType", "Custom");
    find<QLineEdit>("txtReaderName")->setText("Other");
    QTest::keyClick(find<QDoubleSpinBox>("spnDisplayMargins"), Qt::Key_Up);
    GetParam().leave(controller);
  });
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(controller.getCloseResult(), GetParam().expected);
  EXPECT_EQ(*source, *before);
}

// GoogleTest builds the test names from these labels, so each must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ways, ReaderCancelTest, ::testing::ValuesIn(dialogCancelWays()),
                         [](const auto& info) { return std::string(info.param.label); });

// Nothing drives a dialog here, so edit has to reject a null argument before it shows one.
TEST(ReaderSettingsControllerTest, RequiredArgumentsAreNamed) {
  ReaderSettingsController controller;
  QWidget owner;
  const ReaderSettings reader;
  EXPECT_THROW(
      {
        try {
          controller.edit(nullptr, &reader);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "owner is marked non-null but is null");
          // Rethrowing lets EXPECT_THROW see the exception after its text has been checked;
          // without it the test would fail as if nothing had been thrown.
          throw;
        }
      },
      std::exception);
  EXPECT_THROW(
      {
        try {
          controller.edit(&owner, nullptr);
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "readerSettings is marked non-null but is null");
          throw;
        }
      },
      std::exception);
}

}  // namespace
}  // namespace folivex::uitest
