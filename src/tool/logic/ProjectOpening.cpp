/*
 * Guards the opening of a project with independent checks that return normally or throw. They
 * change nothing in the record, so a failed check leaves no state to undo.
 */
#include "tool/logic/ProjectOpening.h"

#include <exception>
#include <stdexcept>
#include <system_error>

#include "Utils.h"
#include "tool/logic/PageFrames.h"
#include "zef/MessageSource.h"

namespace folivex::tool {

void ProjectOpening::checkPdfFile(const std::filesystem::path& pdfFile) {
  std::error_code error;
  const auto status = std::filesystem::status(pdfFile, error);
  // status() follows symbolic links and, given the error code, does not throw. A file that is
  // missing or cannot be queried passes here, since exists() is then false; only something known
  // to be of another type is refused.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw std::runtime_error("Cannot read PDF file " + pdfFile.string() + ": not a regular file");
  }
}

std::string ProjectOpening::pdfHashCode(const std::filesystem::path& pdfFile) {
  try {
    return Utils::getPdfHashCode(pdfFile);
  } catch (const std::exception&) {
    // The original exception stays nested inside the new one, so its cause can still be unwrapped.
    std::throw_with_nested(std::runtime_error(zef::formatMessage(
        "Failed to generate hash code of pdf ''{0}''!", {std::filesystem::absolute(pdfFile).string()})));
  }
}

void ProjectOpening::checkSamePdf(const data::ProjectData& record, const std::string& pdfHashCode, int pagesCount,
                                  const std::filesystem::path& pdfFile) {
  const std::string path = std::filesystem::absolute(pdfFile).string();
  if (record.getPdfHashCode() != pdfHashCode) {
    throw std::runtime_error(zef::formatMessage(
        "Hash code of pdf ''{0}'' has been changed!\n"
        "Either make sure former pdf is in use or create new project with updated pdf and import this project.",
        {path}));
  }
  // Counts are compared only once the hashes agree, so a changed PDF is reported as changed even
  // if its length differs too.
  if (record.getPagesCount() != pagesCount) {
    throw std::runtime_error(zef::formatMessage("Pdf ''{0}'' has {1} pages, but the project was made for {2}!",
                                                {path, std::to_string(pagesCount),
                                                 std::to_string(record.getPagesCount())}));
  }
}

void ProjectOpening::checkRecord(const data::ProjectData& record) {
  const int pagesCount = record.getPagesCount();
  // Also bounds the walk over the pages below: the count is the file's, not yet the PDF's.
  if (pagesCount > data::PagesRange::kMaxStoredPage) {
    throw std::runtime_error("The project has " + std::to_string(pagesCount) + " pages; a project holds at most " +
                             std::to_string(data::PagesRange::kMaxStoredPage) + " pages!");
  }
  // The walk below stops at pagesCount and would never reach such an entry: in a project of 10
  // pages, custom page 12 is caught only here.
  for (const auto& [page, layout] : record.getCustomPages()) {
    if (page < 1 || page > pagesCount) {
      throw std::runtime_error("Custom page " + std::to_string(page) + " is not a page of the project!");
    }
  }
  for (int page = 1; page <= pagesCount; ++page) {
    try {
      // This call and the getters below are made for the exceptions they may throw, and their
      // results are dropped. A null frame is turned into an exception before it would be
      // dereferenced.
      record.isExcludePage(page);
      for (const auto& frame : PageFrames::of(record, page)) {
        if (!frame) throw data::NoValuePresentError();
        frame->getXU();
        frame->getYU();
        frame->getWidthU();
        frame->getHeightU();
      }
    } catch (const std::exception& e) {
      throw std::runtime_error("Page " + std::to_string(page) + " of the project cannot be shown: " + e.what());
    }
  }
}

}  // namespace folivex::tool
