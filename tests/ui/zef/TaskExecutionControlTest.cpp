/*
 * Exercises a task whose job runs on a worker thread while its state, progress and texts are read
 * on the test's thread. A submitted job talks back through ExecutionControl; its reports reach the
 * task object when the test's thread processes events, which is why the tests wait with waitUntil
 * before they read. Covered are the progress arithmetic, merged reports, the ways a task can end,
 * and jobs that outlive their task or are stopped by their executor. Flags shared with a job are
 * atomics or promises, as the two sides run on different threads.
 */
#include "zef/TaskExecutionControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <limits>
#include <thread>

#include "ui/UiTestSupport.h"
#include "zef/lang/concurrent/ExecutionException.h"
#include "zef/lang/concurrent/Interruption.h"
#include "zef/lang/concurrent/SingleThreadExecutor.h"

namespace folivex::uitest {
namespace {

using zef::TaskExecutionControl;
using zef::WorkerState;
using zef::lang::concurrent::CancellationException;
using zef::lang::concurrent::ExecutionControl;
using zef::lang::concurrent::ExecutionException;
using zef::lang::concurrent::Interruption;
using zef::lang::concurrent::SingleThreadExecutor;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ProgressCase {
  const char* label;
  double workDone;
  double max;
  const char* message;
  double progress;
};

void PrintTo(const ProgressCase& c, std::ostream* out) { *out << c.label; }

class ProgressTest : public ::testing::TestWithParam<ProgressCase> {};

// Called from the test's own thread, updateProgress takes effect before it returns, so no events
// have to be processed between the report and the checks.
TEST_P(ProgressTest, MessageAndBarFollowTheReportedPair) {
  const ProgressCase& c = GetParam();
  TaskExecutionControl task("Task");
  task.updateProgress(c.workDone, c.max);
  EXPECT_EQ(task.getMessage().toStdString(), c.message);
  EXPECT_DOUBLE_EQ(task.getProgress(), c.progress);
}

// The percentage is rounded to two decimals for the text alone: 1 of 800 is 0.125%, shown as
// 0.13%, while the bar keeps 0.00125. In the same way 99.995% becomes 100.00% with the bar still
// at 0.99995. A total of zero, infinity or NaN gives no usable fraction, so the text is empty and
// the progress is -1.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ProgressTest,
    ::testing::Values(ProgressCase{"ThreeOfEight", 3, 8, "3 of 8 (37.50%)", 0.375},
                      ProgressCase{"Start", 0, 10, "0 of 10 (0.00%)", 0.0},
                      ProgressCase{"Full", 10, 10, "10 of 10 (100.00%)", 1.0},
                      // The text shows the values as given, the bar is clamped to full.
                      ProgressCase{"BeyondTheTotal", 12, 10, "12 of 10 (120.00%)", 1.0},
                      ProgressCase{"TotalZero", 5, 0, "", -1},
                      ProgressCase{"TotalInfinite", 5, kInf, "", -1},
                      ProgressCase{"TotalNotANumber", 5, kNaN, "", -1},
                      // Halves round upward, in the counts and in the percentage.
                      ProgressCase{"HalfUpPercentage", 1, 800, "1 of 800 (0.13%)", 0.00125},
                      ProgressCase{"HalfUpCount", 2.5, 10, "3 of 10 (25.00%)", 0.25},
                      ProgressCase{"NinesCarry", 19999, 20000, "19999 of 20000 (100.00%)", 0.99995}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TaskExecutionControlTest, StartsIndeterminateAndResetReturnsThere) {
  TaskExecutionControl task("Cropping PDF document");
  EXPECT_EQ(task.getTitle(), "Cropping PDF document");
  EXPECT_EQ(task.getActivity(), "Activity");
  EXPECT_EQ(task.getState(), WorkerState::READY);
  EXPECT_EQ(task.getProgress(), -1);
  // Moves the progress away from its start first, as resetting a fresh task would prove nothing.
  task.updateProgress(3, 8);
  task.resetProgress();
  EXPECT_EQ(task.getProgress(), -1);
  EXPECT_EQ(task.getMessage(), "");
  task.incrementProgress();
  EXPECT_EQ(task.getProgress(), -1) << "an increment of indeterminate progress stays indeterminate";
  EXPECT_EQ(task.getMessage(), "");
}

// Increments build on the last reported pair, so 0 of 5 and three steps make 3 of 5. Each one must
// count even when several are waiting for the test's thread together.
TEST(TaskExecutionControlTest, IncrementsFromTheWorkerAreAllCounted) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  task.submit(&executor, [](ExecutionControl& control) -> std::any {
    control.updateProgress(0, 5);
    for (int i = 0; i < 3; ++i) control.incrementProgress();
    return {};
  });
  ASSERT_TRUE(waitUntil([&] { return task.getState() == WorkerState::SUCCEEDED; }));
  EXPECT_EQ(task.getMessage(), "3 of 5 (60.00%)");
  EXPECT_DOUBLE_EQ(task.getProgress(), 0.6);
}

TEST(TaskExecutionControlTest, ManyReportsFromTheWorkerCostOneUpdateOfEachKind) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  int activityChanges = 0;
  int messageChanges = 0;
  // Connected without a receiver object, the lambdas run on the thread that emits the signal. The
  // plain int counters therefore rely on the task emitting on the test's thread.
  QObject::connect(&task, &TaskExecutionControl::activityChanged, [&] { ++activityChanges; });
  QObject::connect(&task, &TaskExecutionControl::messageChanged, [&] { ++messageChanges; });
  std::promise<void> reported;
  task.submit(&executor, [&](ExecutionControl& control) -> std::any {
    for (int i = 1; i <= 10000; ++i) {
      control.updateActivity("Step " + std::to_string(i));
      control.updateProgress(i, 10000);
    }
    // Set after the last report, so that the test starts to process events only when all 10000 are
    // in. Processing them earlier could spread them over several updates.
    reported.set_value();
    return {};
  });
  // The UI thread is not running events meanwhile: every report queues up behind one update.
  reported.get_future().wait();
  ASSERT_TRUE(waitUntil([&] { return task.getState() == WorkerState::SUCCEEDED; }));
  EXPECT_EQ(task.getActivity(), "Step 10000");
  EXPECT_EQ(task.getMessage(), "10000 of 10000 (100.00%)");
  EXPECT_EQ(activityChanges, 1);
  EXPECT_EQ(messageChanges, 1);
}

TEST(TaskExecutionControlTest, SucceededTaskPassesItsStatesAndValue) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  std::vector<WorkerState> states;
  // Has to be connected before submit, or the change to SCHEDULED could be missed. READY is not in
  // the expected list because a new task starts in it and no change leads there.
  QObject::connect(&task, &TaskExecutionControl::stateChanged, [&](WorkerState s) { states.push_back(s); });
  task.submit(&executor, [](ExecutionControl&) -> std::any { return std::string("out.pdf"); });
  ASSERT_TRUE(waitUntil([&] { return task.getState() == WorkerState::SUCCEEDED; }));
  EXPECT_EQ(states, (std::vector<WorkerState>{WorkerState::SCHEDULED, WorkerState::RUNNING, WorkerState::SUCCEEDED}));
  EXPECT_EQ(std::any_cast<std::string>(task.get()), "out.pdf");
  EXPECT_EQ(std::any_cast<std::string>(task.getValue()), "out.pdf");
  EXPECT_THROW(task.submit(&executor, [](ExecutionControl&) -> std::any { return {}; }), std::logic_error)
      << "a task runs once";
}

// get() wraps what the job threw: what() repeats the job's message, and rethrowCause() brings back
// the original exception type.
TEST(TaskExecutionControlTest, FailingJobEndsFailedAndTheWaitCarriesItsException) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  task.submit(&executor, [](ExecutionControl&) -> std::any { throw std::runtime_error("No pages to crop!"); });
  ASSERT_TRUE(waitUntil([&] { return task.getState() == WorkerState::FAILED; }));
  try {
    task.get();
    FAIL();
  } catch (const ExecutionException& e) {
    EXPECT_STREQ(e.what(), "No pages to crop!");
    EXPECT_THROW(e.rethrowCause(), std::runtime_error);
  }
  EXPECT_TRUE(task.getException() != nullptr);
}

TEST(TaskExecutionControlTest, EmptyJobFailsWhenItRuns) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  // Submitting the empty job does not throw; the failure shows later, as the FAILED state and as
  // an exception from get().
  task.submit(&executor, {});
  ASSERT_TRUE(waitUntil([&] { return task.getState() == WorkerState::FAILED; }));
  EXPECT_THROW(task.get(), ExecutionException);
}

TEST(TaskExecutionControlTest, CancelWhileRunningEndsAtOnceAndTheJobSeesIt) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  std::atomic<bool> running{false};
  std::atomic<bool> sawCancel{false};
  task.submit(&executor, [&](ExecutionControl& control) -> std::any {
    running = true;
    while (!control.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sawCancel = true;
    return std::string("late result");
  });
  // Both conditions are needed: the job sets its flag on the worker, while the RUNNING state
  // arrives separately on the test's thread. Cancelling after the flag alone could meet a task
  // that is still SCHEDULED.
  ASSERT_TRUE(waitUntil([&] { return running.load() && task.getState() == WorkerState::RUNNING; }));
  EXPECT_TRUE(task.cancel(true));
  EXPECT_EQ(task.getState(), WorkerState::CANCELLED);
  EXPECT_TRUE(task.isDone());
  EXPECT_THROW(task.get(), CancellationException);
  ASSERT_TRUE(waitUntil([&] { return sawCancel.load(); }));
  // Gives the late result time to arrive; without the pause the checks below could pass merely
  // because they came too early.
  waitUntil([] { return false; }, 50);
  EXPECT_FALSE(task.getValue().has_value()) << "a result returned after the cancel is dropped";
  EXPECT_EQ(task.getState(), WorkerState::CANCELLED);
  EXPECT_FALSE(task.cancel(true)) << "a task ends once";
}

TEST(TaskExecutionControlTest, InterruptFlagCancelsOnceAndIsCleared) {
  SingleThreadExecutor executor;
  TaskExecutionControl task("Task");
  std::atomic<int> seen{-1};
  task.submit(&executor, [&](ExecutionControl& control) -> std::any {
    Interruption::interruptCurrentThread();
    const bool first = control.isCancelled();
    const bool second = control.isCancelled();
    // Packs both answers into one number: true then false gives 2, true twice 3, false twice 0,
    // and -1 remains if the job never got here.
    seen = (first ? 2 : 0) + (second ? 1 : 0);
    return std::string("kept going");
  });
  ASSERT_TRUE(waitUntil([&] { return task.isDone() && task.getState() == WorkerState::CANCELLED; }));
  EXPECT_EQ(seen.load(), 2) << "true once, then false";
  EXPECT_THROW(task.get(), CancellationException) << "an interrupted job's result is dropped";
}

TEST(TaskExecutionControlTest, JobOutlivingItsTaskWindsDownSafely) {
  SingleThreadExecutor executor;
  std::atomic<bool> running{false};
  std::atomic<int> reportsAfterCancel{0};
  std::promise<void> ended;
  {
    // The inner block ends the task's life while its job still loops. Nobody calls cancel(), so
    // the job leaves the loop only if destroying the task makes isCancelled() true. The variables
    // it captures are declared outside the block because it goes on using them.
    TaskExecutionControl task("Task");
    task.submit(&executor, [&](ExecutionControl& control) -> std::any {
      running = true;
      while (!control.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Still reporting after the task object is gone: these must go nowhere.
      for (int i = 0; i < 100; ++i) {
        control.updateActivity("winding down");
        control.updateProgress(i, 100);
        control.incrementProgress();
        ++reportsAfterCancel;
      }
      ended.set_value();
      return {};
    });
    ASSERT_TRUE(waitUntil([&] { return running.load(); }));
  }
  ASSERT_EQ(ended.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
  waitUntil([] { return false; }, 50);
  EXPECT_EQ(reportsAfterCancel.load(), 100);
}

// However the job ends after the interrupt (returning, or throwing its cancellation), the task
// ends cancelled; the executor's destruction returns only once the worker has ended.
class ExecutorShutdownTest : public ::testing::TestWithParam<bool> {};

TEST_P(ExecutorShutdownTest, InterruptsTheRunningJobAndJoinsItsThread) {
  const bool throwsCancellation = GetParam();
  // Held by pointer so that the test can destroy it at a chosen moment, with the job still
  // running.
  auto executor = std::make_unique<SingleThreadExecutor>();
  TaskExecutionControl task("Task");
  std::atomic<bool> running{false};
  std::atomic<bool> ended{false};
  task.submit(executor.get(), [&](ExecutionControl& control) -> std::any {
    running = true;
    while (!control.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ended = true;
    // This exception counts as a cancellation, so the task ends CANCELLED and not FAILED.
    if (throwsCancellation) throw CancellationException();
    return std::string("dropped");
  });
  ASSERT_TRUE(waitUntil([&] { return running.load(); }));
  executor.reset();
  // Checked without waiting, since reset() has to join the worker before it returns. The state
  // below does need a wait, as it changes through events on the test's thread.
  EXPECT_TRUE(ended.load());
  ASSERT_TRUE(waitUntil([&] { return task.getState() == WorkerState::CANCELLED; }));
  EXPECT_THROW(task.get(), CancellationException);
}

INSTANTIATE_TEST_SUITE_P(JobEnds, ExecutorShutdownTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Throwing" : "Returning"; });

TEST(TaskExecutionControlTest, MissingArgumentsNameTheArgument) {
  try {
    // The braces matter, as parentheses would declare a function here. QString() is a null string,
    // which Qt tells apart from an empty one.
    TaskExecutionControl task{QString()};
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "title is marked non-null but is null");
  }
  TaskExecutionControl task("Task");
  try {
    task.submit(nullptr, [](ExecutionControl&) -> std::any { return {}; });
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "executorService is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex::uitest
