#pragma once

#include <filesystem>
#include <vector>

#include "data/CropSettings.h"
#include "data/ProjectData.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::service::crop {

// The crop engine as the user interface holds it.
class PdfCropService {
 public:
  virtual ~PdfCropService() = default;

  // Exports the project: a cropped PDF or an EPUB book, as projectData's CropData asks, for the
  // reader screen of cropSettings, from pdfData (the whole bytes of the project's PDF). Returns
  // the result file. Synchronous; reports steps and progress through executionControl when given.
  //
  // Failures: std::invalid_argument for a missing (null) argument, PdfCropException with the
  // engine's message, or zef::lang::concurrent::CancellationException when cancelled.
  virtual std::filesystem::path cropPdf(const data::CropSettings* cropSettings, const data::ProjectData* projectData,
                                        const std::vector<unsigned char>* pdfData,
                                        zef::lang::concurrent::ExecutionControl* executionControl) = 0;
};

}  // namespace folivex::service::crop
