#include "pdf/PdfPage.h"

#include <charconv>
#include <string>

#include "pdf/PdfException.h"
#include "pdf/PdfFormXObject.h"
#include "pdf/detail/ContentDevice.h"
#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf {

namespace {

pdf_obj* obj(void* p) { return static_cast<pdf_obj*>(p); }

PdfRectangle toRectangle(fz_rect r) { return {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0}; }

// A box entry as a normalised rectangle, or nothing when it is absent or not a rectangle array.
// A /Parent cycle makes the inherited look-up throw.
pdf_obj* inherited(fz_context* ctx, pdf_obj* page, pdf_obj* key) {
  pdf_obj* value = nullptr;
  detail::guarded(ctx, "Cannot read a page attribute", [&] { value = pdf_dict_get_inheritable(ctx, page, key); });
  return value;
}

bool readBox(fz_context* ctx, pdf_obj* page, pdf_obj* key, fz_rect& out) {
  pdf_obj* box = inherited(ctx, page, key);
  if (!pdf_is_array(ctx, box) || pdf_array_len(ctx, box) < 4) return false;
  out = pdf_to_rect(ctx, box);
  return true;
}

// A PDF number: the value in single precision, shortest form, never with an exponent (which
// PDF does not allow).
void appendNumber(std::string& out, double value) {
  char buffer[96];
  float f = static_cast<float>(value);
  if (f == 0) f = 0;  // no "-0"
  auto result = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
  out.append(buffer, result.ptr);
}

}  // namespace

namespace detail {
pdf_obj* pageObjectOf(const PdfPage& page) { return obj(page.pageObject()); }
int pageIndexOf(const PdfPage& page) { return page.pageNumber() - 1; }
pdf_page* loadPage(const PdfPage& page) {
  fz_context* ctx = page.documentState()->ctx();
  pdf_page* loaded = nullptr;
  int index = pageIndexOf(page);
  guarded(ctx, "Cannot load a page", [&] { loaded = pdf_load_page(ctx, page.documentState()->doc, index); });
  return loaded;
}
}  // namespace detail

PdfPage::PdfPage(std::shared_ptr<detail::DocumentState> document, int index, void* pageObject)
    : document_(std::move(document)), index_(index), pageObject_(pdf_keep_obj(document_->ctx(), obj(pageObject))) {}

PdfPage::~PdfPage() { pdf_drop_obj(document_->ctx(), obj(pageObject_)); }

PdfPage::PdfPage(const PdfPage& other)
    : document_(other.document_), index_(other.index_), pageObject_(pdf_keep_obj(document_->ctx(), obj(other.pageObject_))) {}

PdfPage& PdfPage::operator=(const PdfPage& other) {
  if (this != &other) {
    PdfPage copy(other);
    std::swap(document_, copy.document_);
    std::swap(index_, copy.index_);
    std::swap(pageObject_, copy.pageObject_);
  }
  return *this;
}

namespace {
// An empty media box counts as US Letter, as viewers assume.
fz_rect effectiveMediaBox(fz_context* ctx, pdf_obj* page) {
  fz_rect box;
  if (!readBox(ctx, page, PDF_NAME(MediaBox), box) || fz_is_empty_rect(box)) box = fz_make_rect(0, 0, 612, 792);
  return box;
}
}  // namespace

PdfRectangle PdfPage::mediaBox() const { return toRectangle(effectiveMediaBox(document_->ctx(), obj(pageObject_))); }

// The crop box as the page states it, not cut to the media box: crop space, the renderer's image
// and stored frames all rest on it, and the renderer draws through its own matrix, so parts of
// the crop box beyond the media box simply show blank.
PdfRectangle PdfPage::cropBox() const {
  fz_context* ctx = document_->ctx();
  fz_rect crop;
  if (!readBox(ctx, obj(pageObject_), PDF_NAME(CropBox), crop) || fz_is_empty_rect(crop)) {
    return toRectangle(effectiveMediaBox(ctx, obj(pageObject_)));
  }
  return toRectangle(crop);
}

int PdfPage::rotation() const {
  fz_context* ctx = document_->ctx();
  const long long rotate = pdf_to_int(ctx, inherited(ctx, obj(pageObject_), PDF_NAME(Rotate)));
  // A value that is no multiple of 90 goes to the nearest quarter turn, as the library draws the
  // page, so that analysis, framing, export and renderer all see one rotation.
  const long long reduced = ((rotate % 360) + 360) % 360;
  return static_cast<int>(((reduced + 45) / 90) * 90 % 360);
}

void PdfPage::processContent(PdfContentListener& listener) const { detail::runContent(*this, listener); }

void PdfPage::setVisibleBox(const PdfRectangle& rect) {
  fz_context* ctx = document_->ctx();
  pdf_obj* page = obj(pageObject_);
  fz_rect box = fz_make_rect(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
  detail::guarded(ctx, "Cannot set a page box", [&] {
    pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), box);
    pdf_dict_put_rect(ctx, page, PDF_NAME(CropBox), box);
  });
}

void PdfPage::drawForm(const PdfFormXObject& form, const PdfMatrix& matrix) {
  if (form.documentState() != document_) throw PdfException("A form can only be drawn in its own document");
  fz_context* ctx = document_->ctx();
  pdf_document* doc = document_->doc;
  pdf_obj* page = obj(pageObject_);
  pdf_obj* formObject = obj(form.formObject());

  // A resource name that the page does not use yet.
  pdf_obj* resources = pdf_dict_get(ctx, page, PDF_NAME(Resources));
  pdf_obj* xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
  int n = 0;
  std::string name;
  do {
    name = "Fx" + std::to_string(n++);
  } while (pdf_dict_gets(ctx, xobjects, name.c_str()));

  std::string operators = "q ";
  for (double v : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f}) {
    appendNumber(operators, v);
    operators += ' ';
  }
  operators += "cm /" + name + " Do Q\n";

  const char* key = name.c_str();
  const char* text = operators.c_str();
  size_t length = operators.size();
  detail::guarded(ctx, "Cannot draw on a page", [&] {
    fz_buffer* buffer = nullptr;
    pdf_obj* added = nullptr;
    fz_var(buffer);
    fz_var(added);
    fz_try(ctx) {
      pdf_obj* res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
      if (!pdf_is_dict(ctx, res)) res = pdf_dict_put_dict(ctx, page, PDF_NAME(Resources), 2);
      pdf_obj* xobj = pdf_dict_get(ctx, res, PDF_NAME(XObject));
      if (!pdf_is_dict(ctx, xobj)) xobj = pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 2);
      pdf_dict_puts(ctx, xobj, key, formObject);

      pdf_obj* contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
      if (pdf_is_stream(ctx, contents)) {
        buffer = pdf_load_stream(ctx, contents);
        fz_append_data(ctx, buffer, text, length);
        pdf_update_stream(ctx, doc, contents, buffer, 0);
      } else {
        buffer = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(text), length);
        added = pdf_add_stream(ctx, doc, buffer, nullptr, 0);
        if (pdf_is_array(ctx, contents)) {
          pdf_array_push(ctx, contents, added);
        } else {
          pdf_dict_put(ctx, page, PDF_NAME(Contents), added);
        }
      }
    }
    fz_always(ctx) {
      fz_drop_buffer(ctx, buffer);
      pdf_drop_obj(ctx, added);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
  });
}

}  // namespace folivex::pdf
