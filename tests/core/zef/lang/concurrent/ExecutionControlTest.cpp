/*
 * Checks how the free reporting functions treat the control they are given: they ask it for
 * cancellation, throw if it says yes, and otherwise pass the report on. A recording control puts
 * queries and reports into one list, so a single comparison proves both the order and the absence
 * of calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::zef::lang::concurrent {
namespace {

// Records every call in order, so that a test sees whether the check came first.
class RecordingControl : public ExecutionControl {
 public:
  bool cancelled = false;
  std::vector<std::string> calls;

  void updateActivity(const std::string& text) override { calls.push_back("activity:" + text); }
  void updateProgress(double workDone, double max) override {
    calls.push_back("progress:" + std::to_string(static_cast<long>(workDone)) + "/" +
                    std::to_string(static_cast<long>(max)));
  }
  void incrementProgress() override { calls.push_back("increment"); }
  void resetProgress() override { calls.push_back("reset"); }
  bool isCancelled() override {
    // The query is logged as well, or the tests could not tell a check made before the report from
    // one made after it.
    calls.push_back("cancelled?");
    return cancelled;
  }
};

TEST(ExecutionControlTest, StepReportsCheckForCancellationFirst) {
  RecordingControl control;
  reportActivity(&control, "Cropping PDF pages...");
  reportIncrement(&control);
  EXPECT_EQ(control.calls,
            (std::vector<std::string>{"cancelled?", "activity:Cropping PDF pages...", "cancelled?", "increment"}));
}

TEST(ExecutionControlTest, CancelledStepThrowsWithoutReporting) {
  RecordingControl control;
  control.cancelled = true;
  EXPECT_THROW(reportActivity(&control, "Writing"), CancellationException);
  EXPECT_THROW(reportIncrement(&control), CancellationException);
  EXPECT_THROW(checkCancelled(&control), CancellationException);
  // One query for each of the three calls and no report among them shows that the exception left
  // each function before it reached the control again.
  EXPECT_EQ(control.calls, (std::vector<std::string>{"cancelled?", "cancelled?", "cancelled?"}));
}

TEST(ExecutionControlTest, AbsentControlReportsNothingAndNeverCancels) {
  EXPECT_NO_THROW(reportActivity(nullptr, "Writing"));
  EXPECT_NO_THROW(reportIncrement(nullptr));
  EXPECT_NO_THROW(checkCancelled(nullptr));
}

TEST(ExecutionControlTest, CancellationIsNotAnOrdinaryRuntimeFailure) {
  // The export turns ordinary failures into its own error; a cancellation must pass such a handler.
  bool passed = false;
  try {
    // The inner handler plays the part of the export's. If the exception derived from
    // std::runtime_error it would end there, and the outer handler would never set the flag.
    try {
      throw CancellationException();
    } catch (const std::runtime_error&) {
      FAIL() << "caught as a runtime failure";
    }
  } catch (const CancellationException& e) {
    passed = true;
    EXPECT_STREQ(e.what(), "");
  }
  EXPECT_TRUE(passed);
}

}  // namespace
}  // namespace folivex::zef::lang::concurrent
