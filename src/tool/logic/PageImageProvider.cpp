/*
 * Serves page images by joining three layers: decoded images in memory, PNG files on disk, and the
 * renderer that makes those files. Both the UI thread's getPageImage and the background worker go
 * through load(), which tries the layers in that order and marks the key in loading_, so one key
 * is never rendered twice at once. Renderer and decoder calls run with mutex_ released, so a
 * cached page can be returned while another one renders. removeCache() must have joined the old
 * worker before createCache() starts the next.
 */
#include "tool/logic/PageImageProvider.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/TemporaryFiles.h"
#include "service/render/PageImageRenderRequest.h"
#include "zef/Logging.h"

namespace folivex::tool {

namespace fs = std::filesystem;
using service::render::PageImageRenderRequest;
using service::render::PageImageRenderResponse;

namespace {

// The function-local static is initialised once even when the UI thread and the worker log their
// first line together.
const std::shared_ptr<spdlog::logger>& logger() {
  static const std::shared_ptr<spdlog::logger> instance = zef::logger("PageImageProvider");
  return instance;
}

}  // namespace

PageImageProvider::PageImageProvider(Context context, std::chrono::milliseconds stopTimeout)
    : context_(std::move(context)), stopTimeout_(stopTimeout) {
  createCache();
}

PageImageProvider::~PageImageProvider() { removeCache(); }

std::string PageImageProvider::renderFailureMessage(const Key& key) {
  return "Failed to render page " + std::to_string(key.pageNumber) + " (" + geom::toString(key.pageRotation) +
         ") image!";
}

std::string PageImageProvider::fileNamePrefix(const Key& key) {
  // %03d pads to at least three digits, so page 1234 keeps all four; two ints of full width still
  // fit in 64 bytes.
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "folvx_%03d_%d", key.pageNumber, geom::angle(key.pageRotation));
  return prefix;
}

PageImageProvider::ImagePtr PageImageProvider::getPageImage(int pageNumber, geom::Rotation pageRotation) {
  const Key key{pageNumber, pageRotation};
  std::string failure;
  ImagePtr image;
  std::exception_ptr error;
  try {
    image = load(key, context_.renderService(), &failure);
  } catch (...) {
    // Held back so that the neighbours are queued even when this load throws; it is rethrown at
    // the end.
    error = std::current_exception();
  }
  try {
    // Page 5 of 10 queues 4 and then 6, page 1 only 2. An error here is only logged, because the
    // requested image is already decided.
    if (pageNumber > 1) bufferPageImage(pageNumber - 1);
    if (pageNumber < context_.pagesCount()) bufferPageImage(pageNumber + 1);
  } catch (const std::exception& e) {
    logger()->error("Failed to buffer the pages beside page {}: {}", pageNumber, e.what());
  }
  // Reported only now: a dialog opened from here must not find this load still running.
  if (!failure.empty() && context_.renderFailed) context_.renderFailed(failure);
  if (error) std::rethrow_exception(error);
  return image;
}

void PageImageProvider::bufferPageImage(int pageNumber) {
  const Key key{pageNumber, context_.pageRotation(pageNumber)};
  // The context is asked before mutex_ is taken, so no window callback runs under the lock. A key
  // whose render failed also counts as known below and is not queued again.
  RenderServicePtr service = context_.renderService();
  std::lock_guard lock(mutex_);
  if (pageImageFiles_.contains(key) || stopping_) return;
  // Not deduplicated: a key queued twice finds its image cached the second time.
  queue_.push_back(Task{key, std::move(service)});
  wake_.notify_one();
}

void PageImageProvider::clearCache() {
  removeCache();
  createCache();
}

bool PageImageProvider::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The worker pops a task and sets busy_ under one hold of mutex_, so a task in hand-over is
  // never mistaken for idle.
  return idle_.wait_for(lock, timeout, [this] { return queue_.empty() && !busy_; });
}

void PageImageProvider::createCache() {
  // The new thread blocks on this lock until the flags and worker_ are set. Assigning to a worker_
  // that is still joinable would terminate the program.
  std::lock_guard lock(mutex_);
  pageImagesCache_.clear();
  pageImagesIndex_.clear();
  stopping_ = false;
  workerEnded_ = false;
  worker_ = std::thread(&PageImageProvider::work, this);
}

void PageImageProvider::removeCache() {
  RenderServicePtr stuck;
  {
    std::unique_lock lock(mutex_);
    removing_ = true;  // loads render nothing from here on
    stopping_ = true;
    queue_.clear();
    wake_.notify_all();
    // The wait releases mutex_, which the worker needs to finish its load and set workerEnded_. On
    // timeout the client is copied out, so it stays alive while it is closed outside the lock.
    if (!idle_.wait_for(lock, stopTimeout_, [this] { return workerEnded_; })) stuck = workerService_;
  }
  if (stuck) {
    // The project is going away: its client is closed anyway, and closing it ends the exchange
    // the worker waits in, so the worker can be joined.
    logger()->warn("Page image worker still busy after {} ms; closing its renderer", stopTimeout_.count());
    stuck->close();
  }
  // Joined without mutex_, since the worker takes it on its way out. Files are deleted only
  // afterwards, when no worker render can add another.
  if (worker_.joinable()) worker_.join();

  std::lock_guard lock(mutex_);
  for (const auto& [key, entry] : pageImageFiles_) {
    if (entry.file) engine::TemporaryFiles::remove(*entry.file);
  }
  pageImageFiles_.clear();
  rerendered_.clear();
  pageImagesCache_.clear();
  pageImagesIndex_.clear();
  workerService_.reset();
  busy_ = false;
  removing_ = false;
}

void PageImageProvider::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Tested before the queue is read: removeCache() has emptied it, and front() on an empty deque
    // is undefined.
    if (stopping_) break;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    workerService_ = task.service;
    lock.unlock();
    try {
      // With no place to report to, a failed render stays unreported in its entry, and the first
      // getPageImage for the key still tells the user.
      load(task.key, task.service, nullptr);
    } catch (const std::exception& e) {
      logger()->error("Failed to buffer page {} ({}) image!: {}", task.key.pageNumber,
                      geom::toString(task.key.pageRotation), e.what());
    } catch (...) {
      logger()->error("Failed to buffer page {} ({}) image!", task.key.pageNumber,
                      geom::toString(task.key.pageRotation));
    }
    task.service.reset();
    lock.lock();
    workerService_.reset();
    busy_ = false;
    idle_.notify_all();
  }
  workerEnded_ = true;
  busy_ = false;
  idle_.notify_all();
}

PageImageProvider::ImagePtr PageImageProvider::load(const Key& key, const RenderServicePtr& service,
                                                    std::string* failureToReport) {
  std::unique_lock lock(mutex_);
  // A second caller sleeps here while the first loads the key, then normally finds the image in
  // the cache. Loads of other keys are not held up.
  loaded_.wait(lock, [&] { return !loading_.contains(key); });
  if (ImagePtr image = cached(key)) return image;
  loading_.insert(key);
  // Ends the load on every way out, exceptions included. One thrown while mutex_ is released makes
  // the destructor lock again before it touches loading_; without the erase, later callers for the
  // key would wait forever.
  struct LoadEnd {
    PageImageProvider& provider;
    std::unique_lock<std::mutex>& lock;
    const Key& key;
    ~LoadEnd() {
      if (!lock.owns_lock()) lock.lock();
      provider.loading_.erase(key);
      provider.loaded_.notify_all();
    }
  } end{*this, lock, key};

  // Each pass looks at the state afresh, because the lock was dropped meanwhile. A new key takes
  // one pass to render and one to decode. If its file does not decode, two more passes repeat
  // that, and a last one returns null from the failed entry.
  for (;;) {
    if (removing_) return nullptr;
    auto entry = pageImageFiles_.find(key);
    if (entry == pageImageFiles_.end()) {
      lock.unlock();
      std::optional<fs::path> file = render(key, service);
      lock.lock();
      // Recorded even when removal began during the render: removeCache() finds the file here
      // after the join and deletes it, while the next pass stops at removing_.
      pageImageFiles_[key] = FileEntry{std::move(file)};
      continue;
    }
    if (!entry->second.file) {
      if (failureToReport && !entry->second.reported) {
        entry->second.reported = true;
        *failureToReport = renderFailureMessage(key);
      }
      return nullptr;
    }
    // Copied so that the map is not read while the lock is released.
    const fs::path file = *entry->second.file;
    lock.unlock();
    ImagePtr image = decode(file);
    lock.lock();
    if (image) {
      remember(key, image);
      return image;
    }
    // A file that does not decode gets one more render; after that the page counts as failed.
    engine::TemporaryFiles::remove(file);
    // insert() reports true only the first time, so a key gets one repeat. Erasing the entry sends
    // the next pass back to render(), whereas the empty entry stored otherwise marks the page as
    // failed.
    if (rerendered_.insert(key).second) {
      pageImageFiles_.erase(key);
    } else {
      logger()->error("{} The image file does not decode", renderFailureMessage(key));
      pageImageFiles_[key] = FileEntry{};
    }
  }
}

// Called without mutex_. Failures derived from std::exception, a missing client included, are
// logged and become nullopt, which load() stores as a failed page.
std::optional<fs::path> PageImageProvider::render(const Key& key, const RenderServicePtr& service) {
  fs::path file;
  std::string error;
  try {
    if (!service) throw std::runtime_error("No renderer");
    file = engine::TemporaryFiles::create(fileNamePrefix(key), ".png");
    const PageImageRenderRequest request(key.pageNumber, key.pageRotation, PageImageRenderRequest::ImageType::COLOR,
                                         PAGE_IMAGE_DPI, false, fs::absolute(file).string());
    PageImageRenderResponse response = [&] {
      // The lambda limits the lock to the exchange itself, so the response is examined after the
      // other thread may start its own.
      std::lock_guard exchange(exchangeMutex_);
      return service->renderPageImage(request);
    }();
    if (response.isSucceed()) return file;
    error = response.getErrorMessage().value_or("");
  } catch (const std::exception& e) {
    error = e.what();
  }
  logger()->error("{} {}", renderFailureMessage(key), error);
  // An empty path means the failure came before a file was created, so there is nothing to delete.
  if (!file.empty()) engine::TemporaryFiles::remove(file);
  return std::nullopt;
}

PageImageProvider::ImagePtr PageImageProvider::decode(const fs::path& file) const {
  try {
    ImagePtr image = context_.decode(file);
    if (image && image->width() > 0 && image->height() > 0) return image;
  } catch (const std::exception& e) {
    logger()->warn("Cannot decode page image '{}': {}", file.string(), e.what());
  }
  return nullptr;
}

PageImageProvider::ImagePtr PageImageProvider::cached(const Key& key) {
  auto found = pageImagesIndex_.find(key);
  if (found == pageImagesIndex_.end()) return nullptr;
  // Needs mutex_ held. splice() relinks the node without copying it, so the iterators in
  // pageImagesIndex_ stay valid.
  pageImagesCache_.splice(pageImagesCache_.begin(), pageImagesCache_, found->second);
  return found->second->second;
}

void PageImageProvider::remember(const Key& key, ImagePtr image) {
  if (auto found = pageImagesIndex_.find(key); found != pageImagesIndex_.end()) {
    found->second->second = std::move(image);
    pageImagesCache_.splice(pageImagesCache_.begin(), pageImagesCache_, found->second);
    return;
  }
  pageImagesCache_.emplace_front(key, std::move(image));
  pageImagesIndex_[key] = pageImagesCache_.begin();
  // Only the decoded image is dropped; its file stays, so showing the page again costs a decode
  // but no render. The index entry goes first because its key is read from the list node.
  while (pageImagesCache_.size() > PAGE_IMAGE_CACHE_SIZE) {
    pageImagesIndex_.erase(pageImagesCache_.back().first);
    pageImagesCache_.pop_back();
  }
}

}  // namespace folivex::tool
