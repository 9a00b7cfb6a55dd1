#pragma once

// Small generated projects for the export tests: PDF pages with black image blocks (page items
// with exact bounds that also render as exact pixels), layouts, a recording ExecutionControl and
// the environment an export runs in (temporary folder, installation folder).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Utils.h"
#include "data/CropData.h"
#include "data/CropSettings.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/ProjectData.h"
#include "support/PdfFixtureWriter.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::test {

namespace fs = std::filesystem;

// A black block in PDF user space.
struct Block {
  double x, y, width, height;
};

struct FixturePage {
  std::vector<Block> blocks;
  FixtureBox mediaBox{0, 0, 612, 792};
  std::optional<FixtureBox> cropBox;
  std::optional<int> rotate;
};

// One black 1×1 image drawn once per block; the page object numbers come back in pageObjects.
inline std::string blockPdf(const std::vector<FixturePage>& pages, std::vector<int>* pageObjects = nullptr,
                            const std::function<void(PdfFixtureWriter&, const std::vector<int>&)>& extra = nullptr) {
  PdfFixtureWriter w;
  int image = w.addImage(1, 1, std::string(1, '\0'));
  std::vector<int> objects;
  for (const FixturePage& page : pages) {
    std::string content;
    for (const Block& b : page.blocks) {
      content += "q " + PdfFixtureWriter::number(b.width) + " 0 0 " + PdfFixtureWriter::number(b.height) + " " +
                 PdfFixtureWriter::number(b.x) + " " + PdfFixtureWriter::number(b.y) + " cm /Im0 Do Q\n";
    }
    PdfFixtureWriter::Page p;
    p.mediaBox = page.mediaBox;
    p.cropBox = page.cropBox;
    p.rotate = page.rotate;
    p.content = content;
    p.resources = "/XObject << /Im0 " + PdfFixtureWriter::ref(image) + " >>";
    objects.push_back(w.addPage(p));
  }
  if (extra) extra(w, objects);
  if (pageObjects) *pageObjects = objects;
  return w.build();
}

inline std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

inline std::shared_ptr<data::FrameData> frame(float x, float y, float width, float height, bool split = false) {
  return std::make_shared<data::FrameData>(x, y, width, height, split);
}

// A layout: the bounds frame (never exported) and then the crop frames.
inline std::shared_ptr<data::PageData> layout(std::vector<std::shared_ptr<data::FrameData>> cropFrames,
                                              geom::Rotation rotation = geom::Rotation::R_0) {
  auto page = std::make_shared<data::PageData>();
  page->setRotation(rotation);
  page->getFrames().push_back(std::make_shared<data::FrameData>(0, 0, 612, 792, std::nullopt));
  for (auto& f : cropFrames) page->getFrames().push_back(f);
  return page;
}

// Every page in the general group with one layout; front/back off; the PDF's identity hash set.
inline std::shared_ptr<data::ProjectData> projectFor(const std::vector<unsigned char>& pdf, int pagesCount,
                                                     std::shared_ptr<data::PageData> pageLayout,
                                                     std::shared_ptr<data::CropData> cropData) {
  // The PDF path only has to be there: the bytes are handed to the export.
  auto project = data::ProjectData::builder()
                     .pdfFilePath("/elsewhere/source.pdf")
                     .pagesCount(pagesCount)
                     .pdfHashCode(Utils::getPdfHashCode(pdf))
                     .frontBackPages(false)
                     .cropData(std::move(cropData))
                     .build();
  project->getGroups().push_back(std::make_shared<data::GroupData>(data::GroupData::GENERAL_GROUP_NAME,
                                                                   std::make_shared<data::PagesRange>(pagesCount),
                                                                   std::move(pageLayout),
                                                                   data::Optional<data::PageData>::empty()));
  return project;
}

// Records every call; cancels when told to (at an activity text, or after a number of increments).
class RecordingControl : public zef::lang::concurrent::ExecutionControl {
 public:
  void updateActivity(const std::string& text) override {
    std::lock_guard lock(mutex_);
    activities.push_back(text);
    if (text == cancelAtActivity) cancelled = true;
  }
  void updateProgress(double workDone, double max) override {
    std::lock_guard lock(mutex_);
    progress.push_back(std::to_string(static_cast<int>(workDone)) + "/" + std::to_string(static_cast<int>(max)));
  }
  void incrementProgress() override {
    std::lock_guard lock(mutex_);
    ++increments;
    if (cancelAfterIncrements > 0 && increments >= cancelAfterIncrements) cancelled = true;
  }
  void resetProgress() override {
    std::lock_guard lock(mutex_);
    progress.push_back("reset");
  }
  bool isCancelled() override { return cancelled; }

  std::mutex mutex_;
  std::vector<std::string> activities;
  std::vector<std::string> progress;
  int increments = 0;
  std::string cancelAtActivity;
  int cancelAfterIncrements = 0;
  std::atomic<bool> cancelled{false};
};

// Points the export's temporary folder at a fresh folder (so that leftovers can be seen) and
// the installation at the build tree (where quillet is), for the duration of one test.
class ExportEnvironment {
 public:
  explicit ExportEnvironment(const std::string& name) : dir_(freshTempDir(name)), tmp_(dir_ / "tmp") {
    fs::create_directories(tmp_);
    tmpVariable_.emplace("TMPDIR", tmp_.string());
    homeVariable_.emplace(Utils::FOLIVEX_HOME, binaryDir().parent_path().string());
  }
  ~ExportEnvironment() {
    tmpVariable_.reset();
    homeVariable_.reset();
    if (!::testing::Test::HasFailure()) {
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }

  const fs::path& dir() const { return dir_; }
  const fs::path& tmp() const { return tmp_; }
  void setHome(const fs::path& home) { ::setenv(Utils::FOLIVEX_HOME.c_str(), home.c_str(), 1); }

  // An installation whose renderer is the given shell script.
  void useScriptRenderer(const std::string& script) {
    fs::path home = dir_ / "home";
    fs::create_directories(home / "bin");
    fs::path renderer = home / "bin" / "quillet";
    std::ofstream(renderer) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(renderer, fs::perms::owner_all);
    setHome(home);
  }

  std::vector<std::string> temporaryFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp_)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  fs::path dir_;
  fs::path tmp_;
  std::optional<ScopedVariable> tmpVariable_;
  std::optional<ScopedVariable> homeVariable_;
};

}  // namespace folivex::test
