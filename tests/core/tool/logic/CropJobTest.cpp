/*
 * Checks that a crop job works on private copies of its settings and project while sharing the PDF
 * bytes with the caller. A sample project is filled with nested objects, copied, and then edited
 * in place to see whether the copy follows. A recording engine stands in for the real one and
 * stores the pointers it receives, so the tests can compare addresses as well as values. The final
 * test covers the messages for null arguments.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/GroupData.h"
#include "data/PageData.h"
#include "tool/logic/CropJob.h"

namespace folivex::tool {
namespace {

using data::AutoFrameData;
using data::CropData;
using data::CropSettings;
using data::FrameData;
using data::GroupData;
using data::Optional;
using data::PageData;
using data::PagesRange;
using data::ProjectData;

// The x value tells layouts apart, so a front, back or custom page layout copied to the wrong
// place would break equality. The second frame, 50 wide, is the one edited later.
std::shared_ptr<PageData> layout(float x) {
  auto page = std::make_shared<PageData>();
  page->getFrames().push_back(std::make_shared<FrameData>(x, 0, 100, 100, std::nullopt));
  page->getFrames().push_back(std::make_shared<FrameData>(x, 10, 50, 50, true));
  return page;
}

// A project whose every shared-by-clone object can be changed in place.
std::shared_ptr<ProjectData> sampleProject() {
  auto project =
      ProjectData::builder()
          .pagesCount(6)
          .pdfFilePath("/home/reader/book.pdf")
          .pdfHashCode("0a1b2c3d")
          .cropData(CropData::builder()
                        .outputFilePath("/home/reader/book-out.pdf")
                        .limitPages(true)
                        .limitPagesRange(std::make_shared<PagesRange>(std::set<std::int32_t>{1, 2}))
                        .build())
          .autoFrameBounds(std::make_shared<FrameData>(1, 2, 3, 4, std::nullopt))
          .backAutoFrameBounds(Optional<FrameData>::of(std::make_shared<FrameData>(5, 6, 7, 8, std::nullopt)))
          .build();
  // The group gets different front and back layouts, 1 and 2, and the custom page 3 gets a third,
  // so each place that holds a layout has its own object.
  project->getGroups().push_back(std::make_shared<GroupData>(
      GroupData::GENERAL_GROUP_NAME, std::make_shared<PagesRange>(6), layout(1), Optional<PageData>::of(layout(2))));
  project->getCustomPages().emplace(3, layout(3));
  return project;
}

TEST(CropJobTest, DeepCopyEqualsTheSourceAndSharesNothingAnEditCouldChange) {
  const auto project = sampleProject();
  const auto copy = CropJob::deepCopy(*project);
  // Compared before any edit, so this shows the copy is complete; the checks after the edits show
  // that it is independent.
  EXPECT_EQ(*copy, *project);

  // What clone() shares, changed in place in the source: the copy must not follow.
  project->getCropData()->setOutputFilePath("/tmp/elsewhere.pdf");
  // The range grows in place from pages 1 and 2 to include 5, while the copy must still print 1-2.
  project->getCropData()->getLimitPagesRange()->addPage(5);
  project->getAutoFrameBounds()->setX(99);
  project->getBackAutoFrameBounds()->get()->setY(99);
  // sampleProject() leaves the automatic framing data at its defaults, so the copy is expected to
  // keep 42 lines and a merging level of 60.0.
  project->getGroups()[0]->getPageData()->getAutoFrameData()->setLinesPerPage(7);
  project->getGroups()[0]->getBackPageData()->get()->getAutoFrameData()->setLinesPerPage(8);
  project->getCustomPages().at(3)->getAutoFrameData()->setFrameMergingLevel(1.0);
  // Frames are held by pointer, so copying the list alone would let this width of 1 show up in the
  // copy instead of 50.
  project->getGroups()[0]->getPageData()->getFrames()[1]->setWidth(1);

  EXPECT_EQ(copy->getCropData()->getOutputFilePath(), std::optional<std::string>("/home/reader/book-out.pdf"));
  EXPECT_EQ(copy->getCropData()->getLimitPagesRange()->toString(), "1-2");
  EXPECT_EQ(copy->getAutoFrameBounds()->getX(), 1);
  EXPECT_EQ(copy->getBackAutoFrameBounds()->get()->getY(), 6);
  EXPECT_EQ(copy->getGroups()[0]->getPageData()->getAutoFrameData()->getLinesPerPage(), 42);
  EXPECT_EQ(copy->getGroups()[0]->getBackPageData()->get()->getAutoFrameData()->getLinesPerPage(), 42);
  EXPECT_EQ(copy->getCustomPages().at(3)->getAutoFrameData()->getFrameMergingLevel(), 60.0);
  EXPECT_EQ(copy->getGroups()[0]->getPageData()->getFrames()[1]->getWidth(), 50);
}

TEST(CropJobTest, DeepCopyKeepsWhatAHandMadeRecordLacks) {
  // Built with its pointer fields null. The copy has to carry the nulls over, neither
  // dereferencing them nor filling in default objects.
  auto project = std::make_shared<ProjectData>(data::ZeroFields{});
  const auto copy = CropJob::deepCopy(*project);
  EXPECT_EQ(*copy, *project);
  EXPECT_EQ(copy->getCropData(), nullptr);
  EXPECT_EQ(copy->getAutoFrameBounds(), nullptr);
}

// Records what the engine was handed.
class RecordingCropService : public service::crop::PdfCropService {
 public:
  // Plain pointers that own nothing. They let a test check which object was passed, and are valid
  // only while the job and the control exist.
  const CropSettings* cropSettings = nullptr;
  const ProjectData* projectData = nullptr;
  const std::vector<unsigned char>* pdfData = nullptr;
  zef::lang::concurrent::ExecutionControl* control = nullptr;

  // Does no cropping; the fixed path lets the test see that run() hands the engine's result back
  // unchanged.
  std::filesystem::path cropPdf(const CropSettings* settings, const ProjectData* project,
                                const std::vector<unsigned char>* bytes,
                                zef::lang::concurrent::ExecutionControl* executionControl) override {
    cropSettings = settings;
    projectData = project;
    pdfData = bytes;
    control = executionControl;
    return "/tmp/result.pdf";
  }
};

// The least a job needs to run: progress is ignored and cancellation is never requested.
class NoControl : public zef::lang::concurrent::ExecutionControl {
 public:
  void updateActivity(const std::string&) override {}
  void updateProgress(double, double) override {}
  void incrementProgress() override {}
  void resetProgress() override {}
  bool isCancelled() override { return false; }
};

TEST(CropJobTest, RunsTheEngineOnItsOwnCopiesAndTheSharedBytes) {
  RecordingCropService service;
  auto project = sampleProject();
  auto screen = CropSettings::builder().build();
  auto bytes = std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{'%', 'P', 'D', 'F'});
  // The job takes the records as plain pointers and copies them during construction, but keeps a
  // shared pointer to the bytes.
  CropJob job(&service, screen.get(), project.get(), bytes);
  // The caller's records may go away or change before the job runs.
  project->getCropData()->setTitle("changed after submit");
  // Drops the caller's only reference and so destroys the project. A job that had kept the pointer
  // would now read freed memory.
  project.reset();
  screen->setDisplayDensity(1);

  NoControl control;
  EXPECT_EQ(job.run(control), std::filesystem::path("/tmp/result.pdf"));
  // The engine receives the job's own record, not a further copy of it.
  EXPECT_EQ(service.projectData, &job.getProjectData());
  // The sample project has no title, so an absent one proves that the later edit did not reach the
  // job.
  EXPECT_EQ(service.projectData->getCropData()->getTitle(), std::nullopt);
  // 300 is the builder's default, taken before the caller changed its own settings to 1.
  EXPECT_EQ(service.cropSettings->getDisplayDensity(), 300);
  EXPECT_EQ(service.pdfData, bytes.get()) << "the bytes are shared, not copied";
  EXPECT_EQ(service.control, &control);
  // One reference is the local variable and the other is the job's, so running the job leaves no
  // extra owner behind.
  EXPECT_EQ(bytes.use_count(), 2);
}

TEST(CropJobTest, RequiredArgumentsAreNamed) {
  RecordingCropService service;
  auto project = sampleProject();
  auto screen = CropSettings::builder().build();
  auto bytes = std::make_shared<const std::vector<unsigned char>>();
  // Turns the exception into its text. If nothing is thrown, the returned text fails the
  // comparison, so a missing check is reported like a wrong message.
  const auto message = [](const std::function<void()>& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  // Each call passes a single null, so the message has to name that argument. The check also has
  // to come before the record is copied, or the copy would dereference the null.
  EXPECT_EQ(message([&] { CropJob(nullptr, screen.get(), project.get(), bytes); }),
            "pdfCropService is marked non-null but is null");
  EXPECT_EQ(message([&] { CropJob(&service, nullptr, project.get(), bytes); }),
            "cropSettings is marked non-null but is null");
  EXPECT_EQ(message([&] { CropJob(&service, screen.get(), nullptr, bytes); }),
            "projectData is marked non-null but is null");
  EXPECT_EQ(message([&] { CropJob(&service, screen.get(), project.get(), nullptr); }),
            "pdfData is marked non-null but is null");
}

}  // namespace
}  // namespace folivex::tool
