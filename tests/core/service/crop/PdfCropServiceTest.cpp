/*
 * Runs the crop export end to end and checks what it returns, throws, reports and leaves on disk.
 * Most tests build an Export, which holds a small generated PDF, a matching project and a private
 * set of directories, then change one thing and call run(). Failure, empty-part and cancellation
 * checks are table driven: a case struct supplies the change and the expected outcome, and a
 * single test body does the checking. Some tests swap the renderer for a shell script, so that it
 * fails, hangs or merely copies at a known step. Because the project is tied to the bytes and
 * settings it was built from, a test that replaces these has to update the project too, unless the
 * mismatch is the point.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>

#include "core/engine/EpubTestTools.h"
#include "core/engine/ExportFixtures.h"
#include "engine/PdfCropServiceImpl.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfOutlineNode.h"
#include "pdf/PdfPage.h"
#include "service/crop/PdfCropException.h"

namespace folivex::service::crop {
namespace {

namespace fs = std::filesystem;
using data::CropData;
using data::CropSettings;
using data::ProjectData;
using engine::PdfCropServiceImpl;
using test::Block;
using test::ExportEnvironment;
using test::FixturePage;
using zef::lang::concurrent::CancellationException;

// Three letter pages, each with a block in its upper and its lower half.
const std::vector<FixturePage> kPages(3, FixturePage{{Block{100, 500, 200, 100}, Block{100, 200, 200, 100}}});

// A renderer that writes the final PDF by copying its input, and fails every page image.
const char* kCopyingRenderer =
    "if [ $# -ge 2 ]; then cat >/dev/null; cp \"$(echo \"$1\" | base64 -d)\" \"$(echo \"$2\" | base64 -d)\"; exit 0; fi\n"
    "exit 1";

// The ordinary export that a test starts from: three pages, one frame per page, PDF output to
// out.pdf in the environment's directory. The constructor's order matters, since the project is
// built from both the PDF bytes and the crop data.
struct Export {
  explicit Export(const std::string& name) : env(name) {
    pdf = test::bytesOf(test::blockPdf(kPages));
    cropData = CropData::builder().outputFilePath((env.dir() / "out.pdf").string()).build();
    // The project is built from these very bytes, so its page count and hash agree with the PDF. A
    // test that puts other bytes into pdf needs a new project as well, or the export stops at the
    // hash check.
    project = test::projectFor(pdf, 3, test::layout({test::frame(50, 150, 300, 500)}), cropData);
    settings = CropSettings::builder().build();
  }

  // Reads the members at the moment of the call, so a test may replace settings, project or pdf
  // between two runs on the same Export. Without a control the export runs with no progress
  // recording and no way to cancel it.
  fs::path run(zef::lang::concurrent::ExecutionControl* control = nullptr) {
    return service.cropPdf(settings.get(), project.get(), &pdf, control);
  }

  // Declared first, so the environment exists before the other members are set up and is torn down
  // after them; members are destroyed in reverse order.
  ExportEnvironment env;
  std::vector<unsigned char> pdf;
  // The settings also given to the project. run() hands over just the project, so a change made
  // here alone has no effect on the export; setCropData changes both.
  std::shared_ptr<CropData> cropData;
  std::shared_ptr<ProjectData> project;
  std::shared_ptr<CropSettings> settings;
  PdfCropServiceImpl service;
  std::optional<fs::path> preexisting;  // a file that must come out of the export unchanged
};

// One way for an export to fail. prepare spoils an otherwise working Export and may be null; call
// replaces run() where a null argument has to be passed. The label becomes part of the test's name
// as well as of the environment's, so it must be unique and made of letters, digits or
// underscores.
struct FailureCase {
  const char* label;
  std::function<void(Export&)> prepare;
  std::string message;
  // True where std::invalid_argument is expected, as for a null argument; otherwise the failure
  // has to be a PdfCropException.
  bool argumentError = false;
  std::function<fs::path(Export&)> call;  // instead of the ordinary call
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// FailureCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class ExportFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Applies the case's change, runs the export and then compares the exception's kind and text, the
// input bytes and the directory contents. An exception of any other type is not caught here, so
// GoogleTest reports it as a failure of the test.
TEST_P(ExportFailureTest, FailsWithItsMessageAndLeavesNoTemporaryFile) {
  const FailureCase& c = GetParam();
  Export e(std::string("ExportFailure_") + c.label);
  if (c.prepare) c.prepare(e);
  // Taken after prepare, because some cases replace the PDF. It serves twice: to show that the
  // export leaves its input bytes alone, and as the expected content of a file that was there
  // before.
  const std::vector<unsigned char> source = e.pdf;
  std::string message;
  bool argumentError = false;
  try {
    if (c.call) {
      c.call(e);
    } else {
      e.run();
    }
    // Reached when the export returns normally. ADD_FAILURE records the problem and goes on, so
    // the checks below still run and show what was left on disk.
    ADD_FAILURE() << "no failure";
  } catch (const PdfCropException& failure) {
    message = failure.what();
  } catch (const std::invalid_argument& failure) {
    message = failure.what();
    argumentError = true;
  }
  EXPECT_EQ(message, c.message);
  EXPECT_EQ(argumentError, c.argumentError);
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(e.env.dir() / "out.pdf"));
  EXPECT_EQ(e.pdf, source);
  // Nothing else appears beside the output, under any name.
  for (const auto& entry : fs::directory_iterator(e.env.dir())) {
    const std::string name = entry.path().filename().string();
    // The names that may be there: the environment's two directories, the source.pdf that one case
    // writes, and the file that a case has declared in preexisting.
    if (name == "tmp" || name == "home" || name == "source.pdf" || (e.preexisting && entry.path() == *e.preexisting)) continue;
    ADD_FAILURE() << "left behind: " << name;
  }
  if (e.preexisting) {
    // Compared byte by byte with the snapshot, since the cases that set preexisting fill the file
    // from e.pdf. An export that truncated the file before refusing it would be caught here.
    std::ifstream in(*e.preexisting, std::ios::binary);
    EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), source);
  }
}

// Index 1 is the frame passed to test::layout: a layout made from a single frame holds another one
// ahead of it, which is also what remains when the list is empty, as in OnlyBoundsFrames.
void setSplit(Export& e, std::optional<bool> split) { e.project->getGroups()[0]->getPageData()->getFrames()[1]->setSplit(split); }

// Starts from the current settings, so a case states just what it changes and keeps the rest, such
// as the output path.
CropData::Builder builderOf(Export& e) { return e.cropData->toBuilder(); }

// Keeps the Export's settings and the project's settings the same object. The pointer is copied
// first and moved second; the other way round e.cropData would end up null.
void setCropData(Export& e, std::shared_ptr<CropData> cropData) {
  e.cropData = cropData;
  e.project->setCropData(std::move(cropData));
}

// The first three cases pass null through call. MissingProject passes a null PDF as well, so its
// message also shows that the project is checked before the PDF. The later cases go through run()
// and follow the export's steps: opening and matching the PDF, choosing pages, cropping,
// rendering, and the checks on the output path.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExportFailureTest,
    ::testing::Values(
        FailureCase{"MissingCropSettings", nullptr, "cropSettings is marked non-null but is null", true,
                    [](Export& e) { return e.service.cropPdf(nullptr, e.project.get(), &e.pdf, nullptr); }},
        FailureCase{"MissingProject", nullptr, "projectData is marked non-null but is null", true,
                    [](Export& e) { return e.service.cropPdf(e.settings.get(), nullptr, nullptr, nullptr); }},
        FailureCase{"MissingPdf", nullptr, "pdfData is marked non-null but is null", true,
                    [](Export& e) { return e.service.cropPdf(e.settings.get(), e.project.get(), nullptr, nullptr); }},
        FailureCase{"NotAPdf", [](Export& e) { e.pdf = test::bytesOf("not a PDF at all"); }, "Failed to open PDF document!"},
        FailureCase{"PageCountBeforeHash", [](Export& e) { e.project->setPagesCount(4); },
                    "Mismatch in number of pages between pdf and project data!"},
        FailureCase{"OtherPdfOfTheSameLength",
                    [](Export& e) {
                      // Three pages again, so the page count matches and it is the hash that has
                      // to reveal the different content.
                      e.pdf = test::bytesOf(test::blockPdf(std::vector<FixturePage>(3, FixturePage{{Block{1, 2, 3, 4}}})));
                    },
                    "Mismatch in PDF hash code between pdf and project data!"},
        FailureCase{"NoHash", [](Export& e) { e.project->setPdfHashCode(std::nullopt); },
                    "Mismatch in PDF hash code between pdf and project data!"},
        FailureCase{"AllExcluded",
                    [](Export& e) {
                      // Page numbers start at 1, so this covers the whole document and leaves the
                      // selection empty.
                      for (int p = 1; p <= 3; ++p) e.project->setExcludePage(p, true);
                    },
                    "No pages to crop!"},
        FailureCase{"LimitHoldsOnlyExcluded",
                    [](Export& e) {
                      // The limit admits page 2 alone and the exclusion removes it, so nothing
                      // remains. limitPages(true) is needed, because a range by itself is ignored.
                      setCropData(e, builderOf(e).limitPages(true).limitPagesRange(std::make_shared<data::PagesRange>(std::set<std::int32_t>{2})).build());
                      e.project->setExcludePage(2, true);
                    },
                    "No pages to crop!"},
        FailureCase{"OnlyBoundsFrames", [](Export& e) { e.project->getGroups()[0]->setPageData(test::layout({})); },
                    "Nothing to crop. All pages have been either excluded or skipped as empty!"},
        FailureCase{"AllSkippedAsEmpty",
                    [](Export& e) {
                      // The frame covers x 400–500 and y 10–110, while the blocks lie at x 100–300
                      // and start at y 192. Neither part of the split frame meets any content.
                      e.project->getGroups()[0]->setPageData(test::layout({test::frame(400, 10, 100, 100, true)}));
                      // Without this switch the empty parts would be kept as output pages and the
                      // export would have something to write.
                      setCropData(e, builderOf(e).skipEmptyFrames(true).build());
                    },
                    "Nothing to crop. All pages have been either excluded or skipped as empty!"},
        FailureCase{"NoRenderer", [](Export& e) { e.env.setHome(e.env.dir() / "nowhere"); }, "Failed to render cropped PDF!"},
        FailureCase{"RendererFails", [](Export& e) { e.env.useScriptRenderer("cat >/dev/null; exit 3"); },
                    "Failed to render cropped PDF!"},
        FailureCase{"TemporaryOutputRendererFails",
                    [](Export& e) {
                      // The script reads its input to the end before failing, so what the export
                      // meets is the exit code and not a pipe closed while it is still writing.
                      e.env.useScriptRenderer("cat >/dev/null; exit 3");
                      setCropData(e, builderOf(e).outputTemporary(true).build());
                    },
                    "Failed to render cropped PDF!"},
        FailureCase{"RendererWritesNothing", [](Export& e) { e.env.useScriptRenderer("cat >/dev/null; exit 0"); },
                    "Failed to render cropped PDF!"},
        FailureCase{"FrameWithoutSplitFlag", [](Export& e) { setSplit(e, std::nullopt); }, "Failed to create cropped document!"},
        FailureCase{"EpubPageImageFails",
                    [](Export& e) {
                      // The final PDF succeeds with this script and the first page image fails, so
                      // the failure falls into the EPUB step and carries that step's message
                      // instead of the rendering one.
                      e.env.useScriptRenderer(kCopyingRenderer);
                      setCropData(e, builderOf(e).outputFormat(CropData::OutputFormat::EPUB).build());
                    },
                    "Failed to create cropped document!"},
        FailureCase{"OutputIsTheProjectsPdf",
                    [](Export& e) {
                      fs::path source = e.env.dir() / "source.pdf";
                      std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(e.pdf.data()),
                                                                    static_cast<std::streamsize>(e.pdf.size()));
                      e.project->setPdfFilePath(source.string());
                      // The extra "." makes the two paths differ as text while they name the same
                      // file, so comparing the strings would not be enough to refuse it.
                      setCropData(e, builderOf(e).outputFilePath((e.env.dir() / "." / "source.pdf").string()).build());
                    },
                    "The output file must not be the project's PDF file!"},
        FailureCase{"OutputNameNotUtf8",
                    [](Export& e) { setCropData(e, builderOf(e).outputFilePath((e.env.dir() / "r\xE9sultat.pdf").string()).build()); },
                    "The output file name is not valid UTF-8!"},
        FailureCase{"ProjectWithoutPdfPath", [](Export& e) { e.project->setPdfFilePath(std::nullopt); },
                    "The project does not name its PDF file!"},
        // The PDF was moved: pdfFilePath is stale, and the output path holds the source itself.
        FailureCase{"OutputHoldsTheMovedSource",
                    [](Export& e) {
                      e.project->setPdfFilePath((e.env.dir() / "old" / "source.pdf").string());
                      // Recorded before the run so that the test body both tolerates this file and
                      // checks that its content survived.
                      e.preexisting = e.env.dir() / "moved.pdf";
                      std::ofstream(*e.preexisting, std::ios::binary)
                          .write(reinterpret_cast<const char*>(e.pdf.data()), static_cast<std::streamsize>(e.pdf.size()));
                      // The project's path points into a directory that does not exist, so the
                      // paths cannot give the match away; the file's content has to.
                      setCropData(e, builderOf(e).outputFilePath(e.preexisting->string()).build());
                    },
                    "The output file must not be the project's PDF file!"},
        FailureCase{"EpubOutputHoldsTheMovedSource",
                    [](Export& e) {
                      // A PDF under an .epub name: the refusal has to hold for EPUB output too and
                      // must not depend on the file's extension.
                      e.preexisting = e.env.dir() / "moved.epub";
                      std::ofstream(*e.preexisting, std::ios::binary)
                          .write(reinterpret_cast<const char*>(e.pdf.data()), static_cast<std::streamsize>(e.pdf.size()));
                      setCropData(e, builderOf(e)
                                         .outputFormat(CropData::OutputFormat::EPUB)
                                         .outputFilePath(e.preexisting->string())
                                         .build());
                    },
                    "The output file must not be the project's PDF file!"}),
    [](const auto& info) { return std::string(info.param.label); });

// Calls the static steps directly, without an export around them, since run() would not reach them
// with null arguments.
TEST(PdfCropServiceTest, OutlineAndInformationStepsCheckTheirArguments) {
  pdf::PdfDocument output = pdf::PdfDocument::create();
  output.addPage(100, 100);
  pdf::PdfOutlineNode root = output.outlineRootForWriting();
  std::vector<TocEntry> entries;
  // Turns a call into the text of its std::invalid_argument, or "no failure" if it returns, so
  // that each expectation fits on one line. Other exceptions pass through and fail the test.
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message([&] { PdfCropServiceImpl::setDocumentInfo(nullptr, output); }), "cropData is marked non-null but is null");
  EXPECT_EQ(message([&] { PdfCropServiceImpl::addTableOfContents(output, nullptr, &entries); }),
            "parentPdfOutline is marked non-null but is null");
  EXPECT_EQ(message([&] { PdfCropServiceImpl::addTableOfContents(output, &root, nullptr); }),
            "tocEntries is marked non-null but is null");

  // An empty author is written as such; an absent title is not written at all.
  PdfCropServiceImpl::setDocumentInfo(CropData::builder().author("").build().get(), output);
  // The creator is written although the crop data does not mention one.
  EXPECT_EQ(output.info().creator, "Folivex v2.0");
  EXPECT_EQ(output.info().author, "");
  EXPECT_EQ(output.info().title, std::nullopt);
}

int pageCountOf(const fs::path& file) { return pdf::PdfDocument::open(file).pageCount(); }

TEST(PdfCropServiceTest, PdfExportReportsItsStepsAndLeavesOnlyTheResult) {
  Export e("PdfExport");
  setCropData(e, e.cropData->toBuilder().author("Ann").title("Book").build());
  // Collects the activities, progress calls and increments that the export reports, in order, so
  // that they can be compared as a whole below.
  test::RecordingControl control;
  fs::path result = e.run(&control);
  EXPECT_EQ(result, e.env.dir() / "out.pdf");

  pdf::PdfDocument out = pdf::PdfDocument::open(result);
  ASSERT_EQ(out.pageCount(), 3);
  for (int i = 1; i <= 3; ++i) {
    // FIT takes the smaller of the two scales: 257.04 / 300 = 0.8568 for the width and 347.76 /
    // 500 = 0.69552 for the height. The second one wins, which gives a page 208.656 wide and
    // 347.76 high.
    pdf::PdfRectangle box = out.page(i).mediaBox();
    // FIT of a 300 × 500 frame on the 257.04 × 347.76 screen: the height meets the screen.
    EXPECT_NEAR(box.width, 300 * (347.76 / 500), 0.01);
    EXPECT_NEAR(box.height, 347.76, 0.01);
  }
  EXPECT_EQ(out.info().creator, "Folivex v2.0");
  EXPECT_EQ(out.info().author, "Ann");
  EXPECT_EQ(out.info().title, "Book");
  EXPECT_EQ(control.activities, (std::vector<std::string>{"Preparing to crop PDF...", "Cropping PDF pages...",
                                                          "Generating Table of Contents..."}));
  // There is one counted phase, the page loop: it starts at 0 of 3, advances once per source page
  // and is then reset. The table of contents is announced as an activity but not counted.
  EXPECT_EQ(control.progress, (std::vector<std::string>{"0/3", "reset"}));
  EXPECT_EQ(control.increments, 3);
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
  // Lets an independent tool judge the file's structure. qpdf has to be on the path, because a
  // command that is not found also gives a nonzero status. The quotes keep a path with spaces in
  // one piece.
  EXPECT_EQ(std::system(("qpdf --check '" + result.string() + "' >/dev/null 2>&1").c_str()), 0);
}

// The export's messages stay as they are; the log beside them says why.
TEST(PdfCropServiceTest, FailuresLogTheirCause) {
  // Pairs the exception's message with a piece of text that has to appear in the log.
  struct Case {
    const char* label;
    std::function<void(Export&)> prepare;
    std::string message;
    std::string cause;
  };
  const Case cases[] = {
      {"lying page count",
       [](Export& e) {
         test::PdfFixtureWriter w;
         w.addPage({});
         // Overrides the count of a page tree that holds a single page, so the document's claim
         // and its content disagree.
         w.setRootPageTreeAttributes("/Count 2147483647");
         e.pdf = test::bytesOf(w.build());
       },
       "Failed to open PDF document!", "the page tree claims 2147483647 pages but holds 1"},
      {"frame without split flag", [](Export& e) { setSplit(e, std::nullopt); }, "Failed to create cropped document!",
       "split is marked non-null but is null"},
      {"renderer fails", [](Export& e) { e.env.useScriptRenderer("cat >/dev/null; echo 'disk full' >&2; exit 3"); },
       "Failed to render cropped PDF!", "disk full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Export e(std::string("LogsCause_") + c.label);
    // Runs before the capture starts, so the captured text holds the export's own output.
    c.prepare(e);
    ::testing::internal::CaptureStdout();
    std::string message;
    try {
      e.run();
    } catch (const PdfCropException& failure) {
      message = failure.what();
    }
    // Ends the capture as well as reading it. The exception is caught above so that this line is
    // reached and the next case starts with a fresh capture.
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(message, c.message);
    // "disk full" is written to the renderer's standard error but looked for in this process's
    // standard output, so finding it shows that the export passes the renderer's words on to its
    // log.
    EXPECT_NE(log.find(c.cause), std::string::npos) << log;
  }
}

// Frames without area (a hand-edited project file) show nothing and are left out; the output stays
// a valid PDF instead of carrying an infinite scale and an empty page box.
TEST(PdfCropServiceTest, FramesWithoutAreaAreLeftOutAndTheOutputIsValid) {
  Export e("DegenerateFrames");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Of the five frames just the third has an area and a finite position. The others have zero
  // width, negative height, an x that is not a number, and zero height with a split, so each of
  // the three source pages gives one output page.
  e.project->getGroups()[0]->setPageData(test::layout({test::frame(50, 150, 0, 500), test::frame(50, 150, 300, -20),
                                                       test::frame(50, 150, 300, 500), test::frame(nan, 150, 300, 500),
                                                       test::frame(50, 150, 300, 0, true)}));
  const fs::path result = e.run();
  EXPECT_EQ(pageCountOf(result), 3);
  EXPECT_EQ(std::system(("qpdf --check '" + result.string() + "' >/dev/null 2>&1").c_str()), 0);

  e.project->getGroups()[0]->setPageData(test::layout({test::frame(50, 150, 0, 0)}));
  // Removes the first run's file, so that the check after the failing run cannot be answered by an
  // old result.
  fs::remove(result);
  EXPECT_THROW(e.run(), PdfCropException);
  EXPECT_FALSE(fs::exists(result));
}

// /Rotate 45 is taken as the nearest quarter turn, as the renderer draws it: the export treats the
// page as one turned by 90 instead of failing.
TEST(PdfCropServiceTest, APageRotationThatIsNoQuarterTurnExportsAsTheNearestOne) {
  std::vector<float> widths;
  for (const int rotate : {45, 90}) {
    Export e("Rotate" + std::to_string(rotate));
    // Same page and block for both values of rotate, so any difference in the output comes from
    // how the angle is read.
    e.pdf = test::bytesOf(test::blockPdf({FixturePage{{Block{100, 500, 200, 100}}, {0, 0, 612, 792}, std::nullopt, rotate}}));
    // The frame reaches x = 650, past the 612 of the upright page but within the 792 of the turned
    // one. The project is rebuilt because the page count and the hash have both changed.
    e.project = test::projectFor(e.pdf, 1, test::layout({test::frame(50, 100, 600, 300)}), e.cropData);
    const fs::path result = e.run();
    const pdf::PdfDocument out = pdf::PdfDocument::open(result);
    ASSERT_EQ(out.pageCount(), 1);
    widths.push_back(out.page(1).mediaBox().width);
  }
  // An exact comparison is right here: if 45 is taken as 90, both runs do the same arithmetic on
  // the same numbers.
  EXPECT_EQ(widths[0], widths[1]);
}

// A page cut into a top and a bottom frame: an entry that gives no vertical position (a common
// way of pointing at a page) opens the page's first output page, not the bottom half.
TEST(PdfCropServiceTest, OutlineEntriesWithoutAPositionGoToThePagesFirstOutputPage) {
  // Each destination with the output page it should open. Pages are 792 high and PDF heights count
  // from the bottom, so "/XYZ 120 300 0" lies at 792 − 300 = 492 from the top, inside the second
  // frame (400–700), and opens page 2. "/FitH 700" lies at 92, inside the first frame (50–350),
  // and opens page 1.
  const std::pair<const char*, int> kinds[] = {
      {"/Fit", 1}, {"/FitB", 1}, {"/FitH null", 1}, {"/XYZ null null null", 1}, {"/FitV 100", 1},
      {"/XYZ 72 null 0", 1}, {"/XYZ 120 300 0", 2}, {"/FitR 60 100 300 320", 2},
      // A height without a left edge goes to the frame at that height.
      {"/FitH 300", 2}, {"/XYZ null 300 null", 2}, {"/FitH 700", 1}};
  Export e("OutlineWithoutPosition");
  e.pdf = test::bytesOf(test::blockPdf(kPages, nullptr, [&](test::PdfFixtureWriter& w, const std::vector<int>& pages) {
    std::vector<test::PdfFixtureWriter::OutlineItem> items;
    for (const auto& [kind, expected] : kinds) {
      // The destination text doubles as the entry's title, so each exported entry can be matched
      // to its row. All of them point at the first source page.
      items.push_back({kind, "/Dest [" + test::PdfFixtureWriter::ref(pages[0]) + " " + kind + "]", {}});
    }
    w.setOutline(items);
  }));
  // Built after the outline is in the PDF, since the hash covers the final bytes. With two frames
  // a page, source page 1 becomes output pages 1 and 2.
  e.project = test::projectFor(e.pdf, 3, test::layout({test::frame(50, 50, 500, 300), test::frame(50, 400, 500, 300)}),
                               e.cropData);
  const pdf::PdfDocument out = pdf::PdfDocument::open(e.run());
  const auto outline = out.outline();
  ASSERT_TRUE(outline.has_value());
  // Stops the test here on a mismatch, because the loop below indexes the outline by the table's
  // length.
  ASSERT_EQ(outline->size(), std::size(kinds));
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    EXPECT_EQ(outline->at(i).title, kinds[i].first);
    ASSERT_TRUE(outline->at(i).destination.has_value());
    EXPECT_EQ(outline->at(i).destination->pageNumber, kinds[i].second) << kinds[i].first;
  }
}

// A flat outline is a chain of items, which the final save walked one stack frame an item: with
// 100,000 entries the renderer crashed and left its hidden file beside the output. A renderer
// with a stack of 1 MB instead of 8 shows it with a fifth of them.
TEST(PdfCropServiceTest, ALongFlatOutlineIsExportedWhole) {
  constexpr int kItems = 20000;
  Export e("LongOutline");
  // ulimit counts in units of 1024 bytes, so this is the 1 MB stack. The limit survives exec, and
  // "$@" passes the arguments through unchanged, so the real renderer runs under it.
  e.env.useScriptRenderer("ulimit -s 1024\nexec '" + (test::binaryDir() / "quillet").string() + "' \"$@\"");
  e.pdf = test::bytesOf(test::blockPdf(kPages, nullptr, [&](test::PdfFixtureWriter& w, const std::vector<int>& pages) {
    std::vector<test::PdfFixtureWriter::OutlineItem> items;
    for (int i = 0; i < kItems; ++i) {
      items.push_back({"E" + std::to_string(i), "/Dest [" + test::PdfFixtureWriter::ref(pages[i % 3]) + " /Fit]", {}});
    }
    w.setOutline(items);
  }));
  e.project = test::projectFor(e.pdf, 3, test::layout({test::frame(50, 150, 300, 500)}), e.cropData);
  const fs::path result = e.run();
  std::vector<std::string> folder;
  for (const auto& entry : fs::directory_iterator(e.env.dir())) folder.push_back(entry.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(folder.begin(), folder.end());
  EXPECT_EQ(folder, (std::vector<std::string>{"home", "out.pdf", "tmp"}));
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
  const auto outline = pdf::PdfDocument::open(result).outline();
  ASSERT_TRUE(outline.has_value());
  ASSERT_EQ(outline->size(), static_cast<std::size_t>(kItems));
  // Checking the last entry shows that the chain was kept to its end. Its index is 19999, and
  // 19999 % 3 = 1 selects the second source page; with one frame a page that is output page 2.
  EXPECT_EQ(outline->back().title, "E19999");
  ASSERT_TRUE(outline->back().destination.has_value());
  EXPECT_EQ(outline->back().destination->pageNumber, 2);
}

// With a temporary output the result is a new file in the environment's temporary directory and
// the configured path stays unused.
TEST(PdfCropServiceTest, TemporaryPdfExportLeavesTheOutputPathAlone) {
  Export e("TemporaryPdf");
  setCropData(e, e.cropData->toBuilder().outputTemporary(true).generateTableOfContents(false).build());
  test::RecordingControl control;
  fs::path result = e.run(&control);
  EXPECT_EQ(result.parent_path(), e.env.tmp());
  // rfind with position 0 can match at the very start and nowhere else, so this is a test for the
  // prefix.
  EXPECT_EQ(result.filename().string().rfind("folivex_temp_", 0), 0u);
  EXPECT_EQ(result.extension(), ".pdf");
  EXPECT_EQ(pageCountOf(result), 3);
  EXPECT_FALSE(fs::exists(e.env.dir() / "out.pdf"));
  // The result itself is the one file left there, so the export's working files are gone.
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{result.filename().string()});
  // With the table of contents switched off, its activity is not announced either.
  EXPECT_EQ(control.activities, (std::vector<std::string>{"Preparing to crop PDF...", "Cropping PDF pages..."}));
}

// Page 2 is excluded, which leaves pages 1 and 3. While the limit is off the range {3} is ignored
// and two pages come out; once it is on, just page 3 passes both conditions.
TEST(PdfCropServiceTest, SelectionHonoursExclusionsAndTheLimitOnlyWhenOn) {
  Export e("Selection");
  e.project->setExcludePage(2, true);
  auto range = std::make_shared<data::PagesRange>(std::set<std::int32_t>{3});
  setCropData(e, e.cropData->toBuilder().limitPagesRange(range).build());
  EXPECT_EQ(pageCountOf(e.run()), 2);
  // Builds on the previous settings, so the range set above is still there. The second export
  // replaces the out.pdf of the first.
  setCropData(e, e.cropData->toBuilder().limitPages(true).build());
  EXPECT_EQ(pageCountOf(e.run()), 1);
}

// The page loop on page 1 of kPages, whose blocks lie at y 192–292 and 492–592 in crop space.
// Each output page is told apart by its shape: the height to width ratio of its part.
struct SkipCase {
  const char* label;
  std::vector<std::shared_ptr<data::FrameData>> frames;
  bool skipEmptyFrames;
  // One height to width ratio for each expected output page, in order; the length of the list is
  // therefore the expected page count.
  std::vector<double> partRatios;
};

void PrintTo(const SkipCase& c, std::ostream* out) { *out << c.label; }

class EmptyPartSkipTest : public ::testing::TestWithParam<SkipCase> {};

// Calls the page loop itself on two open documents, so no renderer and no output file are
// involved. The ratio works as a fingerprint because FIT scales width and height alike: a part of
// 300 × 108 gives 0.36 at any scale.
TEST_P(EmptyPartSkipTest, EmptyPartsAreLeftOutOnlyWhenAsked) {
  const SkipCase& c = GetParam();
  const std::vector<unsigned char> bytes = test::bytesOf(test::blockPdf(kPages));
  auto cropData = CropData::builder()
                      .skipEmptyFrames(c.skipEmptyFrames)
                      .framesOrientation(CropData::FramesOrientation::DEFAULT)
                      .framesScaling(CropData::FramesScaling::FIT)
                      .build();
  auto project = test::projectFor(bytes, 3, test::layout(c.frames), cropData);
  pdf::PdfDocument source = pdf::PdfDocument::open(bytes);
  // The output is created in the source's session, which ties the two documents together for the
  // copying of pages.
  pdf::PdfDocument output = pdf::PdfDocument::create(source.session());
  // The list {1} holds the source pages to crop, and the null control means that nothing is
  // reported and nothing can cancel.
  PdfCropServiceImpl().cropPdf(*CropSettings::builder().build(), *project, source, output, {1}, nullptr);
  ASSERT_EQ(output.pageCount(), static_cast<int>(c.partRatios.size()));
  for (std::size_t i = 0; i < c.partRatios.size(); ++i) {
    const pdf::PdfRectangle box = output.page(static_cast<int>(i) + 1).cropBox();
    EXPECT_NEAR(box.height / box.width, c.partRatios[i], 1e-3) << "output page " << i + 1;
  }
}

// The cases without a split pair a frame at y 150–350, which holds the block at 192–292, with one
// lying between the blocks. At 300–450 that one is clear of both; at 292–492 it shares an edge
// with each. The "Kept" cases use the same frames with skipping off, and the parts then come out
// in frame order.
INSTANTIATE_TEST_SUITE_P(
    Frames, EmptyPartSkipTest,
    ::testing::Values(
        // The only block starts below the middle (150), so the parts meet at 192: the upper part
        // (0–192) only touches the block, the lower one (192–300) holds it.
        SkipCase{"SplitUpperPartEmpty", {test::frame(50, 0, 300, 300, true)}, true, {108.0 / 300}},
        SkipCase{"SplitUpperPartKept", {test::frame(50, 0, 300, 300, true)}, false, {192.0 / 300, 108.0 / 300}},
        SkipCase{"EmptyFrameBesideAFullOne", {test::frame(50, 300, 300, 150), test::frame(50, 150, 300, 200)}, true,
                 {200.0 / 300}},
        SkipCase{"EmptyFrameKept", {test::frame(50, 300, 300, 150), test::frame(50, 150, 300, 200)}, false,
                 {150.0 / 300, 200.0 / 300}},
        // Between the blocks, touching both: no overlap with positive area.
        SkipCase{"TouchingIsEmpty", {test::frame(50, 292, 300, 200), test::frame(50, 150, 300, 200)}, true,
                 {200.0 / 300}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PdfCropServiceTest, EpubExportRendersEveryPageAndDeletesItsIntermediateFiles) {
  Export e("EpubExport");
  // The path ends in .epub here, but the format is chosen by outputFormat, not by the extension.
  setCropData(e, e.cropData->toBuilder()
                     .outputFormat(CropData::OutputFormat::EPUB)
                     .outputFilePath((e.env.dir() / "book.epub").string())
                     .imageType(CropData::ImageType::BLACK_AND_WHITE)
                     .title("Blocks")
                     .build());
  e.settings = CropSettings::builder().displayDensity(72).build();
  test::RecordingControl control;
  fs::path result = e.run(&control);
  EXPECT_EQ(result, e.env.dir() / "book.epub");
  auto entries = test::readZipEntries(result);
  // Four entries belong to the book as a whole and each of the three pages adds two; the first
  // page's image follows directly after the four.
  ASSERT_EQ(entries.size(), 4u + 2 * 3);
  EXPECT_EQ(entries[4].first, "OEBPS/images/page_0.png");
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(entries[4].second.substr(1, 3), "PNG");
  EXPECT_EQ(control.activities,
            (std::vector<std::string>{"Preparing to crop PDF...", "Cropping PDF pages...", "Generating Table of Contents...",
                                      "Creating EPUB pages...", "Writing EPUB..."}));
  // Two counted phases of three steps each, first the cropped pages and then the page images,
  // which is why the increments add up to 6.
  EXPECT_EQ(control.progress, (std::vector<std::string>{"0/3", "reset", "0/3", "reset"}));
  EXPECT_EQ(control.increments, 6);
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
  // Validates the book where epubcheck is installed. Elsewhere the test passes on the checks
  // above.
  if (test::epubcheckAvailable()) {
    std::string report;
    EXPECT_EQ(test::runEpubcheck(result, report), 0) << report;
  }
}

// An EPUB export also writes a PDF and page images on its way, so a single remaining name shows
// that these were deleted along with the working folder.
TEST(PdfCropServiceTest, TemporaryEpubIsTheOnlyFileLeft) {
  Export e("TemporaryEpub");
  setCropData(e, e.cropData->toBuilder().outputFormat(CropData::OutputFormat::EPUB).outputTemporary(true).build());
  e.settings = CropSettings::builder().displayDensity(50).build();
  fs::path result = e.run();
  EXPECT_EQ(result.filename().string().rfind("folivex_temp_", 0), 0u);
  EXPECT_EQ(result.extension(), ".epub");
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{result.filename().string()});
  EXPECT_FALSE(fs::exists(e.env.dir() / "out.pdf"));
}

// Every file of an export that is killed stays in its one folder, and the next export removes it.
TEST(PdfCropServiceTest, AKilledExportLeavesOneFolderThatTheNextExportRemoves) {
  Export e("KilledExport");
  setCropData(e, e.cropData->toBuilder()
                     .outputFormat(CropData::OutputFormat::EPUB)
                     .outputFilePath((e.env.dir() / "book.epub").string())
                     .build());
  // The final PDF is written; page images never come (the renderer waits for the end of its input).
  e.env.useScriptRenderer(
      "if [ $# -ge 2 ]; then cat >/dev/null; cp \"$(echo \"$1\" | base64 -d)\" \"$(echo \"$2\" | base64 -d)\"; exit 0; fi\n"
      "exec cat >/dev/null");
  // The export runs in a child process, so that it can be killed outright without any cleanup code
  // running. The child leaves through _exit, which skips destructors and exit handlers; otherwise
  // its copy of the Export would be torn down and the rest of the test program would run twice.
  const pid_t exporter = ::fork();
  if (exporter == 0) {
    try {
      e.run();
    } catch (...) {
    }
    ::_exit(0);
  }
  // Looks for a page image file anywhere below the temporary directory, as a sign that the export
  // has got past the final PDF. Errors go into ec instead of being thrown, because the child may
  // create and delete files during the walk.
  auto imageMade = [&] {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(e.env.tmp(), ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path().filename().string().rfind("folvx_epub_", 0) == 0) return true;
    }
    return false;
  };
  // Bounds the wait, so an export that never gets that far fails the assertion below instead of
  // hanging the test run.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!imageMade() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(exporter, SIGKILL);
  ::waitpid(exporter, nullptr, 0);
  // Tells the two ways out of the loop apart: the file appeared, or the time ran out. The child is
  // dead by now, so the answer no longer changes.
  ASSERT_TRUE(imageMade());
  const std::vector<std::string> left = e.env.temporaryFiles();
  ASSERT_EQ(left.size(), 1u);
  // The folder's name carries the process id of the export that made it.
  EXPECT_EQ(left[0].rfind("folivex-export-" + std::to_string(exporter) + "-", 0), 0u) << left[0];
  // A renderer that the export was starting holds the folder's lock until its program runs.
  const int lock = ::open((e.env.tmp() / left[0] / "lock").c_str(), O_RDONLY);
  ASSERT_GE(lock, 0);
  const auto released = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // LOCK_NB makes each attempt return at once, which keeps the deadline in force. Success means
  // that nobody else holds the lock any more. The descriptor is then closed, which gives the lock
  // up again before the next export looks at the folder.
  while (::flock(lock, LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < released) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::close(lock);

  e.env.useScriptRenderer(kCopyingRenderer);
  // Back to PDF, because the copying renderer fails page images and this export has to succeed.
  // The check afterwards covers both the old folder and the new export's own files.
  setCropData(e, e.cropData->toBuilder().outputFormat(CropData::OutputFormat::PDF).build());
  e.run();
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
}

// Each case sets one trigger, either the activity at which to cancel or the number of increments
// after which to do so, and leaves the other unset.
struct CancelCase {
  const char* label;
  bool epub;
  std::string atActivity;
  int afterIncrements;
  bool slowRenderer = false;  // so that the cancellation surely comes while it writes
  bool oldOutput = false;     // an earlier export's file at the output path, which must stay
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.label; }

class ExportCancelTest : public ::testing::TestWithParam<CancelCase> {};

// Cancels at a chosen step and expects the CancellationException itself to come out, not one
// wrapped in a PdfCropException. The directories must then look as they did before the run.
TEST_P(ExportCancelTest, CancellationPassesUnchangedAndCleansUp) {
  const CancelCase& c = GetParam();
  Export e(std::string("Cancel_") + c.label);
  if (c.epub) setCropData(e, e.cropData->toBuilder().outputFormat(CropData::OutputFormat::EPUB).build());
  // The delay comes before the script reads its input, so the renderer is still running when the
  // cancellation is noticed.
  if (c.slowRenderer) e.env.useScriptRenderer(std::string("sleep 5\n") + kCopyingRenderer);
  e.settings = CropSettings::builder().displayDensity(50).build();
  test::RecordingControl control;
  control.cancelAtActivity = c.atActivity;
  control.cancelAfterIncrements = c.afterIncrements;
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // export starts.
  if (c.oldOutput) std::ofstream(e.env.dir() / "out.pdf") << "the earlier export";
  EXPECT_THROW(e.run(&control), CancellationException);
  // Nothing is left, not even the hidden partial file of a renderer stopped while it writes.
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
  if (c.oldOutput) {
    std::ifstream in(e.env.dir() / "out.pdf");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "the earlier export");
  } else {
    EXPECT_FALSE(fs::exists(e.env.dir() / "out.pdf"));
  }
  for (const auto& entry : fs::directory_iterator(e.env.dir())) {
    // The renderer's partial file has a name starting with a dot and lies beside the output, where
    // temporaryFiles() does not look.
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

// Increments count across phases: in an EPUB export the page loop gives 3, so the fourth is the
// first finished image. The cases named after a writing step cancel at the last activity announced
// before that step.
INSTANTIATE_TEST_SUITE_P(Steps, ExportCancelTest,
                         // A cancellation is seen at the check after the step that requests it.
                         ::testing::Values(CancelCase{"AtTheStartOfThePageLoop", false, "Preparing to crop PDF...", 0},
                                           CancelCase{"AfterTheFirstPage", false, "", 1},
                                           CancelCase{"WhileTheFinalPdfIsWritten", false, "Generating Table of Contents...", 0, true},
                                           CancelCase{"EpubWhileTheFinalPdfIsWritten", true, "Generating Table of Contents...", 0},
                                           // Three source pages, then the first page image: the
                                           // next worker notices the cancel.
                                           CancelCase{"EpubWhilePagesRender", true, "", 4, false, true},
                                           CancelCase{"EpubWhileTheBookIsWritten", true, "Writing EPUB...", 0, false, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The script delivers the final PDF and then sleeps for ten minutes on each page image. Using exec
// makes the sleep replace the shell, so stopping the renderer's process stops the sleep as well.
TEST(PdfCropServiceTest, HungRendererDoesNotKeepACancelledExportWaiting) {
  Export e("HungRenderer");
  e.env.useScriptRenderer(
      "if [ $# -ge 2 ]; then cat >/dev/null; cp \"$(echo \"$1\" | base64 -d)\" \"$(echo \"$2\" | base64 -d)\"; exit 0; fi\n"
      "exec sleep 600");
  setCropData(e, e.cropData->toBuilder().outputFormat(CropData::OutputFormat::EPUB).build());
  test::RecordingControl control;
  // Cancels from outside while the export is blocked, since a hung renderer brings no further
  // activity or increment that could trigger it.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    control.cancelled = true;
  });
  auto start = std::chrono::steady_clock::now();
  // A non-fatal check on purpose of the join below: leaving the test early with the thread still
  // joinable would end the whole program through std::terminate.
  EXPECT_THROW(e.run(&control), CancellationException);
  canceller.join();
  // Generous for a slow machine, yet far below the 600 seconds that waiting for the renderer would
  // take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(e.env.temporaryFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace folivex::service::crop
