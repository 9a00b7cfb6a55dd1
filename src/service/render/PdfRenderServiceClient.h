#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "service/render/PdfRenderService.h"

namespace folivex::service::render {

class ChildProcess;
class ErrorDrain;
class LineReader;

// Talks to one renderer process ("quillet") for one PDF file over its standard streams: one
// request line per page image on its input, one response line per request on its output. Started
// with an output file, the renderer instead writes the final PDF of the input file there once its
// input ends (final-PDF mode: no requests, finish(), then close()).
//
// One exchange runs at a time: callers may share a client between threads, and a second request
// waits until the first has its answer. close() may be called from any thread, also while an
// exchange waits for an answer (that exchange then fails).
class PdfRenderServiceClient : public PdfRenderService {
 public:
  // How long finish() gives a renderer in page mode to exit.
  static constexpr std::chrono::seconds FINISH_TIMEOUT{10};
  // How long a failed exchange waits for the renderer's line on standard error.
  static constexpr std::chrono::milliseconds ERROR_LINE_TIMEOUT{2000};
  // The environment variable that gives the renderer the id of the process that started it.
  static constexpr const char* PARENT_VARIABLE = "QUILLET_PARENT_PID";

  // Starts the renderer that Utils::getAppBinary("quillet") names. Throws std::system_error when
  // it cannot be started (missing, not executable).
  PdfRenderServiceClient(const std::filesystem::path& pdfFile,
                         const std::optional<std::filesystem::path>& outputFile = std::nullopt);
  // The same with a renderer executable of the caller's choosing.
  PdfRenderServiceClient(const std::filesystem::path& executable, const std::filesystem::path& pdfFile,
                         const std::optional<std::filesystem::path>& outputFile);
  ~PdfRenderServiceClient() override;

  PdfRenderServiceClient(const PdfRenderServiceClient&) = delete;
  PdfRenderServiceClient& operator=(const PdfRenderServiceClient&) = delete;

  PageImageRenderResponse renderPageImage(const PageImageRenderRequest& request) override;

  // Ends the requests (closes the renderer's input) and waits for the renderer to exit. In page
  // mode it waits at most FINISH_TIMEOUT. In final-PDF mode it waits until the renderer has
  // written the file and exited, however long that takes, unless cancelled (polled while waiting)
  // returns true or close() is called meanwhile. Returns true when the renderer exited by itself
  // with status 0 -- in final-PDF mode the sign that the output file is complete. Never throws;
  // failures are logged as "Failed to finish PDF render service client".
  bool finish(const std::function<bool()>& cancelled = nullptr);

  void close() override;

 private:
  PageImageRenderResponse failure(const std::string& message, bool rendererGone);

  bool finalPdfMode_;
  std::unique_ptr<ChildProcess> process_;
  std::unique_ptr<LineReader> responseReader_;
  std::unique_ptr<ErrorDrain> errorReader_;
  std::mutex exchangeMutex_;  // one exchange at a time; held by close() while it tears down
  bool closed_ = false;       // guarded by exchangeMutex_
};

}  // namespace folivex::service::render
