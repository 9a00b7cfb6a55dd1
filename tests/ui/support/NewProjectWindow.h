#pragma once

#include <QString>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/FakeRenderer.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"

namespace folivex::uitest {

// Starts the window with the fake renderer installed and opens a new project on pdf through its
// New Project command, as a user does; the test fails when the project does not open.
//
//   AppFixture f;
//   auto& c = startWithNewProject<MyController>(f, pdf);  // MyController: AppController subclass
template <class Controller>
Controller& startWithNewProject(AppFixture& fixture, const std::filesystem::path& pdf) {
  test::installFakeRenderer(fixture.installation());
  auto& controller = fixture.start<Controller>();
  fixture.fileChooser->answers.push_back(QString::fromStdString(pdf.string()));
  controller.onNewProject();
  EXPECT_TRUE(waitUntil([&] { return controller.isOpened(); })) << pdf;
  return controller;
}

}  // namespace folivex::uitest
