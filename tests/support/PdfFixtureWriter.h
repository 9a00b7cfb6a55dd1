#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folivex::test {

// A rectangle for fixture pages: lower-left corner, width and height in PDF user space.
struct FixtureBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Writes small PDF files by hand (objects, cross-reference table, trailer), so that fixtures do not
// depend on the code they test. Object 1 is the catalog and object 2 the root page tree node.
// Bodies are PDF syntax given as text; the helpers below build the common pieces.
//
//   PdfFixtureWriter w;
//   int font = w.addStandardFont("Helvetica");
//   w.addPage({.content = PdfFixtureWriter::text("F1", 12, 72, 700, "Hello"),
//              .resources = "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >>"});
//   w.writeTo(dir / "hello.pdf");
class PdfFixtureWriter {
 public:
  struct Page {
    std::optional<FixtureBox> mediaBox = FixtureBox{0, 0, 612, 792};  // nullopt: none (inherited)
    std::optional<FixtureBox> cropBox;
    std::optional<int> rotate;
    std::string content;    // the content stream's operators
    std::string resources;  // entries of the resource dictionary, e.g. "/Font << /F1 4 0 R >>"
    std::string extra;      // more entries of the page dictionary
    int parent = 2;         // the page tree node; 2 is the root, others come from addPageTreeNode
    // Entries of the content stream's dictionary, e.g. "/Filter /FlateDecode" when content holds
    // the encoded bytes.
    std::string contentEntries = {};
  };

  struct OutlineItem {
    std::string title;        // UTF-8; written as a PDF text string
    std::string destination;  // entries of the item, e.g. "/Dest [4 0 R /Fit]" or "/A << ... >>"
    std::vector<OutlineItem> children;
  };

  PdfFixtureWriter();

  // Objects.
  int reserve();
  void set(int number, std::string body);
  int add(std::string body);
  // dictionaryEntries without << >> and without /Length.
  int addStream(const std::string& dictionaryEntries, std::string_view data);

  // Pages, in the order of the page tree: a node from addPageTreeNode sits among the root's kids
  // where it was added, and holds its pages in the order they were added.
  int addPage(const Page& page);
  int addPageTreeNode(const std::string& attributes);
  void setRootPageTreeAttributes(const std::string& attributes);  // inherited by every page

  // A standard 14 font (simple, WinAnsiEncoding); with ascent and descent also a /FontDescriptor.
  int addStandardFont(const std::string& baseFont);
  int addStandardFont(const std::string& baseFont, double ascent, double descent);
  // An 8-bit DeviceGray image XObject; pixels default to a gradient.
  int addImage(int width, int height, std::string pixels = {});
  // A form XObject.
  int addForm(FixtureBox bbox, std::string_view content, const std::string& resources = "");

  // Catalog and trailer.
  void addCatalogEntries(const std::string& entries);
  void setInfo(const std::string& entries);  // "/Title " + textString("...") ...
  // Writes /Outlines from items; returns the outline root's object number.
  int setOutline(const std::vector<OutlineItem>& items);
  // Named destinations in the catalog's /Names /Dests name tree (names sorted here; with
  // splitKids every name sits in a leaf of its own under /Kids), or in the old /Dests dictionary.
  void setNameTreeDestinations(std::vector<std::pair<std::string, std::string>> destinations, bool splitKids = false);
  void setOldStyleDestinations(const std::vector<std::pair<std::string, std::string>>& destinations);

  std::string build() const;
  void writeTo(const std::filesystem::path& path) const;

  // Syntax helpers.
  static std::string ref(int number);
  static std::string box(const FixtureBox& b);
  static std::string number(double value);
  static std::string literal(std::string_view bytes);  // (...) with escapes
  // ASCII as a literal string, anything else as UTF-16BE with byte order mark.
  static std::string textString(std::string_view utf8);
  // "BT /font size Tf x y Td (text) Tj ET"
  static std::string text(const std::string& font, double size, double x, double y, std::string_view text);

  // "q a b c d e f cm /name Do Q": an image or form drawn through a matrix (an image fills the
  // unit square, so a d < 0 mirrors it vertically, a < 0 horizontally, b and c turn it).
  static std::string draw(const std::string& name, double a, double b, double c, double d, double e, double f);
  // A 2×2 gray inline image drawn through a matrix.
  static std::string inlineImage(double a, double b, double c, double d, double e, double f);
  // "x y w h re" followed by the painting operator: "f" fill, "S" stroke, "B" both, "W n" clip.
  static std::string rectangle(double x, double y, double width, double height, const std::string& paint);

  // Broken input.
  static std::string truncated(const std::string& pdf, size_t length) { return pdf.substr(0, length); }

 private:
  struct Node {
    std::string attributes;
    std::vector<int> kids;
  };
  int writeOutlineItems(const std::vector<OutlineItem>& items, int parent, int& count);
  Node* node(int number);

  std::vector<std::optional<std::string>> objects_;  // index = number - 1
  std::vector<std::pair<int, Node>> nodes_;           // the root first
  std::string catalogEntries_;
  std::optional<int> info_;
};

}  // namespace folivex::test
