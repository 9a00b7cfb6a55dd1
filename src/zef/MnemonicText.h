#pragma once

#include <QString>

namespace folivex::zef {

// The text that a menu item or a button shows as it is: Qt reads a single "&" there as the mark
// of a mnemonic and hides it, so every "&" is doubled ("Q&A" stays "Q&A").
inline QString escapeMnemonics(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace folivex::zef
