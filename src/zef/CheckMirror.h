#pragma once

class QObject;

namespace folivex::zef {

// Keeps two check items (checkable actions or buttons: a menu check item and a side-panel check
// box, or two radio items of different groups) in the same checked state, both ways. The mirror
// sets the other side with setChecked, which runs no handler: handlers follow the user's
// triggered/clicked, never toggled. The second side takes the first one's state at once.
class CheckMirror {
 public:
  CheckMirror() = delete;

  // Throws std::invalid_argument for an object that is neither a QAction nor a QAbstractButton.
  static void mirror(QObject* first, QObject* second);
};

}  // namespace folivex::zef
