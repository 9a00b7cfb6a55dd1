#pragma once

#include <QString>
#include <string>
#include <type_traits>
#include <utility>

namespace folivex::zef {

// Message arguments as the UI code holds them: Qt texts become UTF-8 texts, everything else
// goes to MessageArgument unchanged.
template <class T>
decltype(auto) messageArgument(const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return value.toStdString();
  } else {
    return (value);
  }
}

}  // namespace folivex::zef
