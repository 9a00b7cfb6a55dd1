/*
 * Pins the starting values and built-in data of the configuration records: reader screen profiles,
 * reader settings, the application configuration and project settings. Decimals are compared
 * together with their scale, so 100 and 100.0 count as different, and the expected sizes are
 * therefore given as text. Crop settings are held by pointer, so the tests also tell a shared
 * object from a copied one.
 */
#include <gtest/gtest.h>

#include "tool/AppConfig.h"
#include "tool/AppData.h"

namespace folivex::tool {
namespace {

using data::CropSettings;
using zef::lang::Decimal;

// The sizes are text because a floating-point number could not keep the trailing zero of 5.60.
struct ProfileCase {
  ReaderSettings::ReaderType type;
  const char* title;
  const char* width;
  const char* height;
  const char* margins;
  int density;
};

class ReaderProfileTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ReaderProfileTest, BuiltInScreenKeepsItsDecimals) {
  const auto& c = GetParam();
  EXPECT_EQ(toString(c.type), c.title);
  auto screen = ReaderSettings::readerCropSettings(c.type);
  // The lookup returns null for a type without a built-in profile, so this guards the dereference
  // below.
  ASSERT_TRUE(screen);
  EXPECT_EQ(*screen, CropSettings(Decimal::parse(c.width), Decimal::parse(c.height), Decimal::parse(c.margins),
                                  CropSettings::Rotation::COUNTERCLOCKWISE, c.density));
  // Checks the printed form as well: 5.60 must not shrink to 5.6.
  EXPECT_EQ(screen->getDisplayHeight()->toString(), c.height);
}

// One row for each built-in profile. The next test expects six of them, so adding a profile means
// a new row here and a new count there.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ReaderProfileTest,
    ::testing::Values(
        ProfileCase{ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10, "Kindle Paperwhite 4-10th Gen", "3.57", "4.83",
                    "0.03", 300},
        ProfileCase{ReaderSettings::ReaderType::KINDLE_PAPERWHITE_11, "Kindle Paperwhite 11th Gen", "4.12", "5.49",
                    "0.03", 300},
        ProfileCase{ReaderSettings::ReaderType::KINDLE_PAPERWHITE_12, "Kindle Paperwhite 12th Gen", "4.21", "5.60",
                    "0.03", 300},
        ProfileCase{ReaderSettings::ReaderType::KOBO_KLARA, "Kobo Klara", "3.60", "4.80", "0.03", 300},
        ProfileCase{ReaderSettings::ReaderType::XTEINK_3, "XTEINK 3", "2.04", "3.05", "0.02", 259},
        ProfileCase{ReaderSettings::ReaderType::XTEINK_4, "XTEINK 4", "2.19", "3.65", "0.02", 219}));

TEST(ReaderSettingsTest, DefaultReaderUsesTheProfileObjectAndCloneCopiesIt) {
  EXPECT_EQ(ReaderSettings::readerCropSettings(ReaderSettings::ReaderType::CUSTOM), nullptr);
  EXPECT_EQ(ReaderSettings::READERS_CROP_SETTINGS().size(), 6u);
  EXPECT_EQ(toString(ReaderSettings::ReaderType::CUSTOM), "Custom");
  ReaderSettings reader;
  auto profile = ReaderSettings::readerCropSettings(ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10);
  // This compares pointers: a default reader holds the profile object itself, so a change made
  // through it would also change the built-in profile.
  EXPECT_EQ(reader.getCropSettings(), profile);
  auto copy = reader.clone();
  EXPECT_EQ(*copy, reader);
  // The clone is equal in value but owns separate crop settings. Setting its density to 1
  // therefore leaves the profile at 300.
  EXPECT_NE(copy->getCropSettings(), profile);
  copy->getCropSettings()->setDisplayDensity(1);
  EXPECT_EQ(profile->getDisplayDensity(), 300);
  // The builder starts empty, unlike the default constructor, which picks a reader and its
  // profile.
  auto built = ReaderSettings::builder().build();
  EXPECT_FALSE(built->getReaderType().has_value());
  EXPECT_EQ(built->getCropSettings(), nullptr);
  // Sets the field through its name given as text, and the ordinary getter sees the result.
  reader.setProperty("readerName", std::string("Mine"));
  EXPECT_EQ(reader.getReaderName(), "Mine");
}

TEST(AppConfigTest, InitialValues) {
  AppConfig config;
  const ReaderSettings& reader = *config.getReaderSettings();
  EXPECT_EQ(reader.getReaderType(), ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10);
  EXPECT_EQ(reader.getReaderName(), "Kindle Paperwhite 4-10th Gen");
  EXPECT_EQ(reader.getCropSettings()->toString(),
            "CropSettings(displayWidth=3.57, displayHeight=4.83, displayMargins=0.03, "
            "displayRotation=Counterclockwise, displayDensity=300)");
  EXPECT_TRUE(config.getRecentProjects().empty());
  EXPECT_TRUE(config.getProjectsSettings().empty());
  EXPECT_FALSE(config.getNewProjectPdfFolder().has_value());
  EXPECT_FALSE(config.getLastProjectFolder().has_value());
  EXPECT_EQ(config, AppConfig());
  AppConfig other;
  // The getter gives access to the stored list itself, so this append changes the configuration
  // and makes it unequal.
  other.getRecentProjects().push_back("/a.crp");
  EXPECT_NE(config, other);
}

TEST(ProjectSettingsTest, DefaultsAndScaleSensitiveZoom) {
  // This builder does fill in defaults when nothing is set: page 1 and a zoom of 100 percent.
  auto settings = ProjectSettings::builder().build();
  EXPECT_EQ(settings->getPageNumber(), 1);
  EXPECT_EQ(settings->getZoomType(), ProjectSettings::ZoomType::PERCENTAGE);
  EXPECT_EQ(settings->getZoomPercentage()->toString(), "100");
  // toBuilder() starts from the current values, so the zoom is the only difference. The number is
  // the same but its scale is 1 instead of 0, which is enough to make the records unequal.
  auto zoomed = settings->toBuilder().zoomPercentage(Decimal::parse("100.0")).build();
  EXPECT_NE(*zoomed, *settings);
  EXPECT_EQ(*settings->clone(), *settings);
  EXPECT_EQ(toString(ProjectSettings::ZoomType::ACTUAL), "Actual Size");
  EXPECT_EQ(settings->toString(), "ProjectSettings(pageNumber=1, zoomType=Percentage, zoomPercentage=100)");
}

}  // namespace
}  // namespace folivex::tool
