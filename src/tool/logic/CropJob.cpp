/*
 * Takes a snapshot of the export's input when constructed and hands it to the crop service when
 * run. The constructor clones the screen settings and deep-copies the project, while the PDF bytes
 * are shared. run passes plain pointers to these members, so the job must stay alive until cropPdf
 * returns.
 */
#include "tool/logic/CropJob.h"

#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

using data::FrameData;
using data::Optional;
using data::PageData;
using zef::lang::ObjectUtils;

namespace {

// Replaces the parameters inside the given layout, so it may be called only on layouts that
// already belong to the copy.
void copyFramingParameters(const std::shared_ptr<PageData>& layout) {
  if (layout && layout->getAutoFrameData()) layout->setAutoFrameData(layout->getAutoFrameData()->clone());
}

}  // namespace

CropJob::CropJob(service::crop::PdfCropService* pdfCropService, const data::CropSettings* cropSettings,
                 const data::ProjectData* projectData, PdfData pdfData)
    : pdfCropService_(ObjectUtils::requireNonNull(pdfCropService, "pdfCropService")),
      cropSettings_(ObjectUtils::requireNonNull(cropSettings, "cropSettings")->clone()),
      projectData_(deepCopy(*ObjectUtils::requireNonNull(projectData, "projectData"))),
      pdfData_(ObjectUtils::requireNonNull(std::move(pdfData), "pdfData")) {}

std::filesystem::path CropJob::run(zef::lang::concurrent::ExecutionControl& executionControl) const {
  return pdfCropService_->cropPdf(cropSettings_.get(), projectData_.get(), pdfData_.get(), &executionControl);
}

std::shared_ptr<data::ProjectData> CropJob::deepCopy(const data::ProjectData& projectData) {
  std::shared_ptr<data::ProjectData> copy = projectData.clone();
  if (const auto& cropData = copy->getCropData()) {
    // The limit range is replaced on the fresh clone, so the source's export options stay as they
    // are.
    std::shared_ptr<data::CropData> options = cropData->clone();
    if (options->getLimitPagesRange()) options->setLimitPagesRange(options->getLimitPagesRange()->clone());
    copy->setCropData(std::move(options));
  }
  if (const auto& bounds = copy->getAutoFrameBounds()) copy->setAutoFrameBounds(bounds->clone());
  // The back bounds can be missing altogether or be an Optional without a value; either state is
  // left as clone() gave it.
  if (const auto& back = copy->getBackAutoFrameBounds(); back && back->isPresent()) {
    copy->setBackAutoFrameBounds(Optional<FrameData>::of(back->get()->clone()));
  }
  for (const auto& group : copy->getGroups()) {
    // Null groups are skipped, and a group's back layout is handled only when present.
    if (!group) continue;
    copyFramingParameters(group->getPageData());
    if (const auto& back = group->getBackPageData(); back && back->isPresent()) copyFramingParameters(back->get());
  }
  for (const auto& [page, layout] : copy->getCustomPages()) copyFramingParameters(layout);
  return copy;
}

}  // namespace folivex::tool
