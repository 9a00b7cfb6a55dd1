/*
 * Exercises the executor's life cycle with real threads: order of tasks, orderly shutdown,
 * destruction during a task, and a task that throws. Shutdown followed by awaitTermination lets
 * queued work finish, while destruction interrupts the running task and discards the rest. The
 * tests therefore wait on promises or flags before an executor goes out of scope.
 */
#include "zef/lang/concurrent/SingleThreadExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "zef/lang/concurrent/Interruption.h"

namespace folivex::zef::lang::concurrent {
namespace {

TEST(SingleThreadExecutorTest, RunsTasksInOrderOnOneThread) {
  // Plain vectors need no lock here: the tasks write them on the worker, and waiting for the
  // promise orders those writes before the reads below.
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::promise<void> done;
  {
    SingleThreadExecutor executor;
    for (int i = 0; i < 5; ++i) {
      executor.execute([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
    // Queued last, this task proves the five before it have run. Without the wait, leaving the
    // block could drop some of them.
    executor.execute([&] { done.set_value(); });
    done.get_future().wait();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  for (const auto& id : threads) EXPECT_EQ(id, threads.front());
  EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST(SingleThreadExecutorTest, ShutdownRunsWhatIsQueuedAndRejectsNewTasks) {
  std::atomic<int> ran{0};
  SingleThreadExecutor executor;
  for (int i = 0; i < 3; ++i) executor.execute([&] { ++ran; });
  executor.shutdown();
  EXPECT_THROW(executor.execute([] {}), std::logic_error);
  executor.awaitTermination();
  EXPECT_EQ(ran.load(), 3);
}

TEST(SingleThreadExecutorTest, DestructionInterruptsTheRunningTaskAndDropsTheQueue) {
  std::atomic<bool> started{false};
  std::atomic<bool> interrupted{false};
  std::atomic<bool> queuedRan{false};
  {
    SingleThreadExecutor executor;
    executor.execute([&] {
      started = true;
      // The deadline keeps a missed interruption from hanging the test: the loop then ends after
      // ten seconds and the flag below stays false.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!Interruption::interrupted() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      interrupted = std::chrono::steady_clock::now() < deadline;
    });
    // The first task still occupies the only worker when the executor is destroyed, so this one
    // must still be in the queue.
    executor.execute([&] { queuedRan = true; });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(interrupted.load());
  EXPECT_FALSE(queuedRan.load());
}

TEST(SingleThreadExecutorTest, AFailingTaskDoesNotStopTheWorker) {
  // Declared before the executor, the promise is destroyed after it and outlives the task that
  // refers to it.
  std::promise<void> done;
  SingleThreadExecutor executor;
  executor.execute([] { throw std::runtime_error("task failure"); });
  executor.execute([&] { done.set_value(); });
  EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

}  // namespace
}  // namespace folivex::zef::lang::concurrent
