#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "zef/lang/BeanProperty.h"
#include "zef/lang/ObjectUtils.h"

class QAbstractButton;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace folivex::zef {

// A record without the named property.
class NoSuchPropertyException : public std::runtime_error {
 public:
  NoSuchPropertyException(const QString& beanType, const QString& name);
};

// A bind call that could not be made; the nested exception is the cause.
class BindingException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record side of a binding: one named property of one record, read through its getter and
// written through its setter. It tells its listeners only about writes made through it; a
// record changed directly does not notify (records are plain data).
class BeanPropertyAdapter : public QObject {
  Q_OBJECT

 public:
  using Getter = std::function<QVariant()>;
  using Setter = std::function<void(const QVariant& value)>;

  BeanPropertyAdapter(QString beanType, QString name, Getter getter, Setter setter);

  const QString& getName() const { return name_; }
  // The full type name of the record ("folivex::data::CropData").
  const QString& getBeanType() const { return beanType_; }
  QVariant get() const { return getter_(); }
  // An invalid QVariant stands for the absent value (the setter stores its type's zero value).
  void set(const QVariant& value);

 signals:
  void changed();

 private:
  QString beanType_;
  QString name_;
  Getter getter_;
  Setter setter_;
};

// Record values as Qt values: null is an invalid QVariant; truth values, integers, floats and
// doubles are themselves; texts are QString; decimals and enumeration constants travel as
// lang::Decimal and lang::EnumValue (combo box items carry EnumValue as their data).
QVariant toVariant(const lang::PropertyValue& value);
// The value of a property of the given type; an invalid QVariant becomes null where the
// property takes null, otherwise its type's zero value. Throws lang::PropertyTypeError for a
// value that does not fit.
lang::PropertyValue fromVariant(const QVariant& value, const lang::BeanProperty& property);

// The adapter of one named property of a model record; NoSuchPropertyException when the
// record has no such property.
std::unique_ptr<BeanPropertyAdapter> beanPropertyAdapter(lang::Bean& bean, const QString& name);

// Fills a combo box with the constants of an enumeration (all of them, or the given
// ordinals in the given order), shown by title, with their EnumValue as item data.
void addEnumItems(QComboBox* combo, const lang::EnumInfo& info, const std::vector<int>& ordinals = {});

// One form property: a Qt property of a control that has a notify signal ("text" of a
// QLineEdit, "checked" of a check box, "value" of a spin box).
struct FormProperty {
  QObject* owner = nullptr;
  QMetaProperty property;

  static FormProperty of(QObject* owner, const char* name);
  QString getName() const { return QString::fromLatin1(property.name()); }
  QVariant read() const { return property.read(owner); }
  // Throws BindingException when the property cannot take the value (Qt would drop it).
  void write(const QVariant& value) const;
};

// Turns a value of one side into a value of the other; may throw for a value it cannot take.
using TypeConverter = std::function<QVariant(const QVariant& value)>;

// Base of the two-way links between a form property and a record property: listens to both,
// and stops when either side is destroyed.
class GenericBidirectionalBinding : public QObject {
  Q_OBJECT

 public:
  GenericBidirectionalBinding(FormProperty property1, BeanPropertyAdapter* property2);

  // True when either side no longer exists.
  bool wasGarbageCollected() const;
  bool refersTo(const QObject* owner1, const BeanPropertyAdapter* property2) const;

 protected:
  virtual void invalidated(bool fromProperty1) = 0;

  QPointer<QObject> property1Owner_;
  QMetaProperty property1_;
  QPointer<BeanPropertyAdapter> property2_;

 private slots:
  void onProperty1Changed();
  void onProperty2Changed();
};

// The two-way link through two converters. The form starts out showing the record's value;
// then every change of either side is converted and written to the other. While the link
// writes one side it ignores the change notice that comes back (so showing 0.10 in a spin box
// never writes 0.1 into the record). A converter or setter that fails is logged, printed to
// standard error, and the target is set to the absent value; the form stays usable.
class TypeConverterBidirectionalBinding : public GenericBidirectionalBinding {
  Q_OBJECT

 public:
  // Fails when typeConverter2 fails on the record's first value.
  TypeConverterBidirectionalBinding(FormProperty property1, BeanPropertyAdapter* property2,
                                    TypeConverter typeConverter1, TypeConverter typeConverter2);

  // The full type name of the object that owns a side, or "?".
  static QString getBeanType(const QObject* owner);

  bool equals(const TypeConverterBidirectionalBinding& other) const;
  std::size_t hashCode() const { return hashCode_; }

 protected:
  void invalidated(bool fromProperty1) override;

 private:
  TypeConverter typeConverter1_;
  TypeConverter typeConverter2_;
  std::size_t hashCode_;
  bool updating_ = false;
};

// Binds the controls of a dialog to one record (the dialog's copy of it): each bind links one
// control to one named property of the record, shows the record's value at once, and from then
// on writes the control's changes into the record. close() (or destruction) ends every link.
class BeanBinder {
 public:
  using PropertyLookup = std::function<std::unique_ptr<BeanPropertyAdapter>(const QString& name)>;

  // bean is required ("bean is marked non-null but is null") and must outlive the binder.
  explicit BeanBinder(lang::Bean* bean);
  // Over any record whose properties lookup finds by name.
  explicit BeanBinder(PropertyLookup lookup);
  ~BeanBinder();
  BeanBinder(const BeanBinder&) = delete;
  BeanBinder& operator=(const BeanBinder&) = delete;

  // Two-way: a line edit's text, a check box's state, a spin box's value. A control that cannot
  // show the record's value (a decimal in a spin box needs the converter form) fails the bind.
  void bind(QLineEdit* stringProperty, const QString& name);
  void bind(QAbstractButton* booleanProperty, const QString& name);
  void bind(QDoubleSpinBox* doubleProperty, const QString& name);
  void bind(QSpinBox* objectProperty, const QString& name);
  // Two-way, any Qt property with a notify signal.
  void bind(QObject* objectProperty, const char* qtProperty, const QString& name);
  // One-way: the combo box selects the item whose data (or else text) is the record's value;
  // every later selection is written into the record. A cleared selection writes nothing.
  // The items may also be added after the bind; the record's value is selected once its item
  // is there, and filling the items neither writes into the record nor signals a selection.
  void bind(QComboBox* selectionModel, const QString& name);
  // Two-way through converters: typeConverter1 from form to record, typeConverter2 back.
  void bind(QObject* objectProperty, const char* qtProperty, const QString& name, TypeConverter typeConverter1,
            TypeConverter typeConverter2);

  void close();
  std::size_t size() const { return bindings_.size(); }

 private:
  struct Binding {
    QPointer<QObject> formProperty;
    std::unique_ptr<BeanPropertyAdapter> adapter;
    std::unique_ptr<QObject> link;
  };

  std::unique_ptr<BeanPropertyAdapter> adapter(const QString& name);
  void bindTwoWay(QObject* owner, const char* qtProperty, const QString& name, TypeConverter toRecord,
                  TypeConverter toForm);

  PropertyLookup lookup_;
  std::vector<Binding> bindings_;
};

}  // namespace folivex::zef

Q_DECLARE_METATYPE(folivex::zef::lang::Decimal)
Q_DECLARE_METATYPE(folivex::zef::lang::EnumValue)
