/*
 * Attaches an extra string-backed sink to a named logger and detaches it on destruction.
 */
#include "ui/support/LogCapture.h"

#include <algorithm>

#include "zef/Logging.h"

namespace folivex::uitest {

LogCapture::LogCapture(const std::string& loggerName) : logger_(zef::logger(loggerName)) {
  // The true flushes after every message, so text is readable at once.
  sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_, true);
  sink_->set_formatter(zef::makeLogFormatter());
  logger_->sinks().push_back(sink_);
}

// The sink writes into out_, so it must leave the logger before that stream is destroyed.
LogCapture::~LogCapture() {
  auto& sinks = logger_->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<std::string> LogCapture::lines() const {
  std::vector<std::string> result;
  std::istringstream in(out_.str());
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

}  // namespace folivex::uitest
