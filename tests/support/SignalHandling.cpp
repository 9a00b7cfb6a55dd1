/*
 * Looks up one bit of a process's caught-signal mask in Linux's /proc.
 */
#include "support/SignalHandling.h"

#include <fstream>
#include <string>

namespace folivex::test {

bool catchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Signal 1 is bit 0, so signal 15 is bit 14, hex 4000.
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  // Also reached when the process is gone and the file does not open.
  return false;
}

}  // namespace folivex::test
