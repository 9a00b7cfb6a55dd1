#include "engine/PdfCropServiceImpl.h"


#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "zef/lang/RandomUuid.h"
#include "Constants.h"
#include "Utils.h"
#include "engine/CropSpace.h"
#include "engine/ExportFolder.h"
#include "engine/FramePlacement.h"
#include "engine/TemporaryFiles.h"
#include "engine/epub/EpubBook.h"
#include "engine/epub/EpubWriter.h"
#include "pdf/PdfException.h"
#include "pdf/PdfFormXObject.h"
#include "pdf/PdfIOException.h"
#include "pdf/PdfOutlineNode.h"
#include "pdf/PdfPage.h"
#include "service/crop/PdfCropException.h"
#include "service/render/PdfRenderServiceClient.h"
#include "zef/Logging.h"
#include "zef/lang/ObjectUtils.h"
#include "zef/lang/XmlWriter.h"

namespace folivex::engine {

namespace fs = std::filesystem;

using data::CropData;
using data::CropSettings;
using data::ProjectData;
using geom::Rect;
using geom::Size;
using service::crop::PdfCropException;
using service::render::PdfRenderService;
using service::render::PdfRenderServiceClient;
using zef::lang::ObjectUtils;
using zef::lang::concurrent::CancellationException;
using zef::lang::concurrent::checkCancelled;
using zef::lang::concurrent::reportActivity;
using zef::lang::concurrent::reportIncrement;

namespace {

constexpr const char* kFailedToOpen = "Failed to open PDF document!";
constexpr const char* kFailedToRender = "Failed to render cropped PDF!";
constexpr const char* kFailedToCreate = "Failed to create cropped document!";
constexpr const char* kOutputIsSource = "The output file must not be the project's PDF file!";
constexpr const char* kNoPdfFilePath = "The project does not name its PDF file!";
constexpr const char* kOutputNameNotUtf8 = "The output file name is not valid UTF-8!";

// A value that a record read from a hand-edited file may lack; the export cannot go on without it.
template <class T>
const T& present(const std::optional<T>& value, const char* name) {
  if (!value) throw std::invalid_argument(ObjectUtils::nullMessage(name));
  return *value;
}

const CropData& cropDataOf(const ProjectData& projectData) {
  if (!projectData.getCropData()) throw std::invalid_argument(ObjectUtils::nullMessage("cropData"));
  return *projectData.getCropData();
}

fs::path outputFileOf(const CropData& cropData) { return fs::path(present(cropData.getOutputFilePath(), "outputFilePath")); }

// Whether two paths name the same file, also when one of them does not exist yet.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

// Whether an existing file has the given identity hash.
bool holdsPdf(const fs::path& file, const std::string& pdfHashCode) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  try {
    return Utils::getPdfHashCode(file) == pdfHashCode;
  } catch (const std::exception&) {
    return false;  // unreadable: then it cannot be read as the project's PDF either
  }
}

// The text runs and images of a page in crop space: what frames are split by and tested for content.
std::vector<Rect> contentRects(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation rotation) {
  std::vector<Rect> rects;
  for (const auto& [type, bounds] : Utils::getPageItemsBounds(pdfDocument, pageNumber, rotation, false, std::nullopt)) {
    rects.push_back(bounds);
  }
  return rects;
}

bool placeable(const Rect& part, const PartPlacement& placed) {
  const pdf::PdfMatrix& m = placed.matrix;
  const double values[] = {part.left(), part.top(), m.a, m.b, m.c, m.d, m.e, m.f,
                           placed.pageSize.width(), placed.pageSize.height(), placed.box.x, placed.box.y,
                           placed.box.width, placed.box.height};
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return part.width() > 0 && part.height() > 0 && placed.box.width > 0 && placed.box.height > 0;
}

const std::shared_ptr<spdlog::logger>& logger() {
  static const std::shared_ptr<spdlog::logger> instance = zef::logger("PdfCropServiceImpl");
  return instance;
}

// A failure with the failures it wraps: "outer: inner: innermost".
std::string describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::string text = error.what();
    try {
      std::rethrow_if_nested(error);
    } catch (...) {
      text += ": " + describe(std::current_exception());
    }
    return text;
  } catch (...) {
    return "unknown failure";
  }
}

std::vector<Rect> overlapping(const std::vector<Rect>& rects, const Rect& frame) {
  std::vector<Rect> out;
  for (const Rect& r : rects) {
    if (r.intersects(frame)) out.push_back(r);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The pipeline

fs::path PdfCropServiceImpl::cropPdf(const CropSettings* cropSettings, const ProjectData* projectData,
                                     const std::vector<unsigned char>* pdfData, ExecutionControl* executionControl) {
  ObjectUtils::requireNonNull(cropSettings, "cropSettings");
  ObjectUtils::requireNonNull(projectData, "projectData");
  ObjectUtils::requireNonNull(pdfData, "pdfData");

  reportActivity(executionControl, "Preparing to crop PDF...");

  std::optional<pdf::PdfDocument> source;
  try {
    source = pdf::PdfDocument::open(*pdfData);
  } catch (const pdf::PdfException& error) {
    // The message stays the export's own; the log says why.
    logger()->error("{} {}", kFailedToOpen, error.what());
    throw PdfCropException(kFailedToOpen);
  }
  // The source document is closed when `source` goes out of scope, on every path.

  if (source->pageCount() != projectData->getPagesCount()) {
    throw PdfCropException("Mismatch in number of pages between pdf and project data!");
  }
  if (!projectData->getPdfHashCode() || Utils::getPdfHashCode(*pdfData) != *projectData->getPdfHashCode()) {
    throw PdfCropException("Mismatch in PDF hash code between pdf and project data!");
  }

  const CropData& cropData = cropDataOf(*projectData);
  std::set<int> pages;
  for (int p = 1; p <= source->pageCount(); ++p) {
    if (projectData->isExcludePage(p)) continue;
    if (cropData.isLimitPages() && !(cropData.getLimitPagesRange() && cropData.getLimitPagesRange()->containsPage(p))) {
      continue;
    }
    if (projectData->getPageData(p)->getFrames().empty()) continue;
    pages.insert(p);
  }
  if (pages.empty()) throw PdfCropException("No pages to crop!");

  const bool epub = cropData.getOutputFormat() == CropData::OutputFormat::EPUB;
  // Writing the result over the project's own PDF would destroy the user's source. The bytes
  // exported need not come from pdfFilePath (a moved PDF, a hand-made project), so an existing
  // output that holds the very same PDF is refused too.
  if (!projectData->getPdfFilePath()) throw PdfCropException(kNoPdfFilePath);
  if (!cropData.isOutputTemporary() && cropData.getOutputFilePath() &&
      (sameFile(*cropData.getOutputFilePath(), *projectData->getPdfFilePath()) ||
       holdsPdf(*cropData.getOutputFilePath(), *projectData->getPdfHashCode()))) {
    throw PdfCropException(kOutputIsSource);
  }
  // The renderer receives paths as UTF-8 text; another name would reach it changed, and it would
  // write the result under a name of its own.
  if (!cropData.isOutputTemporary() && cropData.getOutputFilePath() &&
      zef::lang::XmlWriter::toValidUtf8(*cropData.getOutputFilePath()) != *cropData.getOutputFilePath()) {
    throw PdfCropException(kOutputNameNotUtf8);
  }

  // What a killed or crashed export left behind goes first; this one's files go with its folder.
  ExportFolder::removeLeftovers();
  try {
    const ExportFolder folder;
    TemporaryFile croppedPdf(folder.createFile(zef::lang::randomUuid(), ""));
    {
      pdf::PdfDocument output = pdf::PdfDocument::create(source->session());
      cropPdf(*cropSettings, *projectData, *source, output, pages, executionControl);
      if (output.pageCount() == 0) {
        throw PdfCropException("Nothing to crop. All pages have been either excluded or skipped as empty!");
      }
      // The renderer reads it only to write the final PDF, which it collects and compresses.
      output.saveIntermediate(croppedPdf.path());
    }

    // A temporary final PDF goes with a failed export; an EPUB's goes once the book is written.
    // A book's final PDF stays in the export's folder, where its page images are made too.
    TemporaryFile temporaryFinal;
    fs::path finalPdf;
    if (epub) {
      finalPdf = folder.createFile("folivex_temp_", ".pdf");
      temporaryFinal = TemporaryFile(finalPdf);
    } else if (cropData.isOutputTemporary()) {
      finalPdf = TemporaryFiles::create("folivex_temp_", ".pdf");
      temporaryFinal = TemporaryFile(finalPdf);
    } else {
      finalPdf = outputFileOf(cropData);
    }

    bool cancelled = false;
    bool written = false;
    try {
      PdfRenderServiceClient client(croppedPdf.path(), finalPdf);
      written = client.finish([&] { return cancelled = executionControl != nullptr && executionControl->isCancelled(); });
      client.close();
    } catch (const std::exception& error) {
      logger()->error("{} {}", kFailedToRender, error.what());
      throw PdfCropException(kFailedToRender);
    }
    if (cancelled) throw CancellationException();
    // The renderer must have exited cleanly and left a file; otherwise an old or partial file
    // at the output path would pass for the result.
    std::error_code ec;
    if (!written || !fs::is_regular_file(finalPdf, ec) || fs::file_size(finalPdf, ec) == 0) {
      logger()->error("{} The renderer left no final PDF at {}", kFailedToRender, finalPdf.string());
      throw PdfCropException(kFailedToRender);
    }
    croppedPdf.reset();

    if (!epub) {
      temporaryFinal.release();
      return finalPdf;
    }
    return createEpub(*cropSettings, cropData, finalPdf, executionControl);
  } catch (const PdfCropException&) {
    throw;
  } catch (const CancellationException&) {
    throw;
  } catch (...) {
    logger()->error("{} {}", kFailedToCreate, describe(std::current_exception()));
    throw PdfCropException(kFailedToCreate);
  }
}

// ---------------------------------------------------------------------------------------------
// The page loop

void PdfCropServiceImpl::cropPdf(const CropSettings& cropSettings, const ProjectData& projectData,
                                 const pdf::PdfDocument& pdfDocument, pdf::PdfDocument& outputDocument,
                                 const std::set<int>& pages, ExecutionControl* executionControl) {
  const CropData& cropData = cropDataOf(projectData);
  reportActivity(executionControl, "Cropping PDF pages...");
  setDocumentInfo(&cropData, outputDocument);

  const Size screen = displaySizeInPoints(static_cast<float>(present(cropSettings.getDisplayWidth(), "displayWidth").toDouble()),
                                          static_cast<float>(present(cropSettings.getDisplayHeight(), "displayHeight").toDouble()));
  std::optional<PageMap> pageMap;
  if (cropData.isGenerateTableOfContents()) pageMap.emplace();
  const auto orientation = present(cropData.getFramesOrientation(), "framesOrientation");
  const bool fit = present(cropData.getFramesScaling(), "framesScaling") == CropData::FramesScaling::FIT;
  const bool skipEmptyFrames = cropData.isSkipEmptyFrames();
  const int turnAngle = quarterTurn(present(cropSettings.getDisplayRotation(), "displayRotation"));

  if (executionControl) executionControl->updateProgress(0, static_cast<double>(pages.size()));
  for (int n : pages) {
    const pdf::PdfPage page = pdfDocument.page(n);
    // Every part of the page draws this one copy.
    const pdf::PdfFormXObject form = outputDocument.copyPageAsForm(page);
    const auto layout = projectData.getPageData(n);
    const geom::Rotation rotation = layout->getRotation();
    const CropSpace space = Utils::getCropSpace(pdfDocument, n, rotation);
    const Size full = space.fullPageSize();
    const Rect box = space.actualCropBox();

    // Collected once per page, and only when a split or the empty test needs them.
    std::optional<std::vector<Rect>> pageRects;
    const auto& frames = layout->getFrames();
    for (std::size_t i = 1; i < frames.size(); ++i) {
      const data::FrameData& frame = *frames[i];
      const Rect frameRect(frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight());
      if (!frame.getSplit()) throw std::invalid_argument(ObjectUtils::nullMessage("split"));
      const bool split = *frame.getSplit();
      std::vector<Rect> itemRects;
      if (split || skipEmptyFrames) {
        if (!pageRects) pageRects = contentRects(pdfDocument, n, rotation);
        itemRects = overlapping(*pageRects, frameRect);
      }
      for (const Rect& part : frameParts(frameRect, split, itemRects)) {
        if (skipEmptyFrames && !hasContent(part, itemRects)) continue;
        const int turn = isTurned(orientation, screen, part) ? turnAngle : 0;
        const PartPlacement placed = placePart(part, box, full, space.totalAngle(), turn, screen, fit);
        // A frame without area (from a hand-edited file) would write an infinite scale and an
        // empty page box: an invalid PDF reported as success. It shows nothing, so it is left out.
        if (!placeable(part, placed)) {
          logger()->warn("Frame {} of page {} is left out: it has no area ({} x {} points)", i, n, part.width(),
                         part.height());
          continue;
        }
        pdf::PdfPage outputPage = outputDocument.addPage(placed.pageSize.width(), placed.pageSize.height());
        outputPage.drawForm(form, placed.matrix);
        outputPage.setVisibleBox(placed.box);
        // The outline compares positions in the unturned crop space, so the part itself is kept.
        if (pageMap) (*pageMap)[n].emplace_back(outputDocument.pageCount(), part);
      }
    }
    reportIncrement(executionControl);
  }
  if (executionControl) executionControl->resetProgress();

  if (pageMap) {
    reportActivity(executionControl, "Generating Table of Contents...");
    generateTableOfContents(projectData, pdfDocument, outputDocument, *pageMap);
  }
}

std::pair<float, float> PdfCropServiceImpl::findSplitOrdinates(const Rect& frame, const std::vector<Rect>& itemRects) {
  return engine::findSplitOrdinates(frame, itemRects);
}

// ---------------------------------------------------------------------------------------------
// Document information and outline

void PdfCropServiceImpl::setDocumentInfo(const CropData* cropData, pdf::PdfDocument& outputDocument) {
  ObjectUtils::requireNonNull(cropData, "cropData");
  outputDocument.setCreator(std::string(Constants::APP_NAME) + " v" + Constants::APP_VERSION);
  if (cropData->getAuthor()) outputDocument.setAuthor(*cropData->getAuthor());
  if (cropData->getTitle()) outputDocument.setTitle(*cropData->getTitle());
}

void PdfCropServiceImpl::generateTableOfContents(const ProjectData& projectData, const pdf::PdfDocument& pdfDocument,
                                                 pdf::PdfDocument& outputDocument, const PageMap& pageMap) {
  const std::vector<TocEntry> source = Utils::getTableOfContents(pdfDocument);
  const std::vector<TocEntry> cropped = getCroppedTocEntries(projectData, pdfDocument, source, pageMap);
  if (cropped.empty()) return;
  pdf::PdfOutlineNode root = outputDocument.outlineRootForWriting();
  addTableOfContents(outputDocument, &root, &cropped);
}

std::vector<TocEntry> PdfCropServiceImpl::getCroppedTocEntries(const ProjectData& projectData,
                                                               const pdf::PdfDocument& pdfDocument,
                                                               const std::vector<TocEntry>& tocEntries,
                                                               const PageMap& pageMap) {
  return croppedTocEntries(tocEntries, pageMap, [&](int pageNumber, const pdf::PdfPoint& position) {
    return Utils::getCropPosition(pdfDocument, pageNumber, projectData.getPageData(pageNumber)->getRotation(), position);
  });
}

void PdfCropServiceImpl::addTableOfContents(pdf::PdfDocument& outputDocument, pdf::PdfOutlineNode* parentPdfOutline,
                                            const std::vector<TocEntry>* tocEntries) {
  ObjectUtils::requireNonNull(parentPdfOutline, "parentPdfOutline");
  ObjectUtils::requireNonNull(tocEntries, "tocEntries");
  for (const TocEntry& entry : *tocEntries) {
    pdf::PdfOutlineNode item = parentPdfOutline->addChild(entry.title());
    item.setDestination(outputDocument.page(present(entry.pageNumber(), "pageNumber")));
    if (!entry.nestedTocEntries().empty()) addTableOfContents(outputDocument, &item, &entry.nestedTocEntries());
  }
}

// ---------------------------------------------------------------------------------------------
// EPUB page images

PdfCropServiceImpl::PdfRenderServices::PdfRenderServices() {
  static std::atomic<std::uint64_t> next{1};
  id_ = next++;
}

bool PdfCropServiceImpl::PdfRenderServices::add(std::shared_ptr<PdfRenderService> service) {
  std::lock_guard lock(mutex_);
  if (closed_) return false;
  services_.push_back(std::move(service));
  return true;
}

std::vector<std::shared_ptr<PdfRenderService>> PdfCropServiceImpl::PdfRenderServices::closeList() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  return services_;
}

std::vector<std::shared_ptr<PdfRenderService>> PdfCropServiceImpl::PdfRenderServices::snapshot() const {
  std::lock_guard lock(mutex_);
  return services_;
}

namespace {

// The renderer client of the current worker thread, tied to the export (its list of clients)
// that made it, so that a thread never reuses a client of another export.
struct ThreadRenderer {
  std::uint64_t owner = 0;
  std::shared_ptr<PdfRenderService> client;
};
thread_local ThreadRenderer pdfRenderServiceThreadLocal;

// Closes every renderer at once: each close waits for its process to go, and one after another
// those waits add up.
void closeTogether(const std::vector<std::shared_ptr<PdfRenderService>>& services) noexcept {
  std::vector<std::thread> closers;
  for (const auto& service : services) {
    try {
      closers.emplace_back([service] {
        try {
          service->close();
        } catch (...) {
          // a renderer that cannot be closed has gone already
        }
      });
    } catch (...) {
      service->close();  // no thread to spare: this one waits here
    }
  }
  for (std::thread& closer : closers) closer.join();
}

}  // namespace

fs::path PdfCropServiceImpl::createPageImage(const fs::path* croppedPdfFile, int pageNumber,
                                             std::optional<CropData::ImageType> imageType, bool thickenImage,
                                             int imageDpi, PdfRenderServices* pdfRenderServices,
                                             ExecutionControl* executionControl) {
  ObjectUtils::requireNonNull(croppedPdfFile, "croppedPdfFile");
  ObjectUtils::requireNonNull(imageType, "imageType");
  ObjectUtils::requireNonNull(pdfRenderServices, "pdfRenderServices");
  try {
    ThreadRenderer& slot = pdfRenderServiceThreadLocal;
    if (!slot.client || slot.owner != pdfRenderServices->id()) {
      auto client = std::make_shared<PdfRenderServiceClient>(*croppedPdfFile, std::nullopt);
      // A client started while the export stops would escape its clean-up.
      if (!pdfRenderServices->add(client)) {
        client->close();
        throw std::runtime_error("The export has stopped");
      }
      slot = {pdfRenderServices->id(), client};
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "folvx_epub_%03d_", pageNumber);
    // Beside the PDF it shows: in an export, that PDF's folder is the export's own.
    TemporaryFile image(TemporaryFiles::createIn(croppedPdfFile->parent_path(), prefix, ".png"));
    service::render::PageImageRenderRequest request(pageNumber, geom::Rotation::R_0, *imageType, imageDpi, thickenImage,
                                                    fs::absolute(image.path()).string());
    const auto response = slot.client->renderPageImage(request);
    if (!response.isSucceed()) throw std::runtime_error(response.getErrorMessage().value_or(""));
    if (executionControl) {
      if (executionControl->isCancelled()) throw CancellationException();
      executionControl->incrementProgress();
    }
    return image.release();
  } catch (...) {
    std::throw_with_nested(std::runtime_error("Failed to render cropped page image!"));
  }
}

fs::path PdfCropServiceImpl::createEpub(const CropSettings& cropSettings, const CropData& cropData,
                                        const fs::path& croppedPdfFile, ExecutionControl* executionControl) {
  reportActivity(executionControl, "Creating EPUB pages...");

  // A temporary book that is not returned is removed; a book at the user's path is left alone.
  TemporaryFile temporaryResult;
  fs::path resultFile;
  if (cropData.isOutputTemporary()) {
    resultFile = TemporaryFiles::create("folivex_temp_", ".epub");
    temporaryResult = TemporaryFile(resultFile);
  } else {
    resultFile = outputFileOf(cropData);
  }

  const pdf::PdfDocument intermediate = pdf::PdfDocument::open(croppedPdfFile);
  const int n = intermediate.pageCount();
  const std::optional<CropData::ImageType> imageType = cropData.getImageType();
  const bool thicken = imageType != CropData::ImageType::COLOR && cropData.isThickenImages();
  const int density = cropSettings.getDisplayDensity();
  if (executionControl) executionControl->updateProgress(0, n);

  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const int workerCount = std::min(static_cast<int>(processors), n);

  PdfRenderServices pdfRenderServices;
  std::vector<std::promise<fs::path>> promises(static_cast<std::size_t>(n));
  std::vector<std::future<fs::path>> futures;
  for (auto& promise : promises) futures.push_back(promise.get_future());
  std::atomic<int> nextPage{1};
  std::atomic<bool> stopped{false};
  std::vector<std::thread> workers;
  std::vector<fs::path> images;

  // Runs on every path. Stop first, so no worker takes another page; closing the clients (and
  // the list, so that no new one can start) ends the renderers, which also releases a worker
  // that waits for an answer; only then can the workers be joined. Every image made is deleted:
  // the book, when written, holds its own copy.
  auto cleanUp = [&]() noexcept {
    stopped = true;
    closeTogether(pdfRenderServices.closeList());
    for (std::thread& worker : workers) {
      if (worker.joinable()) worker.join();
    }
    for (const auto& service : pdfRenderServices.snapshot()) service->close();
    for (const fs::path& image : images) TemporaryFiles::remove(image);
    for (auto& future : futures) {
      if (future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        try {
          TemporaryFiles::remove(future.get());
        } catch (...) {
          // a failed page left no image
        }
      }
    }
  };

  try {
    for (int w = 0; w < workerCount; ++w) {
      workers.emplace_back([&] {
        while (!stopped) {
          const int page = nextPage++;
          if (page > n) break;
          auto& promise = promises[static_cast<std::size_t>(page - 1)];
          try {
            promise.set_value(createPageImage(&croppedPdfFile, page, imageType, thicken, density, &pdfRenderServices,
                                              executionControl));
          } catch (...) {
            promise.set_exception(std::current_exception());
          }
        }
      });
    }

    epub::EpubBook book(cropData.getTitle(), cropData.getAuthor());
    for (auto& future : futures) {
      // A renderer that hangs must not keep a cancelled export waiting.
      while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) checkCancelled(executionControl);
      fs::path image;
      try {
        image = future.get();
      } catch (...) {
        // A page that a cancel stopped (its worker noticed, or its renderer was ended) is the
        // cancel, not a failure.
        checkCancelled(executionControl);
        throw;
      }
      images.push_back(image);
      book.addPage(image);
    }
    if (executionControl) executionControl->resetProgress();
    if (cropData.isGenerateTableOfContents()) {
      for (const TocEntry& entry : Utils::getTableOfContents(intermediate)) book.addTocEntry(entry);
    }
    reportActivity(executionControl, "Writing EPUB...");
    epub::EpubWriter::write(book, resultFile, [&] { return executionControl && executionControl->isCancelled(); });

    cleanUp();
  } catch (...) {
    cleanUp();
    throw;
  }
  temporaryResult.release();
  return resultFile;
}

}  // namespace folivex::engine
