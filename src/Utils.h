#pragma once

// Static helpers of the application root: file reading and writing of the model,
// page analysis, and the installation lookup. Each group is implemented in a source
// file of its own (UtilsFiles.cpp, UtilsPages.cpp, UtilsInstallation.cpp).

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OperatingSystem.h"
#include "TocEntry.h"
#include "data/FileError.h"
#include "data/PageItemData.h"
#include "engine/CropSpace.h"
#include "geom/Position.h"
#include "zef/lang/BeanProperty.h"
#include "geom/Rect.h"
#include "geom/Rotation.h"
#include "geom/Size.h"
#include "pdf/PdfTypes.h"

namespace folivex::pdf {
class PdfDocument;
}
namespace folivex::data {
class CropSettings;
class ProjectData;
class XStream;
}  // namespace folivex::data

namespace folivex {

class Utils {
 public:
  Utils() = delete;

  // --- project and configuration files, PDF identity hash (UtilsFiles.cpp) ---

  // Writes data with the serializer (ProjectData::X_STREAM() or AppConfig::X_STREAM()) as
  // gzip-compressed XML. The file is replaced only once the new contents are complete on
  // disk (sibling temporary file, flushed, renamed over it): on any failure the previous
  // file stays as it was. data::FileError(IO) names the file on failure; a missing data
  // fails with "data is marked non-null but is null", an empty path with "file ...".
  static void writeZipped(const data::XStream& xStream, const std::shared_ptr<const zef::lang::Bean>& data,
                          const std::filesystem::path& file);
  // The record stored in the file. data::FileError: IO for a missing, unreadable or
  // non-gzip file, DAMAGED for broken compressed data, a bomb, or a document that does not
  // read. Never returns a partial record.
  static std::shared_ptr<zef::lang::Bean> readZipped(const data::XStream& xStream, const std::filesystem::path& file);
  // The same, failing as DAMAGED when the root record is not a T.
  template <class T>
  static std::shared_ptr<T> readZippedAs(const data::XStream& xStream, const std::filesystem::path& file) {
    auto record = std::dynamic_pointer_cast<T>(readZipped(xStream, file));
    if (!record) throw data::FileError(data::FileError::Kind::DAMAGED, file, "Unexpected root record");
    return record;
  }

  // The PDF identity hash (MurmurHash3 x86 32-bit, seed 0, over every byte) as its
  // 8-character text: the four bytes least significant first, lower-case hex.
  static std::string getPdfHashCode(std::istream& source);
  static std::string getPdfHashCode(const std::vector<unsigned char>& bytes);
  // data::FileError(IO) when the file cannot be read.
  static std::string getPdfHashCode(const std::filesystem::path& file);

  // --- page geometry and page analysis (UtilsPages.cpp) ---
  // Page numbers are 1-based and checked first: outside 1 .. page count throws
  // std::invalid_argument("The validated expression is false") before the page is read.
  // A document handle without a document throws "pdfDocument is marked non-null but is null".
  // Crop space and full-page space: see engine/CropSpace.h.

  using PageItem = std::pair<data::PageItemData::PageItemType, geom::Rect>;

  // The mapping of one page at a layout rotation, for callers that map many values (and the
  // renderer, which draws with its matrix).
  static engine::CropSpace getCropSpace(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                        geom::Rotation pageRotation);
  // A user-space rectangle in full-page space.
  static geom::Rect getActualBounds(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation,
                                    const pdf::PdfRectangle& rect);
  // The crop box in full-page space.
  static geom::Rect getActualCropBox(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation);
  // A user-space rectangle in crop space.
  static geom::Rect getCropBounds(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation,
                                  const pdf::PdfRectangle& rect);
  static geom::Size getCropPageSize(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation);
  // A user-space point (a table-of-contents position) in crop space.
  static geom::Position getCropPosition(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                        geom::Rotation pageRotation, const pdf::PdfPoint& position);
  static geom::Size getFullPageSize(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation);
  // rect turned clockwise by angle (reduced modulo 360) inside the unturned area size;
  // std::invalid_argument("Rotation must a multiple of 90!") for any other angle.
  static geom::Rect rotate(const geom::Rect& rect, const geom::Size& size, int angle);

  // The text runs, images and (with includePaths) painted paths of a page, in content order,
  // each with its kind and its bounds in crop space at the layout rotation. With a limit (crop
  // space) only items whose bounds strictly intersect it are kept, with their unclipped bounds.
  // Content of form objects and inline images count; clipping paths and shadings paint nothing
  // and are not reported; invisible text (scanned pages' text layers) counts.
  static std::vector<PageItem> getPageItemsBounds(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                                  geom::Rotation pageRotation, bool includePaths,
                                                  const std::optional<geom::Rect>& boundsLimit);

  // Replaces the crop frames of the layout that applies to the page (frames[1..]; frames[0], the
  // bounds frame, stays) by frames made from the page's content inside the automatic-framing
  // bounds, merged by the layout's lines per page and merging level, widened by the reader's
  // margin, clipped to the crop page, split when much taller than the screen. Every page that
  // shares the layout shows the new frames. Returns false, changing nothing, when no item lies
  // inside the bounds. Bounds that are missing where they are needed (a damaged project file)
  // fail with data::NoValuePresentError before anything changes.
  static bool autoFrame(const pdf::PdfDocument& pdfDocument, const data::CropSettings& cropSettings,
                        data::ProjectData& projectData, int pageNumber);

  // The document's outline as entries in outline order; empty without outline. An entry has a
  // page and a position (PDF user space of that page; convert with getCropPosition) when its
  // destination, explicit or named (looked up in the document's named destinations), leads to a
  // page of the document.
  static std::vector<TocEntry> getTableOfContents(const pdf::PdfDocument& pdfDocument);

  // --- installation folders (UtilsInstallation.cpp) ---

  // Name of the environment variable that overrides the installation's home folder: "FOLIVEX_HOME".
  static const std::string FOLIVEX_HOME;

  // What the installation lookup depends on. The lookup itself is a pure function of it, so that
  // every operating system's layout can be checked on any machine.
  struct Installation {
    std::optional<std::string> homeVariable;             // FOLIVEX_HOME; an empty value counts as set
    std::optional<std::filesystem::path> executablePath;  // the running executable, when the system reports it
    OperatingSystem operatingSystem = OperatingSystem::OTHER;
  };

  // The running process: its environment, its executable, its operating system.
  static Installation currentInstallation();

  static OperatingSystem getOperatingSystem();
  // The folder of the running executable (on macOS the folder above it). Throws
  // std::runtime_error("No value present") when the system does not report the executable.
  static std::filesystem::path getProcessHome();
  static std::filesystem::path getAppHome();
  static std::filesystem::path getAppBinary(const std::string& name);
  static std::filesystem::path getAppResource(const std::string& name);

  static std::filesystem::path getProcessHome(const Installation& installation);
  static std::filesystem::path getAppHome(const Installation& installation);
  static std::filesystem::path getAppBinary(const Installation& installation, const std::string& name);
  static std::filesystem::path getAppResource(const Installation& installation, const std::string& name);
};

}  // namespace folivex
