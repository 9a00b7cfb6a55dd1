#pragma once

#include <atomic>

namespace folivex::zef::lang::concurrent {

// A thread's interrupt request, as the worker threads of this system know it: another thread
// sets it (a cancelled task, an executor shutting down), the thread itself tests and clears it
// at its cancellation checks. The flag lives as long as its thread; whoever keeps a pointer to
// another thread's flag must drop it before that thread can end.
class Interruption {
 public:
  Interruption() = delete;

  // The calling thread's flag.
  static std::atomic<bool>& currentFlag() {
    thread_local std::atomic<bool> flag{false};
    return flag;
  }

  // True when the calling thread was interrupted; clears the request.
  static bool interrupted() { return currentFlag().exchange(false); }

  static void interruptCurrentThread() { currentFlag().store(true); }
};

}  // namespace folivex::zef::lang::concurrent
