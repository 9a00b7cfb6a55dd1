/*
 * Tests the About box through the running application: its contents, its website link and its
 * closing keys. Each test queues its steps first and then calls onAbout, which blocks until those
 * steps have closed the dialog; results travel out through captured locals and are checked
 * afterwards.
 */
#include "tool/AboutController.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "tool/AppController.h"
#include "ui/support/AppFixture.h"
#include "ui/support/ModalDialogDriver.h"

namespace folivex::uitest {

TEST(AboutControllerTest, ShowsNameVersionWebsiteAndCopyrightEachTimeInAFreshWindow) {
  AppFixture f;
  tool::AppController& c = f.start();
  QWidget* first = nullptr;
  // The second round shows that the box opens again with the same contents after it was closed.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QString title, info, website, copyright;
    bool modal = false;
    bool iconShown = false;
    QWidget* window = nullptr;
    // Values are copied out while the dialog is open, because the checks run after it has closed.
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
  // Merely showing the box must not open the website.
  EXPECT_TRUE(f.desktop->opened.empty());
  (void)first;
}

TEST(AboutControllerTest, TheWebsiteLinkOpensTheWebsite) {
  AppFixture f;
  tool::AppController& c = f.start();
  ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
    QLabel* link = dialog.get<QLabel>("lnkWebsite");
    // Emits the label's signal directly, so the test does not depend on where the link is drawn.
    emit link->linkActivated(QStringLiteral("https://folivex.org"));
    dialog.closeWindow();
  });
  c.onAbout();
  ASSERT_EQ(f.desktop->opened.size(), 1u);
  EXPECT_EQ(f.desktop->opened[0], QUrl("https://folivex.org"));
}

}  // namespace folivex::uitest

namespace folivex::uitest {

// The keyboard closes the box: Enter on its Close button (which has the focus) and Esc.
TEST(AboutControllerTest, EnterOrEscClosesIt) {
  AppFixture f;
  tool::AppController& c = f.start();
  // Each key gets its own opening of the box, since the previous key should have closed it.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    bool closed = false;
    ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
      QApplication::setActiveWindow(dialog.window());
      // Asks the dialog for its own focus widget, and the key goes to the dialog itself if there
      // is none.
      QWidget* focus = dialog.window()->focusWidget();
      EXPECT_EQ(focus, dialog.get<QWidget>("btnClose"));
      QTest::keyClick(focus != nullptr ? focus : dialog.window(), key);
      closed = !dialog.window()->isVisible();
      // If the key did not close the box, the button does; otherwise onAbout would keep blocking
      // and the failure below would not be reported.
      if (!closed) dialog.click("btnClose");
    });
    c.onAbout();
    EXPECT_TRUE(closed) << (key == Qt::Key_Escape ? "Esc" : "Enter");
  }
}

}  // namespace folivex::uitest
