#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "data/CropSettings.h"
#include "data/ProjectData.h"
#include "service/crop/PdfCropService.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::tool {

// One export as the worker thread runs it. It owns what it reads: a deep copy of the project
// record and of the reader's screen, and a share of the PDF's bytes, which nobody changes. A
// cancelled job may still wind down after the progress dialog has closed; the user can then
// edit or close the project without pulling anything from under it.
class CropJob {
 public:
  using PdfData = std::shared_ptr<const std::vector<unsigned char>>;

  // pdfCropService must outlive the job (the main window's engine, which lives with the
  // window and its worker thread). Every argument is required.
  CropJob(service::crop::PdfCropService* pdfCropService, const data::CropSettings* cropSettings,
          const data::ProjectData* projectData, PdfData pdfData);

  // Runs the export; the engine's failures and a cancellation pass unchanged.
  std::filesystem::path run(zef::lang::concurrent::ExecutionControl& executionControl) const;

  const data::ProjectData& getProjectData() const { return *projectData_; }
  const data::CropSettings& getCropSettings() const { return *cropSettings_; }
  const PdfData& getPdfData() const { return pdfData_; }

  // A copy that shares no mutable object with the source: unlike clone(), also the export
  // options with their limit range, the two bounds frames and every layout's framing
  // parameters are copied.
  static std::shared_ptr<data::ProjectData> deepCopy(const data::ProjectData& projectData);

 private:
  service::crop::PdfCropService* pdfCropService_;
  std::shared_ptr<const data::CropSettings> cropSettings_;
  std::shared_ptr<const data::ProjectData> projectData_;
  PdfData pdfData_;
};

}  // namespace folivex::tool
