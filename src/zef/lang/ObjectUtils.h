#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace folivex::zef::lang {

// Argument checks with the messages that callers and users see.
class ObjectUtils {
 public:
  ObjectUtils() = delete;

  static constexpr const char* VALIDATION_FAILED = "The validated expression is false";

  // Returns value unchanged when condition(value) holds; otherwise throws
  // std::invalid_argument("The validated expression is false").
  template <class T, class Condition>
  static T checkValue(T value, Condition&& condition) {
    if (!std::forward<Condition>(condition)(std::as_const(value))) {
      throw std::invalid_argument(VALIDATION_FAILED);
    }
    return value;
  }

  // lower <= value <= upper, both bounds inclusive; used as checkRange(pageNumber, 1, pagesCount).
  template <std::integral T>
  static T checkRange(T value, std::type_identity_t<T> lower, std::type_identity_t<T> upper) {
    return checkValue(value, [lower, upper](T v) { return lower <= v && v <= upper; });
  }

  // A required argument (pointer, smart pointer, optional) that is absent fails at once with
  // std::invalid_argument("<name> is marked non-null but is null"). Returns the argument.
  template <class P>
  static P&& requireNonNull(P&& argument, std::string_view name) {
    if (!static_cast<bool>(argument)) {
      throw std::invalid_argument(nullMessage(name));
    }
    return std::forward<P>(argument);
  }

  // "<name> is marked non-null but is null", for checks that cannot go through requireNonNull.
  static std::string nullMessage(std::string_view name);
};

}  // namespace folivex::zef::lang
