#pragma once

#include <string>

namespace folivex::zef::lang {

// A random (version 4) UUID in its lower-case text form, e.g. "3f2b…-…".
std::string randomUuid();

}  // namespace folivex::zef::lang
