// The project lifecycle: new, open, save, close, exit and the recent projects.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Utils.h"
#include "data/GroupData.h"
#include "pdf/PdfDocument.h"
#include "service/render/PdfRenderServiceClient.h"
#include "tool/App.h"
#include "tool/AppController.h"
#include "tool/logic/GroupCommands.h"
#include "tool/logic/NewProject.h"
#include "tool/logic/ProjectOpening.h"
#include "tool/logic/RecentProjects.h"
#include "zef/FileChooser.h"

namespace folivex::tool {

namespace {

namespace fs = std::filesystem;

// A remembered folder is offered to a chooser only while it still is one.
QString existingFolder(const std::optional<std::string>& folder) {
  // An empty result stands for "no suggestion", which saveProject also uses to move on to its next
  // candidate folder.
  if (!folder || folder->empty()) return QString();
  std::error_code error;
  // With the error code overload, a folder that can't be examined, such as one on a drive that is
  // gone, counts as missing instead of throwing.
  return fs::is_directory(*folder, error) ? QString::fromStdString(*folder) : QString();
}

QString existingFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder, error) ? QString::fromStdString(folder.string()) : QString();
}

std::string absoluteFolderOf(const fs::path& file) { return fs::absolute(file).parent_path().string(); }

// For a message: a path from the configuration may be empty, which fs::absolute refuses.
std::string absoluteText(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error);
  return error ? file.string() : absolute.string();
}

std::shared_ptr<const std::vector<unsigned char>> readAllBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("Failed to read pdf '" + fs::absolute(file).string() + "'!");
  auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Failed to read pdf '" + fs::absolute(file).string() + "'!");
  return bytes;
}

// A page image as the provider caches it: the decoded QImage.
class DecodedPageImage : public PageImageProvider::Image {
 public:
  // The parameter hides the member of the same name, so the move takes from the parameter and the
  // initializer fills the member.
  explicit DecodedPageImage(QImage image) : image(std::move(image)) {}
  int width() const override { return image.width(); }
  int height() const override { return image.height(); }
  const QImage image;
};

}  // namespace

std::unique_ptr<PageImageProvider> createPageImageProvider(AppController& controller);

// Prepares a bare record for the chosen pdf. The rest of it is filled in by openProject, which
// recognizes a new project by the absent project file.
void AppController::onNewProject() {
  const auto& config = getAppConfig();
  const std::optional<QString> chosen = zef::FileChooser::instance().showOpenDialog(
      getStage(), getMessage("@app.title.newProject"), existingFolder(config->getNewProjectPdfFolder()),
      {createExtensionFilter("@extensionFilter.pdfDocument", QStringLiteral(".pdf"))});
  if (chosen) {
    const fs::path pdfFile = fs::absolute(chosen->toStdString());
    config->setNewProjectPdfFolder(pdfFile.parent_path().string());
    std::shared_ptr<data::ProjectData> record = NewProject::create(pdfFile);
    // The record is captured by value, so the submitted task shares its ownership and doesn't
    // depend on the locals of this method.
    submit([this, record] { openProject(std::nullopt, record); });
  }
  looseFocus();
}

void AppController::onOpenProject() {
  const auto& config = getAppConfig();
  const std::optional<QString> chosen = zef::FileChooser::instance().showOpenDialog(
      getStage(), getMessage("@app.title.openProject"), existingFolder(config->getLastProjectFolder()),
      {createExtensionFilter("@extensionFilter.appProject", QStringLiteral(".crp"))});
  if (chosen) {
    const fs::path projectFile = chosen->toStdString();
    config->setLastProjectFolder(absoluteFolderOf(projectFile));
    submit([this, projectFile] { openProject(projectFile); });
  }
  looseFocus();
}

void AppController::onCloseProject() { closeProject(); }

void AppController::onSaveProject() { saveProject(); }

void AppController::onSaveProjectAs() { saveProject(true); }

void AppController::onExit() { exit(); }

// Reads and checks the project file before anything of the open project is touched, so an
// unreadable file leaves the current project as it is. A null record goes on to the overload
// below, which returns without a message.
void AppController::openProject(const fs::path& projectFile) {
  std::shared_ptr<data::ProjectData> record;
  try {
    record = Utils::readZippedAs<data::ProjectData>(data::ProjectData::X_STREAM(), projectFile);
    if (record) ProjectOpening::checkRecord(*record);
  } catch (const std::exception& e) {
    error(&e, "@app.error.openProject", absoluteText(projectFile));
    return;
  }
  openProject(std::optional<fs::path>(projectFile), record);
}

void AppController::openProject(const std::optional<fs::path>& projectFile, std::shared_ptr<data::ProjectData> projectData) {
  // The question about unsaved changes comes before any loading. If the user cancels, the current
  // project stays open.
  if (!projectData || !ensureSaved()) return;

  std::unique_ptr<pdf::PdfDocument> document;
  std::shared_ptr<service::render::PdfRenderService> renderService;
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  try {
    // Everything the new project needs is collected in local variables. An exception up to the end
    // of this block drops them, and the members still belong to the old project.
    if (!projectData->getPdfFilePath() || projectData->getPdfFilePath()->empty()) {
      throw std::runtime_error("The project names no pdf document!");
    }
    const fs::path pdfFile = *projectData->getPdfFilePath();
    ProjectOpening::checkPdfFile(pdfFile);
    document = std::make_unique<pdf::PdfDocument>(pdf::PdfDocument::open(pdfFile));
    renderService = std::make_shared<service::render::PdfRenderServiceClient>(pdfFile);
    // From here on the client and the document are closed again by their owners on failure.
    bytes = readAllBytes(pdfFile);
    const std::string hashCode = ProjectOpening::pdfHashCode(pdfFile);
    // A new project has nothing to compare yet, so it takes over the pdf's hash code and details.
    // A saved one is checked against the hash code and page count of the pdf found now.
    if (!projectFile) {
      NewProject::complete(*projectData, hashCode, *document);
    } else {
      ProjectOpening::checkSamePdf(*projectData, hashCode, document->pageCount(), pdfFile);
    }
  } catch (const std::exception& e) {
    if (renderService) renderService->close();
    error(e);
    return;
  }

  // Nothing of the project being left is released before the new one is known to open.
  resetProject();
  pdfDocument = std::move(document);
  pdfRenderService = std::move(renderService);
  pdfData = std::move(bytes);
  AppData& appData = getAppData();
  // Stored as an absolute path, so later saves don't depend on the working directory. A new
  // project stays without a file, which makes its first save ask for a name.
  appData.setProjectFile(projectFile ? std::optional<fs::path>(fs::absolute(*projectFile)) : std::nullopt);
  appData.setProjectData(projectData);
  try {
    updateAppData(false);
    opened.set(true);
    // Change tracking starts from the record as it was opened, so later checks for unsaved changes
    // refer to this state.
    dataChanges.start(*projectData);
    updateDOs();
    updateAppView();
  } catch (const std::exception& e) {
    // The old project is gone already: fall back to no project rather than a half-open one.
    resetProject();
    // The record, settings and flags are cleared as in closeProject, so that the handlers see no
    // open project.
    appData.setProjectFile(std::nullopt);
    appData.setProjectData(nullptr);
    appData.setProjectSettings(nullptr);
    dataChanges.closed();
    opened.set(false);
    error(e);
    // The refresh may be what failed in the first place, so it can throw again. The user has
    // already seen one message, and the second failure goes to the log.
    try {
      updateAppView();
    } catch (const std::exception& again) {
      getLogger()->error("Failed to refresh the window: {}", again.what());
    }
  }
}

// A project that has never been saved has no file to write to, so plain saving turns into saving
// under a chosen name.
bool AppController::saveProject() { return saveProject(!getAppData().getProjectFile().has_value()); }

// Returns true once the file is written and the window refreshed, and false when nothing is open,
// the chooser is cancelled or an exception occurs. ensureSaved relies on this to decide whether
// the project may be left.
bool AppController::saveProject(bool saveAs) {
  if (isOpened()) commitFocusedPagesText();
  AppData& appData = getAppData();
  const auto& projectData = getProjectData();
  if (!isOpened() || !projectData) return false;
  fs::path target;
  if (saveAs) {
    QString initialFolder;
    QString initialName;
    if (appData.getProjectFile()) {
      const fs::path& file = *appData.getProjectFile();
      initialFolder = existingFolder(fs::absolute(file).parent_path());
      std::string name = file.filename().string();
      // The chooser gets the bare name: "book.crp" is offered as "book". The length test comes
      // first because size() is unsigned, and subtracting 4 from a shorter length would wrap
      // around.
      if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".crp") == 0) name.resize(name.size() - 4);
      initialName = QString::fromStdString(name);
    } else {
      const fs::path pdfFile = projectData->getPdfFilePath().value_or("");
      initialFolder = existingFolder(getAppConfig()->getLastProjectFolder());
      // The folder of the last project is preferred, and the pdf's own folder is the fallback when
      // the former is unset or gone.
      if (initialFolder.isEmpty()) initialFolder = existingFolder(fs::absolute(pdfFile).parent_path());
      std::string name = pdfFile.filename().string();
      if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".pdf") == 0) name.resize(name.size() - 4);
      initialName = QString::fromStdString(name);
    }
    const std::optional<QString> chosen = zef::FileChooser::instance().showSaveDialog(
        getStage(), getMessage("@app.title.saveProjectAs"), initialFolder, initialName,
        {createExtensionFilter("@extensionFilter.appProject", QStringLiteral(".crp"))}, QStringLiteral("crp"));
    if (!chosen) return false;
    target = chosen->toStdString();
    // The Qt dialog adds the suffix itself; a chooser that does not (a native one) gets it here.
    if (target.extension().empty()) target += ".crp";
    getAppConfig()->setLastProjectFolder(absoluteFolderOf(target));
  } else {
    target = *appData.getProjectFile();
  }

  try {
    // Writing comes first. If it throws, the project keeps its old file name and its changes still
    // count as unsaved, so the user is asked about them again on leaving.
    Utils::writeZipped(data::ProjectData::X_STREAM(), projectData, target);
    appData.setProjectFile(fs::absolute(target));
    // Saving under a chosen name passes true here, while opening a project and plain saving pass
    // false.
    updateAppData(saveAs);
    dataChanges.saved(*projectData);
    updateAppView();
    return true;
  } catch (const std::exception& e) {
    error(&e, "Failed to save project ''{0}''!", fs::absolute(target).string());
    return false;
  }
}

// Tells whether the project may be left. True means nothing is open, nothing changed, the user
// declined to save, or the save succeeded. False means the question was cancelled or the save did
// not go through.
bool AppController::ensureSaved() {
  if (!isOpened()) return true;
  // A page list still being typed has to reach the project before the comparison below, or it
  // would be lost without a question.
  commitFocusedPagesText();
  const auto& projectData = getProjectData();
  if (!projectData || !dataChanges.hasUnsavedChanges(*projectData)) return true;
  const std::optional<bool> answer = confirmOpt("@app.confirm.saveProjectChanges");
  if (!answer) return false;
  return *answer ? saveProject() : true;
}

// The resources go first, then the record and settings, then the flags. The view is refreshed
// last, when everything it reads already says that no project is open.
void AppController::closeProject() {
  if (!ensureSaved()) return;
  resetProject();
  getAppData().setProjectFile(std::nullopt);
  getAppData().setProjectData(nullptr);
  getAppData().setProjectSettings(nullptr);
  opened.set(false);
  dataChanges.closed();
  updateAppView();
}

// Releases the document, the render client and the pdf's bytes, but leaves the project record to
// the caller. It copes with members that are already empty, so it can run when no project is open.
void AppController::resetProject() {
  try {
    pdfDocument.reset();
    // Closing the client first makes a prefetch that is rendering right now fail at once; the
    // cache then joins its worker before the client object goes.
    if (pdfRenderService) pdfRenderService->close();
    // The provider itself stays and loses just its cached pages. It asks the controller for the
    // render service through a callback, so the same object can serve the next project.
    if (pageImageProvider) pageImageProvider->clearCache();
    pdfRenderService.reset();
    pdfData.reset();
  } catch (const std::exception& e) {
    error(e);
  }
}

void AppController::exit() {
  // Goes through the window's close event, so onWindowClose asks about unsaved changes and can
  // still refuse.
  if (getStage() != nullptr) getStage()->close();
}

void AppController::onWindowClose(QCloseEvent* event) {
  if (ensureSaved()) {
    resetProject();
    event->accept();
  } else {
    // An ignored close event keeps the window open, and the project has not been touched.
    event->ignore();
  }
}

void AppController::updateAppData(bool overrideSettings) {
  RecentProjects::updateAppData(getAppData(), overrideSettings);
}

// Refills everything that depends on the groups and page lists, then the page. The page view is
// also refreshed without a project, where it just gives up the focus.
void AppController::updateProjectView() {
  const auto& projectData = getProjectData();
  if (isOpened() && projectData) {
    updateFrontBackPages();
    updateUniformAutoFrameBounds();
    // The selected row, not the current one: a row unselected with Ctrl+click stays current.
    const int selectedRow = getSelectedGroupRow();
    {
      const QSignalBlocker tableBlocker(tbvGroups);
      tbvGroups->clearContents();
      tbvGroups->setRowCount(0);
      const auto& groups = projectData->getGroups();
      for (const auto& group : groups) {
        const QString name = QString::fromStdString(group->getName().value_or(""));
        const int row = tbvGroups->rowCount();
        tbvGroups->insertRow(row);
        auto* nameItem = new QTableWidgetItem(name);
        // The cells are not editable in place, so changes go through the group dialog with its
        // name checks and confirmation.
        nameItem->setFlags(nameItem->flags() & ~Qt::ItemIsEditable);
        const auto& range = group->getPagesRange();
        auto* pagesItem = new QTableWidgetItem(range ? QString::fromStdString(range->toString()) : QString());
        pagesItem->setFlags(pagesItem->flags() & ~Qt::ItemIsEditable);
        tbvGroups->setItem(row, TBC_GROUP_NAME, nameItem);
        tbvGroups->setItem(row, TBC_GROUP_PAGES, pagesItem);
      }
      // This empties the page's choosers as well. updatePageView at the end selects the current
      // page's group in them again.
      refillPageGroupChooser();
      const int kept = GroupCommands::refilledRow(selectedRow, tbvGroups->rowCount());
      if (kept >= 0) tbvGroups->selectRow(kept);
    }
    // The refill ran with the table's signals blocked: the kept row may now be another group's.
    updateGroupCommands();
    updateExcludedPages();
    updateCustomPages();
  }
  updatePageView();
}

// Returns the placeholder image when there is no provider, when the provider has no image, or when
// the decoded image is null. Callers therefore needn't handle a failed rendering.
QImage AppController::getPageImage(int pageNumber, geom::Rotation pageRotation) {
  PageImageProvider::ImagePtr image = pageImageProvider ? pageImageProvider->getPageImage(pageNumber, pageRotation) : nullptr;
  const auto* decoded = dynamic_cast<const DecodedPageImage*>(image.get());
  if (decoded == nullptr || decoded->image.isNull()) return UNRENDERABLE_PAGE_IMAGE();
  // QImage shares its pixels on copying, so this is cheap and the copy stays valid when the cache
  // drops the entry.
  return decoded->image;
}

// Connects the provider to the controller through callbacks that read its present state at each
// call, not a state copied now. They hold a plain reference, so the controller must outlive the
// provider's use of them.
std::unique_ptr<PageImageProvider> createPageImageProvider(AppController& controller) {
  PageImageProvider::Context context;
  context.renderService = [&controller] { return controller.currentRenderService(); };
  context.pagesCount = [&controller] { return controller.getPagesCount(); };
  context.pageRotation = [&controller](int pageNumber) {
    return controller.getProjectData()->getPageData(pageNumber)->getRotation();
  };
  context.decode = [](const fs::path& file) -> PageImageProvider::ImagePtr {
    QImage image(QString::fromStdString(file.string()));
    // A file that can't be decoded gives a null pointer instead of an empty image.
    if (image.isNull()) return nullptr;
    return std::make_shared<DecodedPageImage>(std::move(image));
  };
  // The message is shown in a later turn of the event loop, when the controller may be gone. The
  // QPointer then reads as null and the message is dropped.
  QPointer<AppController> guarded(&controller);
  context.renderFailed = [guarded](const std::string& message) {
    // Shown after the page load has ended: the box's own event loop may ask for pages again.
    QTimer::singleShot(0, guarded.data(), [guarded, message] {
      if (guarded) guarded->error(std::string_view(message));
    });
  };
  return std::make_unique<PageImageProvider>(std::move(context));
}

}  // namespace folivex::tool
