/*
 * Routes message boxes through a replaceable service in one process-wide slot, with a built-in
 * service that builds a new AlertDialog on the stack for each call and blocks until it closes.
 * instance() looks at the slot on each call, so an install takes effect with the next lookup.
 */
#include "zef/DialogService.h"

namespace folivex::zef {

namespace {

class AlertDialogService : public DialogService {
 public:
  std::optional<ButtonType> showAlert(AlertType type, const std::vector<ButtonType>& buttons,
                                      const std::string& text) override {
    AlertDialog dialog(type, buttons, QString::fromStdString(text));
    return dialog.showAndWait();
  }
};

std::unique_ptr<DialogService>& installed() {
  static std::unique_ptr<DialogService> service;
  return service;
}

}  // namespace

DialogService& DialogService::instance() {
  static AlertDialogService dialogs;
  return installed() ? *installed() : static_cast<DialogService&>(dialogs);
}

std::unique_ptr<DialogService> DialogService::install(std::unique_ptr<DialogService> service) {
  // The caller becomes the owner of the old service, and references to it from instance() last
  // only as long as the caller keeps it.
  std::unique_ptr<DialogService> previous = std::move(installed());
  installed() = std::move(service);
  return previous;
}

}  // namespace folivex::zef
