/*
 * Passes range checks on to ObjectUtils and turns a false condition into an invalid_argument with
 * that class's message.
 */
#include "data/Record.h"

#include "zef/lang/ObjectUtils.h"

namespace folivex::data {

std::int32_t checkRange(std::int32_t value, std::int32_t lower, std::int32_t upper) {
  return zef::lang::ObjectUtils::checkRange(value, lower, upper);
}

void checkArgument(bool condition) {
  if (!condition) throw std::invalid_argument(zef::lang::ObjectUtils::VALIDATION_FAILED);
}

}  // namespace folivex::data
