#pragma once

// The building blocks of the model records: a field descriptor for the static field list
// that each record declares (it drives equality, hash, text form, the file form and
// property lookup), the nullable optional holder that the records share by pointer, and
// the enumeration table hook.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "zef/lang/BeanProperty.h"

namespace folivex::data {

// An operation needed a value that is not there (an absent group, back layout ...).
class NoValuePresentError : public std::runtime_error {
 public:
  NoValuePresentError() : std::runtime_error("No value present") {}
};

// Tag of the constructors that leave every field at its zero value (null, false, 0),
// the state in which the file reader starts a record.
struct ZeroFields {
  explicit ZeroFields() = default;
};

// Flags of one field in a record's field list.
enum FieldFlags : unsigned {
  kFieldPlain = 0,
  // Reading a file fails when this element is missing: later code relies on the value.
  kFieldRequired = 1u << 0,
  // Not reachable by property name (structural fields: lists, maps, records).
  kFieldNoBean = 1u << 1,
  // Readable by name but without a setter (changed only through the record's operations).
  kFieldBeanReadOnly = 1u << 2,
};

template <class R, class T>
struct Field {
  std::string_view name;
  T R::*member;
  unsigned flags = kFieldPlain;
};

template <class R, class T>
constexpr Field<R, T> field(std::string_view name, T R::*member, unsigned flags = kFieldPlain) {
  return Field<R, T>{name, member, flags};
}

// The constants and titles of an enumeration: specialised next to each enumeration with
//   static const zef::lang::EnumInfo& info();
template <class E>
struct EnumTraits;

template <class E>
const std::string& enumName(E value) {
  return EnumTraits<E>::info().names.at(static_cast<std::size_t>(value));
}

template <class E>
const std::string& enumTitle(E value) {
  return EnumTraits<E>::info().titles.at(static_cast<std::size_t>(value));
}

// An optional record value. Records hold it by pointer: a null pointer is an absent
// optional (no optional at all), which differs from an empty one. Every empty optional is
// the same shared object, as the file form shows (later empty optionals refer to the first).
template <class T>
class Optional {
 public:
  using Ptr = std::shared_ptr<const Optional<T>>;

  static Ptr empty() {
    static const Ptr instance(new Optional<T>(nullptr));
    return instance;
  }
  // A missing value gives the empty optional.
  static Ptr ofNullable(std::shared_ptr<T> value) { return value ? Ptr(new Optional<T>(std::move(value))) : empty(); }
  static Ptr of(std::shared_ptr<T> value) {
    if (!value) throw std::invalid_argument("value is marked non-null but is null");
    return Ptr(new Optional<T>(std::move(value)));
  }

  bool isPresent() const { return value_ != nullptr; }
  bool isEmpty() const { return value_ == nullptr; }
  // Throws NoValuePresentError when empty.
  const std::shared_ptr<T>& get() const {
    if (!value_) throw NoValuePresentError();
    return value_;
  }
  const std::shared_ptr<T>& valueOrNull() const { return value_; }

 private:
  explicit Optional(std::shared_ptr<T> value) : value_(std::move(value)) {}
  std::shared_ptr<T> value_;
};

template <class T>
using OptionalPtr = typename Optional<T>::Ptr;

// Page number checks of the record operations.
std::int32_t checkRange(std::int32_t value, std::int32_t lower, std::int32_t upper);
void checkArgument(bool condition);
template <class P>
const P& requireNonNull(const P& value, const char* name) {
  if (!value) throw std::invalid_argument(std::string(name) + " is marked non-null but is null");
  return value;
}

}  // namespace folivex::data
