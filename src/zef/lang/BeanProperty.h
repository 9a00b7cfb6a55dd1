#pragma once

// Records reached by property name. Dialogs bind form controls to a record through its
// bean property names ("displayMargins", "readerName", "thickenImages" ...): the names are
// part of each record's interface, as its getters and setters are.
//
// Use from a binder:
//   Bean& bean = *cropSettingsCopy;                      // any record of the model
//   const BeanProperty& p = bean.beanInfo().property("displayMargins");  // throws NoSuchPropertyError
//   PropertyValue v = p.get(bean);                       // std::get<Decimal>(v), or monostate for null
//   p.set(bean, Decimal::parse("0.10"));                 // throws PropertyTypeError on a wrong kind
// p.type() tells which alternative of PropertyValue the property holds (and accepts);
// p.nullable() whether monostate (null) is a valid value; p.readOnly() that set() throws;
// for ENUM properties p.enumInfo() lists the constants in declaration order with the
// titles that combo boxes show, and values travel as EnumValue{&info, ordinal}.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zef/lang/Decimal.h"

namespace folivex::zef::lang {

// The constants of one enumeration in declaration order, with their display titles
// (the title is the constant's name for enumerations without titles).
struct EnumInfo {
  std::string typeName;
  std::vector<std::string> names;
  std::vector<std::string> titles;

  std::size_t size() const { return names.size(); }
  // The ordinal of a constant name, or -1.
  int ordinalOf(std::string_view name) const;
};

struct EnumValue {
  const EnumInfo* type = nullptr;
  int ordinal = 0;

  const std::string& name() const { return type->names.at(static_cast<std::size_t>(ordinal)); }
  const std::string& title() const { return type->titles.at(static_cast<std::size_t>(ordinal)); }
  bool operator==(const EnumValue& other) const { return type == other.type && ordinal == other.ordinal; }
};

// The kinds of value a property holds; the tag names the PropertyValue alternative.
enum class PropertyType { BOOLEAN, INT, FLOAT, DOUBLE, STRING, DECIMAL, ENUM };

// monostate stands for null (an unset text, decimal or enumeration value).
using PropertyValue = std::variant<std::monostate, bool, std::int32_t, float, double, std::string, Decimal, EnumValue>;

std::string_view propertyTypeName(PropertyType type);

// A property name that the record does not have.
class NoSuchPropertyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A value of the wrong kind, null for a primitive, or a write to a read-only property.
class PropertyTypeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class Bean;

class BeanProperty {
 public:
  using Getter = std::function<PropertyValue(const Bean&)>;
  using Setter = std::function<void(Bean&, const PropertyValue&)>;

  BeanProperty(std::string name, PropertyType type, bool nullable, const EnumInfo* enumInfo, Getter getter,
               Setter setter);

  const std::string& name() const { return name_; }
  PropertyType type() const { return type_; }
  bool nullable() const { return nullable_; }
  bool readOnly() const { return !setter_; }
  const EnumInfo* enumInfo() const { return enumInfo_; }

  // The bean accessor names of the usual rule: getX / isX (truth values that are never
  // absent) and setX.
  std::string getterName() const;
  std::string setterName() const;

  PropertyValue get(const Bean& bean) const;
  // Checks the value's kind against type() (and nullable()) before calling the setter.
  void set(Bean& bean, const PropertyValue& value) const;

 private:
  std::string name_;
  PropertyType type_;
  bool nullable_;
  const EnumInfo* enumInfo_;
  Getter getter_;
  Setter setter_;
};

// The properties of one record type, in declaration order.
class BeanInfo {
 public:
  BeanInfo(std::string typeName, std::vector<BeanProperty> properties);

  const std::string& typeName() const { return typeName_; }
  const std::vector<BeanProperty>& properties() const { return properties_; }
  // nullptr when there is no such property.
  const BeanProperty* find(std::string_view name) const;
  // Throws NoSuchPropertyError naming the record type and the property.
  const BeanProperty& property(std::string_view name) const;

 private:
  std::string typeName_;
  std::vector<BeanProperty> properties_;
};

// Every model record is a Bean.
class Bean {
 public:
  virtual ~Bean() = default;
  virtual const BeanInfo& beanInfo() const = 0;

  PropertyValue getProperty(std::string_view name) const { return beanInfo().property(name).get(*this); }
  void setProperty(std::string_view name, const PropertyValue& value) { beanInfo().property(name).set(*this, value); }

 protected:
  Bean() = default;
  Bean(const Bean&) = default;
  Bean& operator=(const Bean&) = default;
};

}  // namespace folivex::zef::lang
