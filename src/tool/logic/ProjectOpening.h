#pragma once

#include <filesystem>
#include <string>

#include "data/ProjectData.h"

namespace folivex::tool {

// The checks that opening a project makes on its PDF before anything of the open project is
// released; each failure is an exception whose text the error dialog shows.
class ProjectOpening {
 public:
  ProjectOpening() = delete;

  // The project's PDF must be a regular file: a device or a pipe named by a project file would be
  // read without end, or block the open.
  static void checkPdfFile(const std::filesystem::path& pdfFile);

  // The PDF's identity hash; an I/O failure becomes "Failed to generate hash code of pdf '<path>'!".
  static std::string pdfHashCode(const std::filesystem::path& pdfFile);

  // An existing project must be opened over the PDF it was made from: the same identity hash
  // (as text) and the same page count, since every page number in the record is checked
  // against its own count only.
  static void checkSamePdf(const data::ProjectData& record, const std::string& pdfHashCode, int pagesCount,
                           const std::filesystem::path& pdfFile);

  // A record read from a project file must be one the window can show: every page has a layout
  // and excluded-pages state, every custom page is a page of the project, and every frame shown
  // has values the frames table can show. A hand-edited file fails here, before anything of the
  // open project is released, instead of half-way through opening or at the first page shown.
  static void checkRecord(const data::ProjectData& record);
};

}  // namespace folivex::tool
