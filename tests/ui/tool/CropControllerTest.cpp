/*
 * Runs the Crop dialog over a CropData record and checks the copy that edit() returns. A test may
 * replace source, then calls open(), whose lambda works the controls while the dialog is shown;
 * the result is examined after it has closed. Controls depend on each other: the format rewrites
 * the file ending and enables the image options, Temporary replaces the file, and the page limit
 * is validated only while checked. Closing with a confirming button returns a changed copy,
 * cancelling returns null, and source must stay as it was in both cases. The file chooser is
 * replaced by a scripted one where it is needed.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <set>

#include "data/PagesRange.h"
#include "tool/CropController.h"
#include "ui/tool/CropDialogDriver.h"

namespace folivex::uitest {

using data::CropData;
using data::CropSettings;
using data::PagesRange;
using tool::CropController;
using tool::ReaderSettings;
using zef::ButtonType;
using zef::lang::Decimal;

namespace {

// Passed to edit() as the page count, so it is the upper bound for page ranges: "20" is valid and
// "25" is not.
constexpr std::int32_t PAGES = 20;

// The dialog over one record: open() runs edit with act inside the shown dialog.
class CropDialogTest : public DialogTest<CropController> {
 public:
  // source is read only when edit() runs, so a test can replace it before calling open(). The
  // default reader is a temporary that lives until the whole open() call has finished, so the
  // pointer handed to edit() stays valid while the dialog is shown.
  std::shared_ptr<CropData> open(std::function<void()> act, const ReaderSettings& reader = ReaderSettings()) {
    std::shared_ptr<CropData> result;
    driveDialog(
        controller, [&] { result = controller.edit(&owner, source.get(), &reader, PAGES); }, std::move(act));
    return result;
  }

  // Works only inside the lambda given to open(), while the dialog exists.
  QPushButton* button(const char* name) { return find<QPushButton>(name); }

  // Has an output path, so the form starts out valid; a test about a missing file has to replace
  // it.
  std::shared_ptr<CropData> source = CropData::builder().outputFilePath("/home/reader/book.pdf").build();
};

TEST_F(CropDialogTest, ShowsTheRecordTitlesAndLabels) {
  source = CropData::builder()
               .outputFormat(CropData::OutputFormat::EPUB)
               .imageType(CropData::ImageType::BLACK_AND_WHITE)
               .outputFilePath("/home/reader/book.epub")
               .author("Ann Author")
               .framesOrientation(CropData::FramesOrientation::LANDSCAPE)
               .framesScaling(CropData::FramesScaling::FILL)
               .limitPagesRange(std::make_shared<PagesRange>(std::set<std::int32_t>{1, 2, 3, 7}))
               .build();
  open([&] {
    EXPECT_EQ(controller.getStage()->windowTitle(), "Crop");
    EXPECT_EQ(find<QComboBox>("cmbOutputFormat")->currentText(), "EPUB");
    EXPECT_EQ(find<QComboBox>("cmbImageType")->currentText(), "Black and White");
    EXPECT_EQ(find<QComboBox>("cmbFramesOrientation")->currentText(), "Landscape");
    EXPECT_EQ(find<QComboBox>("cmbFramesScaling")->currentText(), "Fill page");
    EXPECT_EQ(find<QComboBox>("cmbFramesOrientation")->count(), 4);
    EXPECT_EQ(find<QLineEdit>("txtOutputFilePath")->text(), "/home/reader/book.epub");
    EXPECT_EQ(find<QLineEdit>("txtAuthor")->text(), "Ann Author");
    // The pages 1, 2, 3 and 7 are shown with the run joined: "1-3,7".
    EXPECT_EQ(find<QLineEdit>("txtLimitPagesRange")->text(), "1-3,7");
    // The range is stored but the limit itself is not switched on in the record, so the text is
    // shown in a disabled field.
    EXPECT_FALSE(find<QLineEdit>("txtLimitPagesRange")->isEnabled());
    // Qt reads a single ampersand in a button text as a shortcut mark; the doubled one displays as
    // one.
    EXPECT_EQ(button("btnCropAndOpen")->text(), "Crop && Open");
    EXPECT_EQ(button("btnCrop")->text(), "Crop");
    EXPECT_EQ(button("btnApply")->text(), "Apply");
    EXPECT_EQ(button("btnCancel")->text(), "Cancel");
    // The EPUB hint shows on the format while EPUB is selected.
    const auto messages = controller.getValidationSupport().getMessages(find<QComboBox>("cmbOutputFormat"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].severity, zef::Severity::INFO);
  });
}

TEST_F(CropDialogTest, ReaderLineOfTheDefaultReader) {
  open([&] {
    auto* line = find<QLineEdit>("txtReaderInfo");
    // The text is compared as UTF-8 because of the symbol at its end. The figure after the colon
    // is the margin, 0.03 inch for the default reader against 0.10 in the next test.
    EXPECT_EQ(line->text().toStdString(), "Kindle Paperwhite 4-10th Gen, 3.57\" x 4.83\" : 0.03\", 300 DPI, \u27F2");
    EXPECT_TRUE(line->isReadOnly());
  });
}

TEST_F(CropDialogTest, ReaderLineWithTheExportBuildersMargins) {
  // The screen record's own builder default is 0.10 inch; a reader built on it shows that.
  const ReaderSettings reader(ReaderSettings::ReaderType::CUSTOM, "Desk reader", CropSettings::builder().build());
  open(
      [&] {
        EXPECT_EQ(find<QLineEdit>("txtReaderInfo")->text().toStdString(),
                  "Desk reader, 3.57\" x 4.83\" : 0.10\", 300 DPI, \u27F2");
      },
      reader);
}

// from and path make up the record that is opened, to is the combo box entry picked in the dialog,
// and expected is the resulting path.
struct FormatCase {
  const char* label;
  const char* path;
  CropData::OutputFormat from;
  const char* to;
  const char* expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FormatCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.label; }

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FormatSwitchTest : public CropDialogTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatSwitchTest, RewritesTheFileEnding) {
  source = CropData::builder().outputFormat(GetParam().from).outputFilePath(GetParam().path).build();
  auto result = open([&] {
    select("cmbOutputFormat", GetParam().to);
    // The path field changes as soon as the format is picked, before Apply is clicked.
    EXPECT_EQ(find<QLineEdit>("txtOutputFilePath")->text(), GetParam().expected);
    button("btnApply")->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getOutputFilePath(), std::optional<std::string>(GetParam().expected));
  // The new ending goes into the returned copy only.
  EXPECT_EQ(source->getOutputFilePath(), std::optional<std::string>(GetParam().path));
}

// A known ending is swapped, while a path without one gets it appended: "book" becomes
// "book.epub", and the empty path becomes just ".epub".
INSTANTIATE_TEST_SUITE_P(Formats, FormatSwitchTest,
                         ::testing::Values(FormatCase{"PdfToEpub", "/home/reader/book.pdf", CropData::OutputFormat::PDF,
                                                      "EPUB", "/home/reader/book.epub"},
                                           FormatCase{"EpubToPdf", "/home/reader/book.epub",
                                                      CropData::OutputFormat::EPUB, "PDF", "/home/reader/book.pdf"},
                                           FormatCase{"OtherEndingGainsTheNewOne", "/home/reader/book",
                                                      CropData::OutputFormat::PDF, "EPUB", "/home/reader/book.epub"},
                                           FormatCase{"EmptyBecomesTheExtension", "", CropData::OutputFormat::PDF,
                                                      "EPUB", ".epub"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CropDialogTest, TemporaryDisablesTheFileAndCropButKeepsCropAndOpen) {
  // An empty record makes the file the only thing missing, so the button states below depend on it
  // and on Temporary alone.
  source = CropData::builder().build();  // no output path
  auto result = open([&] {
    // Without a file and without Temporary the form is invalid.
    EXPECT_FALSE(button("btnCropAndOpen")->isEnabled());
    EXPECT_FALSE(button("btnCrop")->isEnabled());
    EXPECT_FALSE(button("btnApply")->isEnabled());
    find<QCheckBox>("chbOutputTemporary")->click();
    EXPECT_FALSE(find<QLineEdit>("txtOutputFilePath")->isEnabled());
    EXPECT_FALSE(button("btnOutputFilePath")->isEnabled());
    // Crop stays disabled because it needs a file to write to, while Crop and Open can work with a
    // temporary one.
    EXPECT_FALSE(button("btnCrop")->isEnabled());
    EXPECT_TRUE(button("btnCropAndOpen")->isEnabled());
    EXPECT_TRUE(button("btnApply")->isEnabled());
    find<QCheckBox>("chbOutputTemporary")->click();
    EXPECT_TRUE(find<QLineEdit>("txtOutputFilePath")->isEnabled());
    EXPECT_TRUE(button("btnOutputFilePath")->isEnabled());
    EXPECT_FALSE(button("btnCropAndOpen")->isEnabled()) << "the file is required again";
    // The third click leaves the box checked, which makes the form valid again so that the next
    // button can close it.
    find<QCheckBox>("chbOutputTemporary")->click();
    button("btnCropAndOpen")->click();
  });
  ASSERT_NE(result, nullptr);
  // The close result can still be read from the controller after the dialog is gone.
  EXPECT_EQ(controller.getCloseResult(), ButtonType::OK);
  EXPECT_TRUE(result->isOutputTemporary());
  EXPECT_FALSE(source->isOutputTemporary());
}

TEST_F(CropDialogTest, CropIsEnabledWithAFileAndClosesWithFinish) {
  auto result = open([&] {
    EXPECT_TRUE(button("btnCrop")->isEnabled());
    button("btnCrop")->click();
  });
  ASSERT_NE(result, nullptr);
  // FINISH for Crop against OK for Crop and Open lets the caller tell which of the two was
  // clicked, since both return a record.
  EXPECT_EQ(controller.getCloseResult(), ButtonType::FINISH);
}

// valid decides both halves of the test: the button states inside the dialog and whether a record
// comes back.
struct RangeCase {
  const char* text;
  bool valid;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class LimitRangeTest : public CropDialogTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(LimitRangeTest, ValidatesTheRangeAgainstThePageCount) {
  auto result = open([&] {
    // The range field is enabled only by this box, which is unchecked in the default record.
    find<QCheckBox>("chbLimitPages")->click();
    auto* range = find<QLineEdit>("txtLimitPagesRange");
    EXPECT_TRUE(range->isEnabled());
    range->setText(QString::fromUtf8(GetParam().text));
    // All three confirming buttons follow the validity of the form; Cancel must work in either
    // case.
    for (const char* name : {"btnCrop", "btnCropAndOpen", "btnApply"}) {
      EXPECT_EQ(button(name)->isEnabled(), GetParam().valid) << name;
    }
    EXPECT_TRUE(button("btnCancel")->isEnabled());
    const auto messages = controller.getValidationSupport().getMessages(range);
    if (!GetParam().valid) {
      ASSERT_FALSE(messages.empty());
      // Empty text fails the required check and gets its own message; other wrong text gets the
      // one that names the bounds.
      if (*GetParam().text != '\0') {
        EXPECT_EQ(messages[0].text.toStdString(),
                  "Should be in bounds [1, 20] and specified as '1-5, 7, 9-11' or '1, 3, 5' or '1-10'!");
      } else {
        EXPECT_EQ(messages[0].text, "Required");
      }
    }
    // Clicked in the invalid cases too: click() on a disabled Qt button does nothing, so no record
    // may come back.
    button("btnApply")->click();
  });
  if (GetParam().valid) {
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isLimitPages());
    // Parsed again with the same page count, so the expected pages do not have to be listed for
    // each case.
    EXPECT_EQ(*result->getLimitPagesRange(), PagesRange::valueOf(GetParam().text, PAGES));
    EXPECT_TRUE(source->getLimitPagesRange()->getPages().empty()) << "the source's range object is not changed";
  } else {
    EXPECT_EQ(result, nullptr) << "a disabled Apply cannot close the dialog";
  }
}

// "20" sits on the upper bound. "0-3" begins below page 1, "25" lies past page 20, "1-5, x" holds
// something that is not a number, and the empty text is the required case.
INSTANTIATE_TEST_SUITE_P(Ranges, LimitRangeTest,
                         ::testing::Values(RangeCase{"1-5, 7, 9-11", true}, RangeCase{"20", true},
                                           RangeCase{"0-3", false}, RangeCase{"25", false}, RangeCase{"1-5, x", false},
                                           RangeCase{"", false}));

TEST_F(CropDialogTest, ValidRangeIsReadBackInItsTextForm) {
  auto result = open([&] {
    find<QCheckBox>("chbLimitPages")->click();
    find<QLineEdit>("txtLimitPagesRange")->setText("1-5, 7, 9-11");
    button("btnApply")->click();
  });
  ASSERT_NE(result, nullptr);
  // The blanks typed after the commas are dropped in the record's own form.
  EXPECT_EQ(result->getLimitPagesRange()->toString(), "1-5,7,9-11");
}

TEST_F(CropDialogTest, UncheckedLimitDiscardsTheRangeText) {
  const auto stored = std::make_shared<PagesRange>(std::set<std::int32_t>{2, 3});
  source = CropData::builder().outputFilePath("/home/reader/book.pdf").limitPagesRange(stored).build();
  auto result = open([&] {
    find<QCheckBox>("chbLimitPages")->click();
    // 25 is beyond the 20 pages, so the form turns invalid, and unchecking the limit has to lift
    // that again.
    find<QLineEdit>("txtLimitPagesRange")->setText("25");
    EXPECT_FALSE(button("btnApply")->isEnabled());
    find<QCheckBox>("chbLimitPages")->click();
    EXPECT_FALSE(find<QLineEdit>("txtLimitPagesRange")->isEnabled());
    EXPECT_TRUE(button("btnApply")->isEnabled()) << "an unchecked limit is not validated";
    button("btnApply")->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->isLimitPages());
  // Compares the pointers, so the copy must hold the very same range object, and the check below
  // shows that the typed text did not change it.
  EXPECT_EQ(result->getLimitPagesRange(), stored) << "the copy keeps its range";
  EXPECT_EQ(stored->toString(), "2-3");
}

// The first two fields are combo box entries to select; the flags are the enabled states expected
// once both are selected.
struct EnablingCase {
  const char* format;
  const char* imageType;
  bool imageTypeEnabled;
  bool thickenEnabled;
};

void PrintTo(const EnablingCase& c, std::ostream* out) { *out << c.format << '/' << c.imageType; }

class ImageTypeEnablingTest : public CropDialogTest, public ::testing::WithParamInterface<EnablingCase> {};

TEST_P(ImageTypeEnablingTest, FollowsFormatAndImageType) {
  open([&] {
    // Both selections are made before anything is read, so the states must reflect the pair and
    // not just the last change.
    select("cmbImageType", GetParam().imageType);
    select("cmbOutputFormat", GetParam().format);
    EXPECT_EQ(find<QComboBox>("cmbImageType")->isEnabled(), GetParam().imageTypeEnabled);
    EXPECT_EQ(find<QCheckBox>("chbThickenImages")->isEnabled(), GetParam().thickenEnabled);
  });
}

// Thickening needs EPUB together with an image type other than Color. With PDF both controls are
// disabled, whatever image type is selected.
INSTANTIATE_TEST_SUITE_P(Combinations, ImageTypeEnablingTest,
                         ::testing::Values(EnablingCase{"EPUB", "Color", true, false},
                                           EnablingCase{"EPUB", "Monochrome", true, true},
                                           EnablingCase{"EPUB", "Black and White", true, true},
                                           EnablingCase{"PDF", "Monochrome", false, false},
                                           EnablingCase{"PDF", "Color", false, false}));

TEST_F(CropDialogTest, EveryControlWritesIntoTheReturnedCopy) {
  auto result = open([&] {
    // The format and the image type come first because the thicken box is enabled only for EPUB
    // with a type other than Color, and a click on a disabled box has no effect.
    select("cmbOutputFormat", "EPUB");
    select("cmbImageType", "Black and White");
    // A click toggles the box. Thickening and the table of contents start checked and end up
    // false, while skipping empty frames starts unchecked and ends up true.
    find<QCheckBox>("chbThickenImages")->click();
    find<QLineEdit>("txtAuthor")->setText("Ann Author");
    find<QLineEdit>("txtTitle")->setText("A Title");
    find<QCheckBox>("chbGenerateTableOfContents")->click();
    select("cmbFramesOrientation", "Portrait");
    select("cmbFramesScaling", "Fill page");
    find<QCheckBox>("chbSkipEmptyFrames")->click();
    button("btnCropAndOpen")->click();
  });
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(controller.getCloseResult(), ButtonType::OK);
  // The path is not typed in the test; its ".epub" ending comes from the format switch. Comparing
  // whole records also shows that fields without a step above kept their defaults.
  const auto expected = CropData::builder()
                            .outputFormat(CropData::OutputFormat::EPUB)
                            .imageType(CropData::ImageType::BLACK_AND_WHITE)
                            .thickenImages(false)
                            .outputFilePath("/home/reader/book.epub")
                            .author("Ann Author")
                            .title("A Title")
                            .generateTableOfContents(false)
                            .framesOrientation(CropData::FramesOrientation::PORTRAIT)
                            .framesScaling(CropData::FramesScaling::FILL)
                            .skipEmptyFrames(true)
                            .build();
  EXPECT_EQ(*result, *expected) << result->toString();
  EXPECT_EQ(*source, *CropData::builder().outputFilePath("/home/reader/book.pdf").build()) << "the source is unchanged";
}

// Runs once for each way of leaving without confirming; the parameter carries the action and the
// close result expected from it.
class CancelTest : public CropDialogTest, public ::testing::WithParamInterface<DialogCancelWay> {};

TEST_P(CancelTest, ChangesNothing) {
  // A copy to compare with, since source itself is what must not change.
  const auto before = source->clone();
  auto result = open([&] {
    // Changes the format, the title and the page range first, so that leaving has something to
    // discard.
    select("cmbOutputFormat", "EPUB");
    find<QLineEdit>("txtTitle")->setText("Changed");
    find<QCheckBox>("chbLimitPages")->click();
    find<QLineEdit>("txtLimitPagesRange")->setText("1-3");
    GetParam().leave(controller);
  });
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(controller.getCloseResult(), GetParam().expected);
  EXPECT_EQ(*source, *before);
  EXPECT_TRUE(source->getLimitPagesRange()->getPages().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelTest, ::testing::ValuesIn(dialogCancelWays()),
                         [](const auto& info) { return std::string(info.param.label); });

// format and path describe the record that is opened; filter, folder and fileName are what the
// chooser must be asked for.
struct ChooserCase {
  const char* label;
  CropData::OutputFormat format;
  const char* path;
  const char* filter;
  const char* folder;
  const char* fileName;
};

void PrintTo(const ChooserCase& c, std::ostream* out) { *out << c.label; }

class OutputFileChooserTest : public CropDialogTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(OutputFileChooserTest, AsksForAFileOfTheFormatAndWritesTheChoice) {
  // Takes the place of the real file chooser for the length of the test. Its answer has to be
  // queued before the click that asks for it.
  InstalledFileChooser chooser;
  chooser->answers.push_back(QStringLiteral("/tmp/chosen/out.file"));
  source = CropData::builder().outputFormat(GetParam().format).outputFilePath(GetParam().path).build();
  auto result = open([&] {
    button("btnOutputFilePath")->click();
    // The chosen path is taken as it is: ".file" is not replaced by the ending of the format.
    EXPECT_EQ(find<QLineEdit>("txtOutputFilePath")->text(), "/tmp/chosen/out.file");
    button("btnApply")->click();
  });
  ASSERT_EQ(chooser->calls.size(), 1u);
  const auto& request = chooser->calls[0];
  // A save request, since the output file does not have to exist yet.
  EXPECT_EQ(request.kind, ScriptedFileChooser::Kind::SAVE);
  EXPECT_EQ(request.title, "Crop To");
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].toFilterString().toStdString(), GetParam().filter);
  EXPECT_EQ(request.initialFolder.toStdString(), GetParam().folder);
  EXPECT_EQ(request.initialFileName.toStdString(), GetParam().fileName);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->getOutputFilePath(), std::optional<std::string>("/tmp/chosen/out.file"));
}

// The current path is split into a starting folder and a file name: "/home/reader/book.pdf" gives
// "/home/reader" and "book.pdf". Without a path both are empty.
INSTANTIATE_TEST_SUITE_P(Formats, OutputFileChooserTest,
                         ::testing::Values(ChooserCase{"Pdf", CropData::OutputFormat::PDF, "/home/reader/book.pdf",
                                                       "PDF Document (*.pdf)", "/home/reader", "book.pdf"},
                                           ChooserCase{"Epub", CropData::OutputFormat::EPUB, "/home/reader/book.epub",
                                                       "EPUB Document (*.epub)", "/home/reader", "book.epub"},
                                           ChooserCase{"NoPathYet", CropData::OutputFormat::PDF, "",
                                                       "PDF Document (*.pdf)", "", ""}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CropDialogTest, CancelledChooserKeepsThePath) {
  InstalledFileChooser chooser;
  // An empty optional stands for a chooser that was closed without a choice.
  chooser->answers.push_back(std::nullopt);
  open([&] {
    button("btnOutputFilePath")->click();
    EXPECT_EQ(find<QLineEdit>("txtOutputFilePath")->text(), "/home/reader/book.pdf");
  });
  // Shows that the chooser was really asked, so the unchanged path is due to the cancel and not to
  // a click that did nothing.
  EXPECT_EQ(chooser->calls.size(), 1u);
}

TEST(CropControllerTest, RequiredArgumentsAreNamed) {
  CropController controller;
  QWidget owner;
  const auto data = CropData::builder().build();
  const ReaderSettings reader;
  // Turns a failing call into its message. A call that does not throw gives "no failure", which
  // then shows up as a mismatch in the comparison.
  const auto message = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  // Each call passes null for one argument and valid values for the others, so the message must
  // name exactly that argument.
  EXPECT_EQ(message([&] { controller.edit(nullptr, data.get(), &reader, 1); }), "owner is marked non-null but is null");
  EXPECT_EQ(message([&] { controller.edit(&owner, nullptr, &reader, 1); }), "cropData is marked non-null but is null");
  EXPECT_EQ(message([&] { controller.edit(&owner, data.get(), nullptr, 1); }),
            "readerSettings is marked non-null but is null");
}

}  // namespace
}  // namespace folivex::uitest
