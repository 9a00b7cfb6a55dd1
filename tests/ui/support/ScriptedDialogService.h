#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "zef/DialogService.h"

namespace folivex::uitest {

// Answers the standard message boxes (confirmation, error, warning) from a script and records
// each box's type, text and buttons. An answer is the button pressed, or nothing for a box
// closed without one. A box with no answer left fails the test: a confirmation gets
// nothing (as closed), an error or a warning its only button.
class ScriptedDialogService : public zef::DialogService {
 public:
  struct Alert {
    zef::AlertType type;
    std::vector<zef::ButtonType> buttons;
    std::string text;
  };

  std::deque<std::optional<zef::ButtonType>> answers;
  std::vector<Alert> alerts;

  // The text of each box shown, in order.
  std::vector<std::string> texts() const;

  std::optional<zef::ButtonType> showAlert(zef::AlertType type, const std::vector<zef::ButtonType>& buttons,
                                           const std::string& text) override;
};

}  // namespace folivex::uitest
