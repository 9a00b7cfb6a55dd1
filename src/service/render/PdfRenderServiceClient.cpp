#include "service/render/PdfRenderServiceClient.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "Utils.h"
#include "service/render/ChildProcess.h"
#include "service/render/StreamReaders.h"
#include "zef/Logging.h"
#include "zef/ZEFUtils.h"

namespace folivex::service::render {

namespace {

constexpr const char* kFailurePrefix = "PDF render service failure: ";
// A renderer that ignores the termination request is killed after this long, so that no renderer
// outlives its client.
constexpr std::chrono::seconds kTerminationGrace{2};

const std::shared_ptr<spdlog::logger>& logger() {
  static const std::shared_ptr<spdlog::logger> instance = zef::logger("PdfRenderServiceClient");
  return instance;
}

// A renderer that has gone away must show up as a failed write, not end this process.
void ignoreBrokenPipes() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::vector<std::string> command(const std::filesystem::path& executable, const std::filesystem::path& pdfFile,
                                 const std::optional<std::filesystem::path>& outputFile) {
  std::vector<std::string> result{std::filesystem::absolute(executable).string(),
                                  zef::ZEFUtils::encodeBase64(std::filesystem::absolute(pdfFile).string())};
  if (outputFile) {
    result.push_back(zef::ZEFUtils::encodeBase64(std::filesystem::absolute(*outputFile).string()));
  }
  return result;
}

void writeAll(int fd, const std::string& text) {
  if (fd < 0) {
    throw std::runtime_error("Stream closed");
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::system_error(errno, std::generic_category(), "Cannot write to the renderer");
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

PdfRenderServiceClient::PdfRenderServiceClient(const std::filesystem::path& pdfFile,
                                               const std::optional<std::filesystem::path>& outputFile)
    : PdfRenderServiceClient(Utils::getAppBinary("quillet"), pdfFile, outputFile) {}

PdfRenderServiceClient::PdfRenderServiceClient(const std::filesystem::path& executable,
                                               const std::filesystem::path& pdfFile,
                                               const std::optional<std::filesystem::path>& outputFile)
    : finalPdfMode_(outputFile.has_value()) {
  ignoreBrokenPipes();
  // The renderer compares the parent it has with this one: a parent that died before the renderer
  // began to watch it would otherwise go unnoticed.
  process_ = std::make_unique<ChildProcess>(command(executable, pdfFile, outputFile),
                                            std::vector<std::string>{std::string(PARENT_VARIABLE) + "=" +
                                                                     std::to_string(::getpid())});
  responseReader_ = std::make_unique<LineReader>(process_->outputFd());
  errorReader_ = std::make_unique<ErrorDrain>(process_->errorFd());
}

PdfRenderServiceClient::~PdfRenderServiceClient() { close(); }

PageImageRenderResponse PdfRenderServiceClient::renderPageImage(const PageImageRenderRequest& request) {
  std::lock_guard lock(exchangeMutex_);
  if (closed_) {
    return failure("Stream closed", false);
  }
  // A failed write or the end of the output means the renderer is going away: its standard error
  // then ends too, and the line taken must be its last one, not whatever was read by then.
  try {
    writeAll(process_->inputFd(), request.serialize() + "\n");
  } catch (const std::exception& error) {
    return failure(error.what(), true);
  }
  std::optional<std::string> line;
  try {
    line = responseReader_->readLine();
  } catch (const std::exception& error) {
    return failure(error.what(), true);
  }
  if (!line) {
    return failure("End of the renderer's output", true);
  }
  try {
    return PageImageRenderResponse::deserialize(*line);
  } catch (const std::exception& error) {
    return failure(error.what(), false);
  }
}

PageImageRenderResponse PdfRenderServiceClient::failure(const std::string& message, bool rendererGone) {
  std::string text = kFailurePrefix + (message.empty() ? std::string("null") : message);
  if (!closed_) {
    if (const std::optional<std::string> line = errorReader_->takeLatestLine(ERROR_LINE_TIMEOUT, rendererGone)) {
      text += "\n" + *line;
    }
  }
  return PageImageRenderResponse(false, std::move(text));
}

bool PdfRenderServiceClient::finish(const std::function<bool()>& cancelled) {
  try {
    {
      std::lock_guard lock(exchangeMutex_);
      process_->closeInput();
    }
    bool exited;
    if (finalPdfMode_) {
      // The final PDF of a large document can take long; waiting for the exit, not for a fixed
      // time, is what tells the caller that the file is complete.
      while (!(exited = process_->waitFor(std::chrono::milliseconds(50)))) {
        if (cancelled && cancelled()) {
          break;
        }
      }
    } else {
      exited = process_->waitFor(FINISH_TIMEOUT);
    }
    const std::optional<int> status = exited ? process_->exitStatus() : std::nullopt;
    const bool clean = status && *status == 0;
    if (finalPdfMode_ && exited && !clean) {
      std::string reason;
      {
        std::lock_guard lock(exchangeMutex_);
        if (!closed_) {
          reason = errorReader_->takeLatestLine(ERROR_LINE_TIMEOUT, true).value_or("");
        }
      }
      logger()->error("The renderer exited with status {} without writing the final PDF: {}", *status, reason);
    }
    return clean;
  } catch (const std::exception& error) {
    logger()->error("Failed to finish PDF render service client: {}", error.what());
    return false;
  }
}

void PdfRenderServiceClient::close() {
  // First make the renderer go, which also unblocks an exchange waiting for its answer.
  if (process_->running()) {
    process_->terminate();
    if (!process_->waitFor(kTerminationGrace)) {
      process_->kill();
      process_->waitFor(kTerminationGrace);
    }
  }
  std::lock_guard lock(exchangeMutex_);
  if (closed_) {
    return;
  }
  closed_ = true;
  errorReader_->stop();
  process_->closeInput();
  process_->closeOutputs();
}

}  // namespace folivex::service::render
