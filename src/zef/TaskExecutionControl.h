#pragma once

#include <QObject>
#include <QString>
#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "zef/lang/concurrent/ExecutionControl.h"
#include "zef/lang/concurrent/ExecutorService.h"

namespace folivex::zef {

// The states of a background task: READY after construction, SCHEDULED and RUNNING once its
// executor has picked it up, then one of the three end states.
enum class WorkerState { READY, SCHEDULED, RUNNING, SUCCEEDED, CANCELLED, FAILED };

// A background task that runs one job on an executor and shows its progress on the UI thread.
// The job reports through the ExecutionControl it is handed, from its own thread; activity
// texts and progress pairs are coalesced (at most one pending update of each kind waits on the
// UI thread), increments are queued one per call so that none is lost.
//
// The task object itself lives on the UI thread and is owned there. The job's control is
// shared-owned state that outlives the task object: a job still winding down after a cancel
// (or after the task object is gone) never touches freed memory, and its reports go nowhere.
// Destroying the task cancels a job that is still running.
class TaskExecutionControl : public QObject, public lang::concurrent::ExecutionControl {
  Q_OBJECT

 public:
  // The job: runs on the executor's thread, reports through control, returns the result (an
  // empty std::any for none) or throws.
  using Job = std::function<std::any(lang::concurrent::ExecutionControl& control)>;

  // title is display text; a null QString fails with "title is marked non-null but is null".
  explicit TaskExecutionControl(const QString& title, QObject* parent = nullptr);
  ~TaskExecutionControl() override;

  // Hands the task to the executor and returns at once. An empty job makes the task fail
  // when it runs. A task runs once: a second submit throws std::logic_error.
  void submit(lang::concurrent::ExecutorService* executorService, Job callable);

  // ExecutionControl: any thread.
  void updateActivity(const std::string& text) override;
  void updateProgress(double workDone, double max) override;
  void incrementProgress() override;
  void resetProgress() override;
  // True once cancelled; otherwise tests and clears the calling thread's interrupt flag.
  bool isCancelled() override;

  // Cancels the task: the outcome becomes "cancelled" at once and the job's thread is
  // interrupted (mayInterruptIfRunning); the job stops at its next cancellation check, and
  // whatever it returns afterwards is dropped. False when the task had already ended.
  bool cancel(bool mayInterruptIfRunning = true);

  // The outcome, waiting for it: the result; CancellationException when cancelled;
  // ExecutionException (cause: the job's exception) when the job failed.
  std::any get();
  // True once the outcome is known (also right after cancel).
  bool isDone() const;

  // Observable state, UI thread.
  QString getTitle() const { return title_; }
  QString getActivity() const { return activity_; }
  QString getMessage() const { return message_; }
  // workDone / totalWork, or -1 while indeterminate.
  double getProgress() const { return progress_; }
  double getWorkDone() const { return workDone_; }
  double getTotalWork() const { return totalWork_; }
  WorkerState getState() const { return state_; }
  bool isRunning() const;
  std::any getValue() const { return value_; }
  std::exception_ptr getException() const { return exception_; }

  // The progress text: "%d of %d (%.2f%%)" for a finite workDone and a finite total above 0
  // (whole numbers rounded half up, the percentage from the values as given, the decimal
  // separator of the default locale); empty otherwise.
  static QString progressMessage(double workDone, double max);

 signals:
  void stateChanged(folivex::zef::WorkerState state);
  void activityChanged(const QString& activity);
  void messageChanged(const QString& message);
  void progressChanged(double progress);
  void titleChanged(const QString& title);

 private:
  class Shared;
  friend class Shared;

  void setState(WorkerState state);
  void setActivity(const QString& activity);
  void applyProgress(double workDone, double max);
  void applyIncrement();
  void applyPendingActivity();
  void applyPendingProgress();
  void finish(WorkerState state, std::any value, std::exception_ptr exception);

  std::shared_ptr<Shared> shared_;
  QString title_;
  QString activity_ = QStringLiteral("Activity");
  QString message_;
  double progress_ = -1;
  double workDone_ = -1;
  double totalWork_ = -1;
  WorkerState state_ = WorkerState::READY;
  std::any value_;
  std::exception_ptr exception_;
};

}  // namespace folivex::zef
