/*
 * Links Qt controls to named properties of a record, so that a form shows the record's values and
 * writes edits back into it. A bind call looks up a record property as an adapter and joins it to
 * the control through a link object: a two-way link with converters, or a selection link for combo
 * boxes. Values cross as QVariant, and toVariant and fromVariant translate them to and from the
 * record's own value type. The links guard against their own change notices with a flag, blocked
 * signals or the order of connecting. The binder owns adapters and links but not the controls.
 */
#include "zef/BeanBinder.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <exception>
#include <functional>
#include <iostream>
#include <typeinfo>
#include <type_traits>
#include <variant>

#include "zef/ClassNames.h"
#include "zef/Logging.h"

namespace folivex::zef {

using lang::ObjectUtils;

namespace {

// Stands in as converter for the plain bind overloads. Type changes are then left to the two ends:
// FormProperty::write on the form side, fromVariant on the record side.
QVariant identity(const QVariant& value) { return value; }

// What the standard error report of a failed conversion shows: the exception's type and text.
void printException(std::exception_ptr failure) {
  // Rethrowing is the way to reach the object behind an exception_ptr. Caught by reference, it
  // keeps its dynamic type, so typeid names the derived class and not std::exception.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    std::cerr << qualifiedTypeName(typeid(e)).toStdString() << ": " << e.what() << std::endl;
  } catch (...) {
    std::cerr << "unknown exception" << std::endl;
  }
}

}  // namespace

NoSuchPropertyException::NoSuchPropertyException(const QString& beanType, const QString& name)
    : std::runtime_error(("No property '" + name + "' in bean type '" + beanType + "'").toStdString()) {}

BeanPropertyAdapter::BeanPropertyAdapter(QString beanType, QString name, Getter getter, Setter setter)
    : beanType_(std::move(beanType)), name_(std::move(name)), getter_(std::move(getter)), setter_(std::move(setter)) {}

// The signal follows the setter, so a setter that throws leaves the listeners unnotified.
void BeanPropertyAdapter::set(const QVariant& value) {
  setter_(value);
  emit changed();
}

// The owner must not be null, as it is dereferenced at once; the bind overloads check this
// beforehand. Both refusals come before anything is connected or written.
FormProperty FormProperty::of(QObject* owner, const char* name) {
  const QMetaObject* meta = owner->metaObject();
  const int index = meta->indexOfProperty(name);
  if (index < 0) {
    throw BindingException(std::string("No property '") + name + "' in " + meta->className());
  }
  FormProperty result{owner, meta->property(index)};
  if (!result.property.hasNotifySignal() || !result.property.isWritable()) {
    throw BindingException(std::string("Property '") + name + "' of " + meta->className() +
                           " cannot be bound: it is not writable or has no notify signal");
  }
  return result;
}

// Qt refuses a value it cannot convert to the property's type without a word; a binding that
// went on would show a stale value and later write the absent value into the record.
void FormProperty::write(const QVariant& value) const {
  if (!property.write(owner, value)) {
    throw BindingException(std::string("Property '") + property.name() + "' of " + owner->metaObject()->className() +
                           " cannot take a " + (value.isValid() ? value.metaType().name() : "null") + " value");
  }
}

GenericBidirectionalBinding::GenericBidirectionalBinding(FormProperty property1, BeanPropertyAdapter* property2)
    : property1Owner_(property1.owner), property1_(property1.property), property2_(property2) {
  // The notify signal is known only at run time as a QMetaMethod, and that form of connect needs a
  // QMetaMethod for the slot too. The text must therefore match the slot's signature exactly:
  // after a rename, indexOfSlot would return -1. The slot takes no arguments, so it fits notify
  // signals with any parameters.
  const int slot1 = metaObject()->indexOfSlot("onProperty1Changed()");
  connect(property1.owner, property1_.notifySignal(), this, metaObject()->method(slot1));
  connect(property2, &BeanPropertyAdapter::changed, this, &GenericBidirectionalBinding::onProperty2Changed);
}

bool GenericBidirectionalBinding::wasGarbageCollected() const {
  return property1Owner_ == nullptr || property2_ == nullptr;
}

bool GenericBidirectionalBinding::refersTo(const QObject* owner1, const BeanPropertyAdapter* property2) const {
  return property1Owner_ == owner1 && property2_ == property2;
}

void GenericBidirectionalBinding::onProperty1Changed() {
  if (wasGarbageCollected()) {
    disconnect();
    return;
  }
  invalidated(true);
}

void GenericBidirectionalBinding::onProperty2Changed() {
  if (wasGarbageCollected()) {
    disconnect();
    return;
  }
  invalidated(false);
}

TypeConverterBidirectionalBinding::TypeConverterBidirectionalBinding(FormProperty property1,
                                                                     BeanPropertyAdapter* property2,
                                                                     TypeConverter typeConverter1,
                                                                     TypeConverter typeConverter2)
    : GenericBidirectionalBinding(property1, property2),
      typeConverter1_(std::move(typeConverter1)),
      typeConverter2_(std::move(typeConverter2)),
      hashCode_(std::hash<const void*>()(property1.owner) * 31 + std::hash<const void*>()(property2)) {
  // The form takes the record's value; the change notice this causes is not written back.
  updating_ = true;
  // The base constructor has already connected both sides, so this first write can come back
  // through onProperty1Changed; updating_ makes invalidated ignore it. A failure leaves the
  // constructor, and the bind call that wanted the link fails with it.
  try {
    property1.write(typeConverter2_(property2->get()));
  } catch (...) {
    updating_ = false;
    throw;
  }
  updating_ = false;
}

// An adapter answers with the type of its record, since its own class name would say nothing
// useful in an error message. Other objects give their Qt class name.
QString TypeConverterBidirectionalBinding::getBeanType(const QObject* owner) {
  if (owner == nullptr) return QStringLiteral("?");
  if (const auto* adapter = qobject_cast<const BeanPropertyAdapter*>(owner)) return adapter->getBeanType();
  return QString::fromLatin1(owner->metaObject()->className());
}

// Two links are equal when they join the same two objects, in either order. The name of the form
// property is not compared, and a link that has lost a side equals only itself.
bool TypeConverterBidirectionalBinding::equals(const TypeConverterBidirectionalBinding& other) const {
  if (&other == this) return true;
  if (wasGarbageCollected() || other.wasGarbageCollected()) return false;
  return (property1Owner_ == other.property1Owner_ && property2_ == other.property2_) ||
         (static_cast<QObject*>(property1Owner_.data()) == static_cast<QObject*>(other.property2_.data()) &&
          static_cast<QObject*>(property2_.data()) == other.property1Owner_.data());
}

// Copies the changed side to the other one. For example, "12a" typed into a line edit bound to a
// non-nullable INT property makes fromVariant throw; the failure is reported, the record gets 0,
// and the line edit keeps "12a" because the adapter's change notice is ignored while updating_ is
// set.
void TypeConverterBidirectionalBinding::invalidated(bool fromProperty1) {
  if (updating_) return;
  QObject* owner1 = property1Owner_;
  BeanPropertyAdapter* property2 = property2_;
  if (owner1 == nullptr || property2 == nullptr) return;
  updating_ = true;
  try {
    if (fromProperty1) {
      property2->set(typeConverter1_(property1_.read(owner1)));
    } else {
      // Goes through FormProperty::write and not QMetaProperty::write, so that a refused value
      // becomes an exception and takes the failure path below.
      FormProperty{owner1, property1_}.write(typeConverter2_(property2->get()));
    }
  } catch (...) {
    const QString name1 = QString::fromLatin1(property1_.name());
    const QString text = fromProperty1
                             ? QStringLiteral("Failed to convert property1 '%1' of bean type '%2' to property2 '%3' of bean type '%4'")
                                   .arg(name1, getBeanType(owner1), property2->getName(), getBeanType(property2))
                             : QStringLiteral("Failed to convert property2 '%1' of bean type '%2' to property1 '%3' of bean type '%4'")
                                   .arg(property2->getName(), getBeanType(property2), name1, getBeanType(owner1));
    logger("TypeConverterBidirectionalBinding")->error("{}", text.toStdString());
    printException(std::current_exception());
    // Clearing the target can fail as well, for instance when a setter refuses the absent value.
    // Such an exception is only logged, so that control still reaches the reset of updating_; with
    // the flag left on, the link would ignore all further changes.
    try {
      if (fromProperty1) {
        property2->set(QVariant());
      } else {
        FormProperty{owner1, property1_}.write(QVariant());
      }
    } catch (const std::exception& e) {
      logger("TypeConverterBidirectionalBinding")->error("Failed to clear the target: {}", e.what());
    }
  }
  updating_ = false;
}

// The one-way link of a combo box's selection into the record. The items may come after the
// bind (a dialog fills its combo boxes once it has its window): the record's value then waits
// for its item, and the selection that Qt makes by itself when the first item arrives is
// undone. While a combo box without selection receives items its signals are held back, so
// that neither this link nor a listener of the dialog takes the filling for a user's choice.
class SelectionBinding : public QObject {
 public:
  SelectionBinding(QComboBox* combo, BeanPropertyAdapter* adapter) : combo_(combo), adapter_(adapter) {
    const QVariant value = adapter->get();
    const int index = indexOf(value);
    if (index < 0) pending_ = value;
    // Runs before currentIndexChanged is connected below, so showing the record's value does not
    // write it back.
    combo->setCurrentIndex(index);
    // These connections belong to the model the combo box has at this moment; a model set later is
    // not watched.
    connect(combo->model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
      // An editable combo box inserts what the user typed: that is a choice, and goes through.
      if (inserting_++ > 0 || combo_ == nullptr || combo_->isEditable() || combo_->currentIndex() >= 0) return;
      holding_ = true;
      // Blocks only what the combo box emits. The model's signals still arrive, so rowsInserted
      // can end the hold.
      wasBlocked_ = combo_->blockSignals(true);
    });
    connect(combo->model(), &QAbstractItemModel::rowsInserted, this, [this] {
      if (--inserting_ == 0 && holding_) itemsInserted();
    });
    // Index -1 means no selection and writes nothing.
    connect(combo, &QComboBox::currentIndexChanged, this, [this](int selected) {
      if (combo_ == nullptr || adapter_ == nullptr || selected < 0) return;
      // A made choice replaces the value still waiting for its item; items added later must not
      // bring that value back.
      pending_ = QVariant();
      const QVariant data = combo_->itemData(selected);
      // An item without data stands for its text, which mirrors the search order in indexOf.
      adapter_->set(data.isValid() ? data : QVariant(combo_->itemText(selected)));
    });
  }

 private:
  // Data is searched before text, so an item whose data matches wins over one that merely reads
  // the same. An absent value has no item and gives -1.
  int indexOf(const QVariant& value) const {
    if (!value.isValid()) return -1;
    int index = combo_->findData(value);
    if (index < 0 && value.canConvert<QString>()) index = combo_->findText(value.toString());
    return index;
  }

  // Suppose the record holds "B" and the items A, B, C are added one by one. After A, Qt has
  // selected index 0; "B" is not found, so the selection returns to -1 and "B" keeps waiting.
  // After B, index 1 is selected and the waiting value is dropped. C starts no hold, as something
  // is selected by then.
  void itemsInserted() {
    holding_ = false;
    if (combo_ == nullptr) return;
    const int index = indexOf(pending_);
    if (index >= 0) pending_ = QVariant();
    // The selection must be set while signals are still blocked, or it would be written into the
    // record as a choice. Afterwards the earlier block state returns, which may itself have been
    // blocked.
    combo_->setCurrentIndex(index);
    combo_->blockSignals(wasBlocked_);
  }

  QPointer<QComboBox> combo_;
  QPointer<BeanPropertyAdapter> adapter_;
  // The record's value while no item matches it; invalid when nothing is waiting.
  QVariant pending_;
  // Depth of insertions under way, counted whether or not signals are held.
  int inserting_ = 0;
  bool holding_ = false;
  bool wasBlocked_ = false;
};

QVariant toVariant(const lang::PropertyValue& value) {
  return std::visit(
      [](const auto& v) -> QVariant {
        using T = std::decay_t<decltype(v)>;
        // The branches are chosen at compile time, since QVariant has no direct constructor for
        // the monostate, Decimal and EnumValue alternatives.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return QVariant();
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QString::fromStdString(v);
        } else if constexpr (std::is_same_v<T, lang::Decimal> || std::is_same_v<T, lang::EnumValue>) {
          return QVariant::fromValue(v);
        } else {
          return QVariant(v);
        }
      },
      value);
}

lang::PropertyValue fromVariant(const QVariant& value, const lang::BeanProperty& property) {
  using lang::PropertyType;
  // The absent value is settled before the conversions, which would otherwise reject it as a
  // mismatch for the number types.
  if (!value.isValid()) {
    if (property.nullable()) return std::monostate();
    switch (property.type()) {
      case PropertyType::BOOLEAN:
        return false;
      case PropertyType::INT:
        return std::int32_t{0};
      case PropertyType::FLOAT:
        return 0.0f;
      case PropertyType::DOUBLE:
        return 0.0;
      case PropertyType::STRING:
        return std::string();
      default:
        return std::monostate();
    }
  }
  const auto mismatch = [&] {
    return lang::PropertyTypeError("A " + std::string(value.metaType().name()) + " value does not fit property '" +
                                   property.name() + "'");
  };
  switch (property.type()) {
    case PropertyType::BOOLEAN:
      // This conversion reports no failure: a text counts as true unless it is empty, "0" or
      // "false".
      return value.toBool();
    case PropertyType::INT: {
      bool ok = false;
      const int number = value.toInt(&ok);
      // An emptied line edit ends here too, because an empty text is not a number.
      if (!ok) throw mismatch();
      return std::int32_t{number};
    }
    case PropertyType::FLOAT: {
      bool ok = false;
      const float number = value.toFloat(&ok);
      if (!ok) throw mismatch();
      return number;
    }
    case PropertyType::DOUBLE: {
      bool ok = false;
      const double number = value.toDouble(&ok);
      if (!ok) throw mismatch();
      return number;
    }
    case PropertyType::STRING:
      return value.toString().toStdString();
    case PropertyType::DECIMAL:
      // Only a Decimal or a text is taken. A double is refused and not rounded into a decimal, so
      // a spin box needs a converter that produces one of these two.
      if (value.metaType() == QMetaType::fromType<lang::Decimal>()) {
        return value.value<lang::Decimal>();
      }
      if (value.metaType() == QMetaType::fromType<QString>()) return lang::Decimal::parse(value.toString().toStdString());
      throw mismatch();
    case PropertyType::ENUM:
      // A title or an ordinal is not accepted, so combo box items for such a property must carry
      // the EnumValue as data, as addEnumItems provides.
      if (value.metaType() == QMetaType::fromType<lang::EnumValue>()) return value.value<lang::EnumValue>();
      throw mismatch();
  }
  throw mismatch();
}

// The getter and setter hold a reference to the record and a pointer to its property description,
// so both must outlive the adapter.
std::unique_ptr<BeanPropertyAdapter> beanPropertyAdapter(lang::Bean& bean, const QString& name) {
  const std::string key = name.toStdString();
  const lang::BeanProperty* property = bean.beanInfo().find(key);
  const QString type = QString::fromStdString(bean.beanInfo().typeName());
  if (property == nullptr) throw NoSuchPropertyException(type, name);
  return std::make_unique<BeanPropertyAdapter>(
      type, name, [&bean, property] { return toVariant(property->get(bean)); },
      [&bean, property](const QVariant& value) { property->set(bean, fromVariant(value, *property)); });
}

// Each item's EnumValue points at info, which must therefore live as long as the items. An empty
// list of ordinals means all constants, so it cannot be used to ask for none.
void addEnumItems(QComboBox* combo, const lang::EnumInfo& info, const std::vector<int>& ordinals) {
  const auto add = [&](int ordinal) {
    const lang::EnumValue value{&info, ordinal};
    combo->addItem(QString::fromStdString(value.title()), QVariant::fromValue(value));
  };
  if (ordinals.empty()) {
    for (std::size_t i = 0; i < info.size(); ++i) add(static_cast<int>(i));
  } else {
    for (int ordinal : ordinals) add(ordinal);
  }
}

BeanBinder::BeanBinder(lang::Bean* bean) {
  ObjectUtils::requireNonNull(bean, "bean");
  lookup_ = [bean](const QString& name) { return beanPropertyAdapter(*bean, name); };
}

BeanBinder::BeanBinder(PropertyLookup lookup) : lookup_(std::move(lookup)) {}

BeanBinder::~BeanBinder() { close(); }

// A lookup may report a missing property by throwing NoSuchPropertyException or by returning null;
// callers see a BindingException with the cause nested in both cases. Other exceptions pass
// through unchanged.
std::unique_ptr<BeanPropertyAdapter> BeanBinder::adapter(const QString& name) {
  try {
    std::unique_ptr<BeanPropertyAdapter> result = lookup_(name);
    if (!result) throw NoSuchPropertyException(QStringLiteral("?"), name);
    return result;
  } catch (const NoSuchPropertyException& e) {
    std::throw_with_nested(BindingException("Failed to bind property '" + name.toStdString() + "': " + e.what()));
  }
}

// The binding is stored last, so a failure in any earlier step leaves bindings_ as it was. The
// link keeps the adapter's address, which stays valid when the unique_ptr moves into the vector.
void BeanBinder::bindTwoWay(QObject* owner, const char* qtProperty, const QString& name, TypeConverter toRecord,
                            TypeConverter toForm) {
  FormProperty property = FormProperty::of(owner, qtProperty);
  std::unique_ptr<BeanPropertyAdapter> record = adapter(name);
  auto link = std::make_unique<TypeConverterBidirectionalBinding>(property, record.get(), std::move(toRecord),
                                                                  std::move(toForm));
  bindings_.push_back(Binding{owner, std::move(record), std::move(link)});
}

void BeanBinder::bind(QLineEdit* stringProperty, const QString& name) {
  ObjectUtils::requireNonNull(stringProperty, "stringProperty");
  bindTwoWay(stringProperty, "text", name, identity, identity);
}

void BeanBinder::bind(QAbstractButton* booleanProperty, const QString& name) {
  ObjectUtils::requireNonNull(booleanProperty, "booleanProperty");
  bindTwoWay(booleanProperty, "checked", name, identity, identity);
}

void BeanBinder::bind(QDoubleSpinBox* doubleProperty, const QString& name) {
  ObjectUtils::requireNonNull(doubleProperty, "doubleProperty");
  bindTwoWay(doubleProperty, "value", name, identity, identity);
}

void BeanBinder::bind(QSpinBox* objectProperty, const QString& name) {
  ObjectUtils::requireNonNull(objectProperty, "objectProperty");
  bindTwoWay(objectProperty, "value", name, identity, identity);
}

void BeanBinder::bind(QObject* objectProperty, const char* qtProperty, const QString& name) {
  ObjectUtils::requireNonNull(objectProperty, "objectProperty");
  bindTwoWay(objectProperty, qtProperty, name, identity, identity);
}

void BeanBinder::bind(QComboBox* selectionModel, const QString& name) {
  ObjectUtils::requireNonNull(selectionModel, "selectionModel");
  // An unknown property name throws here, before the combo box's selection is touched.
  std::unique_ptr<BeanPropertyAdapter> record = adapter(name);
  auto link = std::make_unique<SelectionBinding>(selectionModel, record.get());
  bindings_.push_back(Binding{nullptr, std::move(record), std::move(link)});
}

void BeanBinder::bind(QObject* objectProperty, const char* qtProperty, const QString& name,
                      TypeConverter typeConverter1, TypeConverter typeConverter2) {
  ObjectUtils::requireNonNull(objectProperty, "objectProperty");
  // An empty std::function is caught at the bind, not at the first conversion.
  ObjectUtils::requireNonNull(typeConverter1, "typeConverter1");
  ObjectUtils::requireNonNull(typeConverter2, "typeConverter2");
  bindTwoWay(objectProperty, qtProperty, name, std::move(typeConverter1), std::move(typeConverter2));
}

void BeanBinder::close() {
  for (Binding& binding : bindings_) {
    // The link goes first because it listens to the adapter and reads through it. Calling close
    // again finds no bindings and does nothing, so the destructor may follow an explicit close.
    binding.link.reset();
    binding.adapter.reset();
  }
  bindings_.clear();
}

}  // namespace folivex::zef
