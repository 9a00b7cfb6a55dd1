#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "zef/lang/concurrent/ExecutorService.h"

namespace folivex::zef::lang::concurrent {

// One worker thread that runs the queued tasks in order. Destroying the executor drops the tasks
// still queued, interrupts the running one (Interruption) and joins the thread: a job that
// checks for cancellation winds down, and no thread outlives the executor.
class SingleThreadExecutor : public ExecutorService {
 public:
  SingleThreadExecutor();
  ~SingleThreadExecutor() override;
  SingleThreadExecutor(const SingleThreadExecutor&) = delete;
  SingleThreadExecutor& operator=(const SingleThreadExecutor&) = delete;

  void execute(std::function<void()> task) override;
  // No new tasks; the queued ones still run.
  void shutdown();
  // No new tasks; the queued ones are dropped and the running one is interrupted.
  void shutdownNow();
  // Waits until the worker has ended (after a shutdown).
  void awaitTermination();

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool shutdown_ = false;
  std::atomic<bool>* runningFlag_ = nullptr;
  std::thread worker_;
};

}  // namespace folivex::zef::lang::concurrent
