/*
 * Runs the EPUB export with a shell script in place of the page renderer and checks what the two
 * said to each other. ExportEnvironment must come first, since LoggingRenderer puts its log, its
 * PNG and the script into that folder. The export then starts the script, sends it requests and
 * builds the book from the copied PNGs. Once createEpub has returned or thrown, the tests read the
 * log back to count processes and decode requests.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/engine/EpubTestTools.h"
#include "core/engine/ExportFixtures.h"
#include "engine/PdfCropServiceImpl.h"
#include "zef/ZEFUtils.h"

namespace folivex::engine {
namespace {

namespace fs = std::filesystem;
using data::CropData;
using data::CropSettings;

// Text between the first opening and the first closing tag, or "" if either is absent; entities
// are not decoded. For <imageDpi>123</imageDpi> the start moves from 0 to 8 + 2 = 10, past the
// name and its two brackets, and the end is 13, which gives 123.
std::string element(const std::string& xml, const std::string& name) {
  std::size_t start = xml.find("<" + name + ">");
  std::size_t end = xml.find("</" + name + ">");
  if (start == std::string::npos || end == std::string::npos) return "";
  start += name.size() + 2;
  return xml.substr(start, end - start);
}

// A renderer that logs its start and every request, copies a small PNG to the requested file
// and answers with success.
class LoggingRenderer {
 public:
  // failPage: a page whose request is answered with a failure (0: none).
  explicit LoggingRenderer(test::ExportEnvironment& env, int failPage = 0)
      : log_(env.dir() / "renderer.log"), png_(env.dir() / "tiny.png") {
    test::writeTinyPng(png_);
    const std::string root = "com.quenlark.folivex.service.render.PageImageRenderResponse";
    const std::string ok = "<" + root + ">\n  <succeed>true</succeed>\n</" + root + ">";
    const std::string failed = "<" + root + ">\n  <succeed>false</succeed>\n  <errorMessage>bad page</errorMessage>\n</" + root + ">";
    // The protocol is one base64 line per message, so -w0 is needed to keep the XML of an answer
    // on a single line. The shell's $$ is its process id, which ties a request to the process that
    // got it. The page number is matched with its tags, so 3 does not match 13, and a failed page
    // gets no file. The loop, and with it the process, ends when its input is closed.
    env.useScriptRenderer("echo \"start $$\" >> '" + log_.string() + "'\n" +
                          "ok=$(printf '%s' '" + ok + "' | base64 -w0)\n"
                          "failed=$(printf '%s' '" + failed + "' | base64 -w0)\n"
                          "while read -r line; do\n"
                          "  echo \"request $$ $line\" >> '" + log_.string() + "'\n"
                          "  xml=$(echo \"$line\" | base64 -d)\n"
                          "  case \"$xml\" in *\"<pageNumber>" + std::to_string(failPage) + "</pageNumber>\"*) echo \"$failed\"; continue;; esac\n"
                          "  path=$(echo \"$xml\" | sed -n 's:.*<pageImageFilePath>\\(.*\\)</pageImageFilePath>.*:\\1:p')\n"
                          "  cp '" + png_.string() + "' \"$path\"\n"
                          "  echo \"$ok\"\n"
                          "done");
  }

  std::set<std::string> processes() const {
    std::set<std::string> pids;
    for (const std::string& line : lines()) {
      if (line.rfind("start ", 0) == 0) pids.insert(line.substr(6));
    }
    return pids;
  }
  // The decoded XML of every request, in the order logged.
  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    for (const std::string& line : lines()) {
      // In "request 4711 PHht", the search from 8, where the process id starts, finds the blank at
      // 12, and the base64 starts at 13.
      if (line.rfind("request ", 0) == 0) out.push_back(zef::ZEFUtils::decodeBase64(line.substr(line.find(' ', 8) + 1)));
    }
    return out;
  }

 private:
  std::vector<std::string> lines() const {
    // If no renderer ever started there is no log; the stream then fails at once and the list is
    // empty.
    std::ifstream in(log_);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  fs::path log_;
  fs::path png_;
};

struct ImageCase {
  const char* label;
  int pages;
  CropData::ImageType imageType;
  bool thickenImages;
  // As written in the request's XML. COLOR expects "false" even with thickenImages set.
  const char* expectedThicken;
};

// GoogleTest finds this by its name and argument type; without it a failure would print the struct
// as raw bytes.
void PrintTo(const ImageCase& c, std::ostream* out) { *out << c.label; }

class EpubPageImagesTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(EpubPageImagesTest, OneRendererPerWorkerAndOneRequestPerPage) {
  const ImageCase& c = GetParam();
  test::ExportEnvironment env(std::string("EpubPageImages_") + c.label);
  LoggingRenderer renderer(env);
  fs::path cropped = env.dir() / "cropped.pdf";
  // The unnamed stream is closed at the end of the statement, so the PDF is complete on disk
  // before the export opens it.
  std::ofstream(cropped, std::ios::binary) << test::blockPdf(std::vector<test::FixturePage>(c.pages, test::FixturePage{}));
  auto cropData = CropData::builder()
                      .outputFormat(CropData::OutputFormat::EPUB)
                      .outputFilePath((env.dir() / "book.epub").string())
                      .imageType(c.imageType)
                      .thickenImages(c.thickenImages)
                      .build();
  auto settings = CropSettings::builder().displayDensity(123).build();
  test::RecordingControl control;

  fs::path book = PdfCropServiceImpl().createEpub(*settings, *cropData, cropped, &control);

  const auto requests = renderer.requests();
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(c.pages));
  std::set<int> pagesAsked;
  for (const std::string& xml : requests) {
    int page = std::stoi(element(xml, "pageNumber"));
    pagesAsked.insert(page);
    EXPECT_EQ(element(xml, "thickenImage"), c.expectedThicken);
    EXPECT_EQ(element(xml, "imageDpi"), "123");
    EXPECT_EQ(element(xml, "pageRotation"), "R_0");
    char prefix[32];
    // Page 7 gives "folvx_epub_007_"; the name may go on after that, so only its start is
    // compared.
    std::snprintf(prefix, sizeof prefix, "folvx_epub_%03d_", page);
    fs::path image = element(xml, "pageImageFilePath");
    // Beside the PDF they show: an export keeps that PDF in its own folder.
    EXPECT_EQ(image.parent_path(), cropped.parent_path());
    EXPECT_EQ(image.filename().string().rfind(prefix, 0), 0u) << image;
    EXPECT_EQ(image.extension(), ".png");
  }
  // Together with the number of requests above, this proves that each page was asked for exactly
  // once.
  EXPECT_EQ(pagesAsked.size(), static_cast<std::size_t>(c.pages));
  // hardware_concurrency may return 0 when the number is unknown, hence the max. With 8 threads, 5
  // pages allow 5 workers and 40 pages allow 8.
  const std::size_t workers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), c.pages);
  EXPECT_GE(renderer.processes().size(), 1u);
  EXPECT_LE(renderer.processes().size(), workers);
  // Four entries do not depend on the page count and each page adds two: 5 pages make 14.
  EXPECT_EQ(test::readZipEntries(book).size(), 4u + 2 * c.pages);
  EXPECT_EQ(control.increments, c.pages);
  EXPECT_EQ(control.progress, (std::vector<std::string>{"0/" + std::to_string(c.pages), "reset"}));
  EXPECT_EQ(env.temporaryFiles(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Books, EpubPageImagesTest,
    ::testing::Values(ImageCase{"OnePageColour", 1, CropData::ImageType::COLOR, true, "false"},
                      ImageCase{"MonochromeThickened", 5, CropData::ImageType::MONOCHROME, true, "true"},
                      ImageCase{"BlackAndWhiteThin", 3, CropData::ImageType::BLACK_AND_WHITE, false, "false"},
                      ImageCase{"ManyPages", 40, CropData::ImageType::BLACK_AND_WHITE, true, "true"}),
    [](const auto& info) { return std::string(info.param.label); });

// A plain TEST runs once, under the suite name without the "Books/" prefix of the parameterized
// cases, so a filter has to name both.
TEST(EpubPageImagesTest, OnePageUsesOneRenderer) {
  test::ExportEnvironment env("EpubOneRenderer");
  LoggingRenderer renderer(env);
  fs::path cropped = env.dir() / "one.pdf";
  std::ofstream(cropped, std::ios::binary) << test::blockPdf({test::FixturePage{}});
  auto cropData = CropData::builder().outputFilePath((env.dir() / "one.epub").string()).build();
  PdfCropServiceImpl().createEpub(*CropSettings::builder().build(), *cropData, cropped, nullptr);
  EXPECT_EQ(renderer.processes().size(), 1u);
}

TEST(EpubPageImagesTest, FailedPageEndsTheBookAndCleansUp) {
  test::ExportEnvironment env("EpubFailedPage");
  LoggingRenderer renderer(env, 3);
  fs::path cropped = env.dir() / "six.pdf";
  std::ofstream(cropped, std::ios::binary) << test::blockPdf(std::vector<test::FixturePage>(6, test::FixturePage{}));
  auto cropData = CropData::builder().outputFilePath((env.dir() / "six.epub").string()).build();
  std::string message;
  std::string cause;
  try {
    PdfCropServiceImpl().createEpub(*CropSettings::builder().build(), *cropData, cropped, nullptr);
  } catch (const std::runtime_error& e) {
    message = e.what();
    try {
      // Does nothing if the exception carries no inner one; cause then stays empty and the check
      // on "bad page" fails.
      std::rethrow_if_nested(e);
    } catch (const std::exception& nested) {
      cause = nested.what();
    }
  }
  EXPECT_EQ(message, "Failed to render cropped page image!");
  EXPECT_EQ(cause, "bad page");
  EXPECT_FALSE(fs::exists(env.dir() / "six.epub"));
  EXPECT_EQ(env.temporaryFiles(), std::vector<std::string>{});
  // Every renderer of the export has ended.
  for (const std::string& pid : renderer.processes()) {
    // Signal 0 is not delivered and only asks whether the process exists. One that has ended but
    // was not waited for still exists, so the export must have collected its renderers before it
    // throws.
    EXPECT_NE(::kill(std::stoi(pid), 0), 0) << "renderer " << pid << " still runs";
  }
}

TEST(EpubPageImagesTest, MissingArgumentsOfAPageImage) {
  PdfCropServiceImpl service;
  PdfCropServiceImpl::PdfRenderServices services;
  fs::path file = "x.pdf";
  // Returns "" if the call throws nothing, which fails the comparison. Each call below leaves out
  // one argument and supplies the other two, so the message can only concern the absent one.
  auto message = [](auto&& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message([&] { service.createPageImage(nullptr, 1, CropData::ImageType::COLOR, false, 72, &services, nullptr); }),
            "croppedPdfFile is marked non-null but is null");
  EXPECT_EQ(message([&] { service.createPageImage(&file, 1, std::nullopt, false, 72, &services, nullptr); }),
            "imageType is marked non-null but is null");
  EXPECT_EQ(message([&] { service.createPageImage(&file, 1, CropData::ImageType::COLOR, false, 72, nullptr, nullptr); }),
            "pdfRenderServices is marked non-null but is null");
}

}  // namespace
}  // namespace folivex::engine
