/*
 * Binds Qt widgets to a small bean and checks what each side holds after the other changes. A
 * change in a widget passes through an optional converter to the setter in the bean's property
 * table, which writes the record's field; the opposite path fills the widget when the binding
 * starts. TestRecord supplies that table, and FailureCapture collects what a throwing converter
 * reports. In tests that pair a record with a binder, the record is declared first and so outlives
 * it.
 */
#include "zef/BeanBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <charconv>
#include <iostream>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>

#include "data/CropSettings.h"
#include "zef/Logging.h"
#include "zef/lang/JavaNumbers.h"

namespace folivex::uitest {

using zef::lang::Bean;
using zef::lang::BeanInfo;
using zef::lang::BeanProperty;
using zef::lang::Decimal;
using zef::lang::EnumInfo;
using zef::lang::EnumValue;
using zef::lang::PropertyType;
using zef::lang::PropertyValue;

// An ordinal is a position in both lists: 1 is BETA, shown as "Beta". The static object keeps one
// address, so the pointers to it held in EnumValue and in the property table stay valid.
const EnumInfo& kindInfo() {
  static const EnumInfo info{"folivex::uitest::Kind", {"ALPHA", "BETA", "GAMMA"}, {"Alpha", "Beta", "Gamma"}};
  return info;
}

// A small record of each kind of property the dialogs bind.
class TestRecord : public Bean {
 public:
  std::string name = "first";
  bool flag = false;
  std::optional<Decimal> margin = Decimal(10, 2);  // 0.10
  // An ordinal of kindInfo(), here BETA; the setter stores -1 when it is given no enum value.
  int kind = 1;
  std::int32_t count = 3;

  // The table is built on the first call and shared by all records, so the accessors take the bean
  // as an argument instead of capturing this. The setters of name, margin and kind treat a value
  // of another type as absent; those of flag and count use std::get, which throws
  // std::bad_variant_access for one.
  const BeanInfo& beanInfo() const override {
    static const BeanInfo info(
        "folivex::uitest::TestRecord",
        {
            BeanProperty("name", PropertyType::STRING, true, nullptr,
                         [](const Bean& b) -> PropertyValue { return self(b).name; },
                         [](Bean& b, const PropertyValue& v) {
                           self(b).name = std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
                         }),
            BeanProperty("flag", PropertyType::BOOLEAN, false, nullptr,
                         [](const Bean& b) -> PropertyValue { return self(b).flag; },
                         [](Bean& b, const PropertyValue& v) { self(b).flag = std::get<bool>(v); }),
            BeanProperty("margin", PropertyType::DECIMAL, true, nullptr,
                         [](const Bean& b) -> PropertyValue {
                           const auto& m = self(b).margin;
                           // An empty margin is reported as monostate, which keeps "no value"
                           // apart from a decimal of zero.
                           return m ? PropertyValue(*m) : PropertyValue(std::monostate());
                         },
                         [](Bean& b, const PropertyValue& v) {
                           self(b).margin = std::holds_alternative<Decimal>(v) ? std::optional(std::get<Decimal>(v))
                                                                               : std::nullopt;
                         }),
            BeanProperty("kind", PropertyType::ENUM, true, &kindInfo(),
                         [](const Bean& b) -> PropertyValue { return EnumValue{&kindInfo(), self(b).kind}; },
                         [](Bean& b, const PropertyValue& v) {
                           self(b).kind = std::holds_alternative<EnumValue>(v) ? std::get<EnumValue>(v).ordinal : -1;
                         }),
            BeanProperty("count", PropertyType::INT, false, nullptr,
                         [](const Bean& b) -> PropertyValue { return self(b).count; },
                         [](Bean& b, const PropertyValue& v) { self(b).count = std::get<std::int32_t>(v); }),
        });
    return info;
  }

 private:
  // The cast is unchecked: a bean handed to these accessors must be a TestRecord, or the behavior
  // is undefined.
  static TestRecord& self(Bean& b) { return static_cast<TestRecord&>(b); }
  static const TestRecord& self(const Bean& b) { return static_cast<const TestRecord&>(b); }
};

namespace {

using zef::BeanBinder;

// The conversions the reader dialog uses for its decimal spinners.
QVariant decimalToDouble(const QVariant& v) { return v.isValid() ? QVariant(v.value<Decimal>().toDouble()) : QVariant(); }
// The double's standard decimal text: 5.6 gives "5.6", 6.0 gives "6.0" (not "6").
QVariant doubleToDecimal(const QVariant& v) {
  // Going through text lets the digits set the scale: 0.05 becomes 5 at scale 2, but 0.1 becomes 1
  // at scale 1, unlike the 10 at scale 2 that a record may hold.
  return QVariant::fromValue(Decimal::parse(zef::lang::doubleToString(v.toDouble())));
}

// Captures what a failing conversion logs and prints.
class FailureCapture {
 public:
  // Capturing lasts from construction to destruction. The logger is looked up by name and gets an
  // extra sink that writes into log_, while std::cerr is pointed at err_.
  FailureCapture() : logger_(zef::logger("TypeConverterBidirectionalBinding")) {
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    logger_->sinks().push_back(sink_);
    old_ = std::cerr.rdbuf(err_.rdbuf());
  }
  // Both hooks must go before the members do: std::cerr and the logger can outlive this object and
  // would otherwise write into destroyed streams. Just the sink added here is erased, so others on
  // the logger stay.
  ~FailureCapture() {
    std::cerr.rdbuf(old_);
    auto& sinks = logger_->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::string log() const { return log_.str(); }
  std::string err() const { return err_.str(); }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
  std::ostringstream log_;
  std::ostringstream err_;
  std::streambuf* old_;
};

// setText and setChecked are program calls, so the binding has to listen to signals that Qt sends
// for those too, not just for typing and clicks.
TEST(BeanBinderTest, TextAndCheckBoxShowTheRecordAndWriteBackEveryChange) {
  TestRecord record;
  // Differs from the unchecked state of a new check box, so the check after the bind proves that
  // the value was copied.
  record.flag = true;
  QLineEdit name;
  QCheckBox flag;
  BeanBinder binder(&record);
  binder.bind(&name, "name");
  binder.bind(&flag, "flag");
  EXPECT_EQ(name.text(), "first");
  EXPECT_TRUE(flag.isChecked());
  name.setText("s");
  EXPECT_EQ(record.name, "s");
  name.setText("se");
  EXPECT_EQ(record.name, "se");
  flag.setChecked(false);
  EXPECT_FALSE(record.flag);
}

TEST(BeanBinderTest, SelectionStartsAtTheRecordAndWritesOneWay) {
  TestRecord record;
  QComboBox combo;
  // Items go in by ordinal, so an index in the combo box equals the ordinal stored in the record.
  zef::addEnumItems(&combo, kindInfo());
  BeanBinder binder(&record);
  binder.bind(&combo, "kind");
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(combo.currentText(), "Beta");
  combo.setCurrentIndex(2);
  EXPECT_EQ(record.kind, 2);
  record.kind = 0;
  EXPECT_EQ(combo.currentIndex(), 2) << "the record does not drive the selection after the start";
  // The record holds 0 from the direct assignment above, so a write of -1 or of the earlier 2
  // would show here.
  combo.setCurrentIndex(-1);
  EXPECT_EQ(record.kind, 0) << "a cleared selection writes nothing into the record";
}

// A dialog may fill its combo boxes only once it has its window, after the bind: the selection
// Qt makes by itself when the first item arrives must neither reach the record nor hide the
// record's value.
struct LateItemsCase {
  // Becomes the suffix of the test's name, so it must be unique among the cases and made of
  // characters GoogleTest accepts there.
  const char* label;
  std::optional<int> recordKind;  // empty: the record holds no value
  int expectedIndex;
};

// GoogleTest finds this overload through the argument's type and prints the label in place of the
// struct's bytes.
void PrintTo(const LateItemsCase& c, std::ostream* out) { *out << c.label; }

class SelectionWithLateItemsTest : public ::testing::TestWithParam<LateItemsCase> {};

// The order of bind, connect and fill matters: when the first item enters an empty combo box, Qt
// by itself moves the index from -1 to 0 and signals it. In the case "Last" the index must still
// end at 2, with no write and no signal seen by the listener.
TEST_P(SelectionWithLateItemsTest, ItemsFilledAfterTheBindShowTheRecordAndWriteNothing) {
  const LateItemsCase& c = GetParam();
  QVariant stored = c.recordKind ? QVariant::fromValue(EnumValue{&kindInfo(), *c.recordKind}) : QVariant();
  const QVariant initial = stored;
  int writes = 0;
  // This binder gets a factory that makes an adapter for a property name, which lets the test
  // count writes. The lambdas refer to stored and writes, which are declared earlier and so
  // outlive the binder.
  BeanBinder binder([&](const QString& name) {
    return std::make_unique<zef::BeanPropertyAdapter>(
        "folivex::uitest::Holder", name, [&] { return stored; },
        [&](const QVariant& value) {
          stored = value;
          ++writes;
        });
  });
  QComboBox combo;
  binder.bind(&combo, "kind");
  // A listener of the dialog's own, added after the bind (one that fills in other fields when
  // the user picks another item), must not take the filling for a choice.
  int selectionChanges = 0;
  QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++selectionChanges; });
  zef::addEnumItems(&combo, kindInfo());
  EXPECT_EQ(combo.currentIndex(), c.expectedIndex);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(stored, initial);
  EXPECT_EQ(selectionChanges, 0);
  // Index 0 differs from the three expected indexes 1, 2 and -1, so this is a real change in each
  // case.
  combo.setCurrentIndex(0);
  EXPECT_EQ(stored, QVariant::fromValue(EnumValue{&kindInfo(), 0})) << "a later choice is written";
}

// A case with ordinal 0 would prove nothing, because Qt's own selection of the first item gives
// index 0 as well.
INSTANTIATE_TEST_SUITE_P(Values, SelectionWithLateItemsTest,
                         ::testing::Values(LateItemsCase{"Second", 1, 1}, LateItemsCase{"Last", 2, 2},
                                           LateItemsCase{"NoValue", std::nullopt, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BeanBinderTest, ShowingADecimalInASpinnerDoesNotRewriteIt) {
  TestRecord record;
  QDoubleSpinBox spinner;
  // Set before the bind because a spin box clamps the value it is given: a maximum below 0.1 would
  // change what is shown.
  spinner.setRange(0.0, 0.1);
  spinner.setDecimals(2);
  BeanBinder binder(&record);
  // The first converter takes the form's double to the record's decimal, the second goes the other
  // way.
  binder.bind(&spinner, "value", "margin", doubleToDecimal, decimalToDouble);
  EXPECT_DOUBLE_EQ(spinner.value(), 0.1);
  // Showing 0.1 moves the spinner away from 0.0 and makes it signal. If that signal were written
  // back, doubleToDecimal would store 1 at scale 1.
  EXPECT_EQ(record.margin, Decimal(10, 2)) << "0.10 must stay 0.10, not turn into 0.1";
  spinner.setValue(0.05);
  EXPECT_EQ(record.margin, Decimal(5, 2));
}

TEST(BeanBinderTest, ControlThatCannotShowThePropertyFailsTheBindInsteadOfClearingTheRecordLater) {
  TestRecord record;
  QDoubleSpinBox spinner;
  BeanBinder binder(&record);
  EXPECT_THROW(binder.bind(&spinner, "margin"), zef::BindingException) << "a decimal needs converters";
  // A refused bind must leave no listener behind, or the spinner's change below would reach
  // margin.
  EXPECT_EQ(binder.size(), 0u);
  spinner.setValue(0.05);
  EXPECT_EQ(record.margin, Decimal(10, 2));
}

TEST(BeanBinderTest, RealRecordDecimalKeepsItsScale) {
  auto settings = data::CropSettings::builder().displayMargins(Decimal(10, 2)).displayWidth(Decimal(357, 2)).build();
  QDoubleSpinBox margins;
  margins.setRange(0.0, 0.1);
  QDoubleSpinBox width;
  width.setRange(1.0, 10.0);
  {
    // The inner scope destroys the binder while the settings and both spinners still exist, so the
    // change after it shows whether the binding has ended.
    BeanBinder binder(settings.get());
    binder.bind(&margins, "value", "displayMargins", doubleToDecimal, decimalToDouble);
    binder.bind(&width, "value", "displayWidth", doubleToDecimal, decimalToDouble);
    EXPECT_EQ(settings->getDisplayMargins(), Decimal(10, 2));
    width.setValue(5.6);
    EXPECT_EQ(settings->getDisplayWidth(), Decimal(56, 1));
    width.setValue(6.0);
    EXPECT_EQ(settings->getDisplayWidth(), Decimal(60, 1));
    // Puts the record back at 5.6, so that the 6.0 set after the scope is a different value and a
    // surviving binding would be noticed.
    width.setValue(5.6);
  }
  width.setValue(6.0);
  EXPECT_EQ(settings->getDisplayWidth(), Decimal(56, 1)) << "the binder's destruction ended the binding";
}

TEST(BeanBinderTest, FailingConverterLogsBothSidesAndClearsTheRecord) {
  TestRecord record;
  QLineEdit text;
  BeanBinder binder(&record);
  const auto toNumber = [](const QVariant& v) -> QVariant {
    bool ok = false;
    const int n = v.toString().toInt(&ok);
    // toInt returns 0 for text it cannot parse, so without this throw "4x" would pass as a valid 0
    // and nothing would be logged.
    if (!ok) throw std::invalid_argument("not a number: " + v.toString().toStdString());
    return n;
  };
  binder.bind(&text, "text", "count", toNumber, [](const QVariant& v) { return QVariant(QString::number(v.toInt())); });
  EXPECT_EQ(text.text(), "3");
  text.setText("42");
  EXPECT_EQ(record.count, 42);
  {
    FailureCapture capture;
    text.setText("4x");
    EXPECT_NE(capture.log().find("Failed to convert property1 'text' of bean type 'QLineEdit' to property2 'count' "
                                 "of bean type 'folivex::uitest::TestRecord'"),
              std::string::npos)
        << capture.log();
    EXPECT_NE(capture.err().find("not a number: 4x"), std::string::npos) << capture.err();
  }
  // The count was 42 before, so the failed conversion did write to the record. An int field has no
  // empty state and shows the absent value as 0.
  EXPECT_EQ(record.count, 0) << "the target takes the absent value";
  // An echo of the cleared record would have replaced the text with "0".
  EXPECT_EQ(text.text(), "4x") << "the form keeps what the user typed";
  text.setText("7");
  EXPECT_EQ(record.count, 7) << "the form stays usable";
}

TEST(BeanBinderTest, CloseEndsEveryBinding) {
  TestRecord record;
  QLineEdit name;
  QComboBox combo;
  zef::addEnumItems(&combo, kindInfo());
  QSpinBox count;
  BeanBinder binder(&record);
  binder.bind(&name, "name");
  binder.bind(&combo, "kind");
  binder.bind(&count, "count");
  // The widgets go on existing and signalling after this, and the values set below differ from the
  // bound ones, so a binding left open would change the record.
  binder.close();
  EXPECT_EQ(binder.size(), 0u);
  name.setText("changed");
  combo.setCurrentIndex(0);
  count.setValue(9);
  EXPECT_EQ(record.name, "first");
  EXPECT_EQ(record.kind, 1);
  EXPECT_EQ(record.count, 3);
}

TEST(BeanBinderTest, UnknownNameFailsAtOnceAndKeepsEarlierBindings) {
  TestRecord record;
  QLineEdit name;
  QLineEdit other;
  BeanBinder binder(&record);
  binder.bind(&name, "name");
  try {
    binder.bind(&other, "nickname");
    FAIL() << "bound a property the record does not have";
  } catch (const zef::BindingException& e) {
    EXPECT_NE(std::string(e.what()).find("nickname"), std::string::npos);
    try {
      // rethrow_if_nested returns quietly when the exception carries no cause, and the FAIL after
      // it then reports that.
      std::rethrow_if_nested(e);
      FAIL() << "no cause";
    } catch (const zef::NoSuchPropertyException&) {
    }
  }
  EXPECT_EQ(binder.size(), 1u);
  name.setText("still bound");
  EXPECT_EQ(record.name, "still bound");
}

TEST(BeanBinderTest, MissingArgumentsNameTheArgument) {
  TestRecord record;
  BeanBinder binder(&record);
  // The casts choose the overload, and the expected argument name depends on it: a line edit is
  // reported as "stringProperty", a combo box as "selectionModel".
  const std::vector<std::pair<std::function<void()>, std::string>> cases{
      {[] { BeanBinder(static_cast<Bean*>(nullptr)); }, "bean"},
      {[&] { binder.bind(static_cast<QLineEdit*>(nullptr), "name"); }, "stringProperty"},
      {[&] { binder.bind(static_cast<QCheckBox*>(nullptr), "flag"); }, "booleanProperty"},
      {[&] { binder.bind(static_cast<QDoubleSpinBox*>(nullptr), "margin"); }, "doubleProperty"},
      {[&] { binder.bind(static_cast<QSpinBox*>(nullptr), "count"); }, "objectProperty"},
      {[&] { binder.bind(static_cast<QComboBox*>(nullptr), "kind"); }, "selectionModel"},
  };
  for (const auto& [call, name] : cases) {
    try {
      call();
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << name << " was not checked";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), name + " is marked non-null but is null");
    }
  }
}

TEST(BeanBinderTest, WritesOfTheRecordSideReachTheFormAndFailuresThereAreLogged) {
  TestRecord record;
  QLineEdit text;
  // Writes go through the adapter so that the form can follow; a plain assignment to record.count
  // would signal nobody. The binding is given a raw pointer to the adapter, which is therefore
  // declared first and destroyed later.
  auto adapter = zef::beanPropertyAdapter(record, "count");
  const auto toNumber = [](const QVariant& v) { return QVariant(v.toString().toInt()); };
  const auto toText = [](const QVariant& v) -> QVariant {
    if (v.toInt() < 0) throw std::out_of_range("negative count");
    return QString::number(v.toInt());
  };
  zef::TypeConverterBidirectionalBinding binding(zef::FormProperty::of(&text, "text"), adapter.get(), toNumber, toText);
  EXPECT_EQ(text.text(), "3");
  adapter->set(8);
  EXPECT_EQ(text.text(), "8");
  EXPECT_EQ(record.count, 8);
  FailureCapture capture;
  adapter->set(-1);
  EXPECT_NE(capture.log().find("Failed to convert property2 'count' of bean type 'folivex::uitest::TestRecord' to "
                               "property1 'text' of bean type 'QLineEdit'"),
            std::string::npos)
      << capture.log();
  EXPECT_EQ(text.text(), "") << "the form takes the absent value";
  // An echo would hand "" to toNumber, where toInt gives 0, and the count would end as 0 instead
  // of -1.
  EXPECT_EQ(record.count, -1) << "clearing the form is not echoed back into the record";
}

TEST(BeanBinderTest, ConverterBindingsCompareByTheirTwoSides) {
  TestRecord record;
  QLineEdit text;
  auto adapter = zef::beanPropertyAdapter(record, "name");
  const auto same = [](const QVariant& v) { return v; };
  // Both bindings join the same widget property and the same adapter, though each gets its own
  // FormProperty::of result.
  zef::TypeConverterBidirectionalBinding a(zef::FormProperty::of(&text, "text"), adapter.get(), same, same);
  zef::TypeConverterBidirectionalBinding b(zef::FormProperty::of(&text, "text"), adapter.get(), same, same);
  EXPECT_TRUE(a.equals(b));
  // Equal bindings must have equal hash codes, or hashed collections could not find them.
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_EQ(zef::TypeConverterBidirectionalBinding::getBeanType(nullptr), "?");
  EXPECT_EQ(zef::TypeConverterBidirectionalBinding::getBeanType(adapter.get()), "folivex::uitest::TestRecord");
}

}  // namespace
}  // namespace folivex::uitest
