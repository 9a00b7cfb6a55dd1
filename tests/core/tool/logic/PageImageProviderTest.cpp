/*
 * Checks the page image cache against a renderer and an image decoder that live in this process.
 * Asking for a page renders it if needed, decodes the file and queues the neighbouring pages for a
 * worker thread. The fake renderer records the requests and can fail, write empty files or hold an
 * exchange, so the tests can check order, repeats, failures and shutdown. State shared with the
 * worker is guarded by a mutex or atomic, and settle waits for the worker before results are
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "service/render/PdfRenderService.h"
#include "tool/logic/PageImageProvider.h"

namespace folivex::tool {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using geom::Rotation;
using service::render::PageImageRenderRequest;
using service::render::PageImageRenderResponse;

// A renderer that writes "page N" into the requested file, fails or writes an undecodable (empty)
// file for chosen pages, and can hold a page's exchange until it is released or closed.
class FakeRenderService : public service::render::PdfRenderService {
 public:
  // EMPTY_ONCE writes one empty file and then behaves like WRITE; HOLD blocks until release or
  // close is called.
  enum class Behaviour { WRITE, FAIL, EMPTY, EMPTY_ONCE, HOLD };

  void set(int page, Behaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviours_[page] = behaviour;
  }
  void release() {
    std::lock_guard lock(mutex_);
    // The flag is not cleared again, so after a release later pages set to HOLD pass straight
    // through.
    released_ = true;
    changed_.notify_all();
  }
  bool waitUntilHeld(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Returns false if no exchange is held within the timeout. The flag in the condition also
    // catches a hold that began before this call.
    return changed_.wait_for(lock, timeout, [this] { return holding_; });
  }

  PageImageRenderResponse renderPageImage(const PageImageRenderRequest& request) override {
    // Counted before the mutex is taken: a second call arriving meanwhile would block on the lock,
    // and an overlap counted after it could go unseen.
    const int overlapping = ++inFlight_;
    maxInFlight = std::max(maxInFlight.load(), overlapping);
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    Behaviour behaviour = behaviours_.contains(request.getPageNumber()) ? behaviours_[request.getPageNumber()]
                                                                         : Behaviour::WRITE;
    // Only the stored behaviour changes. The local copy is still EMPTY_ONCE, so this call writes
    // an empty file and the next one for the page writes text.
    if (behaviour == Behaviour::EMPTY_ONCE) behaviours_[request.getPageNumber()] = Behaviour::WRITE;
    if (behaviour == Behaviour::HOLD) {
      holding_ = true;
      changed_.notify_all();
      // Waiting gives up the mutex, which lets release, close and the request getters run while
      // the exchange is held.
      changed_.wait(lock, [this] { return released_ || closed_; });
      holding_ = false;
      // Closing the service ends a held exchange as a failure, which is how a stuck render gets
      // unblocked.
      if (closed_) behaviour = Behaviour::FAIL;
    }
    lock.unlock();
    --inFlight_;
    if (behaviour == Behaviour::FAIL) return PageImageRenderResponse(false, "cannot render");
    // Opening the stream creates the file, so the EMPTY cases succeed and leave a file of zero
    // bytes.
    std::ofstream out(request.getPageImageFilePath(), std::ios::trunc);
    if (behaviour != Behaviour::EMPTY && behaviour != Behaviour::EMPTY_ONCE) out << "page " << request.getPageNumber();
    return PageImageRenderResponse(true, std::nullopt);
  }

  void close() override {
    std::lock_guard lock(mutex_);
    closed_ = true;
    ++closeCalls;
    changed_.notify_all();
  }

  std::vector<PageImageRenderRequest> requests() {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so a test can go through it while the worker adds
    // requests.
    return requests_;
  }
  std::vector<int> pages() {
    std::vector<int> result;
    for (const auto& request : requests()) result.push_back(request.getPageNumber());
    return result;
  }

  std::atomic<int> maxInFlight{0};
  std::atomic<int> closeCalls{0};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<int, Behaviour> behaviours_;
  std::vector<PageImageRenderRequest> requests_;
  bool holding_ = false;
  bool released_ = false;
  bool closed_ = false;
  std::atomic<int> inFlight_{0};
};

// The decoded image of a fake file: as wide as its text, one pixel high; an empty file is 0 x 0.
struct FakeImage : PageImageProvider::Image {
  explicit FakeImage(std::string text) : text(std::move(text)) {}
  int width() const override { return static_cast<int>(text.size()); }
  // Empty text gives 0 x 0, which the provider treats as a file that could not be decoded.
  int height() const override { return text.empty() ? 0 : 1; }
  std::string text;
};

std::string textOf(const PageImageProvider::ImagePtr& image) {
  return image ? static_cast<const FakeImage&>(*image).text : "<unrenderable>";
}

class PageImageProviderTest : public ::testing::Test {
 protected:
  // A test can pass a short stopTimeout so that it need not wait for the full default when a
  // render is stuck.
  void start(int pages, std::chrono::milliseconds stopTimeout = PageImageProvider::STOP_TIMEOUT) {
    pagesCount = pages;
    provider = std::make_unique<PageImageProvider>(
        PageImageProvider::Context{
            .renderService = [this] { return service; },
            .pagesCount = [this] { return pagesCount; },
            .pageRotation = [this](int page) { return rotations.contains(page) ? rotations[page] : Rotation::R_0; },
            .decode =
                [this](const fs::path& file) {
                  ++decodes;
                  std::ifstream in(file);
                  std::stringstream text;
                  text << in.rdbuf();
                  return std::make_shared<FakeImage>(text.str());
                },
            .renderFailed =
                [this](const std::string& message) {
                  failures.push_back(message);
                  if (onFailure) onFailure();
                }},
        stopTimeout);
  }

  PageImageProvider::ImagePtr show(int page, Rotation rotation = Rotation::R_0) {
    return provider->getPageImage(page, rotation);
  }
  // A failed ASSERT in a helper leaves the helper and not the test, so the test goes on with the
  // failure recorded.
  void settle() { ASSERT_TRUE(provider->waitUntilIdle(10s)); }
  // Lists the path of each request to the current service, including failed renders and files
  // deleted since.
  std::vector<fs::path> files() {
    std::vector<fs::path> result;
    for (const auto& request : service->requests()) result.emplace_back(request.getPageImageFilePath());
    return result;
  }

  std::shared_ptr<FakeRenderService> service = std::make_shared<FakeRenderService>();
  int pagesCount = 0;
  std::map<int, Rotation> rotations;
  // Atomic because prefetched pages are decoded too, on the worker's side.
  std::atomic<int> decodes{0};
  std::vector<std::string> failures;
  std::function<void()> onFailure;
  // Declared last so that it is destroyed first: its callbacks use the members above, which must
  // outlive it.
  std::unique_ptr<PageImageProvider> provider;
};

struct PrefetchCase {
  int pages;
  int shown;
  std::vector<int> rendered;  // in order: the page shown, then what the worker renders
};

class PageImagePrefetchTest : public PageImageProviderTest, public ::testing::WithParamInterface<PrefetchCase> {};

TEST_P(PageImagePrefetchTest, PreviousPageIsQueuedBeforeTheNext) {
  const PrefetchCase& c = GetParam();
  start(c.pages);
  EXPECT_EQ(textOf(show(c.shown)), "page " + std::to_string(c.shown));
  settle();
  // Page 5 of 10 gives 5, 4, 6. At either end the missing neighbour is left out, so page 1 gives
  // 1, 2 and page 10 gives 10, 9.
  EXPECT_EQ(service->pages(), c.rendered);
}

INSTANTIATE_TEST_SUITE_P(Neighbours, PageImagePrefetchTest,
                         ::testing::Values(PrefetchCase{1, 1, {1}}, PrefetchCase{10, 1, {1, 2}},
                                           PrefetchCase{10, 5, {5, 4, 6}}, PrefetchCase{10, 10, {10, 9}},
                                           PrefetchCase{2, 2, {2, 1}}));

TEST_F(PageImageProviderTest, EachPageAndRotationIsRenderedOnce) {
  start(10);
  show(5);
  settle();
  show(5);
  show(4);  // rendered by the worker already
  show(6);
  settle();
  // Showing 5 renders 5, 4 and 6. After that, page 4 lacks only its neighbour 3, and page 6 only
  // its neighbour 7.
  EXPECT_EQ(service->pages(), (std::vector<int>{5, 4, 6, 3, 7}));
  // The same page turned is another key with its own file; the old one stays.
  const std::size_t before = service->requests().size();
  rotations[5] = Rotation::R_90;
  show(5, Rotation::R_90);
  settle();
  auto requests = service->requests();
  // Neighbours 4 and 6 are cached already, so the turned page 5 is the one new request.
  ASSERT_EQ(requests.size(), before + 1);
  EXPECT_EQ(requests.back().getPageRotation(), Rotation::R_90);
  EXPECT_EQ(textOf(show(5)), "page 5");
  EXPECT_EQ(service->requests().size(), before + 1);
  EXPECT_EQ(service->maxInFlight.load(), 1);
}

TEST_F(PageImageProviderTest, RequestAsksForAColourImageAt72DpiInANamedTemporaryFile) {
  start(1200);
  show(7, Rotation::R_90);
  // Lies past the page count of 1200 and is rendered all the same; it shows that a number of four
  // digits is not cut to the usual three.
  show(1234, Rotation::R_270);
  settle();
  auto requests = service->requests();
  ASSERT_GE(requests.size(), 2u);
  const auto& request = requests[0];
  EXPECT_EQ(request.getPageNumber(), 7);
  EXPECT_EQ(request.getPageRotation(), Rotation::R_90);
  EXPECT_EQ(request.getImageType(), PageImageRenderRequest::ImageType::COLOR);
  EXPECT_EQ(request.getImageDpi(), 72);
  EXPECT_FALSE(request.isThickenImage());
  const fs::path file = request.getPageImageFilePath();
  EXPECT_TRUE(file.is_absolute());
  // Both sides are resolved first, because the temporary folder may itself be reached through a
  // link.
  EXPECT_EQ(fs::weakly_canonical(file.parent_path()), fs::weakly_canonical(fs::temp_directory_path()));
  EXPECT_EQ(file.filename().string().rfind("folvx_007_90", 0), 0u) << file;
  EXPECT_EQ(file.extension(), ".png");
  // The name must be longer than prefix and suffix together, which leaves room for a part that
  // tells files of the same page apart.
  EXPECT_GT(file.filename().string().size(), std::string("folvx_007_90.png").size());
  // Searched by page number, because prefetches for page 7 may lie between the two pages shown.
  const auto big = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.getPageNumber() == 1234; });
  ASSERT_NE(big, requests.end());
  EXPECT_EQ(fs::path(big->getPageImageFilePath()).filename().string().rfind("folvx_1234_270", 0), 0u);
  EXPECT_EQ(PageImageProvider::fileNamePrefix({3, Rotation::R_0}), "folvx_003_0");
}

TEST_F(PageImageProviderTest, RenderFailureIsShownOnceAndNeverRenderedAgain) {
  start(10);
  service->set(3, FakeRenderService::Behaviour::FAIL);
  // A dialog that asks for the same page again (a nested event loop) finds the failure recorded.
  int nested = 0;
  onFailure = [&] {
    // The failure has to be recorded before the callback runs, or this inner call would render and
    // report the page again. The counter keeps the callback from calling itself without end if
    // that order is ever broken.
    if (nested++ == 0) {
      EXPECT_EQ(show(3), nullptr);
    }
  };
  EXPECT_EQ(show(3), nullptr);
  EXPECT_EQ(failures, std::vector<std::string>{"Failed to render page 3 (0°) image!"});
  settle();
  // Page 3 is a neighbour of page 4, so this also checks that a failed page is not tried again as
  // a prefetch.
  show(4);
  EXPECT_EQ(show(3), nullptr);
  settle();
  EXPECT_EQ(failures.size(), 1u);
  const auto pages = service->pages();
  EXPECT_EQ(std::count(pages.begin(), pages.end(), 3), 1);
  // The failed render leaves no file behind.
  for (const auto& request : service->requests()) {
    if (request.getPageNumber() == 3) {
      EXPECT_FALSE(fs::exists(request.getPageImageFilePath()));
    }
  }
}

TEST_F(PageImageProviderTest, FailureOfAPrefetchIsShownWhenThePageIsFirstShown) {
  start(10);
  service->set(6, FakeRenderService::Behaviour::FAIL);
  show(5);
  settle();
  // The worker keeps the failure to itself; the message appears when the page is first shown, and
  // not a second time.
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(show(6), nullptr);
  EXPECT_EQ(show(6), nullptr);
  settle();
  EXPECT_EQ(failures, std::vector<std::string>{"Failed to render page 6 (0°) image!"});
  const auto pages = service->pages();
  EXPECT_EQ(std::count(pages.begin(), pages.end(), 6), 1);
}

TEST_F(PageImageProviderTest, UndecodableFileIsRenderedOnceMoreThenCountsAsFailed) {
  // With a single page there are no neighbours, so the request list holds nothing but the tries
  // for page 1.
  start(1);
  service->set(1, FakeRenderService::Behaviour::EMPTY);
  EXPECT_EQ(show(1), nullptr);
  EXPECT_EQ(show(1), nullptr);
  // Two requests for two calls: the first call makes both tries, and the second finds the failure
  // recorded.
  EXPECT_EQ(service->pages(), (std::vector<int>{1, 1}));
  EXPECT_EQ(failures, std::vector<std::string>{"Failed to render page 1 (0°) image!"});
  for (const auto& file : files()) EXPECT_FALSE(fs::exists(file));
}

TEST_F(PageImageProviderTest, UndecodableFileThatRendersWellTheSecondTime) {
  start(1);
  service->set(1, FakeRenderService::Behaviour::EMPTY_ONCE);
  EXPECT_EQ(textOf(show(1)), "page 1");
  EXPECT_EQ(service->pages(), (std::vector<int>{1, 1}));
  EXPECT_TRUE(failures.empty());
  auto all = files();
  // The empty file is deleted before the second try, which writes to a file of its own that stays
  // in the cache.
  EXPECT_FALSE(fs::exists(all[0]));
  EXPECT_TRUE(fs::exists(all[1]));
}

TEST_F(PageImageProviderTest, ClearCacheDeletesEveryFileAndForgetsEveryKey) {
  start(10);
  service->set(8, FakeRenderService::Behaviour::FAIL);
  for (int page : {2, 5, 8}) show(page);
  settle();
  const auto rendered = files();
  // Pages 2, 5 and 8 lie three apart, so with their neighbours they cover pages 1 to 9 once each.
  ASSERT_EQ(rendered.size(), 9u);
  std::size_t existing = 0;
  for (const auto& file : rendered) existing += fs::exists(file);
  EXPECT_EQ(existing, 8u);  // all but the failed page 8
  provider->clearCache();
  for (const auto& file : rendered) EXPECT_FALSE(fs::exists(file)) << file;
  // A new project: the keys are rendered again, and failures are shown again.
  show(8);
  EXPECT_EQ(failures.size(), 2u);
  settle();
  // Nine requests from before, then page 8 again with its neighbours 7 and 9, which the cleared
  // cache no longer knows.
  EXPECT_EQ(service->requests().size(), 12u);
  // Destroying the provider must delete the files too, without a call to clearCache before it.
  provider.reset();
  for (const auto& file : files()) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(PageImageProviderTest, ClearCacheWaitsForARunningPrefetch) {
  start(10);
  show(5);
  settle();
  service->set(3, FakeRenderService::Behaviour::HOLD);
  // Page 5 is cached, so the held page 3 is the only neighbour left to prefetch.
  show(4);
  ASSERT_TRUE(service->waitUntilHeld(5s));
  // The release has to come from another thread, because clearCache blocks this one until the
  // prefetch has ended.
  std::thread releaser([this] {
    std::this_thread::sleep_for(100ms);
    service->release();
  });
  provider->clearCache();
  releaser.join();
  // The prefetch ended within the time limit, so the service did not have to be closed.
  EXPECT_EQ(service->closeCalls.load(), 0);
  for (const auto& file : files()) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(PageImageProviderTest, ClearCacheEndsAStuckPrefetchWithinItsBound) {
  start(10, 300ms);
  // Page 4 is the first prefetch after page 5. Nobody releases it, so only close can end it.
  service->set(4, FakeRenderService::Behaviour::HOLD);
  show(5);
  ASSERT_TRUE(service->waitUntilHeld(5s));
  const auto begin = std::chrono::steady_clock::now();
  provider->clearCache();
  const auto took = std::chrono::steady_clock::now() - begin;
  // A little below the 300 ms limit, to allow for clock differences; the upper bound is wide to
  // suit slow machines.
  EXPECT_GE(took, 290ms);
  EXPECT_LT(took, 3s);
  EXPECT_EQ(service->closeCalls.load(), 1);
  for (const auto& file : files()) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(PageImageProviderTest, WorkerKeepsTheClientItRendersWithAlive) {
  start(10);
  service->set(6, FakeRenderService::Behaviour::HOLD);
  show(5);
  ASSERT_TRUE(service->waitUntilHeld(5s));
  // The window drops its client (a project reset) while the worker still renders with it.
  std::weak_ptr<FakeRenderService> client = service;
  std::shared_ptr<FakeRenderService> held = std::move(service);
  service = std::make_shared<FakeRenderService>();
  held->release();
  // Drops the test's own reference, so from here the service lives only as long as the worker
  // holds it. Once the worker is idle, it must have let go too.
  held.reset();
  settle();
  EXPECT_TRUE(client.expired());
}

TEST_F(PageImageProviderTest, ImagesPastTheCacheSizeAreDecodedAgainWithoutRendering) {
  // One more than the cache holds, so that showing the last page pushes the image of page 1 out.
  const int shown = static_cast<int>(PageImageProvider::PAGE_IMAGE_CACHE_SIZE) + 1;
  start(shown + 10);
  for (int page = 1; page <= shown; ++page) show(page);
  settle();
  const std::size_t renders = service->requests().size();
  // The extra one is the prefetch of the page after the last one shown. It is decoded as well, as
  // the next check shows.
  EXPECT_EQ(renders, static_cast<std::size_t>(shown + 1));
  EXPECT_EQ(decodes.load(), shown + 1);
  EXPECT_EQ(textOf(show(shown)), "page " + std::to_string(shown));
  EXPECT_EQ(decodes.load(), shown + 1);
  EXPECT_EQ(textOf(show(1)), "page 1");
  // Page 1 has lost its image but not its file, so it costs one more decode and no render.
  EXPECT_EQ(decodes.load(), shown + 2);
  settle();
  EXPECT_EQ(service->requests().size(), renders);
  EXPECT_EQ(service->maxInFlight.load(), 1);
}

// Quick turns back and forth over good, failing and undecodable pages, with resets between:
// every page shows its own image, exchanges never overlap and no file outlives the last reset.
TEST_F(PageImageProviderTest, ManyTurnsAndResetsShowEveryPageRightAndLeaveNoFile) {
  start(40);
  service->set(7, FakeRenderService::Behaviour::FAIL);
  service->set(11, FakeRenderService::Behaviour::EMPTY);
  service->set(13, FakeRenderService::Behaviour::EMPTY_ONCE);
  unsigned seed = 12345;
  // A small generator with a fixed seed, so each run takes the same turns and a failure can be
  // repeated.
  auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (int i = 0; i < 2000; ++i) {
    const int page = 1 + static_cast<int>(next() % 40);
    const Rotation rotation = next() % 5 == 0 ? Rotation::R_90 : Rotation::R_0;
    const auto image = show(page, rotation);
    // These two pages stay unrenderable for the whole run, also after a reset has made the cache
    // try them again. Page 13 writes one empty file, so the second try must already show its text.
    if (page == 7 || page == 11) {
      EXPECT_EQ(textOf(image), "<unrenderable>");
    } else {
      EXPECT_EQ(textOf(image), "page " + std::to_string(page)) << i;
    }
    if (next() % 97 == 0) provider->clearCache();
  }
  settle();
  EXPECT_EQ(service->maxInFlight.load(), 1);
  provider->clearCache();
  // The request list covers the whole run, so files from before the earlier resets are checked as
  // well.
  for (const auto& file : files()) EXPECT_FALSE(fs::exists(file)) << file;
}

}  // namespace
}  // namespace folivex::tool
