// The export (crop dialog and its background task) and the reader settings.
#include <QUrl>
#include <any>
#include <exception>
#include <filesystem>

#include "service/crop/PdfCropException.h"
#include "tool/App.h"
#include "tool/AppController.h"
#include "tool/CropController.h"
#include "tool/ReaderSettingsController.h"
#include "tool/logic/CropJob.h"
#include "tool/logic/OutputFileCheck.h"
#include "zef/TaskExecutionControl.h"
#include "zef/TaskProgressDialog.h"
#include "zef/lang/concurrent/ExecutionException.h"
#include "zef/lang/concurrent/SingleThreadExecutor.h"

namespace folivex::tool {

using zef::ButtonType;
using zef::lang::concurrent::ExecutionException;

namespace {

// Which project a written result belongs to: its project file (none while unsaved) and its PDF.
std::string projectKey(const AppData& appData, const data::ProjectData& projectData) {
  return (appData.getProjectFile() ? appData.getProjectFile()->string() : std::string()) + '\n' +
         projectData.getPdfFilePath().value_or("");
}

// The job's own failure, out of the wrapping of the task.
std::exception_ptr causeOf(const ExecutionException& failure) {
  return failure.cause() ? failure.cause() : std::make_exception_ptr(failure);
}

}  // namespace

void AppController::onCrop() {
  const std::shared_ptr<data::ProjectData>& projectData = getProjectData();
  if (!isOpened() || !projectData || !projectData->getCropData()) return;
  const std::shared_ptr<ReaderSettings>& readerSettings = getAppConfig()->getReaderSettings();
  const ReaderSettings fallbackReader;

  CropController controller;
  std::shared_ptr<data::CropData> cropData =
      controller.edit(getStage(), projectData->getCropData().get(),
                      readerSettings ? readerSettings.get() : &fallbackReader, projectData->getPagesCount());
  if (cropData) {
    const ButtonType closeResult = controller.getCloseResult().value_or(ButtonType::APPLY);
    // One step whatever follows: the options stay part of the project also when the export
    // is refused, fails or is cancelled.
    editProjectData([this, &cropData, closeResult](data::ProjectData& project) {
      project.setCropData(cropData);
      if (closeResult != ButtonType::APPLY) cropProject(project, closeResult);
    });
  }
  looseFocus();
}

void AppController::cropProject(const data::ProjectData& projectData, ButtonType closeResult) {
  const data::CropData& cropData = *projectData.getCropData();
  const std::string project = projectKey(getAppData(), projectData);
  const std::optional<std::filesystem::path> lastWritten =
      project == lastCropOutputProject ? lastCropOutputFile : std::nullopt;
  const std::optional<std::filesystem::path> pdfFile =
      projectData.getPdfFilePath() ? std::optional<std::filesystem::path>(*projectData.getPdfFilePath()) : std::nullopt;
  switch (OutputFileCheck::check(cropData, getAppData().getProjectFile(), pdfFile, lastWritten)) {
    case OutputFileCheck::Verdict::REFUSE_PROJECT_FILE:
      error("@crop.error.outputIsProjectFile");
      return;
    case OutputFileCheck::Verdict::ASK_REPLACE:
      if (!confirm("@crop.confirm.replaceOutputFile", *cropData.getOutputFilePath())) return;
      break;
    case OutputFileCheck::Verdict::WRITE:
      break;
  }

  try {
    const std::shared_ptr<ReaderSettings>& readerSettings = getAppConfig()->getReaderSettings();
    const data::CropSettings* cropSettings = readerSettings ? readerSettings->getCropSettings().get() : nullptr;
    auto job = std::make_shared<const CropJob>(pdfCropService.get(), cropSettings, &projectData, pdfData);
    zef::TaskExecutionControl task(getMessage("@app.title.croppingPdf"));
    // The job holds its copies itself: a cancelled export may still wind down on the worker.
    task.submit(taskExecutorService.get(),
                [job](zef::lang::concurrent::ExecutionControl& control) { return std::any(job->run(control)); });
    zef::TaskProgressDialog progress(&task, getStage());
    const std::optional<std::filesystem::path> result = progress.showAndWaitResult<std::filesystem::path>();
    if (!result) return;
    if (!cropData.isOutputTemporary()) {
      lastCropOutputFile = *result;
      lastCropOutputProject = project;
    }
    // A name typed without a folder lands in the working folder; the viewer needs the whole path.
    if (closeResult == ButtonType::OK) {
      app.showDocument(QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(*result).string())));
    }
  } catch (const ExecutionException& failure) {
    try {
      std::rethrow_exception(causeOf(failure));
    } catch (const service::crop::PdfCropException& cropFailure) {
      // The engine's own messages are meant for the user as they stand.
      error(std::string_view(cropFailure.what()));
    } catch (const std::exception& other) {
      error(other);
    } catch (...) {
      error(failure);
    }
  } catch (const std::exception& failure) {
    error(failure);
  }
}

void AppController::onReaderSettings() {
  const std::shared_ptr<ReaderSettings>& current = getAppConfig()->getReaderSettings();
  const ReaderSettings fallbackReader;
  ReaderSettingsController controller;
  // Not a project edit: the next export and auto-frame read the configuration's reader.
  if (std::shared_ptr<ReaderSettings> edited = controller.edit(getStage(), current ? current.get() : &fallbackReader)) {
    getAppConfig()->setReaderSettings(std::move(edited));
  }
}

}  // namespace folivex::tool
