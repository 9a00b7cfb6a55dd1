#pragma once

#include <memory>
#include <string>

#include <spdlog/logger.h>

namespace folivex::zef {

// The named logger of one class: logger("PdfCropServiceImpl"). Every logger writes to standard
// output only, one line per event as "HH:mm:ss.SSS LEVEL Name - message", at level INFO and
// above. The same name always gives the same logger; callable from any thread.
std::shared_ptr<spdlog::logger> logger(const std::string& name);

// The line layout above in spdlog's pattern syntax; %l prints the level in capitals
// (TRACE, DEBUG, INFO, WARN, ERROR), here padded to five characters.
inline constexpr const char* LOG_PATTERN = "%H:%M:%S.%e %-5l %n - %v";

// A formatter for LOG_PATTERN, for sinks that should look like the standard output ones.
std::unique_ptr<spdlog::formatter> makeLogFormatter();

}  // namespace folivex::zef
