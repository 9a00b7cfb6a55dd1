/*
 * Runs arbitrary bytes through opening, page geometry, automatic framing and the outline, and
 * aborts the process when a result or an exception breaks the rules. Bytes that fail to open with
 * a PdfException end the check quietly. After that each operation runs inside its own step, so a
 * PdfException in one does not keep the later ones from being tried.
 */
#include "support/PdfAnalysisCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Utils.h"
#include "data/CropSettings.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/ProjectData.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfException.h"
#include "pdf/PdfPage.h"

namespace folivex::test {

namespace {

// Aborting instead of throwing matters because this is also called inside step bodies, where an
// exception would be caught, and a fuzzer records an abort as a crash.
[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "PDF analysis invariant broken: %s\n", what.c_str());
  std::abort();
}

// Caps the pages examined per input, so that a file with a huge page count does not take up the
// run.
constexpr int kPagesChecked = 8;

// Only the PDF layer's failures are expected from a hostile file.
template <class Step>
void step(const char* name, Step&& body) {
  try {
    body();
  } catch (const pdf::PdfException&) {
  } catch (const std::exception& e) {
    broken(std::string(name) + ": " + e.what());
  }
}

void visitEntries(const pdf::PdfDocument& document, const std::vector<TocEntry>& entries, int depth) {
  // Tested before the loop, so the empty child list of a leaf counts too: 200 levels of entries
  // pass, and a 201st is reported.
  if (depth > 200) broken("outline deeper than its reader allows");
  for (const TocEntry& entry : entries) {
    if (entry.pageNumber()) {
      if (*entry.pageNumber() < 1 || *entry.pageNumber() > document.pageCount()) broken("outline page outside the document");
      if (entry.position()) {
        // Reached only with a page number inside the document. The step of its own lets the walk
        // go on to the next entry after a PdfException.
        step("crop position", [&] { Utils::getCropPosition(document, *entry.pageNumber(), geom::Rotation::R_0, *entry.position()); });
      }
    }
    visitEntries(document, entry.nestedTocEntries(), depth + 1);
  }
}

}  // namespace

void checkPdfAnalysisInput(const std::uint8_t* data, std::size_t size) {
  std::optional<pdf::PdfDocument> document;
  try {
    document = pdf::PdfDocument::open(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const pdf::PdfException&) {
    return;
  }
  int pages = 0;
  // If counting throws a PdfException, pages stays 0 and the page loop below is skipped.
  step("page count", [&] { pages = document->pageCount(); });
  if (pages < 0) broken("negative page count");
  const int checked = std::min(pages, kPagesChecked);
  auto settings = data::CropSettings::builder().build();
  auto layout = std::make_shared<data::PageData>();
  layout->getFrames().push_back(std::make_shared<data::FrameData>(0, 0, 100000, 100000, std::nullopt));
  // A document without pages still gets a project of one page, so neither the project nor its
  // range is built with zero.
  auto project = data::ProjectData::builder().pagesCount(std::max(checked, 1)).frontBackPages(false).build();
  project->setAutoFrameBounds(std::make_shared<data::FrameData>(0, 0, 100000, 100000, std::nullopt));
  project->getGroups().push_back(std::make_shared<data::GroupData>(
      data::GroupData::GENERAL_GROUP_NAME, std::make_shared<data::PagesRange>(std::max(checked, 1)), layout,
      data::Optional<data::PageData>::empty()));
  for (int n = 1; n <= checked; ++n) {
    step("page", [&] {
      const pdf::PdfPage page = document->page(n);
      const int rotation = page.rotation();
      // The remainder alone would let -90 and 450 through, hence the two range tests; 0, 90, 180
      // and 270 remain.
      if (rotation % 90 != 0 || rotation < 0 || rotation >= 360) broken("a page rotation that is no quarter turn");
    });
    for (const geom::Rotation rotation : {geom::Rotation::R_0, geom::Rotation::R_90}) {
      step("page size", [&] { Utils::getCropPageSize(*document, n, rotation); });
      step("page items", [&] { Utils::getPageItemsBounds(*document, n, rotation, true, std::nullopt); });
    }
    step("automatic framing", [&] { Utils::autoFrame(*document, *settings, *project, n); });
  }
  step("outline", [&] { visitEntries(*document, Utils::getTableOfContents(*document), 0); });
}

}  // namespace folivex::test
