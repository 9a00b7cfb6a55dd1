#include "zef/Logging.h"

#include <map>
#include <mutex>
#include <string_view>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_sinks.h>

namespace folivex::zef {

namespace {

// Level names as users of the log know them: capitals, WARN rather than "warning", and
// ERROR for everything at or above error (there is no level above it in our log).
std::string_view levelName(spdlog::level::level_enum level) {
  switch (level) {
    case spdlog::level::trace:
      return "TRACE";
    case spdlog::level::debug:
      return "DEBUG";
    case spdlog::level::info:
      return "INFO";
    case spdlog::level::warn:
      return "WARN";
    default:
      return "ERROR";
  }
}

// Debian's spdlog is the compiled library, so its level names cannot be set by macro; this
// formatter takes over the %l flag and honours the pattern's padding (%-5l, %5l).
class LevelFormatter : public spdlog::custom_flag_formatter {
 public:
  void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
    const std::string_view name = levelName(msg.level);
    const std::size_t width = padinfo_.enabled() ? padinfo_.width_ : 0;
    const std::size_t fill = width > name.size() ? width - name.size() : 0;
    const bool padLeft = padinfo_.side_ == spdlog::details::padding_info::pad_side::left;
    if (padLeft) dest.append(std::string(fill, ' '));
    dest.append(name.data(), name.data() + name.size());
    if (!padLeft) dest.append(std::string(fill, ' '));
  }

  std::unique_ptr<custom_flag_formatter> clone() const override {
    auto copy = std::make_unique<LevelFormatter>();
    copy->set_padding_info(padinfo_);
    return copy;
  }
};

struct Registry {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::stdout_sink_mt> sink;
  std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::unique_ptr<spdlog::formatter> makeLogFormatter() {
  auto formatter = std::make_unique<spdlog::pattern_formatter>();
  formatter->add_flag<LevelFormatter>('l').set_pattern(LOG_PATTERN);
  return formatter;
}

std::shared_ptr<spdlog::logger> logger(const std::string& name) {
  Registry& reg = registry();
  std::lock_guard lock(reg.mutex);
  if (auto it = reg.loggers.find(name); it != reg.loggers.end()) {
    return it->second;
  }
  if (!reg.sink) {
    // One sink for all loggers: its own mutex keeps lines of different threads whole.
    reg.sink = std::make_shared<spdlog::sinks::stdout_sink_mt>();
    reg.sink->set_formatter(makeLogFormatter());
  }
  // Names are class names and are shown as given; they stay far below the 36 characters
  // at which an abbreviation would start.
  auto created = std::make_shared<spdlog::logger>(name, reg.sink);
  created->set_level(spdlog::level::info);
  reg.loggers.emplace(name, created);
  return created;
}

}  // namespace folivex::zef
