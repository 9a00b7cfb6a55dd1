#pragma once

// The MuPDF handles behind the PDF layer. Only src/pdf/ and src/quillet/ include this header;
// everything else sees the layer's own types.

#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace folivex::pdf {
class PdfSession;
class PdfDocument;
class PdfPage;
}  // namespace folivex::pdf

namespace folivex::pdf::detail {

class PageIndex;

// A context cloned from the process-wide base context (which has the locks that cloning needs).
struct SessionState {
  fz_context* ctx = nullptr;
  SessionState();
  ~SessionState();
  SessionState(const SessionState&) = delete;
  SessionState& operator=(const SessionState&) = delete;
};

struct DocumentState {
  std::shared_ptr<SessionState> session;
  pdf_document* doc = nullptr;
  // One graft map per source document, so that resources shared by several pages of a source
  // are copied into this document once. The source stays alive as long as its map.
  std::vector<std::pair<std::shared_ptr<DocumentState>, pdf_graft_map*>> graftMaps;

  // Made by PdfDocument::create: its page tree is the flat list of the pages appended to it.
  bool created = false;
  // The page index, read at the first look-up. MuPDF's own page maps are no use here: in 1.21 every
  // look-up through them keeps the page object once more, so the document leaks its pages.
  std::unique_ptr<PageIndex> pageIndex;
  bool pageIndexRead = false;
  // The index, or nullptr for a tree that it does not take (the library walks that one).
  const PageIndex* pages();
  // Before the page tree changes in other ways than an append, or its objects are renumbered.
  void forgetPages();

  DocumentState(std::shared_ptr<SessionState> s, pdf_document* d);
  ~DocumentState();
  DocumentState(const DocumentState&) = delete;
  DocumentState& operator=(const DocumentState&) = delete;

  fz_context* ctx() const { return session->ctx; }
};

// Runs body (MuPDF calls and plain values only: no C++ object with a destructor, nothing that
// throws a C++ exception) inside fz_try and turns a MuPDF error into a PdfException (or a
// PdfIOException when ioError is set) whose message begins with what.
// noinline: the setjmp must stay in this frame, so the caller's variables are never clobbered.
[[noreturn]] void throwCaught(fz_context* ctx, const char* what, bool ioError);

template <class Body>
__attribute__((noinline)) void guarded(fz_context* ctx, const char* what, Body&& body, bool ioError = false) {
  bool failed = false;
  fz_try(ctx) { body(); }
  fz_catch(ctx) { failed = true; }
  if (failed) throwCaught(ctx, what, ioError);
}

fz_context* contextOf(const PdfSession& session);
fz_context* contextOf(const PdfDocument& document);
pdf_document* documentOf(const PdfDocument& document);
const std::shared_ptr<DocumentState>& stateOf(const PdfDocument& document);
// The page dictionary (borrowed: valid while the document lives) and its 0-based index.
pdf_obj* pageObjectOf(const PdfPage& page);
int pageIndexOf(const PdfPage& page);
// Loads the page for running or rendering; the caller drops it with fz_drop_page.
pdf_page* loadPage(const PdfPage& page);

}  // namespace folivex::pdf::detail
