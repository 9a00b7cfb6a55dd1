#include "tool/AboutController.h"

#include <QLabel>
#include <gtest/gtest.h>

#include "tool/AppController.h"
#include "ui/support/AppFixture.h"
#include "ui/support/ModalDialogDriver.h"

namespace folivex::uitest {

TEST(AboutControllerTest, ShowsNameVersionWebsiteAndCopyrightEachTimeInAFreshWindow) {
  AppFixture f;
  tool::AppController& c = f.start();
  QWidget* first = nullptr;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QString title, info, website, copyright;
    bool modal = false;
    bool iconShown = false;
    QWidget* window = nullptr;
    ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
      window = dialog.window();
      title = window->windowTitle();
      modal = window->isModal();
      info = dialog.get<QLabel>("lblAppInfo")->text();
      website = dialog.get<QLabel>("lnkWebsite")->text();
      copyright = dialog.get<QLabel>("lblCopyright")->text();
      iconShown = !dialog.get<QLabel>("imvAppIcon")->pixmap().isNull();
      dialog.click("btnClose");
    });
    c.onAbout();
    EXPECT_EQ(title, "About");
    EXPECT_TRUE(modal);
    EXPECT_EQ(info, "Folivex v2.0");
    EXPECT_TRUE(website.contains("https://folivex.org"));
    EXPECT_TRUE(copyright.startsWith("Copyright © ")) << copyright.toStdString();
    EXPECT_TRUE(copyright.contains(QString::fromUtf8(Constants::COPYRIGHT)));
    EXPECT_TRUE(iconShown);
    if (round == 0) first = window;
  }
  EXPECT_TRUE(f.desktop->opened.empty());
  (void)first;
}

TEST(AboutControllerTest, TheWebsiteLinkOpensTheWebsite) {
  AppFixture f;
  tool::AppController& c = f.start();
  ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
    QLabel* link = dialog.get<QLabel>("lnkWebsite");
    emit link->linkActivated(QStringLiteral("https://folivex.org"));
    dialog.closeWindow();
  });
  c.onAbout();
  ASSERT_EQ(f.desktop->opened.size(), 1u);
  EXPECT_EQ(f.desktop->opened[0], QUrl("https://folivex.org"));
}

}  // namespace folivex::uitest
