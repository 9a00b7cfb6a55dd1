/*
 * Opens, creates, edits and saves PDF documents through MuPDF, turning its errors into C++
 * exceptions. Opening goes from a file or bytes to a stream, then to a checked document owned by a
 * shared DocumentState, which also holds the session, the page index and the graft maps. Copies of
 * a document and the pages and nodes handed out share that state. Page look-ups use the index
 * where it can be read, so changes to the page tree and saves must update or discard it. Objects
 * fetched from dictionaries are borrowed, while created ones are dropped here once something else
 * holds them.
 */
#include "pdf/PdfDocument.h"

#include <system_error>

#include "pdf/PdfException.h"
#include "pdf/PdfDestination.h"
#include "pdf/PdfFormXObject.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfOutlineNode.h"
#include "pdf/detail/CollectingSave.h"
#include "pdf/detail/OutlineReading.h"
#include "pdf/detail/PageIndex.h"
#include "pdf/detail/PageTreeCount.h"
#include "pdf/PdfIOException.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/MupdfAccess.h"
#include "pdf/detail/PdfText.h"

namespace folivex::pdf {

namespace detail {

DocumentState::DocumentState(std::shared_ptr<SessionState> s, pdf_document* d) : session(std::move(s)), doc(d) {}

DocumentState::~DocumentState() {
  // The session member is destroyed only after this body ends, so the context is still usable for
  // each drop.
  fz_context* c = ctx();
  pageIndex.reset();  // its references go before the document
  for (auto& entry : graftMaps) pdf_drop_graft_map(c, entry.second);
  pdf_drop_document(c, doc);
}

// Reads the index on first use and returns null when that failed, which sends page() to MuPDF's
// own look-up. pageIndexRead is set after a failure too, so a broken tree is not walked again
// until forgetPages() clears the flag. The pointer is good only until the next forgetPages().
const PageIndex* DocumentState::pages() {
  if (!pageIndexRead) {
    try {
      pageIndex = PageIndex::read(ctx(), doc);
    } catch (const PdfException&) {
      pageIndex.reset();  // a tree that cannot be read is left to the library
    }
    pageIndexRead = true;
  }
  return pageIndex.get();
}

void DocumentState::forgetPages() {
  pageIndex.reset();
  pageIndexRead = false;
}

// These hand out borrowed handles: they stay valid as long as something holds the DocumentState,
// and callers must not drop them.
fz_context* contextOf(const PdfDocument& document) { return document.state()->ctx(); }
pdf_document* documentOf(const PdfDocument& document) { return document.state()->doc; }
const std::shared_ptr<DocumentState>& stateOf(const PdfDocument& document) { return document.state(); }

}  // namespace detail

namespace {

using detail::guarded;

// A page count that the page tree does not hold would make every per-page loop run over pages that
// are not there (a one-page file claiming 2,147,483,647 of them).
void checkPageCount(fz_context* ctx, pdf_document* doc, const char* what) {
  // On failure this function drops doc before throwing, so a caller must not drop it again. A
  // claim of 5 with 3 leaves is refused, a claim of 3 with 3 passes, and a negative claim is
  // refused whatever the tree holds.
  int claimed = 0;
  detail::PageTreeLeaves leaves;
  try {
    claimed = pdf_count_pages(ctx, doc);
    leaves = detail::countPageTreeLeaves(ctx, doc, claimed);
  } catch (...) {
    pdf_drop_document(ctx, doc);
    throw;
  }
  const int held = leaves.count;
  if (leaves.nullKid) {
    pdf_drop_document(ctx, doc);
    throw PdfIOException(std::string(what) + ": the page tree holds null in place of a page");
  }
  if (held < claimed || claimed < 0) {
    pdf_drop_document(ctx, doc);
    throw PdfIOException(std::string(what) + ": the page tree claims " + std::to_string(claimed) +
                         " pages but holds " + std::to_string(held));
  }
}

// Opens and checks the page tree at once, so that a file that is no PDF at all fails here and not
// at the first page. Takes ownership of stream.
pdf_document* openStream(fz_context* ctx, fz_stream* stream, const char* what) {
  pdf_document* doc = nullptr;
  bool failed = false;
  // fz_try is built on setjmp, so a local changed inside it needs fz_var to hold its value in
  // fz_catch.
  fz_var(doc);
  fz_try(ctx) {
    doc = pdf_open_document_with_stream(ctx, stream);
    pdf_count_pages(ctx, doc);
  }
  // The document keeps its own reference to the stream, so this one is dropped on success and
  // failure alike.
  fz_always(ctx) { fz_drop_stream(ctx, stream); }
  fz_catch(ctx) {
    pdf_drop_document(ctx, doc);
    doc = nullptr;
    failed = true;
  }
  if (failed) detail::throwCaught(ctx, what, true);
  // MuPDF has already tried the empty password; a document that still needs one cannot be read.
  if (pdf_needs_password(ctx, doc)) {
    pdf_drop_document(ctx, doc);
    throw PdfIOException(std::string(what) + ": the document is password protected");
  }
  checkPageCount(ctx, doc, what);
  return doc;
}

PdfDocument openBytes(const unsigned char* data, size_t size, const PdfSession& session) {
  fz_context* ctx = detail::contextOf(session);
  fz_stream* stream = nullptr;
  guarded(
      ctx, "Cannot read PDF bytes",
      [&] {
        // The buffer holds a copy of the bytes and the stream keeps the buffer, so both the
        // caller's data and this reference can go early.
        fz_buffer* buffer = fz_new_buffer_from_copied_data(ctx, data, size);
        fz_try(ctx) { stream = fz_open_buffer(ctx, buffer); }
        fz_always(ctx) { fz_drop_buffer(ctx, buffer); }
        fz_catch(ctx) { fz_rethrow(ctx); }
      },
      true);
  pdf_document* doc = openStream(ctx, stream, "Cannot read PDF bytes");
  return PdfDocument(std::make_shared<detail::DocumentState>(session.state(), doc));
}

// Returns a borrowed pointer, or null when create is false and the trailer has no usable
// dictionary. With create true, an Info entry that is not a dictionary is replaced.
pdf_obj* infoDictionary(fz_context* ctx, pdf_document* doc, bool create) {
  pdf_obj* info = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
  if (pdf_is_dict(ctx, info) || !create) return pdf_is_dict(ctx, info) ? info : nullptr;
  guarded(ctx, "Cannot create the document information", [&] {
    pdf_obj* created = pdf_add_new_dict(ctx, doc, 4);
    fz_try(ctx) { pdf_dict_put(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), created); }
    fz_always(ctx) { pdf_drop_obj(ctx, created); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    info = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
  });
  return info;
}

void setInfoEntry(const PdfDocument& document, pdf_obj* key, const std::string& text) {
  fz_context* ctx = detail::contextOf(document);
  pdf_document* doc = detail::documentOf(document);
  pdf_obj* info = infoDictionary(ctx, doc, true);
  // The pointer is taken outside the guarded block: a MuPDF error leaves that block by longjmp,
  // which runs no C++ destructors, so nothing that owns memory should be built inside.
  const char* value = text.c_str();
  guarded(ctx, "Cannot write the document information", [&] { pdf_dict_put_text_string(ctx, info, key, value); });
}

}  // namespace

PdfDocument PdfDocument::open(const std::filesystem::path& path, const PdfSession& session) {
  fz_context* ctx = detail::contextOf(session);
  std::string name = path.string();
  const char* file = name.c_str();
  std::string what = "Cannot read PDF file " + name;
  const char* whatText = what.c_str();
  fz_stream* stream = nullptr;
  guarded(ctx, whatText, [&] { stream = fz_open_file(ctx, file); }, true);
  pdf_document* doc = openStream(ctx, stream, whatText);
  return PdfDocument(std::make_shared<detail::DocumentState>(session.state(), doc));
}

PdfDocument PdfDocument::open(const std::vector<unsigned char>& bytes, const PdfSession& session) {
  return openBytes(bytes.data(), bytes.size(), session);
}

PdfDocument PdfDocument::open(const std::string& bytes, const PdfSession& session) {
  return openBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), session);
}

PdfDocument PdfDocument::create(const PdfSession& session) {
  fz_context* ctx = detail::contextOf(session);
  pdf_document* doc = nullptr;
  guarded(ctx, "Cannot create a PDF document", [&] { doc = pdf_create_document(ctx); });
  auto state = std::make_shared<detail::DocumentState>(session.state(), doc);
  // Tells addPage() that the root's Kids array can take new pages directly.
  state->created = true;
  return PdfDocument(std::move(state));
}

PdfSession PdfDocument::session() const { return PdfSession(state_->session); }

int PdfDocument::pageCount() const {
  fz_context* ctx = state_->ctx();
  int count = 0;
  guarded(ctx, "Cannot count the pages", [&] { count = pdf_count_pages(ctx, state_->doc); });
  return count;
}

PdfPage PdfDocument::page(int pageNumber) const {
  int count = pageCount();
  if (pageNumber < 1 || pageNumber > count) {
    throw PdfException("Page " + std::to_string(pageNumber) + " does not exist (the document has " +
                       std::to_string(count) + " pages)");
  }
  const int index = pageNumber - 1;
  // page(3) asks for index 2; the check above keeps the index in range for both look-ups.
  if (const detail::PageIndex* pages = state_->pages()) return PdfPage(state_, index, pages->page(index));
  fz_context* ctx = state_->ctx();
  pdf_obj* object = nullptr;
  guarded(ctx, "Cannot read a page", [&] { object = pdf_lookup_page_obj(ctx, state_->doc, index); });
  return PdfPage(state_, index, object);
}

PdfDocumentInfo PdfDocument::info() const {
  fz_context* ctx = state_->ctx();
  PdfDocumentInfo result;
  // Passing false keeps reading free of side effects: a document without the dictionary is not
  // given one.
  pdf_obj* info = infoDictionary(ctx, state_->doc, false);
  if (!info) return result;
  result.title = detail::textEntry(ctx, info, PDF_NAME(Title));
  result.author = detail::textEntry(ctx, info, PDF_NAME(Author));
  result.creator = detail::textEntry(ctx, info, PDF_NAME(Creator));
  return result;
}

void PdfDocument::setCreator(const std::string& text) { setInfoEntry(*this, PDF_NAME(Creator), text); }
void PdfDocument::setAuthor(const std::string& text) { setInfoEntry(*this, PDF_NAME(Author), text); }
void PdfDocument::setTitle(const std::string& text) { setInfoEntry(*this, PDF_NAME(Title), text); }

namespace {
// Shared by both ways of saving; collects must be true when optionText asks for garbage
// collection, as it decides whether the save runs on a stack sized for the deep walk.
void saveWith(detail::DocumentState& state, const std::filesystem::path& path, const char* optionText, bool collects) {
  fz_context* ctx = state.ctx();
  state.forgetPages();  // a save may renumber the objects
  std::string name = path.string();
  const char* file = name.c_str();
  std::string what = "Cannot write PDF file " + name;
  const auto save = [&] {
    guarded(
        ctx, what.c_str(),
        [&] {
          pdf_write_options options;
          pdf_parse_write_options(ctx, &options, optionText);
          pdf_save_document(ctx, state.doc, file, &options);
        },
        true);
  };
  if (!collects) {
    save();
    return;
  }
  // The collection's walk is as deep as the longest chain of objects (a long outline), which may
  // be more than this thread's stack holds.
  const std::size_t stack = detail::markingStackBytes(detail::markingDepth(ctx, state.doc));
  try {
    detail::runOnStack(stack, save);
  } catch (const std::system_error& error) {
    throw PdfIOException(what + ": " + error.what());
  }
}
}  // namespace

// garbage=2: collect and renumber; 3 and 4 add the pairwise search for duplicates.
void PdfDocument::save(const std::filesystem::path& path) {
  saveWith(*state_, path, "garbage=2,compress,compress-fonts,compress-images", true);
}

void PdfDocument::saveIntermediate(const std::filesystem::path& path) { saveWith(*state_, path, "", false); }

namespace {
// pdf_insert_page finds the last page by walking the tree, n steps in a flat tree of n pages; the
// pages of a created document are the root's kids, so appending there is one step.
void appendToCreated(fz_context* ctx, pdf_document* doc, pdf_obj* page) {
  // Must be called inside an fz_try, since a malformed tree is reported with fz_throw. The three
  // changes belong together: Kids lists the page, Parent points back, and Count goes from, say, 2
  // to 3. Without the last, pageCount() would miss the page.
  pdf_obj* pages = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
  pdf_obj* kids = pdf_dict_get(ctx, pages, PDF_NAME(Kids));
  if (!pdf_is_array(ctx, kids)) fz_throw(ctx, FZ_ERROR_GENERIC, "malformed page tree");
  pdf_array_push(ctx, kids, page);
  pdf_dict_put(ctx, page, PDF_NAME(Parent), pages);
  pdf_dict_put_int(ctx, pages, PDF_NAME(Count), pdf_dict_get_int(ctx, pages, PDF_NAME(Count)) + 1);
}
}  // namespace

PdfPage PdfDocument::addPage(float width, float height) {
  fz_context* ctx = state_->ctx();
  pdf_document* doc = state_->doc;
  pdf_obj* object = nullptr;
  const bool appendToRoot = state_->created;
  // An append to a created document's root keeps the page index in step; an insertion elsewhere
  // may reshape the tree, so the index is read again.
  if (!appendToRoot) state_->forgetPages();
  auto add = [&] {
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    pdf_obj* page = nullptr;
    fz_var(resources);
    fz_var(contents);
    fz_var(page);
    fz_try(ctx) {
      resources = pdf_new_dict(ctx, doc, 1);
      contents = fz_new_buffer(ctx, 64);
      // pdf_add_page only creates the object; it belongs to no page tree until one of the branches
      // below links it in.
      page = pdf_add_page(ctx, doc, fz_make_rect(0, 0, width, height), 0, resources, contents);
      if (appendToRoot) {
        appendToCreated(ctx, doc, page);
      } else {
        pdf_insert_page(ctx, doc, -1, page);
      }
    }
    fz_always(ctx) {
      pdf_drop_obj(ctx, resources);
      fz_drop_buffer(ctx, contents);
    }
    fz_catch(ctx) {
      // Only a failed attempt drops the page here; on success the reference passes to object and
      // is dropped at the end of addPage().
      pdf_drop_obj(ctx, page);
      fz_rethrow(ctx);
    }
    object = page;
  };
  try {
    guarded(ctx, "Cannot add a page", add);
  } catch (...) {
    // The failed attempt may have changed the tree already, so an index built before it cannot be
    // relied on.
    state_->forgetPages();
    throw;
  }
  // An index not read yet needs nothing, as its first read will see the new page.
  if (appendToRoot && state_->pageIndex) {
    try {
      state_->pageIndex->append(object);
    } catch (...) {
      state_->forgetPages();  // read again at the next look-up
    }
  }
  // The page is last, so with 3 pages before, the count is now 4 and its index 3.
  PdfPage page(state_, pageCount() - 1, object);
  pdf_drop_obj(ctx, object);
  return page;
}

namespace {

// Loads the stream decoded. The line break keeps tokens apart: without it, a stream ending in q
// and one starting with BT would read as qBT.
void appendStream(fz_context* ctx, fz_buffer* all, pdf_obj* stream) {
  fz_buffer* piece = pdf_load_stream(ctx, stream);
  fz_try(ctx) {
    fz_append_buffer(ctx, all, piece);
    fz_append_byte(ctx, all, '\n');
  }
  fz_always(ctx) { fz_drop_buffer(ctx, piece); }
  fz_catch(ctx) { fz_rethrow(ctx); }
}

// Appends the page's content streams to all; several streams are joined by line breaks, as the
// PDF reads them.
void appendPageContent(fz_context* ctx, fz_buffer* all, pdf_obj* page) {
  pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
  if (pdf_is_stream(ctx, contents)) {
    appendStream(ctx, all, contents);
    return;
  }
  // A page without Contents has length 0 here and adds nothing; array entries that are not streams
  // are skipped.
  int n = pdf_array_len(ctx, contents);
  for (int i = 0; i < n; ++i) {
    pdf_obj* part = pdf_array_get(ctx, contents, i);
    if (pdf_is_stream(ctx, part)) appendStream(ctx, all, part);
  }
}

// Copies obj of another document into the target through map, or keeps it when both are one
// document. Returns an owned reference.
pdf_obj* copyInto(fz_context* ctx, pdf_graft_map* map, pdf_obj* obj) {
  return map ? pdf_graft_mapped_object(ctx, map, obj) : pdf_keep_obj(ctx, obj);
}

// A filter that is not a name, such as null or a number, counts as not plain, which sends the page
// down the decoding path.
bool isPlainFilter(fz_context* ctx, pdf_obj* filter) {
  return pdf_is_name(ctx, filter) && !pdf_name_eq(ctx, filter, PDF_NAME(Crypt));
}

// A page whose content is one stream that can travel with its encoded bytes: its filters are
// names (no crypt filter, whose keys belong to the source) and its data is in the file.
pdf_obj* singleCopyableContent(fz_context* ctx, pdf_obj* page) {
  // Returns a borrowed stream, or null to make copyPageAsForm() decode and join the content
  // instead. An array holding one stream is treated like the stream itself, and a missing Filter
  // is accepted because the raw bytes then are the content.
  pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
  if (pdf_is_array(ctx, contents) && pdf_array_len(ctx, contents) == 1) contents = pdf_array_get(ctx, contents, 0);
  if (!pdf_is_stream(ctx, contents) || pdf_dict_get(ctx, contents, PDF_NAME(F))) return nullptr;
  pdf_obj* filter = pdf_dict_get(ctx, contents, PDF_NAME(Filter));
  if (pdf_is_array(ctx, filter)) {
    for (int i = 0, n = pdf_array_len(ctx, filter); i < n; ++i) {
      if (!isPlainFilter(ctx, pdf_array_get(ctx, filter, i))) return nullptr;
    }
  } else if (filter && !isPlainFilter(ctx, filter)) {
    return nullptr;
  }
  return contents;
}

}  // namespace

PdfFormXObject PdfDocument::copyPageAsForm(const PdfPage& sourcePage) {
  // Turns the page into a form in three steps: find the graft map for the source, build the form
  // from content, resources and group, then wrap it. When source and target are one document, map
  // stays null and copyInto() shares the objects.
  const auto& source = sourcePage.documentState();
  if (source->session != state_->session) {
    throw PdfException("A page can only be copied between documents of one session");
  }
  fz_context* ctx = state_->ctx();
  pdf_graft_map* map = nullptr;
  if (source != state_) {
    // A map remembers what it has copied, so one per source lets later pages reuse fonts and
    // images that are already here. The stored entry also holds a reference to the source, keeping
    // it open until this document's state goes.
    for (auto& entry : state_->graftMaps) {
      if (entry.first == source) map = entry.second;
    }
    if (!map) {
      guarded(ctx, "Cannot copy a page", [&] { map = pdf_new_graft_map(ctx, state_->doc); });
      state_->graftMaps.emplace_back(source, map);
    }
  }
  pdf_obj* page = detail::pageObjectOf(sourcePage);
  PdfRectangle crop = sourcePage.cropBox();
  // fz_rect takes corners: a crop box at 10, 20 of size 100 × 200 becomes 10, 20, 110, 220.
  fz_rect bbox = fz_make_rect(crop.x, crop.y, crop.x + crop.width, crop.y + crop.height);
  pdf_document* doc = state_->doc;
  pdf_obj* form = nullptr;
  guarded(ctx, "Cannot copy a page", [&] {
    fz_buffer* content = nullptr;
    pdf_obj* resources = nullptr;
    pdf_obj* group = nullptr;
    pdf_obj* filter = nullptr;
    pdf_obj* parameters = nullptr;
    fz_var(content);
    fz_var(resources);
    fz_var(group);
    pdf_obj* single = nullptr;
    fz_var(filter);
    fz_var(parameters);
    fz_var(single);
    fz_try(ctx) {
      // The content goes into the form unchanged; one stream keeps its encoded bytes, so that
      // nothing is decoded here and encoded again when the document is saved.
      single = singleCopyableContent(ctx, page);
      if (single) {
        // Raw means the stream's filters stay applied, so Filter and DecodeParms must travel with
        // the bytes.
        content = pdf_load_raw_stream(ctx, single);
      } else {
        content = fz_new_buffer(ctx, 1024);
        appendPageContent(ctx, content, page);
      }
      pdf_obj* sourceResources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
      // Resources may be inherited from a parent node of the page tree; a page with none gets an
      // empty dictionary.
      resources = sourceResources ? copyInto(ctx, map, sourceResources) : pdf_new_dict(ctx, doc, 1);
      if (single) {
        fz_buffer* empty = fz_new_buffer(ctx, 1);
        fz_try(ctx) { form = pdf_new_xobject(ctx, doc, bbox, fz_identity, resources, empty); }
        fz_always(ctx) { fz_drop_buffer(ctx, empty); }
        fz_catch(ctx) { fz_rethrow(ctx); }
        pdf_obj* sourceFilter = pdf_dict_get(ctx, single, PDF_NAME(Filter));
        pdf_obj* sourceParameters = pdf_dict_get(ctx, single, PDF_NAME(DecodeParms));
        if (sourceFilter) {
          filter = copyInto(ctx, map, sourceFilter);
          pdf_dict_put(ctx, form, PDF_NAME(Filter), filter);
        }
        if (sourceParameters) {
          parameters = copyInto(ctx, map, sourceParameters);
          pdf_dict_put(ctx, form, PDF_NAME(DecodeParms), parameters);
        }
        // The final 1 marks the content as already encoded; with 0, MuPDF would remove the Filter
        // and DecodeParms entries just copied.
        pdf_update_stream(ctx, doc, form, content, 1);
      } else {
        form = pdf_new_xobject(ctx, doc, bbox, fz_identity, resources, content);
      }
      // A page's transparency group decides how its content blends; the form keeps it.
      pdf_obj* sourceGroup = pdf_dict_get(ctx, page, PDF_NAME(Group));
      if (sourceGroup) {
        group = copyInto(ctx, map, sourceGroup);
        pdf_dict_put(ctx, form, PDF_NAME(Group), group);
      }
    }
    fz_always(ctx) {
      fz_drop_buffer(ctx, content);
      pdf_drop_obj(ctx, resources);
      pdf_drop_obj(ctx, group);
      pdf_drop_obj(ctx, filter);
      pdf_drop_obj(ctx, parameters);
    }
    fz_catch(ctx) {
      pdf_drop_obj(ctx, form);
      form = nullptr;
      fz_rethrow(ctx);
    }
  });
  PdfFormXObject result(state_, form);
  pdf_drop_obj(ctx, form);
  return result;
}

namespace {
pdf_obj* catalog(fz_context* ctx, pdf_document* doc) { return pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)); }
}  // namespace

std::optional<std::vector<PdfOutlineItem>> PdfDocument::outline() const {
  fz_context* ctx = state_->ctx();
  pdf_obj* root = pdf_dict_get(ctx, catalog(ctx, state_->doc), PDF_NAME(Outlines));
  if (!pdf_is_dict(ctx, root)) return std::nullopt;
  return detail::readOutlineChildren(*state_, root);
}

PdfOutlineNode PdfDocument::outlineRootForWriting() {
  fz_context* ctx = state_->ctx();
  pdf_document* doc = state_->doc;
  pdf_obj* root = pdf_dict_get(ctx, catalog(ctx, doc), PDF_NAME(Outlines));
  // An existing root is returned with its items in place; another kind of entry is replaced below.
  if (pdf_is_dict(ctx, root)) return PdfOutlineNode(state_, root);
  guarded(ctx, "Cannot create the outline", [&] {
    pdf_obj* created = pdf_add_new_dict(ctx, doc, 4);
    fz_try(ctx) {
      pdf_dict_put(ctx, created, PDF_NAME(Type), PDF_NAME(Outlines));
      pdf_dict_put_int(ctx, created, PDF_NAME(Count), 0);
      pdf_dict_put(ctx, catalog(ctx, doc), PDF_NAME(Outlines), created);
    }
    fz_always(ctx) { pdf_drop_obj(ctx, created); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    // root must come from the catalog, whose reference remains after created is dropped.
    root = pdf_dict_get(ctx, catalog(ctx, doc), PDF_NAME(Outlines));
  });
  return PdfOutlineNode(state_, root);
}

std::map<std::string, PdfDestination> PdfDocument::namedDestinations() const {
  return detail::readNamedDestinations(*state_);
}

bool PdfDocument::wasRepaired() const { return pdf_was_repaired(state_->ctx(), state_->doc) != 0; }

}  // namespace folivex::pdf
