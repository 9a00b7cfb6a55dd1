#include "zef/AbstractJFXApplication.h"

#include <QMainWindow>
#include <gtest/gtest.h>

namespace folivex::uitest {

// Applications under test; their icons are looked up under ":/folivex/uitest/image/".
class TestApp : public zef::AbstractJFXApplication {};
class IconlessApp : public zef::AbstractJFXApplication {};

namespace {

TEST(AbstractJFXApplicationTest, IconFollowsTheApplicationClass) {
  TestApp app;
  EXPECT_EQ(app.getIconName(), "TestAppIcon");
  EXPECT_EQ(app.getIconPath(), ":/folivex/uitest/image/TestAppIcon.png");
  QMainWindow stage;
  app.start(&stage);
  EXPECT_FALSE(stage.windowIcon().isNull());
}

TEST(AbstractJFXApplicationTest, MissingIconFailsTheStart) {
  IconlessApp app;
  QMainWindow stage;
  EXPECT_THROW(app.start(&stage), std::runtime_error);
}

}  // namespace
}  // namespace folivex::uitest
