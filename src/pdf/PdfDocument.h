#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/PdfDocumentInfo.h"
#include "pdf/PdfSession.h"
#include "pdf/PdfTypes.h"

namespace folivex::pdf {

namespace detail {
struct DocumentState;
}

class PdfPage;
class PdfFormXObject;
class PdfOutlineItem;
class PdfOutlineNode;
class PdfDestination;

// A PDF document: opened read-only from a file or from bytes, or created empty to be written.
// Copies of a PdfDocument share the same document. It is used by one thread at a time, together
// with its session (see PdfSession); pages and outline nodes taken from it keep it alive.
class PdfDocument {
 public:
  // An unreadable or non-PDF input throws PdfIOException. A damaged file that the library can
  // repair opens as repaired.
  static PdfDocument open(const std::filesystem::path& path, const PdfSession& session = PdfSession());
  // The bytes are copied; the caller may release them at once. (A std::string here is the
  // document's content, not a file name: pass a std::filesystem::path to open a file.)
  static PdfDocument open(const std::vector<unsigned char>& bytes, const PdfSession& session = PdfSession());
  static PdfDocument open(const std::string& bytes, const PdfSession& session = PdfSession());
  // An empty document (no pages), to be filled and saved.
  static PdfDocument create(const PdfSession& session = PdfSession());

  PdfSession session() const;

  int pageCount() const;
  // pageNumber is 1-based; outside 1 .. pageCount() throws PdfException.
  PdfPage page(int pageNumber) const;

  // Document information; absent entries are empty.
  PdfDocumentInfo info() const;
  // These create the information dictionary when the document has none.
  void setCreator(const std::string& text);
  void setAuthor(const std::string& text);
  void setTitle(const std::string& text);

  // Writing.
  // Copies sourcePage (of a document of the same session) into this document as a form object
  // whose space is the page's user space, cut to the page's crop box. Resources shared between
  // pages of one source are copied once.
  PdfFormXObject copyPageAsForm(const PdfPage& sourcePage);
  // A new, empty page of width × height points (media box at the origin), appended at the end.
  PdfPage addPage(float width, float height);

  // Outline.
  // The outline read as a tree of values; empty when the document has no outline root.
  // A root without children gives an empty list.
  std::optional<std::vector<PdfOutlineItem>> outline() const;
  // The outline root for adding items; created when the document has none.
  PdfOutlineNode outlineRootForWriting();
  // Named destinations, from the catalog's /Names /Dests name tree and the older /Dests
  // dictionary (the name tree wins where both define a name). Keys are the names' bytes.
  std::map<std::string, PdfDestination> namedDestinations() const;

  // Writes the document with unused objects removed, objects renumbered and streams compressed.
  // The work grows linearly with the document: identical objects are not searched for (that pass
  // compares objects pairwise), and streams that are already encoded keep their bytes. A path that
  // cannot be written throws PdfIOException.
  void save(const std::filesystem::path& path);
  // Writes the document as it stands, for a reader that saves it again: nothing is collected and
  // new streams stay unencoded. A path that cannot be written throws PdfIOException.
  void saveIntermediate(const std::filesystem::path& path);

  // Whether the library had to repair the file while opening it.
  bool wasRepaired() const;

  explicit PdfDocument(std::shared_ptr<detail::DocumentState> state) : state_(std::move(state)) {}
  const std::shared_ptr<detail::DocumentState>& state() const { return state_; }

 private:
  std::shared_ptr<detail::DocumentState> state_;
};

}  // namespace folivex::pdf
