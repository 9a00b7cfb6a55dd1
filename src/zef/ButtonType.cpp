/*
 * Turns a button type into its meaning and into its label with two independent switches. Only
 * buttonData decides which types count as cancelling, since isCancelButton just compares its
 * result, so moving a type to or from CANCEL_CLOSE changes both.
 */
#include "zef/ButtonType.h"

namespace folivex::zef {

ButtonData buttonData(ButtonType type) {
  switch (type) {
    case ButtonType::OK:
      return ButtonData::OK_DONE;
    case ButtonType::CANCEL:
    case ButtonType::CLOSE:
      return ButtonData::CANCEL_CLOSE;
    case ButtonType::YES:
      return ButtonData::YES;
    case ButtonType::NO:
      return ButtonData::NO;
    case ButtonType::APPLY:
      return ButtonData::APPLY;
    case ButtonType::FINISH:
      return ButtonData::FINISH;
  }
  // Reached only by a value outside the enumerators, which then counts as a cancel.
  return ButtonData::CANCEL_CLOSE;
}

bool isCancelButton(ButtonType type) { return buttonData(type) == ButtonData::CANCEL_CLOSE; }

QString buttonText(ButtonType type) {
  switch (type) {
    case ButtonType::OK:
      return QStringLiteral("OK");
    case ButtonType::CANCEL:
      return QStringLiteral("Cancel");
    case ButtonType::CLOSE:
      return QStringLiteral("Close");
    case ButtonType::YES:
      return QStringLiteral("Yes");
    case ButtonType::NO:
      return QStringLiteral("No");
    case ButtonType::APPLY:
      return QStringLiteral("Apply");
    case ButtonType::FINISH:
      return QStringLiteral("Finish");
  }
  return {};
}

}  // namespace folivex::zef
