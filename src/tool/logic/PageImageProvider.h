#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "geom/Rotation.h"
#include "service/render/PdfRenderService.h"

namespace folivex::tool {

// The page view's page images: each (page, rotation) is rendered once into a PNG file by the open
// project's renderer client, at PAGE_IMAGE_DPI in colour, and kept for the project's life; decoded
// images stay in a least-recently-used cache of PAGE_IMAGE_CACHE_SIZE entries. Showing a page
// queues the previous and then the next page on one background worker.
//
// Threads: getPageImage, bufferPageImage and clearCache run on the UI thread, and so do the
// context's renderService, pagesCount, pageRotation and renderFailed; decode runs on the UI thread
// and on the worker. Exchanges with the renderer never overlap (one at a time, whichever thread
// asks); a worker task holds its own reference to the client it renders with.
class PageImageProvider {
 public:
  static constexpr std::size_t PAGE_IMAGE_CACHE_SIZE = 1000;
  static constexpr int PAGE_IMAGE_DPI = 72;
  // How long clearCache waits for a running prefetch before it closes the client under it.
  static constexpr std::chrono::milliseconds STOP_TIMEOUT{10000};

  // A decoded page image as the window holds it; the provider only asks its size.
  class Image {
   public:
    virtual ~Image() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
  };
  using ImagePtr = std::shared_ptr<const Image>;
  using RenderServicePtr = std::shared_ptr<service::render::PdfRenderService>;

  struct Key {
    int pageNumber;
    geom::Rotation pageRotation;
    auto operator<=>(const Key&) const = default;
  };

  // What the provider reads of the window and the open project.
  struct Context {
    // The open project's renderer client (null while none is open).
    std::function<RenderServicePtr()> renderService;
    std::function<int()> pagesCount;
    // The rotation of the layout of a page (ProjectData::getPageData(page)->getRotation()).
    std::function<geom::Rotation(int pageNumber)> pageRotation;
    // Decodes a PNG file; null, a 0 x 0 image or an exception for a file that does not decode.
    // Called on both threads.
    std::function<ImagePtr(const std::filesystem::path& file)> decode;
    // A page that could not be rendered, with the text to show ("Failed to render page 3 (0°)
    // image!"). Called once per key, at the end of getPageImage, when the load is over and no lock
    // is held; the window posts its error dialog to a later turn of the event loop from here.
    std::function<void(const std::string& message)> renderFailed;
  };

  explicit PageImageProvider(Context context, std::chrono::milliseconds stopTimeout = STOP_TIMEOUT);
  // Stops the worker and deletes every image file.
  ~PageImageProvider();
  PageImageProvider(const PageImageProvider&) = delete;
  PageImageProvider& operator=(const PageImageProvider&) = delete;

  // The image of the page; null when the page cannot be rendered (the window shows its
  // unrenderable-page image). Renders on the calling thread when the file is not there yet; a
  // second caller for the same key waits for the first. Then queues the neighbours. A failed
  // render, or a file that still does not decode after one more render, is recorded and not
  // rendered again until clearCache.
  ImagePtr getPageImage(int pageNumber, geom::Rotation pageRotation);
  // Queues a background render of the page at its layout's rotation unless its file is known.
  void bufferPageImage(int pageNumber);
  // Stops the worker (waiting at most the stop timeout, then closing the client it renders with,
  // and joining it), deletes every image file, forgets every key and starts a new worker. Called
  // when the project is reset.
  void clearCache();

  // Waits until the worker has nothing queued or running; false after the timeout.
  bool waitUntilIdle(std::chrono::milliseconds timeout);

  // "Failed to render page 7 (90°) image!"
  static std::string renderFailureMessage(const Key& key);
  // The prefix of a key's image file name: "folvx_007_90".
  static std::string fileNamePrefix(const Key& key);

 private:
  struct FileEntry {
    std::optional<std::filesystem::path> file;  // empty: the page could not be rendered
    bool reported = false;                      // the failure has been handed to renderFailed
  };
  struct Task {
    Key key;
    RenderServicePtr service;
  };

  void createCache();
  void removeCache();
  void work();
  ImagePtr load(const Key& key, const RenderServicePtr& service, std::string* failureToReport);
  std::optional<std::filesystem::path> render(const Key& key, const RenderServicePtr& service);
  ImagePtr decode(const std::filesystem::path& file) const;
  ImagePtr cached(const Key& key);
  void remember(const Key& key, ImagePtr image);

  const Context context_;
  const std::chrono::milliseconds stopTimeout_;

  std::mutex exchangeMutex_;  // one renderer exchange at a time

  std::mutex mutex_;  // guards everything below
  std::condition_variable loaded_;  // a load ended
  std::condition_variable wake_;    // work queued, or the worker is to stop
  std::condition_variable idle_;    // the worker finished a task or ended
  bool removing_ = false;
  std::map<Key, FileEntry> pageImageFiles_;
  std::set<Key> rerendered_;  // keys whose file did not decode once already
  std::set<Key> loading_;
  std::list<std::pair<Key, ImagePtr>> pageImagesCache_;  // most recently used first
  std::map<Key, std::list<std::pair<Key, ImagePtr>>::iterator> pageImagesIndex_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  bool busy_ = false;
  bool workerEnded_ = true;
  RenderServicePtr workerService_;  // the client of the task the worker runs
  std::thread worker_;
};

}  // namespace folivex::tool
