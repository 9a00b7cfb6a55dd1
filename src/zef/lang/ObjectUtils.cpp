/*
 * Builds the text that requireNonNull throws when a required argument is absent.
 */
#include "zef/lang/ObjectUtils.h"

namespace folivex::zef::lang {

std::string ObjectUtils::nullMessage(std::string_view name) {
  std::string message(name);
  message += " is marked non-null but is null";
  return message;
}

}  // namespace folivex::zef::lang
