/*
 * Runs the page image cache together with the real renderer client, while a fake renderer
 * installed in a temporary home folder does the rendering. The fixture writes a PDF of three
 * pages, points the environment at the fake and makes page 3 fail. The tests then follow a page
 * from the request through the client and the PNG decoder to the image, and check what happens
 * when the client is closed under the cache. A last test uses the client alone to produce a final
 * PDF.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "service/render/PdfRenderServiceClient.h"
#include "support/FakeRenderer.h"
#include "support/PdfFixtureWriter.h"
#include "support/PngReader.h"
#include "support/TestPaths.h"
#include "tool/logic/PageImageProvider.h"

namespace folivex::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using geom::Rotation;

// Wraps a decoded PNG so that the cache sees its size, while the tests can still reach the pixels.
struct PictureImage : PageImageProvider::Image {
  explicit PictureImage(test::PngPicture picture) : picture(std::move(picture)) {}
  int width() const override { return picture.width; }
  int height() const override { return picture.height; }
  test::PngPicture picture;
};

// The cache over the real renderer client, with the fake renderer installed as the application's
// renderer: what a window test gets.
class PageImageProviderRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that tests do not share PDFs, logs or renderer homes.
    dir = test::freshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ::setenv("FOLIVEX_HOME", test::installFakeRenderer(dir / "home").c_str(), 1);
    ::setenv("FOLIVEX_FAKE_RENDER_FAIL", "3", 1);
    ::setenv("FOLIVEX_FAKE_RENDER_LOG", (dir / "requests.log").c_str(), 1);
    test::PdfFixtureWriter writer;
    writer.addPage({.mediaBox = test::FixtureBox{0, 0, 576, 864}});
    writer.addPage({.mediaBox = test::FixtureBox{0, 0, 792, 612}});
    writer.addPage({});
    writer.writeTo(dir / "book.pdf");
    client = std::make_shared<service::render::PdfRenderServiceClient>(dir / "book.pdf");
  }
  void TearDown() override {
    // The provider goes first, because its worker may still be rendering through the client that
    // is closed next. The client can be null here, since a test may have dropped it.
    provider.reset();
    if (client) client->close();
    ::unsetenv("FOLIVEX_HOME");
    ::unsetenv("FOLIVEX_FAKE_RENDER_FAIL");
    ::unsetenv("FOLIVEX_FAKE_RENDER_LOG");
  }

  void start() {
    // The client is looked up when the function is called, so the provider follows the member as
    // it stands at that time.
    provider = std::make_unique<PageImageProvider>(PageImageProvider::Context{
        .renderService = [this] { return client; },
        .pagesCount = [] { return 3; },
        .pageRotation = [](int) { return Rotation::R_0; },
        .decode = [](const fs::path& file) { return std::make_shared<PictureImage>(test::readPng(file)); },
        .renderFailed = [this](const std::string& message) { failures.push_back(message); }});
  }

  fs::path dir;
  std::shared_ptr<service::render::PdfRenderServiceClient> client;
  std::vector<std::string> failures;
  std::unique_ptr<PageImageProvider> provider;
};

TEST_F(PageImageProviderRendererTest, PageImagesHaveOnePixelPerPointOfCropSpace) {
  start();
  auto upright = provider->getPageImage(1, Rotation::R_0);
  auto turned = provider->getPageImage(1, Rotation::R_90);
  auto landscape = provider->getPageImage(2, Rotation::R_0);
  ASSERT_TRUE(upright && turned && landscape);
  EXPECT_EQ(std::make_pair(upright->width(), upright->height()), std::make_pair(576, 864));
  EXPECT_EQ(std::make_pair(turned->width(), turned->height()), std::make_pair(864, 576));
  EXPECT_EQ(std::make_pair(landscape->width(), landscape->height()), std::make_pair(792, 612));
  // The cast holds because the decode function above creates nothing but PictureImage objects.
  const auto& picture = static_cast<const PictureImage&>(*upright).picture;
  EXPECT_EQ(picture.channels, 3);
  EXPECT_EQ(picture.level(10, 10), 255);
  EXPECT_EQ(provider->getPageImage(3, Rotation::R_0), nullptr);
  EXPECT_EQ(failures, std::vector<std::string>{"Failed to render page 3 (0°) image!"});
  // Prefetches may still be running, so the log is read after they have ended. Its first line must
  // belong to page 1, the first page asked for, unrotated and at 72 dpi.
  ASSERT_TRUE(provider->waitUntilIdle(10s));
  std::ifstream log(dir / "requests.log");
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(first.rfind("1 R_0 72 ", 0), 0u) << first;
}

TEST_F(PageImageProviderRendererTest, ClosingTheClientUnderTheCacheFailsThePageAndNothingElse) {
  start();
  ASSERT_TRUE(provider->getPageImage(1, Rotation::R_0));
  ASSERT_TRUE(provider->waitUntilIdle(10s));
  // A project reset closes the client first and clears the cache after it.
  client->close();
  // The turned page is not cached yet and needs the closed client; the upright one would come from
  // the cache and prove nothing.
  EXPECT_EQ(provider->getPageImage(1, Rotation::R_90), nullptr);
  EXPECT_EQ(failures, std::vector<std::string>{"Failed to render page 1 (90°) image!"});
  provider->clearCache();
  client.reset();
}

TEST(FakePageRendererTest, FinalPdfModeCopiesTheInput) {
  const fs::path dir = test::freshTempDir("FakeRendererFinalPdf");
  ::setenv("FOLIVEX_HOME", test::installFakeRenderer(dir / "home").c_str(), 1);
  test::PdfFixtureWriter writer;
  writer.addPage({});
  writer.writeTo(dir / "in.pdf");
  service::render::PdfRenderServiceClient client(dir / "in.pdf", dir / "out.pdf");
  // With an output path as second argument the client produces a PDF instead of page images. Equal
  // file sizes serve as the sign that the input was copied.
  EXPECT_TRUE(client.finish());
  client.close();
  ::unsetenv("FOLIVEX_HOME");
  EXPECT_EQ(fs::file_size(dir / "out.pdf"), fs::file_size(dir / "in.pdf"));
}

}  // namespace
}  // namespace folivex::tool
