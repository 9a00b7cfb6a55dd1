/*
 * Records each message box and replies with the next queued answer, so no real box opens.
 */
#include "ui/support/ScriptedDialogService.h"

#include <gtest/gtest.h>

namespace folivex::uitest {

std::optional<zef::ButtonType> ScriptedDialogService::showAlert(zef::AlertType type,
                                                                const std::vector<zef::ButtonType>& buttons,
                                                                const std::string& text) {
  // Recorded before the answer is looked up, so an unscripted box also appears in texts().
  alerts.push_back({type, buttons, text});
  if (answers.empty()) {
    ADD_FAILURE() << "A message box opened that the test did not script: " << text;
    if (type != zef::AlertType::CONFIRMATION && buttons.size() == 1) return buttons.front();
    return std::nullopt;
  }
  // The outer optional is the queue's own element: an empty one means closed without a button.
  std::optional<zef::ButtonType> answer = answers.front();
  answers.pop_front();
  return answer;
}

std::vector<std::string> ScriptedDialogService::texts() const {
  std::vector<std::string> shown;
  for (const Alert& alert : alerts) shown.push_back(alert.text);
  return shown;
}

}  // namespace folivex::uitest
