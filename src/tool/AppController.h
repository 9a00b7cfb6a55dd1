#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Constants.h"
#include "TocEntry.h"
#include "data/PagesRange.h"
#include "data/ProjectData.h"
#include "geom/Size.h"
#include "tool/AppConfig.h"
#include "tool/AppData.h"
#include "tool/ProjectSettings.h"
#include "tool/logic/PageImageProvider.h"
#include "tool/logic/UndoHistory.h"
#include "zef/AbstractJFXController.h"
#include "zef/ControlStates.h"
#include "zef/ObservableBoolean.h"
#include "zef/lang/Decimal.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QScrollArea;
class QTableWidget;
class QToolButton;

namespace folivex::tool {
class PageView;
}

namespace folivex::pdf {
class PdfDocument;
}
namespace folivex::service::crop {
class PdfCropService;
}
namespace folivex::service::render {
class PdfRenderService;
}
namespace folivex::zef::lang::concurrent {
class SingleThreadExecutor;
}

namespace folivex::tool {

class App;

// The main window: menus, toolbar, page view, side panel and status bar (view AppView.ui).
//
// The window's shape: the view's root is a plain widget whose vertical layout holds the menu
// bar, the toolbar row, the content and the status row, and the base puts it into the
// QMainWindow's central area. The QMainWindow's own menu bar, tool bar and status bar stay
// unused: Designer cannot put line edits and menu buttons into a QToolBar, and one root keeps
// the whole view in one .ui file that loads into any window (tests use plain ones).
//
// Every control names its handler in the .ui ("onAction" and friends, see zef::HandlerBinding);
// the handlers are the slots below, under the names the view uses. The implementation is split
// by area: AppController.cpp (set-up, menus, status bar, outline menu, About, manual),
// AppControllerProject.cpp (project lifecycle), AppControllerEdit.cpp (edits, undo, redo),
// AppControllerPageView.cpp (page view, navigation, zoom, overlay), AppControllerGroups.cpp,
// AppControllerPageSettings.cpp, AppControllerFrames.cpp, AppControllerAutoFrame.cpp and
// AppControllerExport.cpp (crop and reader settings).
class AppController : public zef::AbstractJFXController, public Constants {
  Q_OBJECT

 public:
  static constexpr int RECENT_PROJECTS_SIZE = 10;
  static constexpr int DATA_CHANGES_SIZE = 10;
  static constexpr double ZOOM_PERCENTAGE_INOUT = 4.0 / 3.0;
  static constexpr int MIN_ZOOM_PERCENTAGE = 10;
  static constexpr int MAX_ZOOM_PERCENTAGE = 1000;
  static constexpr QRgb NORMAL_PAGE_COLOR = qRgb(0x1E, 0x90, 0xFF);   // DODGERBLUE
  static constexpr QRgb EXCLUDE_PAGE_COLOR = qRgb(0x69, 0x69, 0x69);  // DIMGRAY
  static constexpr QRgb CUSTOM_PAGE_COLOR = qRgb(0x22, 0x8B, 0x22);   // FORESTGREEN
  static constexpr double MIN_FRAME_SIZE = 5.0;
  static constexpr int PAGE_IMAGE_CACHE_SIZE = 1000;
  static constexpr int PAGE_IMAGE_DPI = 72;
  // Shown for a page that cannot be rendered; loaded on first use (the constructor makes sure
  // it loads, so a missing resource stops the start-up).
  static const QImage& UNRENDERABLE_PAGE_IMAGE();

  // The columns of the groups and frames tables.
  static constexpr int TBC_GROUP_NAME = 0;
  static constexpr int TBC_GROUP_PAGES = 1;
  static constexpr int TBC_FRAME_INDEX = 0;
  static constexpr int TBC_FRAME_X = 1;
  static constexpr int TBC_FRAME_Y = 2;
  static constexpr int TBC_FRAME_WIDTH = 3;
  static constexpr int TBC_FRAME_HEIGHT = 4;
  static constexpr int TBC_FRAME_SPLIT = 5;

  explicit AppController(App& app);
  ~AppController() override;

  void postInitialize(QWidget* stage) override;
  // The base placement, at the view's preferred size of 900 x 600.
  void configureStage(QWidget* stage, bool fullScreen) override;

  // --- accessors used by every area ---
  AppData& getAppData() const;
  const std::shared_ptr<AppConfig>& getAppConfig() const;
  const std::shared_ptr<data::ProjectData>& getProjectData() const;
  const std::shared_ptr<ProjectSettings>& getProjectSettings() const;
  bool isOpened() const { return opened.get(); }
  // The view state's page, 0 without one.
  int getPageNumber() const;
  // The open project's page count, 0 without a project record.
  int getPagesCount() const;
  // The current page in crop space.
  geom::Size getPageSize() const;

  // --- set-up and the whole window (AppController.cpp) ---
  void initMenuBar();
  void initControls();
  void initStatusBar();
  void updateAppView();
  void looseFocus();
  // Appends one item per entry (a submenu for an entry with nested entries) to menu.
  void addTableOfContents(QMenu* menu, const std::vector<TocEntry>& entries);

  // --- project lifecycle (AppControllerProject.cpp) ---
  void openProject(const std::filesystem::path& projectFile);
  void openProject(const std::optional<std::filesystem::path>& projectFile, std::shared_ptr<data::ProjectData> projectData);
  bool saveProject();
  bool saveProject(bool saveAs);
  bool ensureSaved();
  void closeProject();
  void resetProject();
  void exit();
  void onWindowClose(QCloseEvent* event);
  void updateAppData(bool projectOpened);
  void updateProjectView();
  // The page image of the current page for the page view: the unrenderable-page image for a
  // page that cannot be rendered.
  QImage getPageImage(int pageNumber, geom::Rotation pageRotation);
  // The open project's renderer client; null while none is open.
  std::shared_ptr<service::render::PdfRenderService> currentRenderService() const { return pdfRenderService; }

  // --- edits and history (AppControllerEdit.cpp) ---
  using ProjectEditor = std::function<void(data::ProjectData&)>;
  bool editProjectData(const ProjectEditor& editor);
  void changeData();
  void updateDOs();

  // --- page view, navigation, zoom, overlay (AppControllerPageView.cpp) ---
  void initPageView();
  void updatePageView();
  void redrawPage();
  void redrawFrames();
  void setPageNumber(int pageNumber);
  void setTextPageNumber();
  void setZoomType(ProjectSettings::ZoomType zoomType);
  void setZoomPercentage(const zef::lang::Decimal& zoomPercentage);
  void setZoomPercentage(const QString& zoomPercentage);
  void setTextZoomPercentage();
  static zef::lang::Decimal toZoomPercentage(double scale);

  // --- groups (AppControllerGroups.cpp) ---
  void initGroupsView();
  // Rebuilds the page pane's group combo box and the Page Group submenu from the project's
  // groups; part of updateProjectView.
  void refillPageGroupChooser();
  // Edit Group and Delete Group follow the selected row: disabled without one and for the
  // general group's first row.
  void updateGroupCommands();
  void updatePageGroup();
  // The selected row of the groups table, -1 for none.
  int getSelectedGroupRow() const;

  // --- page settings (AppControllerPageSettings.cpp) ---
  void setTextExcludedPages();
  void setTextCustomPages();
  void commitFocusedPagesText();
  std::optional<data::PagesRange> setTextPagesRange(QLineEdit* field, const data::PagesRange& current);
  void updateExcludedPages();
  void updateCustomPages();
  void updateFrontBackPages();
  void updateUniformAutoFrameBounds();

  // --- frames (AppControllerFrames.cpp) ---
  void initFramesView();
  void updateFramesView();
  void moveSelectedFrame(int delta);
  // The selected row of the frames table, -1 for none (the current row may be left unselected).
  int selectedFrameRow() const;

  // --- export (AppControllerExport.cpp) ---
  // The export of the Crop command on the project record projectData; closeResult is the crop
  // dialog's button (OK opens the result). Shows its failures itself and returns normally.
  void cropProject(const data::ProjectData& projectData, zef::ButtonType closeResult);

 public slots:
  // File menu and toolbar.
  void onNewProject();
  void onOpenProject();
  void onCloseProject();
  void onSaveProject();
  void onSaveProjectAs();
  void onReaderSettings();
  void onCrop();
  void onExit();
  // Edit menu.
  void onUndo();
  void onRedo();
  void onFrontBackPages();
  void onUniformAutoFrameBounds();
  // View menu and zoom controls.
  void onZoomActual();
  void onZoomFitPage();
  void onZoomFitWidth();
  void onZoomFitHeight();
  void onZoomIn();
  void onZoomOut();
  // A percentage item of the zoom menu: sender() is the item.
  void onMenuZoomPercentage();
  void onTextZoomPercentage();
  void onTextZoomPercentageKey(QKeyEvent* event);
  // Navigation.
  void onFirstPage();
  void onPreviousPage();
  void onNextPage();
  void onLastPage();
  void onTextPageNumber();
  void onTextPageNumberKey(QKeyEvent* event);
  // Help menu.
  void onUserManual();
  void onAbout();
  // Page view and its context menu (position in scpPageView's coordinates).
  void onPageViewContextMenuRequested(const QPoint& position);
  // Page settings: side panel and page context menu (sender() is the control used).
  void onExcludedPage();
  void onCustomPage();
  void onPageRotation();
  void onTextExcludedPages();
  void onTextExcludedPagesKey(QKeyEvent* event);
  void onTextCustomPages();
  void onTextCustomPagesKey(QKeyEvent* event);
  // Groups.
  void onAddGroup();
  void onEditGroup();
  void onDeleteGroup();
  void onPageGroup();
  // Frames.
  void onAutoFrame();
  void onAddFrame();
  void onSplitFrame();
  void onDeleteFrame();
  void onMoveUpFrame();
  void onMoveDownFrame();

 protected:
  void initialize() override;
  void closeRequested(QCloseEvent* event) override;

  App& app;
  // The page images of the open project; its worker is stopped before the renderer client goes.
  std::unique_ptr<PageImageProvider> pageImageProvider;
  std::unique_ptr<service::crop::PdfCropService> pdfCropService;
  int pageLeft = 0;
  int pageTop = 0;
  int pageBordersWidth = 0;
  int pageBordersHeight = 0;
  std::unique_ptr<pdf::PdfDocument> pdfDocument;
  std::shared_ptr<service::render::PdfRenderService> pdfRenderService;
  // Shared with a running export, which may outlive the project it was started from.
  std::shared_ptr<const std::vector<unsigned char>> pdfData;
  zef::ObservableBoolean opened;
  zef::ObservableBoolean notOpened;
  // The ring of snapshots behind Undo and Redo, and the snapshot taken at open or save
  // (initialProjectData) against which unsaved changes are found.
  UndoHistory dataChanges;
  bool updatingFramesView = false;
  bool dragging = false;
  double prevX = 0;
  double prevY = 0;
  std::unique_ptr<zef::lang::concurrent::SingleThreadExecutor> taskExecutorService;
  // The file the last export wrote and the project it wrote it for (project file and PDF): Crop
  // asks before it replaces any other existing file.
  std::optional<std::filesystem::path> lastCropOutputFile;
  std::string lastCropOutputProject;
  // Every enabled and visible state that follows whether a project is open.
  zef::ControlStates controlStates;

  // --- view controls (object names of AppView.ui) ---
  // Menus.
  QMenuBar* menuBar = nullptr;
  QMenu* mnuRecentProjects = nullptr;
  QAction* mniCloseProject = nullptr;
  QAction* mniSaveProject = nullptr;
  QAction* mniSaveProjectAs = nullptr;
  QAction* mniImportProject = nullptr;
  QAction* mniCrop = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mniUndo = nullptr;
  QAction* mniRedo = nullptr;
  QAction* mniFrontBackPages = nullptr;
  QAction* mniUniformAutoFrameBounds = nullptr;
  QMenu* mnuView = nullptr;
  QAction* mniViewZoomActual = nullptr;
  QAction* mniViewZoomFitPage = nullptr;
  QAction* mniViewZoomFitWidth = nullptr;
  QAction* mniViewZoomFitHeight = nullptr;
  // Toolbar.
  QToolButton* btnSaveProject = nullptr;
  QToolButton* btnCrop = nullptr;
  QWidget* hbxViewControls = nullptr;
  QLineEdit* txtZoomPercentage = nullptr;
  QToolButton* mnbZoom = nullptr;
  QActionGroup* tggZoom = nullptr;
  QAction* mniZoomActual = nullptr;
  QAction* mniZoomFitPage = nullptr;
  QAction* mniZoomFitWidth = nullptr;
  QAction* mniZoomFitHeight = nullptr;
  QToolButton* btnFirstPage = nullptr;
  QToolButton* btnPreviousPage = nullptr;
  QLineEdit* txtPageNumber = nullptr;
  QLabel* lblPagesCount = nullptr;
  QToolButton* mnbTableOfContents = nullptr;
  QToolButton* btnNextPage = nullptr;
  QToolButton* btnLastPage = nullptr;
  // Content.
  QWidget* hbxContent = nullptr;
  QScrollArea* scpPageView = nullptr;
  QWidget* apnPageView = nullptr;
  // The page view's canvas: a plain placeholder widget in the .ui, which the page view
  // widget class replaces through createCustomWidget once it exists.
  QWidget* cnvPageView = nullptr;
  QMenu* cxmPageView = nullptr;
  // The page image and its frames, in place of the view's placeholder canvas.
  PageView* pageView = nullptr;
  // What the last redraw drew: the page image and its size at the current zoom.
  QImage pageImage;
  QSize canvasSize;
  bool pageViewRefreshQueued = false;
  QAction* mniPageExclude = nullptr;
  QMenu* mnuPageRotation = nullptr;
  QActionGroup* tggPageRotation = nullptr;
  QAction* mniPageCustom = nullptr;
  QMenu* mnuPageGroup = nullptr;
  QActionGroup* tggPageGroup = nullptr;
  QAction* mniPageGroupGeneral = nullptr;
  QAction* mniPageAutoFrame = nullptr;
  QAction* mniPageAddFrame = nullptr;
  QAction* mniPageSplitFrame = nullptr;
  QAction* mniPageDeleteFrame = nullptr;
  // Side panel.
  QCheckBox* chbFrontBackPages = nullptr;
  QCheckBox* chbUniformAutoFrameBounds = nullptr;
  QTableWidget* tbvGroups = nullptr;
  QMenu* cxmGroups = nullptr;
  QAction* mniEditGroup = nullptr;
  QAction* mniDeleteGroup = nullptr;
  QLineEdit* txtExcludedPages = nullptr;
  QLineEdit* txtCustomPages = nullptr;
  QGroupBox* tpnPage = nullptr;
  QCheckBox* chbExcludedPage = nullptr;
  QComboBox* cmbPageRotation = nullptr;
  QCheckBox* chbCustomPage = nullptr;
  QWidget* hbxPageGroup = nullptr;
  QComboBox* cmbPageGroup = nullptr;
  // The page side: the label's pixmap is the image view, its tooltip the side's text.
  QLabel* lblPageSide = nullptr;
  QGroupBox* tpnFrames = nullptr;
  QTableWidget* tbvFrames = nullptr;
  QMenu* cxmFrames = nullptr;
  QAction* mniSplitFrame = nullptr;
  QAction* mniDeleteFrame = nullptr;
  QAction* mniMoveUpFrame = nullptr;
  QAction* mniMoveDownFrame = nullptr;
  // Status bar.
  QWidget* hbxStatusBar = nullptr;
  QLabel* lblProjectPath = nullptr;
  QLabel* lblAppVersion = nullptr;
  // The page-side images.
  QPixmap imgFrontPage;
  QPixmap imgBackPage;
};

}  // namespace folivex::tool
