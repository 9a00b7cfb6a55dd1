#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "data/ProjectData.h"
#include "geom/Size.h"
#include "pdf/PdfDocumentInfo.h"

namespace folivex::pdf {
class PdfDocument;
}

namespace folivex::tool {

// The record of a new project: made when the user picks a PDF, completed from the PDF once it
// has been opened.
class NewProject {
 public:
  NewProject() = delete;

  // A default record for the PDF: its absolute path, and the output path beside it ("Book.pdf"
  // gives "Book_cropped.pdf"; only an exact ".pdf" is cut).
  static std::shared_ptr<data::ProjectData> create(const std::filesystem::path& pdfFile);

  // Fills in what comes from the PDF: its identity hash, its page count, title and author (the
  // document information, else the file name less ".pdf" and no author), the automatic-framing
  // bounds (2.5 % in from each side of page 1 in crop space at R_0), and the general group over
  // every page with a bounds frame and two frames that overlap by 5 % of a frame's height; back
  // layout and back bounds copies while front/back pages are on. A PDF without pages fails.
  static void complete(data::ProjectData& record, const std::string& pdfHashCode, int pagesCount,
                       const pdf::PdfDocumentInfo& info, geom::Size firstPageSize);
  // The same, reading the page count, the information and page 1's size from the document.
  static void complete(data::ProjectData& record, const std::string& pdfHashCode, const pdf::PdfDocument& document);

  // "Book_cropped.pdf" for "Book.pdf", "Book.PDF_cropped.pdf" for "Book.PDF".
  static std::string outputFilePath(const std::string& pdfFilePath);
};

}  // namespace folivex::tool
