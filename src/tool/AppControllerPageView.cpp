// The page view: navigation, zoom, the page image and the frame overlay.
#include <QAction>
#include <QCheckBox>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QGuiApplication>

#include "Utils.h"
#include "data/GroupData.h"
#include "pdf/PdfDocument.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "tool/logic/PageCanvas.h"
#include "tool/logic/PageFrames.h"
#include "tool/logic/PageNavigation.h"
#include "tool/logic/ZoomPercentage.h"
#include "zef/CheckMirror.h"

namespace folivex::tool {

// Returns 0 when there are no project settings. Page numbers start at 1, so handlers use page < 1
// as their test for "no page".
int AppController::getPageNumber() const {
  const auto& settings = getProjectSettings();
  return settings ? settings->getPageNumber() : 0;
}

// Returns 0 without a project, which makes setPageNumber return before it clamps to an empty
// range.
int AppController::getPagesCount() const {
  const auto& projectData = getProjectData();
  return projectData ? projectData->getPagesCount() : 0;
}

// The size of the cropped page with its current rotation applied, or a default size when no
// document or project is present. onPageRotation therefore has to read it before it changes the
// rotation.
geom::Size AppController::getPageSize() const {
  const auto& projectData = getProjectData();
  if (!pdfDocument || !projectData) return geom::Size();
  return Utils::getCropPageSize(*pdfDocument, getPageNumber(), projectData->getPageData(getPageNumber())->getRotation());
}


namespace {

// Calls back on every resize of the watched widget.
class ResizeWatch : public QObject {
 public:
  // The watched widget becomes the parent, so the watch is destroyed with it and needs no other
  // owner.
  ResizeWatch(QWidget* watched, std::function<void()> resized) : QObject(watched), resized_(std::move(resized)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    // False lets the event travel on, so the widget still handles its own resize.
    return false;
  }

 private:
  std::function<void()> resized_;
};

using ZoomType = ProjectSettings::ZoomType;

// A project without a stored percentage counts as 100, both for the layout and as the starting
// point of a zoom step.
zef::lang::Decimal storedZoom(const ProjectSettings& settings) {
  return settings.getZoomPercentage().value_or(zef::lang::Decimal(100, 0));
}

}  // namespace

// Builds the page view and wires it to the controller. The widget reports what the user did
// through signals, and the controller changes the table or the project and then hands the result
// back through redrawFrames.
void AppController::initPageView() {
  const PageCanvas::Borders borders = PageCanvas::defaultBorders();
  pageLeft = borders.left;
  pageTop = borders.top;
  pageBordersWidth = borders.width;
  pageBordersHeight = borders.height;

  // The page view widget draws the canvas at (16, 16) and the overlay over it.
  // It fills the scroll area's content, whose size follows it; the placeholder canvas stays hidden.
  pageView = new PageView(apnPageView);
  pageView->move(0, 0);
  cnvPageView->hide();
  connect(pageView, &PageView::frameSelectionRequested, this, [this](int index) {
    // The frames table holds the selection, so a click in the page selects a row there. An index
    // outside the table, such as -1, is ignored and the selection stays.
    if (index >= 0 && index < tbvFrames->rowCount()) tbvFrames->selectRow(index);
  });
  connect(pageView, &PageView::frameReleased, this, [this](int index, const data::FrameData& frame) {
    const int page = getPageNumber();
    // The frame is captured by value, as the signal's argument is a reference to an object that
    // belongs to the sender.
    const bool changed = editProjectData([page, index, frame](data::ProjectData& project) {
      PageFrames::replace(project, page, index, frame);
    });
    if (changed) {
      updateFramesView();
    } else {
      // The edit failed, so the overlay is drawn again from the stored frames and the moved frame
      // returns to its old place.
      redrawFrames();
    }
  });
  connect(pageView, &PageView::pageContextMenuRequested, this, [this](const QPoint& globalPos) {
    if (isOpened()) cxmPageView->popup(globalPos);
  });
  // The view follows the window's size; one refresh per turn of the event loop, so that no
  // dialog (a render failure) opens inside a resize event.
  new ResizeWatch(scpPageView, [this] {
    // Dragging a window edge sends many resize events. The first one queues a refresh, and those
    // that follow before it runs find the flag set and add nothing.
    if (pageViewRefreshQueued) return;
    pageViewRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the refresh, not after it, so that a resize caused by the refresh itself
      // can queue another one.
      pageViewRefreshQueued = false;
      updatePageView();
    });
  });

  // The check items of the Edit menu and of the page menu show the side panel's check boxes.
  zef::CheckMirror::mirror(mniFrontBackPages, chbFrontBackPages);
  zef::CheckMirror::mirror(mniUniformAutoFrameBounds, chbUniformAutoFrameBounds);
  zef::CheckMirror::mirror(mniPageExclude, chbExcludedPage);
  zef::CheckMirror::mirror(mniPageCustom, chbCustomPage);
  // An excluded page is neither turned, made custom, regrouped nor framed; a custom page keeps
  // its own layout, so it is not regrouped either. The boxes signal every change, set from code too.
  const auto checked = [this](QCheckBox* box) {
    // The condition is a child of the controller and lives as long as it does. The toggled signal
    // makes it look at the box again, whether a click or updatePageView changed the box.
    auto* condition = new zef::ObservableBoolean([box] { return box->isChecked(); }, this);
    condition->watch(box, &QCheckBox::toggled);
    return condition;
  };
  zef::ObservableBoolean* excluded = checked(chbExcludedPage);
  zef::ObservableBoolean* custom = checked(chbCustomPage);
  // Built on the two conditions above, not on the boxes, so a change of either one passes through
  // to the page group controls.
  auto* excludedOrCustom = new zef::ObservableBoolean([excluded, custom] { return excluded->get() || custom->get(); }, this);
  excludedOrCustom->watch(excluded).watch(custom);
  for (QObject* target : {static_cast<QObject*>(cmbPageRotation), static_cast<QObject*>(mnuPageRotation),
                          static_cast<QObject*>(chbCustomPage), static_cast<QObject*>(mniPageCustom),
                          static_cast<QObject*>(tpnFrames)}) {
    controlStates.disableWhen(target, excluded);
  }
  controlStates.disableWhen(hbxPageGroup, excludedOrCustom);
  controlStates.disableWhen(mnuPageGroup, excludedOrCustom);
  controlStates.showWhen(lblPageSide, checked(chbFrontBackPages));
  // This item carries no data, so groupNameOf falls back to its text. The text must therefore
  // equal the general group's name, or updatePageGroup would not find the item for a page of that
  // group.
  mniPageGroupGeneral->setText(QString::fromUtf8(data::GroupData::GENERAL_GROUP_NAME));
  // The main window's own images, also for a subclass of the controller (tests).
  imgFrontPage = QPixmap(QStringLiteral(":/folivex/tool/image/FrontPage.png"));
  imgBackPage = QPixmap(QStringLiteral(":/folivex/tool/image/BackPage.png"));
  // QPixmap does not throw for a missing or unreadable image, it just stays null. Checking here
  // stops the start instead of leaving the page side blank later.
  if (imgFrontPage.isNull() || imgBackPage.isNull()) {
    throw zef::ViewLoadException("Failed to load the page-side images of ':/folivex/tool/image'");
  }
}

// Brings the page controls in line with the project and settings, then draws. redrawPage must come
// before the frames, because it fills pageImage and canvasSize, which redrawFrames reads.
void AppController::updatePageView() {
  const auto& projectData = getProjectData();
  const auto& settings = getProjectSettings();
  if (!isOpened() || !projectData || !settings || !pdfDocument) {
    looseFocus();
    return;
  }
  updateDOs();

  // The zoom menu shows the zoom type, or the percentage item whose text matches exactly.
  const ZoomType zoomType = settings->getZoomType().value_or(ZoomType::PERCENTAGE);
  // Stays null when the zoom is a percentage without a menu item of its own, for example a typed
  // 83 when the menu has no such entry.
  QAction* checked = nullptr;
  switch (zoomType) {
    case ZoomType::PERCENTAGE: {
      const QString text = QString::fromStdString(ZoomPercentage::menuText(storedZoom(*settings)));
      for (QAction* item : tggZoom->actions()) {
        if (item->text() == text) {
          checked = item;
          break;
        }
      }
      break;
    }
    case ZoomType::ACTUAL: checked = mniZoomActual; break;
    case ZoomType::FIT_PAGE: checked = mniZoomFitPage; break;
    case ZoomType::FIT_WIDTH: checked = mniZoomFitWidth; break;
    case ZoomType::FIT_HEIGHT: checked = mniZoomFitHeight; break;
  }
  if (checked != nullptr) {
    checked->setChecked(true);
  } else if (QAction* current = tggZoom->checkedAction()) {
    // An exclusive group does not let its checked item be unchecked, so the rule is lifted for a
    // moment. Without this the menu would go on showing the previous zoom.
    tggZoom->setExclusive(false);
    current->setChecked(false);
    tggZoom->setExclusive(true);
  }

  const int pagesCount = getPagesCount();
  const int page = getPageNumber();
  // Page 1 turns off the two backward buttons and the last page the two forward ones. In a
  // document of one page all four are off.
  btnFirstPage->setEnabled(page != 1);
  btnPreviousPage->setEnabled(page != 1);
  btnNextPage->setEnabled(page != pagesCount);
  btnLastPage->setEnabled(page != pagesCount);
  txtPageNumber->setText(QString::number(page));
  tpnPage->setTitle(QString::fromStdString(PageNavigation::paneTitle(tpnPage->title().toStdString(), page)));

  const auto layout = projectData->getPageData(page);
  chbExcludedPage->setChecked(projectData->isExcludePage(page));
  // The rotation's ordinal serves as the index in the submenu and in the combo box, and
  // onPageRotation maps a menu index back through geom::kRotations. All of these must keep the
  // same order.
  const int rotation = static_cast<int>(layout->getRotation());
  const auto rotations = tggPageRotation->actions();
  if (rotation >= 0 && rotation < rotations.size()) rotations[rotation]->setChecked(true);
  {
    const QSignalBlocker blocker(cmbPageRotation);
    cmbPageRotation->setCurrentIndex(rotation);
  }
  chbCustomPage->setChecked(projectData->isCustomPage(page));
  updatePageGroup();

  const bool front = PageNavigation::isFrontPage(page);
  lblPageSide->setPixmap(front ? imgFrontPage : imgBackPage);
  lblPageSide->setToolTip(getMessage(front ? "@app.tooltip.frontPage" : "@app.tooltip.backPage"));

  redrawPage();
  updateFramesView();
  looseFocus();
}

// Loads the page image and works out the canvas size from it. It doesn't test the project or the
// settings, so the caller must have done so, as updatePageView does.
void AppController::redrawPage() {
  const auto& settings = getProjectSettings();
  const int page = getPageNumber();
  pageImage = getPageImage(page, getProjectData()->getPageData(page)->getRotation());
  PageCanvas::Viewport viewport;
  // This is the outer size of the scroll area, including the room that scroll bars may take. Their
  // thickness is handed over separately, so that the layout can account for it.
  viewport.width = scpPageView->width();
  viewport.height = scpPageView->height();
  viewport.verticalScrollBarWidth = scpPageView->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  viewport.horizontalScrollBarHeight = viewport.verticalScrollBarWidth;
  const QScreen* screen = QGuiApplication::primaryScreen();
  viewport.screenDpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
  const PageCanvas::Layout layout =
      PageCanvas::layout(settings->getZoomType().value_or(ZoomType::PERCENTAGE), storedZoom(*settings),
                         pageImage.width(), pageImage.height(), viewport, PageCanvas::defaultBorders());
  // The layout's percentage is stored even when the zoom type is a fit. If fitting the width gives
  // 83, the field shows 83 and the next zoom step starts from 83, not from an older value.
  settings->setZoomPercentage(layout.zoomPercentage);
  txtZoomPercentage->setText(QString::fromStdString(ZoomPercentage::format(layout.zoomPercentage)));
  canvasSize = QSize(layout.width, layout.height);
}

// Hands the view a complete new set of data, built from the project and the last page image. No
// page is rendered here, so it is the cheap way to refresh after a change that concerns just the
// frames.
void AppController::redrawFrames() {
  const auto& projectData = getProjectData();
  if (!pageView || !projectData || !isOpened()) return;
  const int page = getPageNumber();
  PageViewData data;
  data.image = pageImage;
  data.canvasSize = canvasSize;
  data.pageSize = getPageSize();
  // Excluded is tested first, so a page that is both excluded and custom is shown as excluded.
  data.kind = projectData->isExcludePage(page)  ? PageViewData::PageKind::EXCLUDED
              : projectData->isCustomPage(page) ? PageViewData::PageKind::CUSTOM
                                                : PageViewData::PageKind::NORMAL;
  // A missing frame is replaced by a default one, not skipped, because the view reports frames by
  // index and a gap would shift all later indexes.
  for (const auto& frame : PageFrames::of(*projectData, page)) data.frames.push_back(frame ? *frame : data::FrameData());
  data.selected = selectedFrameRow();
  pageView->setData(std::move(data));
  // The scroll area scrolls over this content widget, so it takes the view's size. That size is
  // read after setData, which has just received the new canvas size.
  apnPageView->resize(pageView->size());
}

// Out of range numbers are clamped, which is why the previous and next handlers needn't test for
// the ends: in a document of 10 pages, 11 becomes 10 and 0 becomes 1.
void AppController::setPageNumber(int pageNumber) {
  const auto& settings = getProjectSettings();
  const int pagesCount = getPagesCount();
  if (!settings || pagesCount < 1) return;
  settings->setPageNumber(PageNavigation::clamp(pageNumber, pagesCount));
  updatePageView();
}

void AppController::setTextPageNumber() {
  const int current = getPageNumber();
  const std::optional<std::int32_t> typed = PageNavigation::parse(txtPageNumber->text().toStdString());
  if (!typed) {
    txtPageNumber->setText(QString::number(current));
    return;
  }
  // The field also commits when it loses the focus untouched. Without this test each such loss
  // would reload the page.
  if (*typed != current) setPageNumber(*typed);
}

void AppController::setZoomType(ProjectSettings::ZoomType zoomType) {
  const auto& settings = getProjectSettings();
  if (!settings) return;
  settings->setZoomType(zoomType);
  updatePageView();
}

// A given percentage ends any fit mode, so the type is set along with the value. Otherwise
// redrawPage would lay the page out by the fit again.
void AppController::setZoomPercentage(const zef::lang::Decimal& zoomPercentage) {
  const auto& settings = getProjectSettings();
  if (!settings) return;
  settings->setZoomType(ZoomType::PERCENTAGE);
  settings->setZoomPercentage(ZoomPercentage::clamp(zoomPercentage));
  updatePageView();
}

// Takes text from the field or from a menu item. Text that is no percentage changes nothing in the
// settings, and the field goes back to the stored zoom.
void AppController::setZoomPercentage(const QString& zoomPercentage) {
  const auto& settings = getProjectSettings();
  if (!settings) return;
  const std::optional<zef::lang::Decimal> typed = ZoomPercentage::parse(zoomPercentage.toStdString());
  if (!typed) {
    txtZoomPercentage->setText(QString::fromStdString(ZoomPercentage::format(storedZoom(*settings))));
    return;
  }
  // An equal value stops here. In a fit mode the field shows the computed percentage, and merely
  // leaving the field must not turn the fit into a fixed percentage.
  if (settings->getZoomPercentage() && *typed == *settings->getZoomPercentage()) return;
  setZoomPercentage(*typed);
}

void AppController::setTextZoomPercentage() { setZoomPercentage(txtZoomPercentage->text()); }

zef::lang::Decimal AppController::toZoomPercentage(double scale) { return ZoomPercentage::toZoomPercentage(scale); }

void AppController::onFirstPage() { setPageNumber(1); }

void AppController::onPreviousPage() { setPageNumber(getPageNumber() - 1); }

void AppController::onNextPage() { setPageNumber(getPageNumber() + 1); }

void AppController::onLastPage() { setPageNumber(getPagesCount()); }

// The fields commit when they lose the focus; Enter gives it away.
void AppController::onTextPageNumber() { looseFocus(); }

void AppController::onTextPageNumberKey(QKeyEvent*) {}

void AppController::onZoomIn() {
  if (const auto& settings = getProjectSettings()) setZoomPercentage(ZoomPercentage::zoomIn(storedZoom(*settings)));
}

void AppController::onZoomOut() {
  if (const auto& settings = getProjectSettings()) setZoomPercentage(ZoomPercentage::zoomOut(storedZoom(*settings)));
}

void AppController::onMenuZoomPercentage() {
  // The item's text is its value, so each percentage item needs a text that ZoomPercentage::parse
  // accepts and that equals the menuText form which updatePageView looks for.
  if (auto* item = qobject_cast<QAction*>(sender())) setZoomPercentage(item->text());
}

void AppController::onTextZoomPercentage() { looseFocus(); }

void AppController::onTextZoomPercentageKey(QKeyEvent*) {}

void AppController::onZoomActual() { setZoomType(ZoomType::ACTUAL); }

void AppController::onZoomFitPage() { setZoomType(ZoomType::FIT_PAGE); }

void AppController::onZoomFitWidth() { setZoomType(ZoomType::FIT_WIDTH); }

void AppController::onZoomFitHeight() { setZoomType(ZoomType::FIT_HEIGHT); }

// The page view shows its own menu over the page (in its own coordinates); the scroll area's
// request, over the grey border, shows nothing.
void AppController::onPageViewContextMenuRequested(const QPoint&) {}

}  // namespace folivex::tool
