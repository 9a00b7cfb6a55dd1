#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "TocEntry.h"
#include "data/CropData.h"
#include "data/CropSettings.h"
#include "data/ProjectData.h"
#include "engine/OutlineTargets.h"
#include "geom/Rect.h"
#include "pdf/PdfDocument.h"
#include "service/crop/PdfCropService.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::service::render {
class PdfRenderService;
}

namespace folivex::engine {

// The crop engine: a project and its PDF become a cropped PDF (every frame one page of the
// reader's screen size) or an EPUB book of rendered page images.
class PdfCropServiceImpl : public service::crop::PdfCropService {
 public:
  using ExecutionControl = zef::lang::concurrent::ExecutionControl;

  // Every renderer client made during one EPUB export; workers add to it concurrently.
  class PdfRenderServices {
   public:
    PdfRenderServices();
    // Unique for every list made in this process: a worker's client belongs to exactly one export.
    std::uint64_t id() const { return id_; }
    // False once the list is closed: the caller then owns the client and closes it.
    bool add(std::shared_ptr<service::render::PdfRenderService> service);
    // Refuses every later add and returns the clients added so far.
    std::vector<std::shared_ptr<service::render::PdfRenderService>> closeList();
    std::vector<std::shared_ptr<service::render::PdfRenderService>> snapshot() const;

   private:
    std::uint64_t id_;
    mutable std::mutex mutex_;
    bool closed_ = false;
    std::vector<std::shared_ptr<service::render::PdfRenderService>> services_;
  };

  std::filesystem::path cropPdf(const data::CropSettings* cropSettings, const data::ProjectData* projectData,
                                const std::vector<unsigned char>* pdfData, ExecutionControl* executionControl) override;

  // The page loop: every frame of every selected page becomes output pages, with the document
  // information first and the outline (when asked for) last.
  void cropPdf(const data::CropSettings& cropSettings, const data::ProjectData& projectData,
               const pdf::PdfDocument& pdfDocument, pdf::PdfDocument& outputDocument, const std::set<int>& pages,
               ExecutionControl* executionControl);

  static std::pair<float, float> findSplitOrdinates(const geom::Rect& frame, const std::vector<geom::Rect>& itemRects);

  // Creator "Folivex v2.0"; author and title when the export options set them.
  static void setDocumentInfo(const data::CropData* cropData, pdf::PdfDocument& outputDocument);
  static void generateTableOfContents(const data::ProjectData& projectData, const pdf::PdfDocument& pdfDocument,
                                      pdf::PdfDocument& outputDocument, const PageMap& pageMap);
  static std::vector<TocEntry> getCroppedTocEntries(const data::ProjectData& projectData,
                                                    const pdf::PdfDocument& pdfDocument,
                                                    const std::vector<TocEntry>& tocEntries, const PageMap& pageMap);
  static void addTableOfContents(pdf::PdfDocument& outputDocument, pdf::PdfOutlineNode* parentPdfOutline,
                                 const std::vector<TocEntry>* tocEntries);

  // The book from the pages of the final cropped PDF, rendered in parallel.
  std::filesystem::path createEpub(const data::CropSettings& cropSettings, const data::CropData& cropData,
                                   const std::filesystem::path& croppedPdfFile, ExecutionControl* executionControl);
  // Renders one page on the calling worker thread with that thread's own renderer client.
  // Every failure becomes std::runtime_error("Failed to render cropped page image!") nested over the cause.
  std::filesystem::path createPageImage(const std::filesystem::path* croppedPdfFile, int pageNumber,
                                        std::optional<data::CropData::ImageType> imageType, bool thickenImage,
                                        int imageDpi, PdfRenderServices* pdfRenderServices,
                                        ExecutionControl* executionControl);
};

}  // namespace folivex::engine
