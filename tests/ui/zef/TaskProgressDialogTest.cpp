/*
 * Shows the real progress dialog over a task on a worker thread and checks what it displays and
 * how it ends. The job is submitted first; showAndWaitResult then blocks until the task is done.
 * Where a test has to act while the box is open, its whenModal handler does so from inside that
 * call, and job and handler pace each other through the atomic flags of Gate.
 */
#include "zef/TaskProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ui/UiTestSupport.h"
#include "zef/lang/concurrent/ExecutionException.h"
#include "zef/lang/concurrent/SingleThreadExecutor.h"

namespace folivex::uitest {
namespace {

using zef::TaskExecutionControl;
using zef::TaskProgressDialog;
using zef::WorkerState;
using zef::lang::concurrent::ExecutionControl;
using zef::lang::concurrent::ExecutionException;
using zef::lang::concurrent::SingleThreadExecutor;

// A job that waits until the test lets it go (or it is cancelled), reporting as it goes.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<bool> started{false};
  std::atomic<bool> sawCancel{false};

  // Returns the result once open is set. On a cancellation it sets sawCancel before it throws, so
  // a test that sees the flag knows the job noticed.
  std::any wait(ExecutionControl& control) {
    started = true;
    while (!open) {
      if (control.isCancelled()) {
        sawCancel = true;
        throw zef::lang::concurrent::CancellationException();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::string("book.epub");
  }
};

// googletest builds a new fixture for each test, which matters because a task can be submitted
// only once.
class TaskProgressDialogTest : public ::testing::Test {
 protected:
  SingleThreadExecutor executor;
  TaskExecutionControl task{"Cropping PDF document"};
  Gate gate;
};

// Uses the gate's flags as a handshake of its own, without wait(): open lets the job report, and
// sawCancel here means that it may finish. Until then the job holds still, so the handler can read
// the labels while the box is open.
TEST_F(TaskProgressDialogTest, ShowsTitleAndActivityAndReturnsTheResult) {
  task.submit(&executor, [this](ExecutionControl& control) -> std::any {
    while (!gate.open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    control.updateActivity("Writing pages");
    control.updateProgress(3, 8);
    gate.started = true;
    while (!gate.sawCancel) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the test's go-ahead
    return std::string("book.epub");
  });
  TaskProgressDialog dialog(&task);
  QString firstHeader;
  QString title;
  QString header;
  QString message;
  whenModal([&](QWidget* modal) {
    title = modal->windowTitle();
    firstHeader = dialog.headerLabel()->text();
    gate.open = true;
    ASSERT_TRUE(waitUntil([&] { return dialog.messageLabel()->text() == "3 of 8 (37.50%)"; }));
    header = dialog.headerLabel()->text();
    message = dialog.messageLabel()->text();
    gate.sawCancel = true;
  });
  const std::optional<std::string> result = dialog.showAndWaitResult<std::string>();
  EXPECT_EQ(title, "Cropping PDF document");
  EXPECT_EQ(firstHeader, "Activity");
  EXPECT_EQ(header, "Writing pages");
  EXPECT_EQ(message, "3 of 8 (37.50%)");
  EXPECT_EQ(result, std::optional<std::string>("book.epub"));
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TaskProgressDialogTest, StaysOpenAtFullProgressWhileTheJobGoesOn) {
  task.submit(&executor, [this](ExecutionControl& control) -> std::any {
    control.updateProgress(10, 10);
    return gate.wait(control);
  });
  TaskProgressDialog dialog(&task);
  bool visibleAtFull = false;
  whenModal([&](QWidget*) {
    // A maximum of 0 is Qt's busy bar without a known amount, so a value equal to the maximum
    // counts as full only above that.
    ASSERT_TRUE(waitUntil([&] { return dialog.progressBar()->value() == dialog.progressBar()->maximum() &&
                                       dialog.progressBar()->maximum() > 0; }));
    // A dialog that took 10 of 10 for the end would close during this pause; the job itself is
    // still held by the gate.
    waitUntil([] { return false; }, 50);
    visibleAtFull = dialog.isVisible();
    gate.open = true;
  });
  EXPECT_EQ(dialog.showAndWaitResult<std::string>(), std::optional<std::string>("book.epub"));
  EXPECT_TRUE(visibleAtFull);
}

TEST_F(TaskProgressDialogTest, JobWithoutResultGivesEmpty) {
  // An empty std::any is a success without a value, so the result is empty and no exception is
  // thrown.
  task.submit(&executor, [](ExecutionControl&) -> std::any { return {}; });
  TaskProgressDialog dialog(&task);
  EXPECT_FALSE(dialog.showAndWaitResult().has_value());
}

struct CancelCase {
  const char* label;
  std::function<void(TaskProgressDialog&)> cancel;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.label; }

class TaskProgressCancelTest : public TaskProgressDialogTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(TaskProgressCancelTest, CancelGivesEmptyAtOnceAndTheJobSeesIt) {
  task.submit(&executor, [this](ExecutionControl& control) { return gate.wait(control); });
  TaskProgressDialog dialog(&task);
  whenModal([&](QWidget*) {
    // A job cancelled before it ever ran could not set sawCancel, so the cancel waits until the
    // job has started.
    ASSERT_TRUE(waitUntil([&] { return gate.started.load(); }));
    GetParam().cancel(dialog);
  });
  EXPECT_FALSE(dialog.showAndWaitResult().has_value());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(task.getState(), WorkerState::CANCELLED);
  // The dialog does not wait for the job to notice, so the flag may come a little later than the
  // empty result.
  EXPECT_TRUE(waitUntil([&] { return gate.sawCancel.load(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TaskProgressCancelTest,
    ::testing::Values(CancelCase{"CancelButton", [](TaskProgressDialog& d) { d.cancelButton()->click(); }},
                      CancelCase{"TitleBarClose", [](TaskProgressDialog& d) { titleBarClose(&d); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TaskProgressDialogTest, FailingJobPassesItsExceptionOutAfterClosing) {
  task.submit(&executor, [](ExecutionControl&) -> std::any {
    // Leaves the box time to open, so the failure normally meets a visible dialog.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    throw std::runtime_error("Failed to create cropped document!");
  });
  TaskProgressDialog dialog(&task);
  try {
    dialog.showAndWaitResult();
    FAIL() << "the failure was swallowed";
  } catch (const ExecutionException& e) {
    // The dialog passes on the task's wrapper exception; the job's own one has to be taken out of
    // it to compare the text.
    try {
      e.rethrowCause();
    } catch (const std::runtime_error& cause) {
      EXPECT_STREQ(cause.what(), "Failed to create cropped document!");
    }
  }
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace folivex::uitest
