/*
 * Writes and reads record properties by name, with run-time checks that stand in for static types.
 * A lookup walks the property list of a BeanInfo, and the BeanProperty it yields passes reads
 * straight to its getter. Writes are checked first: for a setter, then for null or the right kind,
 * and for enumerations also the constant. The accessor names are only built as text here; the
 * calls themselves go through the stored functions.
 */
#include "zef/lang/BeanProperty.h"

#include <cctype>

namespace folivex::zef::lang {

namespace {

// Only the first character changes, so "displayMargins" gives "DisplayMargins". The unsigned char
// cast matters because toupper is undefined for negative char values.
std::string capitalised(const std::string& name) {
  std::string out = name;
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// The match is exact, with no numeric widening: an int32 is refused for a DOUBLE property. Null
// matches no kind, so set() must deal with it separately.
bool holds(PropertyType type, const PropertyValue& value) {
  switch (type) {
    case PropertyType::BOOLEAN: return std::holds_alternative<bool>(value);
    case PropertyType::INT: return std::holds_alternative<std::int32_t>(value);
    case PropertyType::FLOAT: return std::holds_alternative<float>(value);
    case PropertyType::DOUBLE: return std::holds_alternative<double>(value);
    case PropertyType::STRING: return std::holds_alternative<std::string>(value);
    case PropertyType::DECIMAL: return std::holds_alternative<Decimal>(value);
    case PropertyType::ENUM: return std::holds_alternative<EnumValue>(value);
  }
  return false;
}

}  // namespace

int EnumInfo::ordinalOf(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string_view propertyTypeName(PropertyType type) {
  switch (type) {
    case PropertyType::BOOLEAN: return "boolean";
    case PropertyType::INT: return "int";
    case PropertyType::FLOAT: return "float";
    case PropertyType::DOUBLE: return "double";
    case PropertyType::STRING: return "string";
    case PropertyType::DECIMAL: return "decimal";
    case PropertyType::ENUM: return "enum";
  }
  return "?";
}

BeanProperty::BeanProperty(std::string name, PropertyType type, bool nullable, const EnumInfo* enumInfo,
                           Getter getter, Setter setter)
    : name_(std::move(name)),
      type_(type),
      nullable_(nullable),
      enumInfo_(enumInfo),
      getter_(std::move(getter)),
      setter_(std::move(setter)) {}

std::string BeanProperty::getterName() const {
  return (type_ == PropertyType::BOOLEAN && !nullable_ ? "is" : "get") + capitalised(name_);
}

std::string BeanProperty::setterName() const { return "set" + capitalised(name_); }

PropertyValue BeanProperty::get(const Bean& bean) const { return getter_(bean); }

void BeanProperty::set(Bean& bean, const PropertyValue& value) const {
  // Tested first, since calling an empty std::function would throw std::bad_function_call instead.
  if (!setter_) {
    throw PropertyTypeError("Property '" + name_ + "' of " + bean.beanInfo().typeName() + " is read-only");
  }
  bool isNull = std::holds_alternative<std::monostate>(value);
  // Null is judged by nullable_ alone, any other value by its kind.
  if (isNull ? !nullable_ : !holds(type_, value)) {
    throw PropertyTypeError("Property '" + name_ + "' of " + bean.beanInfo().typeName() + " takes a " +
                            (nullable_ ? "nullable " : "") + std::string(propertyTypeName(type_)) + " value");
  }
  if (type_ == PropertyType::ENUM && !isNull) {
    const auto& e = std::get<EnumValue>(value);
    // The EnumInfo is compared by address, so an equal copy of it is refused. With three names,
    // ordinals 0 to 2 pass.
    if (e.type != enumInfo_ || e.ordinal < 0 || static_cast<std::size_t>(e.ordinal) >= enumInfo_->size()) {
      throw PropertyTypeError("Property '" + name_ + "' of " + bean.beanInfo().typeName() + " takes a " +
                              enumInfo_->typeName + " value");
    }
  }
  setter_(bean, value);
}

BeanInfo::BeanInfo(std::string typeName, std::vector<BeanProperty> properties)
    : typeName_(std::move(typeName)), properties_(std::move(properties)) {}

// The pointer leads into properties_ and must not outlive this BeanInfo. With duplicate names the
// first one wins.
const BeanProperty* BeanInfo::find(std::string_view name) const {
  for (const auto& p : properties_) {
    if (p.name() == name) return &p;
  }
  return nullptr;
}

const BeanProperty& BeanInfo::property(std::string_view name) const {
  if (const BeanProperty* p = find(name)) return *p;
  throw NoSuchPropertyError("No property '" + std::string(name) + "' in " + typeName_);
}

}  // namespace folivex::zef::lang
