/*
 * Checks the main window that the controller builds: which controls exist, what they say, which
 * handlers they are bound to, and how they follow the application state. Tests start the window
 * through the fixture and look controls up by object name under the root. Those that need a
 * project use a subclass that fills in the data and sets the opened flag directly, without reading
 * a file. Texts drawn from the project or the configuration are checked after updateAppView, which
 * has to be called once the data has changed.
 */
#include "tool/AppController.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>

#include "Utils.h"
#include "data/ProjectData.h"
#include "tool/ProjectSettings.h"
#include "tool/App.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"
#include "zef/ControlStates.h"

namespace folivex::uitest {

using tool::AppController;
using zef::ControlStates;

// Reaches the state that opening a project sets, for tests of the rules that follow it.
class OpenableAppController : public AppController {
 public:
  using AppController::AppController;
  // Flips the flag alone and supplies no project data, so a test sees just what is tied to the
  // flag.
  void setOpened(bool value) { opened.set(value); }
  void openWithPages(int pagesCount) {
    // The path is only text for the title; no such file is needed. Data and settings go in before
    // the flag, so that whatever follows the flag finds them.
    getAppData().setProjectData(data::ProjectData::builder().pagesCount(pagesCount).pdfFilePath("/docs/book.pdf").build());
    getAppData().setProjectSettings(std::make_shared<tool::ProjectSettings>());
    opened.set(true);
  }
};

// Every handler connection of the view, by control name and the property that names it.
std::map<std::pair<QString, QString>, QString> handlersOf(AppController& controller) {
  std::map<std::pair<QString, QString>, QString> handlers;
  // The key holds both the control and the property, because one control can carry several
  // bindings: txtPageNumber has an "onAction" and an "onKeyPressed" handler. Of two bindings with
  // the same key, the later one wins.
  for (const auto& binding : controller.getHandlerBindings()) {
    handlers[{binding.control->objectName(), binding.property}] = binding.handler;
  }
  return handlers;
}

TEST(AppControllerTest, StartsWithoutProject) {
  AppFixture f;
  AppController& c = f.start();
  QWidget* root = c.getRoot();

  EXPECT_EQ(f.window.windowTitle(), "Folivex");
  // Menus are asked through ControlStates because QMenu::isVisible is true only while the menu is
  // popped up, which says nothing about its place in the menu bar.
  EXPECT_FALSE(ControlStates::isShown(root->findChild<QMenu*>("mnuEdit")));
  EXPECT_FALSE(ControlStates::isShown(root->findChild<QMenu*>("mnuView")));
  EXPECT_TRUE(ControlStates::isShown(root->findChild<QMenu*>("mnuFile")));
  EXPECT_TRUE(ControlStates::isShown(root->findChild<QMenu*>("mnuHelp")));
  // These act on an open project and must start disabled; the second list needs none and must
  // start enabled.
  for (const char* name : {"mniCloseProject", "mniSaveProject", "mniSaveProjectAs", "mniImportProject", "mniCrop"}) {
    EXPECT_FALSE(root->findChild<QAction*>(name)->isEnabled()) << name;
  }
  for (const char* name : {"mniNewProject", "mniOpenProject", "mniReaderSettings", "mniExit"}) {
    EXPECT_TRUE(root->findChild<QAction*>(name)->isEnabled()) << name;
  }
  EXPECT_TRUE(root->findChild<QToolButton*>("btnNewProject")->isEnabled());
  EXPECT_TRUE(root->findChild<QToolButton*>("btnOpenProject")->isEnabled());
  EXPECT_FALSE(root->findChild<QToolButton*>("btnSaveProject")->isEnabled());
  EXPECT_FALSE(root->findChild<QToolButton*>("btnCrop")->isEnabled());
  // For ordinary widgets isVisible also requires every parent to be shown, so the true result for
  // the status bar relies on the fixture having shown the window.
  EXPECT_FALSE(root->findChild<QWidget*>("hbxViewControls")->isVisible());
  EXPECT_FALSE(root->findChild<QWidget*>("hbxContent")->isVisible());
  EXPECT_TRUE(root->findChild<QWidget*>("hbxStatusBar")->isVisible());
  EXPECT_EQ(root->findChild<QLabel*>("lblAppVersion")->text(), "v2.0");
  EXPECT_EQ(root->findChild<QLabel*>("lblProjectPath")->text(), "");
  EXPECT_TRUE(root->findChild<QMenu*>("mnuRecentProjects")->isEmpty());
  EXPECT_EQ(f.window.size(), QSize(900, 600));
}

TEST(AppControllerTest, OpenedStateShowsAndEnablesWhatItGoverns) {
  AppFixture f;
  auto& c = f.start<OpenableAppController>();
  QWidget* root = c.getRoot();
  const std::vector<QString> governed{"mniCloseProject", "mniSaveProject", "mniSaveProjectAs", "mniImportProject",
                                      "mniCrop"};
  // Opening comes first and closing second, so the test also proves that the controls go back, not
  // merely that they started out hidden or disabled.
  for (bool opened : {true, false}) {
    c.setOpened(opened);
    EXPECT_EQ(ControlStates::isShown(root->findChild<QMenu*>("mnuEdit")), opened);
    EXPECT_EQ(ControlStates::isShown(root->findChild<QMenu*>("mnuView")), opened);
    for (const QString& name : governed) EXPECT_EQ(root->findChild<QAction*>(name)->isEnabled(), opened) << name.toStdString();
    EXPECT_EQ(root->findChild<QToolButton*>("btnSaveProject")->isEnabled(), opened);
    EXPECT_EQ(root->findChild<QToolButton*>("btnCrop")->isEnabled(), opened);
    EXPECT_EQ(root->findChild<QWidget*>("hbxViewControls")->isVisible(), opened);
    EXPECT_EQ(root->findChild<QWidget*>("hbxContent")->isVisible(), opened);
  }
}

// The texts each field accepts with a 12-page project open, and the message of a refused one.
struct FieldCase {
  // One row is a control name, the text typed into it and the error expected, written exactly as
  // the validator words it.
  const char* field;
  const char* text;
  const char* error;  // nullptr: valid
};

// The bounds follow from the 12 pages the test opens: 12 is the last page accepted, while 0 and 13
// fall just outside. Page number and zoom refuse an empty text, but the two page lists accept it.
// Zoom takes "12abc", so trailing letters after a number are allowed there, whereas "abc" has no
// number to read. In a range each end counts, so "1-13" fails although it starts inside. A change
// of the page count means changing these messages too.
const FieldCase kFieldCases[] = {
    {"txtPageNumber", "12", nullptr},
    {"txtPageNumber", "0", "Should be in range [1, 12]!"},
    {"txtPageNumber", "13", "Should be in range [1, 12]!"},
    {"txtPageNumber", "1.5", "Should be in range [1, 12]!"},
    {"txtPageNumber", "abc", "Should be in range [1, 12]!"},
    {"txtPageNumber", "", "Required"},
    {"txtZoomPercentage", "25", nullptr},
    {"txtZoomPercentage", "12abc", nullptr},
    {"txtZoomPercentage", "0", "Should be > 0!"},
    {"txtZoomPercentage", "-5", "Should be > 0!"},
    {"txtZoomPercentage", "abc", "Should be > 0!"},
    {"txtZoomPercentage", "", "Required"},
    {"txtExcludedPages", "", nullptr},
    {"txtExcludedPages", "1-3,7", nullptr},
    {"txtExcludedPages", "1-13", "Should be in bounds [1, 12] and specified as '1-5, 7, 9-11' or '1, 3, 5' or '1-10'!"},
    {"txtExcludedPages", "x", "Should be in bounds [1, 12] and specified as '1-5, 7, 9-11' or '1, 3, 5' or '1-10'!"},
    {"txtCustomPages", "", nullptr},
    {"txtCustomPages", "2,4", nullptr},
    {"txtCustomPages", "0", "Should be in bounds [1, 12] and specified as '1-5, 7, 9-11' or '1, 3, 5' or '1-10'!"},
};

TEST(AppControllerTest, FieldValidatorsJudgeTheTextsWhileAProjectIsOpen) {
  AppFixture f;
  auto& c = f.start<OpenableAppController>();
  auto errorsOf = [&](QLineEdit* field) {
    QStringList texts;
    for (const auto& message : c.getValidationSupport().getMessages(field)) {
      // Messages of other severities are left out, so a row with no error expected can still pass
      // when the field carries a mere hint.
      if (message.severity == zef::Severity::ERROR) texts << message.text;
    }
    return texts;
  };
  // Silent while no project is open.
  for (const char* name : {"txtPageNumber", "txtZoomPercentage", "txtExcludedPages", "txtCustomPages"}) {
    auto* field = c.getRoot()->findChild<QLineEdit*>(name);
    // The table below lists "x" as refused for the excluded pages once a project is open, so
    // silence here comes from the closed state and not from a harmless text.
    field->setText("x");
    c.getValidationSupport().revalidate(field);
    EXPECT_TRUE(errorsOf(field).isEmpty()) << name;
  }
  c.openWithPages(12);
  for (const FieldCase& item : kFieldCases) {
    // Adds the field and its text to each failure message, as all rows share the same checks.
    SCOPED_TRACE(std::string(item.field) + " '" + item.text + "'");
    auto* field = c.getRoot()->findChild<QLineEdit*>(item.field);
    // QLineEdit emits textChanged only when the text differs. Passing through another text makes
    // each row a real change, even an empty text on an empty field or a text left over from the
    // row before.
    field->setText("placeholder");
    field->setText(QString::fromLatin1(item.text));
    c.getValidationSupport().revalidate(field);
    const QStringList errors = errorsOf(field);
    if (item.error == nullptr) {
      EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    } else {
      // Looks for the expected message among the errors instead of comparing the whole list, so a
      // further error on the same field does not fail the row.
      EXPECT_TRUE(errors.contains(QString::fromLatin1(item.error))) << errors.join("; ").toStdString();
    }
  }
}

TEST(AppControllerTest, TitleNamesTheOpenProjectsDocument) {
  AppFixture f;
  auto& c = f.start<OpenableAppController>();
  c.openWithPages(3);
  c.updateAppView();
  EXPECT_EQ(f.window.windowTitle(), "Folivex - \"/docs/book.pdf\"");
  EXPECT_EQ(c.getRoot()->findChild<QLabel*>("lblPagesCount")->text(), "3");
  // This clears the flag but does not itself remove the project data, so the plain title shows
  // that the title goes by the flag.
  c.setOpened(false);
  c.updateAppView();
  EXPECT_EQ(f.window.windowTitle(), "Folivex");
}

// The view's inventory: every control the controller and the later features rely on, with its
// text, shortcut, image and handler. A renamed control or handler fails here.
struct InventoryItem {
  // The object name, which is how a control is found and also the first half of its key among the
  // bindings.
  const char* name;
  const char* text;       // action/button/check box/label text, menu title; nullptr: not checked
  const char* shortcut;   // nullptr: none
  const char* image;      // nullptr: none
  const char* handler;    // "onAction" handler; nullptr: none
};

// A nullptr does not mean the same in each column. For text it skips the check, but for shortcut,
// image and handler it demands that there is none, so a new binding on a listed control must be
// entered here. Texts are compared character by character: some end in three dots and others in
// the single character "…", and the two are not interchangeable. Several controls may share a
// handler, as the menu item and the side check box for excluding a page do.
const InventoryItem kInventory[] = {
    // File menu.
    {"mnuFile", "File", nullptr, nullptr, nullptr},
    {"mniNewProject", "New Project...", "Ctrl+N", "NewProject_.png", "onNewProject"},
    {"mniOpenProject", "Open Project…", "Ctrl+O", "OpenProject_.png", "onOpenProject"},
    {"mnuRecentProjects", "Recent Projects", nullptr, nullptr, nullptr},
    {"mniCloseProject", "Close Project", nullptr, nullptr, "onCloseProject"},
    {"mniSaveProject", "Save Project", "Ctrl+S", "SaveProject_.png", "onSaveProject"},
    {"mniSaveProjectAs", "Save Project As…", "Ctrl+Shift+S", nullptr, "onSaveProjectAs"},
    {"mniImportProject", "Import Project...", nullptr, nullptr, nullptr},
    {"mniReaderSettings", "Reader Settings…", "Ctrl+Shift+C", "Setting_.png", "onReaderSettings"},
    {"mniCrop", "Crop…", "Ctrl+C", "Crop_.png", "onCrop"},
    {"mniExit", "Exit", "Ctrl+E", nullptr, "onExit"},
    // Edit menu.
    {"mnuEdit", "Edit", nullptr, nullptr, nullptr},
    {"mniUndo", "Undo", "Ctrl+Z", nullptr, "onUndo"},
    {"mniRedo", "Redo", "Ctrl+Shift+Z", nullptr, "onRedo"},
    {"mniFrontBackPages", "Front / Back pages", nullptr, nullptr, "onFrontBackPages"},
    {"mniUniformAutoFrameBounds", "Uniform auto-frame bounds", nullptr, nullptr, "onUniformAutoFrameBounds"},
    // View menu.
    {"mnuView", "View", nullptr, nullptr, nullptr},
    {"mniViewZoomActual", "Actual", nullptr, nullptr, "onZoomActual"},
    {"mniViewZoomFitPage", "Fit Page", nullptr, nullptr, "onZoomFitPage"},
    {"mniViewZoomFitWidth", "Fit Width", nullptr, nullptr, "onZoomFitWidth"},
    {"mniViewZoomFitHeight", "Fit Height", nullptr, nullptr, "onZoomFitHeight"},
    // Help menu.
    {"mnuHelp", "Help", nullptr, nullptr, nullptr},
    {"mniUserManual", "User Manual", nullptr, nullptr, "onUserManual"},
    {"mniAbout", "About", nullptr, nullptr, "onAbout"},
    // Toolbar.
    {"btnNewProject", nullptr, nullptr, "NewProject.png", "onNewProject"},
    {"btnOpenProject", nullptr, nullptr, "OpenProject.png", "onOpenProject"},
    {"btnSaveProject", nullptr, nullptr, "SaveProject.png", "onSaveProject"},
    {"btnCrop", nullptr, nullptr, "Crop.png", "onCrop"},
    {"hbxViewControls", nullptr, nullptr, nullptr, nullptr},
    {"btnZoomOut", nullptr, nullptr, "ZoomOut.png", "onZoomOut"},
    {"txtZoomPercentage", nullptr, nullptr, nullptr, "onTextZoomPercentage"},
    {"mnbZoom", nullptr, nullptr, nullptr, nullptr},
    {"mniZoom10", "10%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom25", "25%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom50", "50%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom75", "75%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom100", "100%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom125", "125%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom150", "150%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom200", "200%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoom400", "400%", nullptr, nullptr, "onMenuZoomPercentage"},
    {"mniZoomActual", "Actual", nullptr, nullptr, "onZoomActual"},
    {"mniZoomFitPage", "Fit Page", nullptr, nullptr, "onZoomFitPage"},
    {"mniZoomFitWidth", "Fit Width", nullptr, nullptr, "onZoomFitWidth"},
    {"mniZoomFitHeight", "Fit Height", nullptr, nullptr, "onZoomFitHeight"},
    {"btnZoomIn", nullptr, nullptr, "ZoomIn.png", "onZoomIn"},
    {"btnFirstPage", nullptr, nullptr, "FirstPage.png", "onFirstPage"},
    {"btnPreviousPage", nullptr, nullptr, "PreviousPage.png", "onPreviousPage"},
    {"txtPageNumber", nullptr, nullptr, nullptr, "onTextPageNumber"},
    {"lblPagesCount", nullptr, nullptr, nullptr, nullptr},
    {"mnbTableOfContents", nullptr, nullptr, nullptr, nullptr},
    {"btnNextPage", nullptr, nullptr, "NextPage.png", "onNextPage"},
    {"btnLastPage", nullptr, nullptr, "LastPage.png", "onLastPage"},
    // Page view and its context menu.
    {"hbxContent", nullptr, nullptr, nullptr, nullptr},
    {"scpPageView", nullptr, nullptr, nullptr, nullptr},
    {"apnPageView", nullptr, nullptr, nullptr, nullptr},
    {"cnvPageView", nullptr, nullptr, nullptr, nullptr},
    {"cxmPageView", nullptr, nullptr, nullptr, nullptr},
    {"mniPageExclude", "Exclude Page", nullptr, nullptr, "onExcludedPage"},
    {"mnuPageRotation", "Page Rotation", nullptr, nullptr, nullptr},
    {"mniPageRotation0", "0°", nullptr, nullptr, "onPageRotation"},
    {"mniPageRotation90", "90°", nullptr, nullptr, "onPageRotation"},
    {"mniPageRotation180", "180°", nullptr, nullptr, "onPageRotation"},
    {"mniPageRotation270", "270°", nullptr, nullptr, "onPageRotation"},
    {"mniPageCustom", "Custom Page", nullptr, nullptr, "onCustomPage"},
    {"mnuPageGroup", "Page Group", nullptr, nullptr, nullptr},
    {"mniPageGroupGeneral", "< GENERAL >", nullptr, nullptr, "onPageGroup"},
    {"mniPageAutoFrame", "Auto-frame...", nullptr, nullptr, "onAutoFrame"},
    {"mniPageAddFrame", "Add Frame", nullptr, nullptr, "onAddFrame"},
    {"mniPageSplitFrame", "Split Frame", nullptr, nullptr, "onSplitFrame"},
    {"mniPageDeleteFrame", "Delete Frame", nullptr, nullptr, "onDeleteFrame"},
    // Side panel.
    {"chbFrontBackPages", "Front / Back pages", nullptr, nullptr, "onFrontBackPages"},
    {"chbUniformAutoFrameBounds", "Uniform auto-frame bounds", nullptr, nullptr, "onUniformAutoFrameBounds"},
    {"tbvGroups", nullptr, nullptr, nullptr, nullptr},
    {"mniAddGroup", "Add Group...", nullptr, nullptr, "onAddGroup"},
    {"mniEditGroup", "Edit Group...", nullptr, nullptr, "onEditGroup"},
    {"mniDeleteGroup", "Delete Group", nullptr, nullptr, "onDeleteGroup"},
    {"txtExcludedPages", nullptr, nullptr, nullptr, "onTextExcludedPages"},
    {"txtCustomPages", nullptr, nullptr, nullptr, "onTextCustomPages"},
    {"tpnPage", nullptr, nullptr, nullptr, nullptr},
    {"chbExcludedPage", "Excluded", nullptr, nullptr, "onExcludedPage"},
    {"cmbPageRotation", nullptr, nullptr, nullptr, "onPageRotation"},
    {"chbCustomPage", "Custom", nullptr, nullptr, "onCustomPage"},
    {"hbxPageGroup", nullptr, nullptr, nullptr, nullptr},
    {"cmbPageGroup", nullptr, nullptr, nullptr, "onPageGroup"},
    {"lblPageSide", nullptr, nullptr, nullptr, nullptr},
    {"tpnFrames", nullptr, nullptr, nullptr, nullptr},
    {"tbvFrames", nullptr, nullptr, nullptr, nullptr},
    {"mniFramesAutoFrame", "Auto-frame...", nullptr, nullptr, "onAutoFrame"},
    {"mniAddFrame", "Add Frame", nullptr, nullptr, "onAddFrame"},
    {"mniSplitFrame", "Split Frame", nullptr, nullptr, "onSplitFrame"},
    {"mniDeleteFrame", "Delete Frame", nullptr, nullptr, "onDeleteFrame"},
    {"mniMoveUpFrame", "Move Up", nullptr, nullptr, "onMoveUpFrame"},
    {"mniMoveDownFrame", "Move Down", nullptr, nullptr, "onMoveDownFrame"},
    // Status bar.
    {"hbxStatusBar", nullptr, nullptr, nullptr, nullptr},
    {"lblProjectPath", nullptr, nullptr, nullptr, nullptr},
    {"lblAppVersion", "v2.0", nullptr, nullptr, nullptr},
};

// Tries the kinds of control in turn. QAbstractButton covers tool buttons and check boxes alike.
// Any other type gives an empty text, so a row for such a control should leave its text at
// nullptr.
QString textOf(QObject* control) {
  if (auto* action = qobject_cast<QAction*>(control)) return action->text();
  if (auto* menu = qobject_cast<QMenu*>(control)) return menu->title();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  return {};
}

TEST(AppControllerTest, EveryControlOfTheInventoryResolvesWithItsHandler) {
  AppFixture f;
  AppController& c = f.start();
  // Collected once, since the bindings are those made while the view was built and the loop
  // changes none.
  const auto handlers = handlersOf(c);
  for (const InventoryItem& item : kInventory) {
    SCOPED_TRACE(item.name);
    const QString name = QString::fromLatin1(item.name);
    // Searched as a plain QObject because the rows mix actions, menus and widgets, and an action
    // is not a widget.
    QObject* control = c.getRoot()->findChild<QObject*>(name);
    // A fatal check, as the lines below would use the null pointer. The first missing control thus
    // ends the test, and the trace names it.
    ASSERT_NE(control, nullptr);
    if (item.text != nullptr) {
      // Decoded as UTF-8 because some texts hold "…" or "°"; the names are plain ASCII, so Latin-1
      // is enough for them.
      EXPECT_EQ(textOf(control), QString::fromUtf8(item.text));
    }
    if (auto* action = qobject_cast<QAction*>(control)) {
      // A row without a shortcut is compared with an empty key sequence, so an action that gained
      // an unlisted shortcut fails as well. Controls that are not actions are not checked for one.
      EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut ? item.shortcut : "")));
    }
    const auto handler = handlers.find({name, "onAction"});
    if (item.handler != nullptr) {
      ASSERT_NE(handler, handlers.end());
      EXPECT_EQ(handler->second, QString::fromLatin1(item.handler));
    } else {
      EXPECT_EQ(handler, handlers.end());
    }
    // Images are listed among the bindings under the property "image", with the file name standing
    // where a handler's name would be.
    const auto image = handlers.find({name, "image"});
    if (item.image != nullptr) {
      ASSERT_NE(image, handlers.end());
      EXPECT_EQ(image->second, QString::fromLatin1(item.image));
    } else {
      EXPECT_EQ(image, handlers.end());
    }
  }
}

TEST(AppControllerTest, KeyAndContextMenuHandlersAndTheViewMenusHaveTheirPlaces) {
  AppFixture f;
  AppController& c = f.start();
  const auto handlers = handlersOf(c);
  const std::pair<const char*, const char*> keyHandlers[] = {
      {"txtZoomPercentage", "onTextZoomPercentageKey"},
      {"txtPageNumber", "onTextPageNumberKey"},
      {"txtExcludedPages", "onTextExcludedPagesKey"},
      {"txtCustomPages", "onTextCustomPagesKey"},
  };
  for (const auto& [control, handler] : keyHandlers) {
    // at() throws std::out_of_range when the binding is missing, which fails the test at once
    // instead of comparing with an empty name.
    EXPECT_EQ(handlers.at({control, "onKeyPressed"}), handler) << control;
  }
  EXPECT_EQ(handlers.at({"scpPageView", "onContextMenuRequested"}), "onPageViewContextMenuRequested");

  QWidget* root = c.getRoot();
  const QStringList menuBar{"File", "Edit", "View", "Help"};
  QStringList titles;
  // The order of the titles counts too, because the two lists are compared as a whole.
  for (QAction* action : root->findChild<QMenuBar*>("menuBar")->actions()) titles << action->text();
  EXPECT_EQ(titles, menuBar);
  // The zoom menu button and the outline button open their menus; the zoom items form one group.
  EXPECT_EQ(root->findChild<QToolButton*>("mnbZoom")->menu(), root->findChild<QMenu*>("mnuZoom"));
  EXPECT_NE(root->findChild<QToolButton*>("mnbTableOfContents")->menu(), nullptr);
  // Nine percentages from 10% to 400% plus Actual, Fit Page, Fit Width and Fit Height make 13. The
  // four matching items of the View menu are not counted here; a new zoom step raises the number.
  EXPECT_EQ(root->findChild<QActionGroup*>("tggZoom")->actions().size(), 13);
  EXPECT_EQ(root->findChild<QActionGroup*>("tggPageRotation")->actions().size(), 4);
  // Table headers.
  auto headers = [root](const char* table) {
    QStringList texts;
    auto* view = root->findChild<QTableWidget*>(table);
    // Each column needs a header item of its own: horizontalHeaderItem returns null for a column
    // that was never given one, and text() would then be called on null.
    for (int i = 0; i < view->columnCount(); ++i) texts << view->horizontalHeaderItem(i)->text();
    return texts;
  };
  EXPECT_EQ(headers("tbvGroups"), (QStringList{"Name", "Pages"}));
  EXPECT_EQ(headers("tbvFrames"), (QStringList{"#", "X", "Y", "W", "H", ""}));
  // One header text in the frames table is empty, so the split column is checked for an icon that
  // tells the user what it is.
  EXPECT_FALSE(root->findChild<QTableWidget*>("tbvFrames")->horizontalHeaderItem(AppController::TBC_FRAME_SPLIT)->icon().isNull());
  // The rotation chooser lists the four quarter turns.
  auto* rotations = root->findChild<QComboBox*>("cmbPageRotation");
  // The entries follow the turn in steps of 90 degrees, which puts 0° at index 0 and 270° at index
  // 3.
  ASSERT_EQ(rotations->count(), 4);
  EXPECT_EQ(rotations->itemText(0), "0°");
  EXPECT_EQ(rotations->itemText(3), "270°");
}

TEST(AppControllerTest, ViewMenuAndZoomMenuShowTheSameZoomType) {
  AppFixture f;
  AppController& c = f.start();
  QWidget* root = c.getRoot();
  auto* viewFitWidth = root->findChild<QAction*>("mniViewZoomFitWidth");
  auto* zoomFitWidth = root->findChild<QAction*>("mniZoomFitWidth");
  auto* zoomFitPage = root->findChild<QAction*>("mniZoomFitPage");
  auto* viewFitPage = root->findChild<QAction*>("mniViewZoomFitPage");
  // Starts from the View menu and then from the zoom menu, so the link is proved in both
  // directions.
  viewFitWidth->setChecked(true);
  EXPECT_TRUE(zoomFitWidth->isChecked());
  zoomFitPage->setChecked(true);
  EXPECT_TRUE(viewFitPage->isChecked());
  // Only the zoom menu's item was checked, yet the earlier choice in the View menu must go. The
  // selection is therefore exclusive across both menus, not just inside each.
  EXPECT_FALSE(viewFitWidth->isChecked());
  // A percentage leaves no zoom type selected anywhere.
  root->findChild<QAction*>("mniZoom50")->setChecked(true);
  for (const char* name : {"mniViewZoomActual", "mniViewZoomFitPage", "mniViewZoomFitWidth", "mniViewZoomFitHeight"}) {
    EXPECT_FALSE(root->findChild<QAction*>(name)->isChecked()) << name;
  }
}

TEST(AppControllerTest, SideCheckBoxesMirrorTheirMenuItems) {
  AppFixture f;
  AppController& c = f.start();
  QWidget* root = c.getRoot();
  // Each pair is the menu item and the side panel's check box for the same setting.
  const std::pair<const char*, const char*> pairs[] = {{"mniFrontBackPages", "chbFrontBackPages"},
                                                       {"mniUniformAutoFrameBounds", "chbUniformAutoFrameBounds"},
                                                       {"mniPageExclude", "chbExcludedPage"},
                                                       {"mniPageCustom", "chbCustomPage"}};
  for (const auto& [item, box] : pairs) {
    // The item is switched on to test the way to the box, then the box is switched off to test the
    // way back. Using opposite values means that neither check can pass on the state the other one
    // left.
    root->findChild<QAction*>(item)->setChecked(true);
    EXPECT_TRUE(root->findChild<QCheckBox*>(box)->isChecked()) << box;
    root->findChild<QCheckBox*>(box)->setChecked(false);
    EXPECT_FALSE(root->findChild<QAction*>(item)->isChecked()) << item;
  }
}

TEST(AppControllerTest, RecentProjectsComeFromTheConfigurationNewestFirst) {
  AppFixture f;
  AppController& c = f.start();
  // Must be a reference: the next line assigns to the configuration's own list, and a copy would
  // leave the menu without entries.
  auto& recent = c.getAppConfig()->getRecentProjects();
  recent = {"/projects/newest.crp", "/projects/open.crp", "/projects/oldest.crp"};
  // The open project is one of the three recent ones. The menu leaves it out and keeps the order
  // of the others, so two entries remain, while its path goes to the status bar.
  c.getAppData().setProjectFile(std::filesystem::path("/projects/open.crp"));
  c.updateAppView();
  QStringList items;
  for (QAction* action : c.getRoot()->findChild<QMenu*>("mnuRecentProjects")->actions()) items << action->text();
  EXPECT_EQ(items, (QStringList{"/projects/newest.crp", "/projects/oldest.crp"}));
  EXPECT_EQ(c.getRoot()->findChild<QLabel*>("lblProjectPath")->text(), "/projects/open.crp");

  // With no project file nothing is left out, so all three entries return and the path label
  // empties.
  c.getAppData().setProjectFile(std::nullopt);
  c.updateAppView();
  EXPECT_EQ(c.getRoot()->findChild<QMenu*>("mnuRecentProjects")->actions().size(), 3);
  EXPECT_EQ(c.getRoot()->findChild<QLabel*>("lblProjectPath")->text(), "");
}

TEST(AppControllerTest, ALongProjectPathDoesNotWidenTheWindow) {
  AppFixture f;
  auto& c = f.start<OpenableAppController>();
  c.openWithPages(3);
  std::string folder = "/projects";
  // Each round adds 54 characters, which with the start and the file name makes a path of 450, far
  // more than fits in a window 900 wide.
  for (int i = 0; i < 8; ++i) folder += "/a rather long folder name for the books of one reader";
  c.getAppData().setProjectFile(std::filesystem::path(folder + "/book.crp"));
  c.updateAppView();
  // The layouts settle in later turns of the event loop.
  waitUntil([] { return false; }, 200);

  // The label must still hold the whole path; only the room it asks for may be limited, so
  // shortening the text itself would fail here.
  EXPECT_EQ(c.getRoot()->findChild<QLabel*>("lblProjectPath")->text().toStdString(), folder + "/book.crp");
  // Read after the wait above, whose condition never holds and which therefore runs for its full
  // 200. Checked straight after updateAppView, the size could still be the old one, even if the
  // layout were about to widen the window.
  EXPECT_EQ(f.window.size(), QSize(900, 600));
  // The size alone is not enough: a minimum above 900 would mean that the content demands more
  // width than the window starts with.
  EXPECT_LE(f.window.minimumSizeHint().width(), 900);
}

TEST(AppControllerTest, UserManualOpensTheInstallationsManual) {
  AppFixture f;
  AppController& c = f.start();
  c.onUserManual();
  ASSERT_EQ(f.desktop->opened.size(), 1u);
  // Built by the same lookup that names application resources, so on its own it would follow that
  // lookup anywhere. The last check ties the result to the fixture's installation folder.
  const QUrl expected =
      QUrl::fromLocalFile(QString::fromStdString(Utils::getAppResource("Folivex.pdf").string()));
  EXPECT_EQ(f.desktop->opened[0], expected);
  EXPECT_TRUE(f.desktop->opened[0].toLocalFile().startsWith(QString::fromStdString(f.installation().string())));
}

}  // namespace folivex::uitest
