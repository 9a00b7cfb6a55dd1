/*
 * Turns a document's outline and its named destinations into plain values that hold no MuPDF
 * objects. Both walks pass each target to readDestination, which keeps a name as it stands and
 * turns an explicit array into a page number, a kind and parameters. Both also record the object
 * numbers they have visited and limit their depth, so links that form a loop come to an end.
 */
#include "pdf/detail/OutlineReading.h"

#include <set>

#include "pdf/detail/PageIndex.h"
#include "pdf/detail/PdfText.h"

namespace folivex::pdf::detail {

namespace {

constexpr int kMaxDepth = 100;

// Gives the 1-based number of a page object, or nothing when it is not a page of this document.
// The page index answers when there is one; otherwise the library's lookup does, and its answer is
// checked.
std::optional<int> pageNumberOf(DocumentState& state, pdf_obj* page) {
  fz_context* ctx = state.ctx();
  if (!pdf_is_dict(ctx, page) || !pdf_name_eq(ctx, pdf_dict_get(ctx, page, PDF_NAME(Type)), PDF_NAME(Page))) {
    return std::nullopt;
  }
  if (const PageIndex* pages = state.pages()) {
    const std::optional<int> index = pages->indexOf(page);
    if (!index) return std::nullopt;
    return *index + 1;
  }
  pdf_document* doc = state.doc;
  int index = -1;
  bool inDocument = false;
  // The lambda assigns only an int and a bool declared outside it, because guarded allows no C++
  // object with a destructor inside its body.
  guarded(ctx, "Cannot find the page of a destination", [&] {
    index = pdf_lookup_page_number(ctx, doc, page);
    // A page dictionary outside the page tree still gets a number from the lookup: it counts
    // only when the page tree holds that very object at that place.
    if (index >= 0 && index < pdf_count_pages(ctx, doc)) {
      inDocument = pdf_resolve_indirect(ctx, pdf_lookup_page_obj(ctx, doc, index)) == pdf_resolve_indirect(ctx, page);
    }
  });
  if (!inDocument) return std::nullopt;
  return index + 1;
}

std::string bytesOf(fz_context* ctx, pdf_obj* nameOrString) {
  if (pdf_is_name(ctx, nameOrString)) return pdf_to_name(ctx, nameOrString);
  // The length is passed along because a PDF string may contain zero bytes, which would otherwise
  // cut the key short.
  return std::string(pdf_to_str_buf(ctx, nameOrString), pdf_to_str_len(ctx, nameOrString));
}

class OutlineWalker {
 public:
  explicit OutlineWalker(DocumentState& state) : state_(state), ctx_(state.ctx()) {}

  // The root counts as visited: an item that leads back to it ends there too.
  std::vector<PdfOutlineItem> rootChildren(pdf_obj* root) {
    firstVisit(root);
    return children(root, 0);
  }

  // Siblings are followed in a loop and only nesting recurses, so a long flat list uses no extra
  // stack. Depths 0 to 100 are read; an item at depth 100 still appears, but with no children.
  std::vector<PdfOutlineItem> children(pdf_obj* parent, int depth) {
    std::vector<PdfOutlineItem> items;
    if (depth > kMaxDepth) return items;
    for (pdf_obj* item = pdf_dict_get(ctx_, parent, PDF_NAME(First)); pdf_is_dict(ctx_, item);
         item = pdf_dict_get(ctx_, item, PDF_NAME(Next))) {
      // The visited set covers the whole walk, not just this list: an item linked from two places
      // appears only where it is met first, and the second list ends there.
      if (!firstVisit(item)) break;
      PdfOutlineItem read;
      read.title = textEntry(ctx_, item, PDF_NAME(Title)).value_or("");
      read.destination = destinationOf(item);
      read.children = children(item, depth + 1);
      items.push_back(std::move(read));
    }
    return items;
  }

 private:
  // /Dest takes precedence over the action, and only a GoTo action is followed. With neither, dest
  // stays null and the item has no destination.
  std::optional<PdfDestination> destinationOf(pdf_obj* item) {
    pdf_obj* dest = pdf_dict_get(ctx_, item, PDF_NAME(Dest));
    if (!dest) {
      pdf_obj* action = pdf_dict_get(ctx_, item, PDF_NAME(A));
      if (pdf_name_eq(ctx_, pdf_dict_get(ctx_, action, PDF_NAME(S)), PDF_NAME(GoTo))) {
        dest = pdf_dict_get(ctx_, action, PDF_NAME(D));
      }
    }
    return readDestination(state_, dest);
  }

  bool firstVisit(pdf_obj* item) {
    // Number 0 means a dictionary written in place. It has no number to record, so it always
    // passes.
    int num = pdf_to_num(ctx_, item);
    return num == 0 || visited_.insert(num).second;
  }

  DocumentState& state_;
  fz_context* ctx_;
  std::set<int> visited_;
};

// Collects the entries of one name tree node, then those of its kids. As emplace leaves an
// existing key alone, the first destination found for a name wins.
void walkNameTree(DocumentState& state, pdf_obj* node, std::set<int>& visited, int depth,
                  std::map<std::string, PdfDestination>& out) {
  fz_context* ctx = state.ctx();
  if (!pdf_is_dict(ctx, node) || depth > kMaxDepth) return;
  int num = pdf_to_num(ctx, node);
  if (num != 0 && !visited.insert(num).second) return;
  pdf_obj* names = pdf_dict_get(ctx, node, PDF_NAME(Names));
  // /Names alternates keys and values. With a length of 5 the pairs at 0 and 2 are read, and the
  // last key, which has no value, is passed over.
  for (int i = 0, n = pdf_array_len(ctx, names); i + 1 < n; i += 2) {
    pdf_obj* key = pdf_array_get(ctx, names, i);
    if (!pdf_is_string(ctx, key) && !pdf_is_name(ctx, key)) continue;
    auto dest = readDestination(state, pdf_array_get(ctx, names, i + 1));
    if (dest) out.emplace(bytesOf(ctx, key), std::move(*dest));
  }
  pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
  for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i) {
    walkNameTree(state, pdf_array_get(ctx, kids, i), visited, depth + 1, out);
  }
}

}  // namespace

std::vector<PdfOutlineItem> readOutlineChildren(DocumentState& state, pdf_obj* parent) {
  return OutlineWalker(state).rootChildren(parent);
}

std::optional<PdfDestination> readDestination(DocumentState& state, pdf_obj* value) {
  fz_context* ctx = state.ctx();
  if (pdf_is_dict(ctx, value)) value = pdf_dict_get(ctx, value, PDF_NAME(D));
  PdfDestination dest;
  if (pdf_is_name(ctx, value) || pdf_is_string(ctx, value)) {
    dest.name = bytesOf(ctx, value);
    return dest;
  }
  if (!pdf_is_array(ctx, value)) return std::nullopt;
  dest.isExplicit = true;
  // An array whose first element is no page of this document still gives a destination, just
  // without a page number.
  dest.pageNumber = pageNumberOf(state, pdf_array_get(ctx, value, 0));
  pdf_obj* kind = pdf_array_get(ctx, value, 1);
  if (pdf_is_name(ctx, kind)) dest.kind = pdf_to_name(ctx, kind);
  // An element that is not a number keeps its place as an empty value, so positions still tell the
  // parameters apart: [page /XYZ null 700 0] gives empty, 700, 0.
  for (int i = 2, n = pdf_array_len(ctx, value); i < n; ++i) {
    pdf_obj* parameter = pdf_array_get(ctx, value, i);
    dest.parameters.push_back(pdf_is_number(ctx, parameter) ? std::optional<double>(pdf_to_real(ctx, parameter))
                                                            : std::nullopt);
  }
  return dest;
}

std::map<std::string, PdfDestination> readNamedDestinations(DocumentState& state) {
  fz_context* ctx = state.ctx();
  pdf_document* doc = state.doc;
  std::map<std::string, PdfDestination> out;
  pdf_obj* root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
  std::set<int> visited;
  // The name tree is read before the /Dests dictionary of the catalog, so its entry wins when both
  // define a name.
  walkNameTree(state, pdf_dict_get(ctx, pdf_dict_get(ctx, root, PDF_NAME(Names)), PDF_NAME(Dests)), visited, 0, out);
  pdf_obj* old = pdf_dict_get(ctx, root, PDF_NAME(Dests));
  for (int i = 0, n = pdf_dict_len(ctx, old); i < n; ++i) {
    auto dest = readDestination(state, pdf_dict_get_val(ctx, old, i));
    if (dest) out.emplace(pdf_to_name(ctx, pdf_dict_get_key(ctx, old, i)), std::move(*dest));
  }
  return out;
}

}  // namespace folivex::pdf::detail
