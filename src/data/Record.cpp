#include "data/Record.h"

namespace folivex::data {

std::int32_t checkRange(std::int32_t value, std::int32_t lower, std::int32_t upper) {
  if (value < lower || value > upper) throw std::invalid_argument("The validated expression is false");
  return value;
}

void checkArgument(bool condition) {
  if (!condition) throw std::invalid_argument("The validated expression is false");
}

}  // namespace folivex::data
