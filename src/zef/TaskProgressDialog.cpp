/*
 * Puts a window over one background task and turns the task's signals into label texts, a bar
 * position and, at an end state, hiding. The constructor copies the task's current values and then
 * connects the signals, so later changes arrive through these alone. Button, Esc and title bar all
 * cancel through a guarded pointer that turns null when the task is destroyed. showAndWaitResult
 * runs the modal loop, then asks the task for the outcome.
 */
#include "zef/TaskProgressDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "zef/ButtonType.h"
#include "zef/lang/ObjectUtils.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::zef {

namespace {

constexpr int BAR_STEPS = 1000;

bool isEnd(WorkerState state) {
  return state == WorkerState::SUCCEEDED || state == WorkerState::CANCELLED || state == WorkerState::FAILED;
}

}  // namespace

TaskProgressDialog::TaskProgressDialog(TaskExecutionControl* taskExecutionControl, QWidget* parent)
    : QDialog(parent), task_(taskExecutionControl) {
  lang::ObjectUtils::requireNonNull(taskExecutionControl, "taskExecutionControl");

  header_ = new QLabel(taskExecutionControl->getActivity());
  header_->setObjectName(QStringLiteral("header"));
  QFont headerFont = header_->font();
  headerFont.setBold(true);
  headerFont.setPointSizeF(headerFont.pointSizeF() * 1.2);
  header_->setFont(headerFont);
  // Plain text keeps markup characters in an activity text visible as typed; a label would
  // otherwise guess the format.
  header_->setTextFormat(Qt::PlainText);

  message_ = new QLabel(taskExecutionControl->getMessage());
  message_->setObjectName(QStringLiteral("message"));
  message_->setTextFormat(Qt::PlainText);

  bar_ = new QProgressBar;
  bar_->setObjectName(QStringLiteral("progress"));
  bar_->setTextVisible(false);
  bar_->setMinimumWidth(360);

  cancel_ = new QPushButton(buttonText(ButtonType::CANCEL));
  cancel_->setObjectName(QStringLiteral("cancel"));
  // Enter must not cancel a running export by accident; only the button, Esc and the close do.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &TaskProgressDialog::onCancel);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel_);

  // The layout makes this dialog the parent of the widgets created above without one, so they are
  // deleted with it.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header_);
  layout->addSpacing(8);
  layout->addWidget(message_);
  layout->addWidget(bar_);
  layout->addSpacing(8);
  layout->addLayout(buttons);

  setWindowTitle(taskExecutionControl->getTitle());
  showProgress(taskExecutionControl->getProgress());
  connect(taskExecutionControl, &TaskExecutionControl::titleChanged, this, &QWidget::setWindowTitle);
  connect(taskExecutionControl, &TaskExecutionControl::activityChanged, header_, &QLabel::setText);
  connect(taskExecutionControl, &TaskExecutionControl::messageChanged, message_, &QLabel::setText);
  connect(taskExecutionControl, &TaskExecutionControl::progressChanged, this, &TaskProgressDialog::showProgress);
  connect(taskExecutionControl, &TaskExecutionControl::stateChanged, this, &TaskProgressDialog::onStateChanged);
}

void TaskProgressDialog::showProgress(double progress) {
  if (progress < 0 || !std::isfinite(progress)) {
    bar_->setRange(0, 0);  // indeterminate
    return;
  }
  bar_->setRange(0, BAR_STEPS);
  // Progress 0.4567 becomes step 457 of 1000, and 1.2 is capped to a full bar. The range is set
  // first because an indeterminate phase leaves it at 0 to 0.
  bar_->setValue(static_cast<int>(std::lround(std::min(progress, 1.0) * BAR_STEPS)));
}

void TaskProgressDialog::onStateChanged(WorkerState state) {
  // Hiding ends the event loop that exec runs, which lets showAndWaitResult go on.
  if (isEnd(state) && isVisible()) hide();
}

void TaskProgressDialog::onCancel() {
  if (task_ != nullptr) task_->cancel(true);
  hide();
}

// The title-bar close cancels and is not refused.
void TaskProgressDialog::closeEvent(QCloseEvent* event) {
  if (task_ != nullptr) task_->cancel(true);
  // The base class calls reject on a visible dialog, so cancel runs a second time there and
  // returns false.
  QDialog::closeEvent(event);
}

void TaskProgressDialog::reject() {
  if (task_ != nullptr) task_->cancel(true);
  QDialog::reject();
}

std::optional<std::any> TaskProgressDialog::showAndWaitResult() {
  if (task_ == nullptr) throw std::logic_error("The task of this progress dialog is gone");
  // After a cancel isDone is true even if the state has not followed yet, so both are asked and an
  // ended task opens no dialog.
  if (!isEnd(task_->getState()) && !task_->isDone()) {
    // Modality takes effect when the window is shown, so it is set before exec.
    setWindowModality(parentWidget() != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    exec();
  }
  try {
    std::any result = task_->get();
    if (!result.has_value()) return std::nullopt;
    return result;
  } catch (const lang::concurrent::CancellationException&) {
    return std::nullopt;
  }
}

}  // namespace folivex::zef
