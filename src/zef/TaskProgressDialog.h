#pragma once

#include <QDialog>
#include <QPointer>
#include <any>
#include <optional>

#include "zef/TaskExecutionControl.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace folivex::zef {

// The modal dialog over one running task: its title, the current step as header, the progress
// text above a progress bar, and Cancel. It closes by itself only when the task has ended, not
// when the bar reaches its end (later steps may still run); Cancel, Esc and the title-bar close
// cancel the task and close it at once.
class TaskProgressDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TaskProgressDialog(TaskExecutionControl* taskExecutionControl, QWidget* parent = nullptr);

  // Shows the dialog modally until it closes, then returns the job's result: empty when the
  // task was cancelled or the job returned nothing. A failed job's ExecutionException (cause:
  // the job's exception) passes to the caller.
  std::optional<std::any> showAndWaitResult();

  // The result as the job's own type.
  template <class T>
  std::optional<T> showAndWaitResult() {
    std::optional<std::any> result = showAndWaitResult();
    if (!result) return std::nullopt;
    return std::any_cast<T>(*result);
  }

  QLabel* headerLabel() const { return header_; }
  QLabel* messageLabel() const { return message_; }
  QProgressBar* progressBar() const { return bar_; }
  QPushButton* cancelButton() const { return cancel_; }

 public slots:
  // Cancel, Esc and the title-bar close.
  void onCancel();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void showProgress(double progress);
  void onStateChanged(WorkerState state);

  QPointer<TaskExecutionControl> task_;
  QLabel* header_ = nullptr;
  QLabel* message_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace folivex::zef
