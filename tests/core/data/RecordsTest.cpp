/*
 * Checks the value semantics of the layout and crop records: equality, hashing, text form,
 * cloning, builders and access by property name. Most tests build a record, change it or a copy
 * through setters or properties, then compare the two by value or by pointer. Comparing
 * dereferenced records tests content, while comparing the returned pointers tests whether two
 * records share one object. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/CropData.h"
#include "data/CropSettings.h"
#include "data/FrameData.h"
#include "data/GroupData.h"
#include "data/PageData.h"

namespace folivex::data {
namespace {

using zef::lang::Decimal;

// Pairs a length in points with the exact text expected in inches, so trailing zeros count as well
// as the value.
struct UnitsCase {
  float points;
  const char* inches;
};

class FrameUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

// The scale is checked apart from the text because a whole or zero result must still carry two
// decimals, as 72 points gives "1.00".
TEST_P(FrameUnitsTest, RoundsHalfUpToTwoPlaces) {
  Decimal d = FrameData::units(GetParam().points);
  EXPECT_EQ(d.scale(), 2);
  EXPECT_EQ(d.toString(), GetParam().inches);
}

// Points are divided by 72. The ties are the telling cases: 9 / 72 = 0.125 becomes 0.13 and -9
// becomes -0.13, so a half moves away from zero on both sides. 100 / 72 = 1.388... is an ordinary
// round up to 1.39.
INSTANTIATE_TEST_SUITE_P(Values, FrameUnitsTest,
                         ::testing::Values(UnitsCase{0, "0.00"}, UnitsCase{36, "0.50"}, UnitsCase{72, "1.00"},
                                           UnitsCase{9, "0.13"}, UnitsCase{-9, "-0.13"}, UnitsCase{100, "1.39"},
                                           UnitsCase{612, "8.50"}));

TEST(FrameDataTest, SplitAbsentDiffersFromFalseAndFloatsCompareByBits) {
  EXPECT_NE(FrameData(1, 2, 3, 4, std::nullopt), FrameData(1, 2, 3, 4, false));
  EXPECT_EQ(FrameData(1, 2, 3, 4, true), FrameData(1, 2, 3, 4, true));
  // Ordinary float comparison would give the opposite answer on both lines: it holds 0.0 equal to
  // -0.0 and NaN unequal to itself. Here the sign of zero counts, while NaNs are equal whatever
  // their sign.
  EXPECT_NE(FrameData(0.0f, 0, 0, 0, {}), FrameData(-0.0f, 0, 0, 0, {}));
  EXPECT_EQ(FrameData(NAN, 0, 0, 0, {}), FrameData(-NAN, 0, 0, 0, {}));
  // Equal records must hash alike, so a NaN with another payload has to give the same hash.
  EXPECT_EQ(FrameData(NAN, 0, 0, 0, {}).hashCode(), FrameData(std::nanf("7"), 0, 0, 0, {}).hashCode());
  EXPECT_EQ(FrameData(72, 0.5f, 10, 20, {}).toString(),
            "FrameData(x=72.0, y=0.5, width=10.0, height=20.0, split=null)");
}

TEST(PageDataTest, DefaultsAndCloneDepth) {
  PageData page;
  EXPECT_EQ(page.getRotation(), geom::Rotation::R_0);
  EXPECT_TRUE(page.getFrames().empty());
  EXPECT_EQ(*page.getAutoFrameData(), AutoFrameData(42, 60.0));
  EXPECT_EQ(page, PageData());

  page.setRotation(geom::Rotation::R_90);
  page.getFrames().push_back(std::make_shared<FrameData>(0, 0, 100, 200, std::nullopt));
  page.getFrames().push_back(std::make_shared<FrameData>(10, 10, 50, 50, false));
  // The clone is deep for the frames but shallow for the automatic frame settings, which both
  // pages then share.
  auto copy = page.clone();
  EXPECT_EQ(*copy, page);
  EXPECT_EQ(copy->getAutoFrameData(), page.getAutoFrameData());
  EXPECT_NE(copy->getFrames()[1], page.getFrames()[1]);
  // The frame is changed before it is removed from the copy. The original must keep both its
  // second frame and that frame's x of 10.
  copy->getFrames()[1]->setX(11);
  copy->getFrames().pop_back();
  EXPECT_EQ(page.getFrames().size(), 2u);
  EXPECT_EQ(page.getFrames()[1]->getX(), 10);
  EXPECT_EQ(page.toString(),
            "PageData(rotation=90\u00B0, frames=[FrameData(x=0.0, y=0.0, width=100.0, height=200.0, split=null), "
            "FrameData(x=10.0, y=10.0, width=50.0, height=50.0, split=false)], "
            "autoFrameData=AutoFrameData(linesPerPage=42, frameMergingLevel=60.0))");
}

TEST(PageDataTest, FrameOrderMatters) {
  PageData a, b;
  auto f1 = std::make_shared<FrameData>(1, 1, 1, 1, false);
  auto f2 = std::make_shared<FrameData>(2, 2, 2, 2, false);
  a.getFrames() = {f1, f2};
  // Clones are used to keep the objects distinct. Frames compare by value, so only the swapped
  // order makes the pages differ.
  b.getFrames() = {f2->clone(), f1->clone()};
  EXPECT_NE(a, b);
}

TEST(CropDataTest, DefaultsCloneAndSharedRange) {
  auto a = CropData::builder().build();
  auto b = CropData::builder().build();
  EXPECT_EQ(*a, *b);
  // Equal records still hold separate range objects, so adding a page to one built record can't
  // leak into another.
  EXPECT_NE(a->getLimitPagesRange(), b->getLimitPagesRange());
  EXPECT_EQ(a->getOutputFormat(), CropData::OutputFormat::PDF);
  EXPECT_EQ(a->getImageType(), CropData::ImageType::MONOCHROME);
  EXPECT_TRUE(a->isThickenImages());
  EXPECT_TRUE(a->isGenerateTableOfContents());

  auto copy = a->clone();
  EXPECT_EQ(*copy, *a);
  EXPECT_EQ(copy->getLimitPagesRange(), a->getLimitPagesRange());
  // Clones share the range: a page added through the copy shows up in the original. Giving the
  // copy a new range ends the sharing and leaves the original's page 3 in place.
  copy->getLimitPagesRange()->addPage(3);
  EXPECT_TRUE(a->getLimitPagesRange()->containsPage(3));
  copy->setLimitPagesRange(std::make_shared<PagesRange>());
  EXPECT_TRUE(a->getLimitPagesRange()->containsPage(3));

  // An absent text prints as null, an empty range prints as nothing, and enumerations print their
  // titles rather than their constant names.
  EXPECT_EQ(CropData().toString(),
            "CropData(outputFormat=PDF, imageType=Monochrome, thickenImages=true, outputFilePath=null, "
            "outputTemporary=false, author=null, title=null, limitPages=false, limitPagesRange=, "
            "generateTableOfContents=true, framesOrientation=Default, framesScaling=Fit page, skipEmptyFrames=false)");
}

TEST(CropDataTest, EnumerationTitles) {
  EXPECT_EQ(toString(CropData::ImageType::BLACK_AND_WHITE), "Black and White");
  EXPECT_EQ(toString(CropData::OutputFormat::EPUB), "EPUB");
  EXPECT_EQ(toString(CropData::FramesScaling::FILL), "Fill page");
  EXPECT_EQ(toString(CropData::FramesOrientation::LANDSCAPE), "Landscape");
  EXPECT_EQ(toString(CropSettings::Rotation::CLOCKWISE), "Clockwise");
}

TEST(CropSettingsTest, DecimalsKeepTheirScale) {
  CropSettings defaults;
  EXPECT_EQ(defaults.getDisplayMargins()->toString(), "0.10");
  // Equality includes the scale, so 0.1 and 0.10 make the settings differ, although compareTo
  // finds the two numbers equal.
  auto other = defaults.toBuilder().displayMargins(Decimal::parse("0.1")).build();
  EXPECT_NE(*other, defaults);
  EXPECT_EQ(other->getDisplayMargins()->compareTo(*defaults.getDisplayMargins()), 0);
  EXPECT_EQ(*defaults.clone(), defaults);
  EXPECT_EQ(defaults.toString(),
            "CropSettings(displayWidth=3.57, displayHeight=4.83, displayMargins=0.10, "
            "displayRotation=Counterclockwise, displayDensity=300)");
}

TEST(BeanPropertyTest, RecordsAreReachedByPropertyName) {
  using zef::lang::EnumValue;
  using zef::lang::PropertyType;
  using zef::lang::PropertyValue;
  CropSettings settings;
  const auto& margins = settings.beanInfo().property("displayMargins");
  EXPECT_EQ(margins.type(), PropertyType::DECIMAL);
  EXPECT_EQ(margins.getterName(), "getDisplayMargins");
  margins.set(settings, Decimal::parse("0.25"));
  EXPECT_EQ(settings.getDisplayMargins()->toString(), "0.25");
  // Text is not parsed into a decimal; a value of the wrong type is refused.
  EXPECT_THROW(margins.set(settings, std::string("0.3")), zef::lang::PropertyTypeError);
  // The empty alternative clears a property that may be absent. The density below can't be absent,
  // so the same value throws there.
  margins.set(settings, std::monostate{});
  EXPECT_FALSE(settings.getDisplayMargins().has_value());
  EXPECT_THROW(settings.beanInfo().property("displayMargin"), zef::lang::NoSuchPropertyError);
  EXPECT_THROW(settings.setProperty("displayDensity", std::monostate{}), zef::lang::PropertyTypeError);

  CropData crop;
  const auto& thicken = crop.beanInfo().property("thickenImages");
  EXPECT_EQ(thicken.getterName(), "isThickenImages");
  crop.setProperty("thickenImages", false);
  EXPECT_FALSE(crop.isThickenImages());
  const auto& imageType = crop.beanInfo().property("imageType");
  // A fatal check, because the enumeration info is dereferenced next.
  ASSERT_EQ(imageType.type(), PropertyType::ENUM);
  EXPECT_EQ(imageType.enumInfo()->titles.at(2), "Black and White");
  // An enumeration value is set by its index, here 2. It reads back by constant name, which is
  // distinct from the title.
  imageType.set(crop, EnumValue{imageType.enumInfo(), 2});
  EXPECT_EQ(crop.getImageType(), CropData::ImageType::BLACK_AND_WHITE);
  EXPECT_EQ(std::get<EnumValue>(crop.getProperty("imageType")).name(), "BLACK_AND_WHITE");
  // Unlike property(), which throws on an unknown name, find() returns null.
  EXPECT_EQ(crop.beanInfo().find("limitPagesRange"), nullptr);

  FrameData frame(36, 0, 100, 9, false);
  // This property is computed from x: 36 points read as 0.50 inches.
  EXPECT_EQ(std::get<Decimal>(frame.getProperty("xU")).toString(), "0.50");
  EXPECT_TRUE(frame.beanInfo().property("heightU").readOnly());
  // A truth value that may be absent is read with get, like the record's own getSplit().
  EXPECT_EQ(frame.beanInfo().property("split").getterName(), "getSplit");
  AutoFrameData autoFrame;
  autoFrame.setProperty("linesPerPage", std::int32_t{30});
  autoFrame.setProperty("frameMergingLevel", 75.5);
  EXPECT_EQ(autoFrame, AutoFrameData(30, 75.5));
}

}  // namespace
}  // namespace folivex::data

namespace folivex::data {
namespace {

TEST(BuilderTest, DefaultsOfTheLayoutBuilders) {
  auto frame = FrameData::builder().x(5).build();
  EXPECT_EQ(*frame, FrameData(5, 0, 0, 0, std::nullopt));
  EXPECT_EQ(*AutoFrameData::builder().build(), AutoFrameData(42, 60.0));
  EXPECT_EQ(*AutoFrameData::builder().linesPerPage(10).build(), AutoFrameData(10, 60.0));
  auto page = PageData::builder().build();
  EXPECT_EQ(*page, PageData());
  // Each build makes its own automatic frame settings, but a builder taken from an existing page
  // carries that page's object over.
  EXPECT_NE(page->getAutoFrameData(), PageData::builder().build()->getAutoFrameData());
  EXPECT_EQ(page->toBuilder().build()->getAutoFrameData(), page->getAutoFrameData());
  // Page data alone is not enough to build a group.
  EXPECT_THROW(GroupData::builder().pageData(page).build(), std::invalid_argument);
}

}  // namespace
}  // namespace folivex::data
