/*
 * Draws a random UUID from libuuid and formats it as lower-case text.
 */
#include "zef/lang/RandomUuid.h"

#include <uuid/uuid.h>

namespace folivex::zef::lang {

std::string randomUuid() {
  uuid_t id;
  uuid_generate_random(id);
  // 36 characters plus the terminating NUL.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace folivex::zef::lang
