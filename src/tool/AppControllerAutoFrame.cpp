// Automatic framing of the current page.
#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "tool/AppController.h"
#include "tool/AutoFrameController.h"

namespace folivex::tool {

void AppController::onAutoFrame() {
  const auto& projectData = getProjectData();
  const int page = getPageNumber();
  if (!isOpened() || !projectData || !pdfDocument || page < 1) return;
  AutoFrameController dialog;
  const std::shared_ptr<data::AutoFrameData> parameters =
      dialog.edit(getStage(), projectData->getPageData(page)->getAutoFrameData());
  if (!parameters) return;
  const data::CropSettings& cropSettings = *getAppConfig()->getReaderSettings()->getCropSettings();
  bool framed = true;
  const bool changed = editProjectData([&](data::ProjectData& project) {
    // A new object: the layout's parameters are shared with its undo snapshots.
    project.getPageData(page)->setAutoFrameData(parameters);
    framed = Utils::autoFrame(*pdfDocument, cropSettings, project, page);
  });
  // The parameters are kept even when nothing was framed. The warning waits until the edit
  // is recorded, so that no dialog runs inside the mutation path.
  if (!framed) warning("@app.warning.noAutoFrame");
  if (changed) updatePageView();
}

}  // namespace folivex::tool
