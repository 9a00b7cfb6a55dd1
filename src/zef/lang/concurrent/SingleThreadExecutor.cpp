/*
 * Hands tasks from calling threads to one worker through a queue. mutex_ guards the queue, the
 * shutdown mark and the pointer to the worker's interrupt flag; wake_ tells the worker that a task
 * or a shutdown has arrived. A task that throws is logged, and the worker goes on with the next
 * one.
 */
#include "zef/lang/concurrent/SingleThreadExecutor.h"

#include <stdexcept>

#include "zef/Logging.h"
#include "zef/lang/concurrent/Interruption.h"

namespace folivex::zef::lang::concurrent {

// worker_ is declared last, so the queue, mutex and condition exist before work() uses them.
SingleThreadExecutor::SingleThreadExecutor() : worker_([this] { work(); }) {}

SingleThreadExecutor::~SingleThreadExecutor() {
  shutdownNow();
  awaitTermination();
}

void SingleThreadExecutor::execute(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (shutdown_) throw std::logic_error("Task rejected: the executor has been shut down");
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void SingleThreadExecutor::shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
  }
  wake_.notify_all();
}

void SingleThreadExecutor::shutdownNow() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
    dropped.swap(queue_);
    if (runningFlag_ != nullptr) runningFlag_->store(true);
  }
  wake_.notify_all();
  // The dropped tasks are destroyed here, outside the lock.
}

void SingleThreadExecutor::awaitTermination() {
  // A thread cannot join itself, so a call made from a task returns without waiting.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void SingleThreadExecutor::work() {
  std::atomic<bool>& flag = Interruption::currentFlag();
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return shutdown_ || !queue_.empty(); });
      // After a shutdown the loop ends only once the queue is drained.
      if (queue_.empty()) {
        runningFlag_ = nullptr;
        return;
      }
      task = std::move(queue_.front());
      queue_.pop_front();
      // A request meant for the previous task does not reach this one.
      flag.store(false);
      runningFlag_ = &flag;
    }
    try {
      task();
    } catch (const std::exception& e) {
      logger("SingleThreadExecutor")->error("Task failed: {}", e.what());
    } catch (...) {
      logger("SingleThreadExecutor")->error("Task failed");
    }
    {
      // Cleared under the lock, so a shutdownNow between tasks finds no flag to set.
      std::lock_guard lock(mutex_);
      runningFlag_ = nullptr;
    }
  }
}

}  // namespace folivex::zef::lang::concurrent
