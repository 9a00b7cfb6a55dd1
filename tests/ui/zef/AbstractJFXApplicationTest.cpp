/*
 * Checks that an application finds its window icon by its class name and namespace and refuses to
 * start without it, and that an exception thrown in an event handler is logged while the event
 * loop goes on.
 */
#include "zef/AbstractJFXApplication.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <sstream>

#include <spdlog/sinks/ostream_sink.h>

#include "ui/UiTestSupport.h"
#include "zef/Logging.h"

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

TEST(GuardedApplicationTest, ExceptionFromAnEventHandlerIsLoggedAndTheLoopGoesOn) {
  std::ostringstream log;
  auto logger = zef::logger("GuardedApplication");
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
  // The logger is shared by name, so the sink that writes to the local stream has to be removed
  // before the stream goes.
  logger->sinks().push_back(sink);
  bool later = false;
  QObject context;
  QTimer::singleShot(0, &context, [] { throw std::runtime_error("handler failed"); });
  // Due after the throwing timer, so it fires only if the loop survived the exception.
  QTimer::singleShot(5, &context, [&] { later = true; });
  EXPECT_TRUE(waitUntil([&] { return later; }));
  logger->sinks().pop_back();
  EXPECT_NE(log.str().find("Uncaught exception in an event handler: handler failed"), std::string::npos) << log.str();
}

}  // namespace
}  // namespace folivex::uitest
