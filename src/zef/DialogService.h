#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zef/ButtonType.h"
#include "zef/JFXUtils.h"

namespace folivex::zef {

// Shows the standard message boxes (confirmation, error, warning) once their text is resolved.
// Every box of JFXUtils goes through the service in use: by default the application's own
// AlertDialog, modal and blocking; tests install one that answers from a script and records
// each text and its buttons.
class DialogService {
 public:
  virtual ~DialogService() = default;

  // The button that closed the box, or nothing when it was closed without one.
  virtual std::optional<ButtonType> showAlert(AlertType type, const std::vector<ButtonType>& buttons,
                                              const std::string& text) = 0;

  static DialogService& instance();
  // Installs a service (nullptr goes back to the real boxes); returns the one it replaces.
  static std::unique_ptr<DialogService> install(std::unique_ptr<DialogService> service);
};

}  // namespace folivex::zef
