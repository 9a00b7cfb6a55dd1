#pragma once

#include <exception>
#include <string>

namespace folivex::zef::lang::concurrent {

// Thrown by a job that found out, at one of its cancellation checks, that it has to stop.
// Deliberately not a std::runtime_error: code that turns ordinary failures into its own
// error ("catch (const std::runtime_error&)") must not swallow a cancellation by accident.
class CancellationException : public std::exception {
 public:
  CancellationException() = default;
  explicit CancellationException(std::string message) : message_(std::move(message)) {}

  // Empty for the usual cancellation, which carries no message.
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// How a long job (an export) reports its progress and current step, and learns that it must
// stop. Every operation may be called from any thread, also from several at once; an
// implementation that shows the values to the user does the hand-over to its own thread.
class ExecutionControl {
 public:
  virtual ~ExecutionControl() = default;

  // The step now under way, as shown to the user.
  virtual void updateActivity(const std::string& text) = 0;
  // How far the job is; callers pass whole counts. A total that is not finite or not above
  // zero makes the progress indeterminate.
  virtual void updateProgress(double workDone, double max) = 0;
  // One more unit of work is done.
  virtual void incrementProgress() = 0;
  // The progress becomes indeterminate and its message empty.
  virtual void resetProgress() = 0;
  // True when the job must stop; the job then throws CancellationException. Not const: an
  // implementation may consume a one-shot request (a thread's interrupt flag) when asked.
  virtual bool isCancelled() = 0;
};

// The checks a job makes on an optional control (nullptr: nobody watches, nothing to report).

// Throws CancellationException when the control asks the job to stop.
inline void checkCancelled(ExecutionControl* control) {
  if (control != nullptr && control->isCancelled()) {
    throw CancellationException();
  }
}

// A step report: the cancellation check first, then the step's text.
inline void reportActivity(ExecutionControl* control, const std::string& text) {
  if (control != nullptr) {
    checkCancelled(control);
    control->updateActivity(text);
  }
}

// A progress report: the cancellation check first, then one more unit of work.
inline void reportIncrement(ExecutionControl* control) {
  if (control != nullptr) {
    checkCancelled(control);
    control->incrementProgress();
  }
}

}  // namespace folivex::zef::lang::concurrent
