/*
 * Drives the main window. The constructor loads the view, initialize() collects the controls, and
 * postInitialize() ties them to the project state and shows the first state. opened and its
 * inverse notOpened decide which controls are shown or enabled, and text fields commit on focus
 * loss only while opened holds. updateAppView() rebuilds the title, the recent projects and the
 * table of contents from the application's data, which the controller reaches through its
 * accessors and does not own.
 */
#include "tool/AppController.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <cmath>

#include "Utils.h"
#include "engine/PdfCropServiceImpl.h"
#include "geom/Rotation.h"
#include "pdf/PdfDocument.h"
#include "service/render/PdfRenderService.h"
#include "tool/AboutController.h"
#include "tool/App.h"
#include "tool/logic/FieldTexts.h"
#include "zef/CheckMirror.h"
#include "zef/MnemonicText.h"
#include "zef/lang/ObjectUtils.h"
#include "zef/lang/concurrent/SingleThreadExecutor.h"

namespace folivex::tool {

std::unique_ptr<PageImageProvider> createPageImageProvider(AppController& controller);

namespace {

// Gives a popup menu of the view to the menu button that opens it.
void attachMenu(QToolButton* button, QMenu* menu) {
  // setMenu() does not take ownership; the menu still belongs to its former parent.
  button->setMenu(menu);
  button->setPopupMode(QToolButton::InstantPopup);
}

// A focus loss that commits the field: not the one of a popup (a menu or a combo list opening)
// and only while the condition holds.
class FocusLossCommit : public QObject {
 public:
  // The field is the parent and deletes the filter with itself, which is why callers create one
  // with new and keep no pointer.
  FocusLossCommit(QLineEdit* field, zef::ObservableBoolean* condition, std::function<void()> commit)
      : QObject(field), condition_(condition), commit_(std::move(commit)) {
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type test has to come first: only then is the event known to be a QFocusEvent and the
    // cast valid.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        condition_ != nullptr && condition_->get()) {
      commit_();
    }
    // The base returns false, so the field still gets the event, after the commit has run.
    return QObject::eventFilter(watched, event);
  }

 private:
  // Turns null when the condition is destroyed before the field, and a focus loss during the
  // shutdown then commits nothing.
  QPointer<zef::ObservableBoolean> condition_;
  std::function<void()> commit_;
};

}  // namespace

const QImage& AppController::UNRENDERABLE_PAGE_IMAGE() {
  static const QImage image(QStringLiteral(":/folivex/tool/image/UnrenderablePage.png"));
  return image;
}

// The function in notOpened reads opened, so the two cannot disagree, but opened must be declared
// before notOpened in the class: members are built in that order, not in the order of this list.
AppController::AppController(App& app)
    : app(app),
      opened(false),
      notOpened([this] { return !opened.get(); }, nullptr),
      taskExecutorService(std::make_unique<zef::lang::concurrent::SingleThreadExecutor>()) {
  notOpened.watch(&opened);
  // QImage reports a failed load only by being null, so that is tested here, once, and users of
  // the image need no test of their own.
  if (UNRENDERABLE_PAGE_IMAGE().isNull()) {
    throw zef::ViewLoadException("Failed to load image ':/folivex/tool/image/UnrenderablePage.png'");
  }
  // The view loads here, not later: a view or image that is missing stops the start-up.
  getRoot();
  pageImageProvider = createPageImageProvider(*this);
}

AppController::~AppController() {
  // The cache's worker reads the controller: it ends before anything else of it goes.
  pageImageProvider.reset();
}

// Looks up each control by its name in the view, so a rename there has to be repeated here. The
// init methods called by postInitialize() use these pointers without a null test and depend on
// this having run.
void AppController::initialize() {
  AbstractJFXController::initialize();
  menuBar = control<QMenuBar>("menuBar");
  mnuRecentProjects = control<QMenu>("mnuRecentProjects");
  mniCloseProject = control<QAction>("mniCloseProject");
  mniSaveProject = control<QAction>("mniSaveProject");
  mniSaveProjectAs = control<QAction>("mniSaveProjectAs");
  mniImportProject = control<QAction>("mniImportProject");
  mniCrop = control<QAction>("mniCrop");
  mnuEdit = control<QMenu>("mnuEdit");
  mniUndo = control<QAction>("mniUndo");
  mniRedo = control<QAction>("mniRedo");
  mniFrontBackPages = control<QAction>("mniFrontBackPages");
  mniUniformAutoFrameBounds = control<QAction>("mniUniformAutoFrameBounds");
  mnuView = control<QMenu>("mnuView");
  mniViewZoomActual = control<QAction>("mniViewZoomActual");
  mniViewZoomFitPage = control<QAction>("mniViewZoomFitPage");
  mniViewZoomFitWidth = control<QAction>("mniViewZoomFitWidth");
  mniViewZoomFitHeight = control<QAction>("mniViewZoomFitHeight");

  btnSaveProject = control<QToolButton>("btnSaveProject");
  btnCrop = control<QToolButton>("btnCrop");
  hbxViewControls = control<QWidget>("hbxViewControls");
  txtZoomPercentage = control<QLineEdit>("txtZoomPercentage");
  mnbZoom = control<QToolButton>("mnbZoom");
  tggZoom = control<QActionGroup>("tggZoom");
  mniZoomActual = control<QAction>("mniZoomActual");
  mniZoomFitPage = control<QAction>("mniZoomFitPage");
  mniZoomFitWidth = control<QAction>("mniZoomFitWidth");
  mniZoomFitHeight = control<QAction>("mniZoomFitHeight");
  btnFirstPage = control<QToolButton>("btnFirstPage");
  btnPreviousPage = control<QToolButton>("btnPreviousPage");
  txtPageNumber = control<QLineEdit>("txtPageNumber");
  lblPagesCount = control<QLabel>("lblPagesCount");
  mnbTableOfContents = control<QToolButton>("mnbTableOfContents");
  btnNextPage = control<QToolButton>("btnNextPage");
  btnLastPage = control<QToolButton>("btnLastPage");

  hbxContent = control<QWidget>("hbxContent");
  scpPageView = control<QScrollArea>("scpPageView");
  apnPageView = control<QWidget>("apnPageView");
  cnvPageView = control<QWidget>("cnvPageView");
  cxmPageView = control<QMenu>("cxmPageView");
  mniPageExclude = control<QAction>("mniPageExclude");
  mnuPageRotation = control<QMenu>("mnuPageRotation");
  tggPageRotation = control<QActionGroup>("tggPageRotation");
  mniPageCustom = control<QAction>("mniPageCustom");
  mnuPageGroup = control<QMenu>("mnuPageGroup");
  tggPageGroup = control<QActionGroup>("tggPageGroup");
  mniPageGroupGeneral = control<QAction>("mniPageGroupGeneral");
  mniPageAutoFrame = control<QAction>("mniPageAutoFrame");
  mniPageAddFrame = control<QAction>("mniPageAddFrame");
  mniPageSplitFrame = control<QAction>("mniPageSplitFrame");
  mniPageDeleteFrame = control<QAction>("mniPageDeleteFrame");

  chbFrontBackPages = control<QCheckBox>("chbFrontBackPages");
  chbUniformAutoFrameBounds = control<QCheckBox>("chbUniformAutoFrameBounds");
  tbvGroups = control<QTableWidget>("tbvGroups");
  cxmGroups = control<QMenu>("cxmGroups");
  mniEditGroup = control<QAction>("mniEditGroup");
  mniDeleteGroup = control<QAction>("mniDeleteGroup");
  txtExcludedPages = control<QLineEdit>("txtExcludedPages");
  txtCustomPages = control<QLineEdit>("txtCustomPages");
  tpnPage = control<QGroupBox>("tpnPage");
  chbExcludedPage = control<QCheckBox>("chbExcludedPage");
  cmbPageRotation = control<QComboBox>("cmbPageRotation");
  chbCustomPage = control<QCheckBox>("chbCustomPage");
  hbxPageGroup = control<QWidget>("hbxPageGroup");
  cmbPageGroup = control<QComboBox>("cmbPageGroup");
  lblPageSide = control<QLabel>("lblPageSide");
  tpnFrames = control<QGroupBox>("tpnFrames");
  tbvFrames = control<QTableWidget>("tbvFrames");
  cxmFrames = control<QMenu>("cxmFrames");
  mniSplitFrame = control<QAction>("mniSplitFrame");
  mniDeleteFrame = control<QAction>("mniDeleteFrame");
  mniMoveUpFrame = control<QAction>("mniMoveUpFrame");
  mniMoveDownFrame = control<QAction>("mniMoveDownFrame");

  hbxStatusBar = control<QWidget>("hbxStatusBar");
  lblProjectPath = control<QLabel>("lblProjectPath");
  lblAppVersion = control<QLabel>("lblAppVersion");

  // Popup menus of the view go to the buttons and tables that open them.
  attachMenu(mnbZoom, control<QMenu>("mnuZoom"));
  attachMenu(mnbTableOfContents, control<QMenu>("mnuTableOfContents"));
  for (auto [table, menu] : {std::pair{tbvGroups, cxmGroups}, std::pair{tbvFrames, cxmFrames}}) {
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a table the position comes in viewport coordinates, not in those of the table; mapping
    // it from the table itself would shift the menu by the size of the headers.
    connect(table, &QWidget::customContextMenuRequested, menu,
            [table, menu](const QPoint& position) { menu->popup(table->viewport()->mapToGlobal(position)); });
  }
  tbvGroups->setColumnWidth(TBC_GROUP_NAME, 128);
  tbvGroups->setColumnWidth(TBC_GROUP_PAGES, 160);
  // 32 pixels, or what the bounds row's "[·A·]" needs in this font: the text, the style's text
  // margins and the grid line.
  const int indexMargin = 2 * (tbvFrames->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tbvFrames) + 1) +
                          (tbvFrames->showGrid() ? 1 : 0);
  // Rounded up so that a fraction of a pixel does not cut the text. With an advance of 30.2, a
  // style margin of 2 and a grid, the column needs 31 + 7 = 38 pixels and gets them; with an
  // advance of 20 it stays at 32.
  const auto indexText = static_cast<int>(std::ceil(QFontMetricsF(tbvFrames->font()).horizontalAdvance(QStringLiteral("[·A·]"))));
  tbvFrames->setColumnWidth(TBC_FRAME_INDEX, std::max(32, indexText + indexMargin));
  for (int column : {TBC_FRAME_X, TBC_FRAME_Y, TBC_FRAME_WIDTH, TBC_FRAME_HEIGHT}) tbvFrames->setColumnWidth(column, 56);
  tbvFrames->setColumnWidth(TBC_FRAME_SPLIT, 32);
  // horizontalHeaderItem() returns null for a column without a header item, so the view has to
  // define one for this column.
  tbvFrames->horizontalHeaderItem(TBC_FRAME_SPLIT)->setIcon(QIcon(loadImage(QStringLiteral("FrameSplit.png"))));
  tbvFrames->horizontalHeader()->setIconSize(QSize(24, 24));
  // Otherwise a click on a header would select the whole column.
  for (QTableWidget* table : {tbvGroups, tbvFrames}) table->horizontalHeader()->setSectionsClickable(false);
  // The side panel's panes stand out from the panel by a drop shadow.
  for (QWidget* pane : {control<QWidget>("tpnGroups"), static_cast<QWidget*>(txtExcludedPages),
                        static_cast<QWidget*>(txtCustomPages), static_cast<QWidget*>(tpnPage),
                        static_cast<QWidget*>(tpnFrames)}) {
    // Each pane needs an effect of its own: setGraphicsEffect() takes ownership, and an effect set
    // on a second widget is removed from the first.
    auto* shadow = new QGraphicsDropShadowEffect(pane);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 80));
    pane->setGraphicsEffect(shadow);
  }
}

void AppController::closeRequested(QCloseEvent* event) { onWindowClose(event); }

// --- accessors ---

AppData& AppController::getAppData() const { return app.getAppData(); }

const std::shared_ptr<AppConfig>& AppController::getAppConfig() const { return getAppData().getAppConfig(); }

// Passes on a reference to the pointer in the application's data. Code that must keep a project
// alive past a change of project has to copy the pointer.
const std::shared_ptr<data::ProjectData>& AppController::getProjectData() const {
  return getAppData().getProjectData();
}

const std::shared_ptr<ProjectSettings>& AppController::getProjectSettings() const {
  return getAppData().getProjectSettings();
}

// --- set-up ---

void AppController::configureStage(QWidget* stage, bool fullScreen) {
  AbstractJFXController::configureStage(stage, fullScreen);
  stage->resize(900, 600);
}

// The base comes first and updateAppView() last, since it writes to the window and to controls
// that the init steps have set up.
void AppController::postInitialize(QWidget* stage) {
  zef::lang::ObjectUtils::requireNonNull(stage, "stage");
  AbstractJFXController::postInitialize(stage);
  pdfCropService = std::make_unique<engine::PdfCropServiceImpl>();
  // The window's close request reaches onWindowClose through the base's filter on the stage
  // (closeRequested), installed by the base postInitialize above.
  initMenuBar();
  initControls();
  initPageView();
  initGroupsView();
  initFramesView();
  initStatusBar();
  updateAppView();
}

// Without a project the five actions stay visible but disabled, while the Edit and View menus are
// hidden as a whole.
void AppController::initMenuBar() {
  for (QAction* item : {mniCloseProject, mniSaveProject, mniSaveProjectAs, mniImportProject, mniCrop}) {
    controlStates.disableWhen(item, &notOpened);
  }
  controlStates.showWhen(mnuEdit, &opened);
  controlStates.showWhen(mnuView, &opened);
  // The View menu and the zoom button offer the same four choices through separate actions; the
  // mirroring keeps their check marks alike.
  zef::CheckMirror::mirror(mniViewZoomActual, mniZoomActual);
  zef::CheckMirror::mirror(mniViewZoomFitPage, mniZoomFitPage);
  zef::CheckMirror::mirror(mniViewZoomFitWidth, mniZoomFitWidth);
  zef::CheckMirror::mirror(mniViewZoomFitHeight, mniZoomFitHeight);
}

void AppController::initControls() {
  controlStates.disableWhen(btnSaveProject, &notOpened);
  controlStates.disableWhen(btnCrop, &notOpened);
  controlStates.showWhen(hbxViewControls, &opened);
  controlStates.showWhen(hbxContent, &opened);

  // Returns a function that builds the message when it is called, with the page count of that
  // moment. It outlives this method, hence the capture of key by value; key is only a view, so
  // pass string literals.
  const auto pagesCountMessage = [this](std::string_view key) {
    return [this, key] { return getMessage(key, getPagesCount()); };
  };
  new FocusLossCommit(txtPageNumber, &opened, [this] { setTextPageNumber(); });
  // The check asks for the page count each time it runs, not once here, because the count changes
  // with the project.
  validateIf(
      txtPageNumber, true,
      [this](const QVariant& value) { return FieldTexts::isPageNumber(value.toString().toStdString(), getPagesCount()); },
      pagesCountMessage("@app.validation.pageNumber"), &opened);

  new FocusLossCommit(txtZoomPercentage, &opened, [this] { setTextZoomPercentage(); });
  validateIf(
      txtZoomPercentage, true,
      [](const QVariant& value) { return FieldTexts::isZoomPercentage(value.toString().toStdString()); },
      pagesCountMessage("@app.validation.zoomPercentage"), &opened);

  new FocusLossCommit(txtExcludedPages, &opened, [this] { setTextExcludedPages(); });
  validateIf(
      txtExcludedPages, false,
      [this](const QVariant& value) { return FieldTexts::isPagesRange(value.toString().toStdString(), getPagesCount()); },
      pagesCountMessage("@validation.pagesRange"), &opened);

  new FocusLossCommit(txtCustomPages, &opened, [this] { setTextCustomPages(); });
  validateIf(
      txtCustomPages, false,
      [this](const QVariant& value) { return FieldTexts::isPagesRange(value.toString().toStdString(), getPagesCount()); },
      pagesCountMessage("@validation.pagesRange"), &opened);

  cmbPageRotation->clear();
  for (geom::Rotation rotation : {geom::Rotation::R_0, geom::Rotation::R_90, geom::Rotation::R_180, geom::Rotation::R_270}) {
    // The rotation is stored as the item's data, so code can find or read an entry by its value,
    // whatever its text says.
    cmbPageRotation->addItem(QString::fromStdString(geom::toString(rotation)), static_cast<int>(rotation));
  }
}

// Fills a placeholder in the label's own text, so it works once: a second call would find nothing
// to replace.
void AppController::initStatusBar() {
  lblAppVersion->setText(lblAppVersion->text().arg(QString::fromLatin1(APP_VERSION)));
}

// Can be called again after any change of project, since it replaces the title and menu entries
// instead of adding to them. The title needs both the opened flag and project data; a project
// without a PDF path gets empty quotes.
void AppController::updateAppView() {
  const auto& projectData = getProjectData();
  if (isOpened() && projectData) {
    getStage()->setWindowTitle(QStringLiteral("%1 - \"%2\"").arg(QString::fromLatin1(APP_NAME),
                                                                QString::fromStdString(projectData->getPdfFilePath().value_or(""))));
  } else {
    getStage()->setWindowTitle(QString::fromLatin1(APP_NAME));
  }

  const auto& projectFile = getAppData().getProjectFile();
  // The open project is left out of the recent list by comparing texts, so the list must hold
  // paths in this absolute form. Opened as "a" from "/home/u", the project matches the entry
  // "/home/u/a".
  const std::string openPath = projectFile ? std::filesystem::absolute(*projectFile).string() : std::string();
  mnuRecentProjects->clear();
  for (const std::string& path : getAppConfig()->getRecentProjects()) {
    if (projectFile && path == openPath) continue;
    // Unescaped, an ampersand would be taken as a shortcut mark: "/R&D/a" would show as "/RD/a".
    QAction* item = mnuRecentProjects->addAction(zef::escapeMnemonics(QString::fromStdString(path)));
    // Captures a copy of the path, because the loop variable refers to an element of the recent
    // list, which may change before the item is chosen.
    connect(item, &QAction::triggered, this, [this, path] {
      submit([this, path] { openProject(std::filesystem::path(path)); });
    });
  }

  if (isOpened()) {
    lblPagesCount->setText(QString::number(getPagesCount()));
    QMenu* tableOfContents = mnbTableOfContents->menu();
    // clear() keeps the submenus, which are the menu's children: every refresh would add a set.
    for (QMenu* submenu : tableOfContents->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete submenu;
    tableOfContents->clear();
    if (pdfDocument) addTableOfContents(tableOfContents, Utils::getTableOfContents(*pdfDocument));
    // A document without an outline, or no document at all, leaves the menu empty and its button
    // disabled.
    mnbTableOfContents->setEnabled(!tableOfContents->isEmpty());
  }

  lblProjectPath->setText(QString::fromStdString(openPath));
  updateProjectView();
}

// Takes the focus from a field by giving it to the root widget. The reason passed is not the popup
// one, so a field with a FocusLossCommit commits its text. The root is also the context of the
// queued call, which is dropped if the root is destroyed first.
void AppController::looseFocus() {
  if (QWidget* root = getRoot()) {
    root->setFocusPolicy(Qt::StrongFocus);
    // Queued: called from a focus-out handler, an immediate setFocus would re-enter Qt's focus code.
    QMetaObject::invokeMethod(root, [root] { root->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  }
}

// Calls itself for nested entries, one submenu for each level. An entry "Part" on page 5 with a
// child "Intro" becomes a submenu "Part" holding "Part" (to page 5), a separator and "Intro".
void AppController::addTableOfContents(QMenu* menu, const std::vector<TocEntry>& entries) {
  for (const TocEntry& entry : entries) {
    const QString title = zef::escapeMnemonics(QString::fromStdString(entry.title()));
    const std::optional<int> pageNumber = entry.pageNumber();
    // Reads pageNumber without a test, so it may be connected only where the entry has a page; a
    // leaf without one stays in the menu and does nothing.
    const auto goToPage = [this, pageNumber] { setPageNumber(*pageNumber); };
    if (entry.nestedTocEntries().empty()) {
      QAction* item = menu->addAction(title);
      if (pageNumber) connect(item, &QAction::triggered, this, goToPage);
    } else {
      QMenu* submenu = menu->addMenu(title);
      // Qt runs no action for a submenu's own entry: its page gets the first item inside it.
      if (pageNumber) {
        connect(submenu->addAction(title), &QAction::triggered, this, goToPage);
        submenu->addSeparator();
      }
      addTableOfContents(submenu, entry.nestedTocEntries());
    }
  }
}

void AppController::onUserManual() {
  const std::filesystem::path manual = Utils::getAppResource("Folivex.pdf");
  // fromLocalFile() adds the file scheme and keeps characters such as "#" in the path from being
  // read as URL syntax.
  app.showDocument(QUrl::fromLocalFile(QString::fromStdString(manual.string())));
}

void AppController::onAbout() {
  // A local object is enough, because show() returns only after the dialog has closed.
  AboutController about;
  about.show(getStage(), app);
}

}  // namespace folivex::tool
