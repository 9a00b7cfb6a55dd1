#include "zef/TaskExecutionControl.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "zef/lang/ObjectUtils.h"
#include "zef/lang/concurrent/ExecutionException.h"
#include "zef/lang/concurrent/Interruption.h"

namespace folivex::zef {

using lang::concurrent::CancellationException;
using lang::concurrent::ExecutionControl;
using lang::concurrent::ExecutionException;
using lang::concurrent::Interruption;

namespace {

bool onUiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application != nullptr && QThread::currentThread() == application->thread();
}

bool isEndState(WorkerState state) {
  return state == WorkerState::SUCCEEDED || state == WorkerState::CANCELLED || state == WorkerState::FAILED;
}

// Whole numbers as the progress text shows them: rounded to the nearest, halves upward.
long long roundHalfUp(double value) { return static_cast<long long>(std::floor(value + 0.5)); }

// value with two decimals, rounded half up from its shortest decimal form (0.125 gives 0.13),
// which is how the progress texts have always rounded.
QString twoDecimals(double value) {
  char buffer[512];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);
  const std::size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  bool roundUp = false;
  if (fraction.size() > 2) {
    roundUp = fraction[2] >= '5';
    fraction.resize(2);
  }
  fraction.append(2 - fraction.size(), '0');
  if (roundUp) {
    std::string digits = whole + fraction;
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
    if (i < 0) digits.insert(digits.begin(), '1');
    whole = digits.substr(0, digits.size() - 2);
    fraction = digits.substr(digits.size() - 2);
  }
  return QString::fromLatin1(negative ? "-" : "") + QString::fromStdString(whole) + QLocale().decimalPoint() +
         QString::fromStdString(fraction);
}

}  // namespace

// What the job and the task object share. The job holds it through the executor's runnable;
// the task object only points at it, and unhooks itself (ui = nullptr) when destroyed, so
// that reports made afterwards go nowhere instead of into freed memory.
class TaskExecutionControl::Shared : public ExecutionControl {
 public:
  enum class Outcome { PENDING, SUCCEEDED, FAILED, CANCELLED };

  explicit Shared(TaskExecutionControl* owner) : ui(owner) {}

  void updateActivity(const std::string& text) override {
    if (onUiThread()) {
      if (TaskExecutionControl* target = uiTarget()) target->setActivity(QString::fromStdString(text));
      return;
    }
    std::lock_guard lock(mutex);
    const bool wasEmpty = !pendingActivity.has_value();
    pendingActivity = text;
    if (wasEmpty) post([](TaskExecutionControl* target) { target->applyPendingActivity(); });
  }

  void updateProgress(double workDone, double max) override {
    if (onUiThread()) {
      if (TaskExecutionControl* target = uiTarget()) target->applyProgress(workDone, max);
      return;
    }
    std::lock_guard lock(mutex);
    const bool wasEmpty = !pendingProgress.has_value();
    pendingProgress = std::make_pair(workDone, max);
    if (wasEmpty) post([](TaskExecutionControl* target) { target->applyPendingProgress(); });
  }

  void incrementProgress() override {
    if (onUiThread()) {
      if (TaskExecutionControl* target = uiTarget()) target->applyIncrement();
      return;
    }
    std::lock_guard lock(mutex);
    post([](TaskExecutionControl* target) { target->applyIncrement(); });
  }

  void resetProgress() override {
    updateProgress(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  }

  bool isCancelled() override {
    if (cancelled.load()) return true;
    if (!Interruption::interrupted()) return false;
    // Remembered for the end of the run: an interrupted job has been asked to stop, even
    // though a second check no longer sees the (cleared) flag.
    interruptSeen = true;
    return true;
  }

  // The executor's runnable.
  void run() {
    Job work;
    {
      std::lock_guard lock(mutex);
      if (outcome != Outcome::PENDING) return;
      runnerFlag = &Interruption::currentFlag();
      work = std::move(job);
      post([](TaskExecutionControl* target) {
        target->setState(WorkerState::SCHEDULED);
        target->setState(WorkerState::RUNNING);
      });
    }
    std::any result;
    std::exception_ptr failure;
    try {
      if (!work) throw std::invalid_argument("callable is marked non-null but is null");
      result = work(*this);
    } catch (...) {
      failure = std::current_exception();
    }
    // Stopped without a cancel of the task, by an interrupt (the executor is shutting down):
    // whatever the job returned or threw as its cancellation is dropped, and the task ends as
    // cancelled rather than as a success or a failure.
    bool interrupted = isCancelled() || interruptSeen.load();
    if (failure && interrupted) {
      try {
        std::rethrow_exception(failure);
      } catch (const CancellationException&) {
        failure = nullptr;
      } catch (...) {
      }
    }
    const bool dropped = !failure && interrupted;
    {
      std::lock_guard lock(mutex);
      runnerFlag = nullptr;
      if (outcome == Outcome::PENDING) {
        if (failure) {
          outcome = Outcome::FAILED;
          error = failure;
          post([failure](TaskExecutionControl* target) { target->finish(WorkerState::FAILED, {}, failure); });
        } else if (dropped) {
          outcome = Outcome::CANCELLED;
          cancelled = true;
          post([](TaskExecutionControl* target) { target->finish(WorkerState::CANCELLED, {}, nullptr); });
        } else {
          outcome = Outcome::SUCCEEDED;
          value = result;
          post([result](TaskExecutionControl* target) { target->finish(WorkerState::SUCCEEDED, result, nullptr); });
        }
      }
      done.notify_all();
    }
    // The job and what it captured are released here, on the worker thread, outside the lock.
  }

  // Returns true when this call cancelled the task.
  bool cancel(bool mayInterruptIfRunning) {
    std::lock_guard lock(mutex);
    if (outcome != Outcome::PENDING) return false;
    outcome = Outcome::CANCELLED;
    cancelled = true;
    if (mayInterruptIfRunning && runnerFlag != nullptr) runnerFlag->store(true);
    done.notify_all();
    return true;
  }

  std::any get() {
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return outcome != Outcome::PENDING; });
    switch (outcome) {
      case Outcome::SUCCEEDED:
        return value;
      case Outcome::FAILED:
        throw ExecutionException(error);
      default:
        throw CancellationException();
    }
  }

  bool isDone() {
    std::lock_guard lock(mutex);
    return outcome != Outcome::PENDING;
  }

  void detach() {
    std::lock_guard lock(mutex);
    ui = nullptr;
  }

  std::optional<std::string> takeActivity() {
    std::lock_guard lock(mutex);
    return std::exchange(pendingActivity, std::nullopt);
  }

  std::optional<std::pair<double, double>> takeProgress() {
    std::lock_guard lock(mutex);
    return std::exchange(pendingProgress, std::nullopt);
  }

  void setJob(Job callable) {
    std::lock_guard lock(mutex);
    if (submitted) throw std::logic_error("A task runs once: it has been submitted already");
    submitted = true;
    job = std::move(callable);
  }

 private:
  TaskExecutionControl* uiTarget() {
    std::lock_guard lock(mutex);
    return ui;
  }

  // Queues f on the UI thread; the caller holds the lock, so the task object cannot be
  // destroyed meanwhile, and Qt drops the queued call if it is destroyed before it runs.
  template <class F>
  void post(F f) {
    if (ui == nullptr) return;
    TaskExecutionControl* target = ui;
    QMetaObject::invokeMethod(target, [target, f = std::move(f)] { f(target); }, Qt::QueuedConnection);
  }

  std::mutex mutex;
  std::condition_variable done;
  TaskExecutionControl* ui;
  Outcome outcome = Outcome::PENDING;
  std::any value;
  std::exception_ptr error;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> interruptSeen{false};
  std::atomic<bool>* runnerFlag = nullptr;
  std::optional<std::string> pendingActivity;
  std::optional<std::pair<double, double>> pendingProgress;
  Job job;
  bool submitted = false;
};

TaskExecutionControl::TaskExecutionControl(const QString& title, QObject* parent)
    : QObject(parent), shared_(std::make_shared<Shared>(this)) {
  if (title.isNull()) throw std::invalid_argument(lang::ObjectUtils::nullMessage("title"));
  title_ = title;
}

TaskExecutionControl::~TaskExecutionControl() {
  shared_->detach();
  // A job still running is asked to stop; it winds down on the shared state.
  shared_->cancel(true);
}

void TaskExecutionControl::submit(lang::concurrent::ExecutorService* executorService, Job callable) {
  lang::ObjectUtils::requireNonNull(executorService, "executorService");
  shared_->setJob(std::move(callable));
  executorService->execute([shared = shared_] { shared->run(); });
}

void TaskExecutionControl::updateActivity(const std::string& text) { shared_->updateActivity(text); }

void TaskExecutionControl::updateProgress(double workDone, double max) { shared_->updateProgress(workDone, max); }

void TaskExecutionControl::incrementProgress() { shared_->incrementProgress(); }

void TaskExecutionControl::resetProgress() { shared_->resetProgress(); }

bool TaskExecutionControl::isCancelled() { return shared_->isCancelled(); }

bool TaskExecutionControl::cancel(bool mayInterruptIfRunning) {
  if (!shared_->cancel(mayInterruptIfRunning)) return false;
  if (onUiThread()) {
    setState(WorkerState::CANCELLED);
  } else {
    QMetaObject::invokeMethod(this, [this] { setState(WorkerState::CANCELLED); }, Qt::QueuedConnection);
  }
  return true;
}

std::any TaskExecutionControl::get() { return shared_->get(); }

bool TaskExecutionControl::isDone() const { return shared_->isDone(); }

bool TaskExecutionControl::isRunning() const {
  return state_ == WorkerState::SCHEDULED || state_ == WorkerState::RUNNING;
}

QString TaskExecutionControl::progressMessage(double workDone, double max) {
  if (!std::isfinite(workDone) || !std::isfinite(max) || max <= 0) return QString();
  return QStringLiteral("%1 of %2 (%3%)")
      .arg(roundHalfUp(workDone))
      .arg(roundHalfUp(max))
      .arg(twoDecimals(workDone / max * 100));
}

void TaskExecutionControl::setState(WorkerState state) {
  if (state == state_ || isEndState(state_)) return;
  state_ = state;
  emit stateChanged(state_);
}

void TaskExecutionControl::setActivity(const QString& activity) {
  if (activity == activity_) return;
  activity_ = activity;
  emit activityChanged(activity_);
}

void TaskExecutionControl::applyProgress(double workDone, double max) {
  const QString message = progressMessage(workDone, max);
  double done = workDone;
  double total = max;
  if (!std::isfinite(done) || done < 0) done = -1;
  if (!std::isfinite(total) || total < 0) total = -1;
  if (done > total) done = total;
  // A total of 0 leaves nothing to measure against: indeterminate, like a missing total.
  const double progress = done == -1 || total <= 0 ? -1 : done / total;
  workDone_ = done;
  totalWork_ = total;
  if (progress != progress_) {
    progress_ = progress;
    emit progressChanged(progress_);
  }
  if (message != message_) {
    message_ = message;
    emit messageChanged(message_);
  }
}

void TaskExecutionControl::applyIncrement() { applyProgress(workDone_ + 1, totalWork_); }

void TaskExecutionControl::applyPendingActivity() {
  if (auto text = shared_->takeActivity()) setActivity(QString::fromStdString(*text));
}

void TaskExecutionControl::applyPendingProgress() {
  if (auto pair = shared_->takeProgress()) applyProgress(pair->first, pair->second);
}

void TaskExecutionControl::finish(WorkerState state, std::any value, std::exception_ptr exception) {
  if (isEndState(state_)) return;
  value_ = std::move(value);
  exception_ = std::move(exception);
  setState(state);
}

}  // namespace folivex::zef
