/*
 * Loads controllers' views and checks that events of their controls reach the slots the view
 * names, that images are set, and that a load fails on an unknown handler or image. getRoot()
 * yields the view, whose controls are then found by object name and operated. The slots of
 * HandlersController append to one list, which shows what ran, with which arguments and in which
 * order. The controllers are declared in a source file with Q_OBJECT, so the .moc include at the
 * end is needed.
 */
#include "zef/HandlerBinding.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "zef/AbstractJFXController.h"

namespace folivex::uitest {

// Counts the calls of each handler its view names.
class HandlersController : public zef::AbstractJFXController {
  Q_OBJECT

 public:
  QStringList calls;

 public slots:
  // Being declared as slots makes these methods known by name to Qt's meta-object system; renaming
  // one breaks its link with the view.
  void onPress() { calls << "onPress"; }
  void onFlag() { calls << "onFlag"; }
  void onName() { calls << "onName"; }
  // Records the key as a number: 65 for Key_A and 16777220 for Key_Return.
  void onNameKey(QKeyEvent* event) { calls << "onNameKey:" + QString::number(event->key()); }
  void onKind() { calls << "onKind"; }
  void onSite() { calls << "onSite"; }
  void onAreaMenu(const QPoint& position) { calls << QStringLiteral("onAreaMenu:%1,%2").arg(position.x()).arg(position.y()); }
  void onRun() { calls << "onRun"; }
};

class MissingHandlerController : public zef::AbstractJFXController {
  Q_OBJECT

 public slots:
  void onPress() {}
};

class MissingImageController : public zef::AbstractJFXController {
  Q_OBJECT
};

TEST(HandlerBindingTest, EveryKindOfControlReachesItsHandlerOnUserActionsOnly) {
  HandlersController c;
  QWidget* root = c.getRoot();
  root->findChild<QPushButton*>("btnPress")->click();
  root->findChild<QCheckBox*>("chbFlag")->click();
  // Programmatic changes run no handler.
  root->findChild<QCheckBox*>("chbFlag")->setChecked(false);
  auto* name = root->findChild<QLineEdit*>("txtName");
  QTest::keyClick(name, Qt::Key_A);
  // Return yields two entries, the key handler's first and then onName.
  QTest::keyClick(name, Qt::Key_Return);
  auto* kind = root->findChild<QComboBox*>("cmbKind");
  kind->addItems({"a", "b"});
  // Filling the box and setting the index change the selection without a user, so onKind must not
  // run; activated, which Qt sends for a user's pick, is emitted by hand next.
  kind->setCurrentIndex(1);
  emit kind->activated(0);
  emit root->findChild<QLabel*>("lnkSite")->linkActivated("x");
  auto* area = root->findChild<QWidget*>("pnlArea");
  // Qt sends customContextMenuRequested just under this policy. The test emits the signal itself,
  // so a wrong policy would go unnoticed without this check.
  EXPECT_EQ(area->contextMenuPolicy(), Qt::CustomContextMenu);
  emit area->customContextMenuRequested(QPoint(3, 4));
  root->findChild<QAction*>("mniRun")->trigger();

  EXPECT_EQ(c.calls, (QStringList{"onPress", "onFlag", "onNameKey:65", "onNameKey:16777220", "onName", "onKind",
                                  "onSite", "onAreaMenu:3,4", "onRun"}));
  // The key handler does not swallow the key.
  EXPECT_EQ(name->text(), "a");
}

TEST(HandlerBindingTest, ImagesGoToLabelsAndActionsAndEveryBindingIsListed) {
  HandlersController c;
  QWidget* root = c.getRoot();
  EXPECT_FALSE(root->findChild<QLabel*>("imvDot")->pixmap().isNull());
  EXPECT_FALSE(root->findChild<QAction*>("mniRun")->icon().isNull());
  QStringList listed;
  // Images are listed along with the handlers, with the file name in the handler's place, as in
  // "imvDot.image=dot.png".
  for (const auto& binding : c.getHandlerBindings()) {
    listed << binding.control->objectName() + "." + binding.property + "=" + binding.handler;
  }
  // Sorting frees the test from the order in which bindings were made; a new expected entry must
  // go in at its sorted position.
  listed.sort();
  EXPECT_EQ(listed, (QStringList{"btnPress.onAction=onPress", "chbFlag.onAction=onFlag", "cmbKind.onAction=onKind",
                                 "imvDot.image=dot.png", "lnkSite.onAction=onSite", "mniRun.image=dot.png",
                                 "mniRun.onAction=onRun", "pnlArea.onContextMenuRequested=onAreaMenu",
                                 "txtName.onAction=onName", "txtName.onKeyPressed=onNameKey"}));
}

TEST(HandlerBindingTest, AMissingHandlerOrImageFailsTheLoad) {
  MissingHandlerController handler;
  try {
    handler.getRoot();
    // Unlike FAIL, this does not leave the test, so the image case below still runs.
    ADD_FAILURE() << "loaded";
  } catch (const zef::ViewLoadException& e) {
    // The message must name both the slot's signature and the control, so that the faulty place in
    // the view can be found.
    EXPECT_NE(std::string(e.what()).find("'onRenamed()'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("btnPress"), std::string::npos) << e.what();
  }
  MissingImageController image;
  try {
    image.getRoot();
    ADD_FAILURE() << "loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchImage.png"), std::string::npos) << e.what();
  }
}

}  // namespace folivex::uitest

#include "HandlerBindingTest.moc"
