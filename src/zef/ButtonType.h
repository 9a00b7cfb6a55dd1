#pragma once

#include <QString>

namespace folivex::zef {

// The standard buttons of the system's dialogs. A dialog records the one it was closed with;
// the title-bar close and Esc record CLOSE.
enum class ButtonType { OK, CANCEL, CLOSE, YES, NO, APPLY, FINISH };

// What a button means to the code that reads a close result: CANCEL and CLOSE both cancel.
enum class ButtonData { OK_DONE, CANCEL_CLOSE, YES, NO, APPLY, FINISH };

ButtonData buttonData(ButtonType type);

// True for the buttons whose data is CANCEL_CLOSE.
bool isCancelButton(ButtonType type);

// The standard label: "OK", "Cancel", "Close", "Yes", "No", "Apply", "Finish".
QString buttonText(ButtonType type);

}  // namespace folivex::zef
