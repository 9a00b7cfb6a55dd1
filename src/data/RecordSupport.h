/*
 * Visits the member pointers of R::fields() with std::apply and chooses the treatment of each
 * value at compile time from its type. Small traits recognise optionals, shared pointers, vectors
 * and maps; valueEquals, valueHash and appendText branch on them and recurse into the contents,
 * ending at a scalar or at a nested record's own methods. The property part instead reduces a
 * field to a scalar and wraps its member pointer in accessors that work on a Bean. Equality and
 * hash must change together, since equal records have to give equal hashes.
 */
#pragma once

// Field-list algorithms shared by the record sources: equality, hash, text form and the
// property table, each driven by a record's static fields() list. Included by the record
// sources only; callers use the records' own operators and methods.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/Record.h"
#include "zef/lang/JavaNumbers.h"

namespace folivex::data::detail {

// Inner exists only in the matching specialisation, so it may be named only inside a branch that
// has tested value.
template <class T>
struct IsStdOptional : std::false_type {};
template <class T>
struct IsStdOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};

// Gives std::string for both std::string and std::optional<std::string>, so a property type can be
// chosen without regard to whether the field is optional.
template <class T>
struct UnwrapOptional {
  using type = T;
};
template <class T>
struct UnwrapOptional<std::optional<T>> {
  using type = T;
};

template <class T>
struct IsSharedPtr : std::false_type {};
// The const is removed because OptionalPtr points to a const Optional<T>, while IsOptionalBox
// matches only the non-const type. Without this, such a field would be treated as a record and
// fail to compile.
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Inner = std::remove_const_t<T>;
};

template <class T>
struct IsOptionalBox : std::false_type {};
template <class T>
struct IsOptionalBox<Optional<T>> : std::true_type {
  using Inner = T;
};

template <class T>
struct IsOptionalPtr : std::false_type {};
template <class T>
struct IsOptionalPtr<std::shared_ptr<const Optional<T>>> : std::true_type {
  using Inner = T;
};

// Matches only vectors with the default allocator; likewise IsMap matches only maps with the
// default ordering and allocator.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::map<K, V>> : std::true_type {};

// Each step multiplies by 31 and adds a byte: "ab" gives 97 * 31 + 98 = 3105, and empty text gives
// 0. Unsigned arithmetic wraps on overflow where signed arithmetic would be undefined, and
// unsigned char keeps bytes above 127 positive.
inline std::int32_t textHash(const std::string& s) {
  std::uint32_t h = 0;
  for (unsigned char c : s) h = 31u * h + c;
  return static_cast<std::int32_t>(h);
}

// Compares contents, not addresses: two separate objects with equal fields are equal.
template <class T>
bool valueEquals(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, float>) {
    return zef::lang::floatEquals(a, b);
  } else if constexpr (std::is_same_v<T, double>) {
    return zef::lang::doubleEquals(a, b);
  } else if constexpr (IsStdOptional<T>::value) {
    if (a.has_value() != b.has_value()) return false;
    return !a.has_value() || valueEquals(*a, *b);
  } else if constexpr (IsSharedPtr<T>::value) {
    // Null equals only null, so an absent Optional differs from an empty one. The identity test
    // below saves a deep comparison of shared objects.
    if (!a || !b) return !a && !b;
    if (a == b) return true;
    using Inner = typename IsSharedPtr<T>::Inner;
    if constexpr (IsOptionalBox<Inner>::value) {
      if (a->isPresent() != b->isPresent()) return false;
      return !a->isPresent() || valueEquals(a->get(), b->get());
    } else {
      return *a == *b;
    }
  } else if constexpr (IsVector<T>::value) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!valueEquals(a[i], b[i])) return false;
    }
    return true;
  } else if constexpr (IsMap<T>::value) {
    // With equal sizes, finding each key of a in b is enough. Without the size test, extra keys in
    // b would go unnoticed.
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
      auto it = b.find(key);
      if (it == b.end() || !valueEquals(value, it->second)) return false;
    }
    return true;
  } else {
    return a == b;
  }
}

// Null pointers, empty std::optionals and empty Optional boxes all hash to 0. A null and an empty
// box are unequal but collide, which a hash may do.
template <class T>
std::int32_t valueHash(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? 1231 : 1237;
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return v;
  } else if constexpr (std::is_same_v<T, float>) {
    return zef::lang::floatHash(v);
  } else if constexpr (std::is_same_v<T, double>) {
    return zef::lang::doubleHash(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return textHash(v);
  } else if constexpr (std::is_enum_v<T>) {
    // The added 1 keeps a constant with value 0 apart from an absent one, which hashes to 0.
    // Reordering the constants changes the hashes.
    return static_cast<std::int32_t>(v) + 1;
  } else if constexpr (IsStdOptional<T>::value) {
    return v.has_value() ? valueHash(*v) : 0;
  } else if constexpr (IsSharedPtr<T>::value) {
    if (!v) return 0;
    using Inner = typename IsSharedPtr<T>::Inner;
    if constexpr (IsOptionalBox<Inner>::value) {
      return v->isPresent() ? valueHash(v->get()) : 0;
    } else {
      return v->hashCode();
    }
  } else if constexpr (IsVector<T>::value) {
    // Order counts: [1, 2] gives 31 * (31 * 1 + 1) + 2 = 994, while [2, 1] gives 1024. Starting at
    // 1 makes the length count too: an empty vector gives 1 and [0] gives 31.
    std::uint32_t h = 1;
    for (const auto& e : v) h = 31u * h + static_cast<std::uint32_t>(valueHash(e));
    return static_cast<std::int32_t>(h);
  } else if constexpr (IsMap<T>::value) {
    // Entries are summed, so their order has no effect: {1=3, 2=4} gives (1 ^ 3) + (2 ^ 4) = 2 + 6
    // = 8.
    std::uint32_t h = 0;
    for (const auto& [key, value] : v) h += static_cast<std::uint32_t>(valueHash(key) ^ valueHash(value));
    return static_cast<std::int32_t>(h);
  } else {
    return v.hashCode();
  }
}

// Meant for reading, not for parsing back: strings are neither quoted nor escaped, so the text
// "null" looks like a missing value.
template <class T>
void appendText(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    out += std::to_string(v);
  } else if constexpr (std::is_same_v<T, float>) {
    out += zef::lang::floatToString(v);
  } else if constexpr (std::is_same_v<T, double>) {
    out += zef::lang::doubleToString(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out += v;
  } else if constexpr (std::is_enum_v<T>) {
    // Enumerations show their title, not their constant name.
    out += enumTitle(v);
  } else if constexpr (IsStdOptional<T>::value) {
    if (v.has_value()) {
      appendText(out, *v);
    } else {
      out += "null";
    }
  } else if constexpr (IsSharedPtr<T>::value) {
    using Inner = typename IsSharedPtr<T>::Inner;
    if (!v) {
      out += "null";
    } else if constexpr (IsOptionalBox<Inner>::value) {
      // An Optional box shows its wrapper, as in "Optional[5]", while a std::optional above shows
      // just the value or "null".
      if (v->isPresent()) {
        out += "Optional[";
        appendText(out, v->get());
        out += "]";
      } else {
        out += "Optional.empty";
      }
    } else {
      out += v->toString();
    }
  } else if constexpr (IsVector<T>::value) {
    out += "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i > 0) out += ", ";
      appendText(out, v[i]);
    }
    out += "]";
  } else if constexpr (IsMap<T>::value) {
    out += "{";
    bool first = true;
    for (const auto& [key, value] : v) {
      if (!first) out += ", ";
      first = false;
      appendText(out, key);
      out += "=";
      appendText(out, value);
    }
    out += "}";
  } else {
    out += v.toString();
  }
}

template <class R>
bool fieldsEqual(const R& a, const R& b) {
  // The fold over && stops at the first field that differs, so later fields are not compared.
  return std::apply([&](const auto&... f) { return (valueEquals(a.*(f.member), b.*(f.member)) && ...); },
                    R::fields());
}

template <class R>
std::int32_t fieldsHash(const R& r) {
  std::uint32_t h = 1;
  // A comma fold runs left to right, so the hash depends on the order of the field list: two int
  // fields 2 and 3 give 31 * (31 * 1 + 2) + 3 = 1026.
  std::apply([&](const auto&... f) { ((h = 31u * h + static_cast<std::uint32_t>(valueHash(r.*(f.member)))), ...); },
             R::fields());
  return static_cast<std::int32_t>(h);
}

// Gives text such as "Name(a=1, b=null)".
template <class R>
std::string fieldsToString(std::string_view typeName, const R& r) {
  std::string out(typeName);
  out += "(";
  bool first = true;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              // The lambda is called on the spot for each field, which lets several statements
              // stand where the fold needs one expression.
              if (!first) out += ", ";
              first = false;
              out += f.name;
              out += "=";
              appendText(out, r.*(f.member));
            }(),
            ...);
      },
      R::fields());
  out += ")";
  return out;
}

// --- property table ---

template <class T>
struct PropertyKind {
  // Types without a specialisation have no type member, so supported has to be tested in an if
  // constexpr before type is named.
  static constexpr bool supported = false;
};
template <>
struct PropertyKind<bool> {
  static constexpr bool supported = true;
  static constexpr zef::lang::PropertyType type = zef::lang::PropertyType::BOOLEAN;
};
template <>
struct PropertyKind<std::int32_t> {
  static constexpr bool supported = true;
  static constexpr zef::lang::PropertyType type = zef::lang::PropertyType::INT;
};
template <>
struct PropertyKind<float> {
  static constexpr bool supported = true;
  static constexpr zef::lang::PropertyType type = zef::lang::PropertyType::FLOAT;
};
template <>
struct PropertyKind<double> {
  static constexpr bool supported = true;
  static constexpr zef::lang::PropertyType type = zef::lang::PropertyType::DOUBLE;
};
template <>
struct PropertyKind<std::string> {
  static constexpr bool supported = true;
  static constexpr zef::lang::PropertyType type = zef::lang::PropertyType::STRING;
};
template <>
struct PropertyKind<zef::lang::Decimal> {
  static constexpr bool supported = true;
  static constexpr zef::lang::PropertyType type = zef::lang::PropertyType::DECIMAL;
};

// Enumerations are accepted here because each is a distinct type and PropertyKind has no entry for
// them; they need an EnumTraits specialisation instead.
template <class T>
constexpr bool isPropertyScalar() {
  if constexpr (std::is_enum_v<T>) {
    return true;
  } else {
    return PropertyKind<T>::supported;
  }
}

// An empty optional becomes monostate, the mark of a missing value. An enumeration travels as its
// ordinal together with its constant table.
template <class T>
zef::lang::PropertyValue toPropertyValue(const T& v) {
  if constexpr (IsStdOptional<T>::value) {
    if (!v.has_value()) return std::monostate{};
    return toPropertyValue(*v);
  } else if constexpr (std::is_enum_v<T>) {
    return zef::lang::EnumValue{&EnumTraits<T>::info(), static_cast<int>(v)};
  } else {
    return v;
  }
}

// The reverse of toPropertyValue. std::get throws bad_variant_access if the value holds another
// type, or holds monostate for a field that is not optional.
template <class T>
void fromPropertyValue(const zef::lang::PropertyValue& value, T& target) {
  if constexpr (IsStdOptional<T>::value) {
    if (std::holds_alternative<std::monostate>(value)) {
      target.reset();
    } else {
      // The value is converted into a local first, so a type mismatch leaves the optional as it
      // was.
      typename IsStdOptional<T>::Inner inner{};
      fromPropertyValue(value, inner);
      target = inner;
    }
  } else if constexpr (std::is_enum_v<T>) {
    target = static_cast<T>(std::get<zef::lang::EnumValue>(value).ordinal);
  } else {
    target = std::get<T>(value);
  }
}

template <class R, class T>
void addFieldProperty(std::vector<zef::lang::BeanProperty>& out, const Field<R, T>& f) {
  using Scalar = typename UnwrapOptional<T>::type;
  // Lists, maps, records and other non-scalar fields add nothing to the table and raise no error;
  // kFieldNoBean keeps a scalar out as well.
  if constexpr (isPropertyScalar<Scalar>()) {
    if (f.flags & kFieldNoBean) return;
    zef::lang::PropertyType type;
    const zef::lang::EnumInfo* info = nullptr;
    if constexpr (std::is_enum_v<Scalar>) {
      type = zef::lang::PropertyType::ENUM;
      info = &EnumTraits<Scalar>::info();
    } else {
      type = PropertyKind<Scalar>::type;
    }
    // The accessors keep a copy of the member pointer. They outlive f, which refers into the
    // temporary tuple returned by fields().
    auto member = f.member;
    zef::lang::BeanProperty::Setter setter;
    // A read-only field keeps its setter empty. Otherwise the setter writes straight to the
    // member, bypassing the record's own methods.
    if (!(f.flags & kFieldBeanReadOnly)) {
      setter = [member](zef::lang::Bean& bean, const zef::lang::PropertyValue& value) {
        // The static_cast is not checked at run time, so a property may only be used on a bean of
        // the record type R it was built for.
        fromPropertyValue(value, static_cast<R&>(bean).*member);
      };
    }
    out.emplace_back(
        std::string(f.name), type, IsStdOptional<T>::value, info,
        [member](const zef::lang::Bean& bean) { return toPropertyValue(static_cast<const R&>(bean).*member); },
        std::move(setter));
  }
}

// One property per scalar field of the list, in declaration order.
template <class R>
std::vector<zef::lang::BeanProperty> fieldProperties() {
  std::vector<zef::lang::BeanProperty> out;
  std::apply([&](const auto&... f) { (addFieldProperty(out, f), ...); }, R::fields());
  return out;
}

// A read-only computed property.
template <class R, class T>
zef::lang::BeanProperty computedProperty(std::string name, T (R::*getter)() const) {
  using Scalar = typename UnwrapOptional<T>::type;
  // T is deduced from the getter's return type, so the getter has to return by value: a reference
  // type would match none of the traits and fail to compile.
  zef::lang::PropertyType type;
  const zef::lang::EnumInfo* info = nullptr;
  if constexpr (std::is_enum_v<Scalar>) {
    type = zef::lang::PropertyType::ENUM;
    info = &EnumTraits<Scalar>::info();
  } else {
    type = PropertyKind<Scalar>::type;
  }
  // The getter runs at each read, so the property follows the record's current fields. The empty
  // last argument stands for the missing setter.
  return zef::lang::BeanProperty(
      std::move(name), type, IsStdOptional<T>::value, info,
      [getter](const zef::lang::Bean& bean) { return toPropertyValue((static_cast<const R&>(bean).*getter)()); },
      {});
}

}  // namespace folivex::data::detail
