/*
 * Assembles a PDF in memory from object bodies given as text. Numbers are handed out before bodies
 * have to exist, so objects can refer to each other in any order. The catalog entries and the page
 * tree nodes are kept apart from the other bodies and become text only in build(), because pages
 * and entries may be added until then. build() changes nothing, so more can be added after it and
 * the file built again.
 */
#include "support/PdfFixtureWriter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace folivex::test {

PdfFixtureWriter::PdfFixtureWriter() {
  // These two calls must stay first: build() and node(2) use 1 and 2 as fixed numbers. Both slots
  // stay empty, since build() makes the bodies itself.
  reserve();  // 1: catalog
  reserve();  // 2: root page tree node
  nodes_.push_back({2, Node{}});
}

// The number is the size after growing, so numbers start at 1 and a body sits at number - 1.
int PdfFixtureWriter::reserve() {
  objects_.emplace_back();
  return static_cast<int>(objects_.size());
}

// at() throws std::out_of_range for a number that was not reserved. A second call replaces the
// body.
void PdfFixtureWriter::set(int number, std::string body) { objects_.at(number - 1) = std::move(body); }

int PdfFixtureWriter::add(std::string body) {
  int number = reserve();
  set(number, std::move(body));
  return number;
}

// /Length counts the data bytes only; the line break before endstream is not part of them.
int PdfFixtureWriter::addStream(const std::string& dictionaryEntries, std::string_view data) {
  return add("<< " + dictionaryEntries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
             std::string(data) + "\nendstream");
}

// Throws for a number that is no tree node. The pointer goes into nodes_, so it is valid only
// until the next node is added.
PdfFixtureWriter::Node* PdfFixtureWriter::node(int number) {
  for (auto& [n, node] : nodes_) {
    if (n == number) return &node;
  }
  throw std::invalid_argument("no page tree node " + std::to_string(number));
}

// New nodes hang directly under the root, so the tree has at most one level of nodes below it;
// build() relies on this when it counts pages.
int PdfFixtureWriter::addPageTreeNode(const std::string& attributes) {
  int number = reserve();
  nodes_.push_back({number, Node{attributes, {}}});
  // Looked up after the push_back above, which may move the nodes.
  node(2)->kids.push_back(number);
  return number;
}

void PdfFixtureWriter::setRootPageTreeAttributes(const std::string& attributes) { node(2)->attributes = attributes; }

// The content stream takes a number before the page does: in a new writer the first page is object
// 4 and its content object 3.
int PdfFixtureWriter::addPage(const Page& page) {
  int contents = addStream(page.contentEntries, page.content);
  std::string body = "<< /Type /Page /Parent " + ref(page.parent);
  // Without a value the key is left out, so that the page can inherit it from its tree node.
  if (page.mediaBox) body += " /MediaBox " + box(*page.mediaBox);
  if (page.cropBox) body += " /CropBox " + box(*page.cropBox);
  if (page.rotate) body += " /Rotate " + std::to_string(*page.rotate);
  body += " /Resources << " + page.resources + " >> /Contents " + ref(contents);
  if (!page.extra.empty()) body += " " + page.extra;
  body += " >>";
  int number = add(body);
  // A parent that is no tree node throws here, after the page and its content were already added
  // as objects.
  node(page.parent)->kids.push_back(number);
  return number;
}

int PdfFixtureWriter::addStandardFont(const std::string& baseFont) {
  return add("<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont + " /Encoding /WinAnsiEncoding >>");
}

int PdfFixtureWriter::addStandardFont(const std::string& baseFont, double ascent, double descent) {
  // Ascent and descent are in thousandths of the font size; the other metrics are the same for
  // whichever font is named.
  int descriptor = add("<< /Type /FontDescriptor /FontName /" + baseFont +
                       " /Flags 32 /FontBBox [-200 -300 1200 1000] /ItalicAngle 0 /Ascent " + number(ascent) +
                       " /Descent " + number(descent) + " /CapHeight 700 /StemV 80 >>");
  return add("<< /Type /Font /Subtype /Type1 /BaseFont /" + baseFont +
             " /Encoding /WinAnsiEncoding /FontDescriptor " + ref(descriptor) + " >>");
}

// Pixels passed in must hold width * height bytes, one per pixel. The default steps by 37 and
// wraps at 256 (0, 37, 74, ... 222, 3), so neighbouring pixels differ.
int PdfFixtureWriter::addImage(int width, int height, std::string pixels) {
  if (pixels.empty()) {
    for (int i = 0; i < width * height; ++i) pixels.push_back(static_cast<char>((i * 37) & 0xff));
  }
  return addStream("/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                       std::to_string(height) + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                   pixels);
}

int PdfFixtureWriter::addForm(FixtureBox bbox, std::string_view content, const std::string& resources) {
  return addStream("/Type /XObject /Subtype /Form /BBox " + box(bbox) + " /Resources << " + resources + " >>",
                   content);
}

void PdfFixtureWriter::addCatalogEntries(const std::string& entries) { catalogEntries_ += " " + entries; }

void PdfFixtureWriter::setInfo(const std::string& entries) {
  // The number is reserved once; a later call replaces the whole dictionary.
  if (!info_) info_ = reserve();
  set(*info_, "<< " + entries + " >>");
}

// Adds to count every item written at this level and below. In a new writer with outline root 3,
// items A (children a1, a2) and B get A=4, B=5, a1=6, a2=7; A is written with /First 6, /Last 7
// and /Count 2, and the total is 4.
int PdfFixtureWriter::writeOutlineItems(const std::vector<OutlineItem>& items, int parent, int& count) {
  // Returns the first item's number; parent's /First, /Last and /Count are the caller's.
  std::vector<int> numbers;
  // All siblings get their numbers before a child reserves any. That lets /Next name an item not
  // yet written, and keeps the block unbroken for callers that compute /Last as first + size - 1.
  for (size_t i = 0; i < items.size(); ++i) numbers.push_back(reserve());
  for (size_t i = 0; i < items.size(); ++i) {
    const OutlineItem& item = items[i];
    std::string body = "<< /Title " + textString(item.title) + " /Parent " + ref(parent);
    if (i > 0) body += " /Prev " + ref(numbers[i - 1]);
    if (i + 1 < items.size()) body += " /Next " + ref(numbers[i + 1]);
    if (!item.destination.empty()) body += " " + item.destination;
    if (!item.children.empty()) {
      int childCount = 0;
      int first = writeOutlineItems(item.children, numbers[i], childCount);
      body += " /First " + ref(first) + " /Last " + ref(first + static_cast<int>(item.children.size()) - 1) +
              " /Count " + std::to_string(childCount);
      count += childCount;
    }
    set(numbers[i], body + " >>");
    ++count;
  }
  return items.empty() ? 0 : numbers.front();
}

int PdfFixtureWriter::setOutline(const std::vector<OutlineItem>& items) {
  // Reserved before the items, which name it as their /Parent.
  int root = reserve();
  int count = 0;
  std::string body = "<< /Type /Outlines";
  if (!items.empty()) {
    // Items are reserved in one block per level, so the last top-level item follows the first.
    int first = writeOutlineItems(items, root, count);
    body += " /First " + ref(first) + " /Last " + ref(first + static_cast<int>(items.size()) - 1);
  }
  set(root, body + " /Count " + std::to_string(count) + " >>");
  addCatalogEntries("/Outlines " + ref(root));
  return root;
}

void PdfFixtureWriter::setNameTreeDestinations(std::vector<std::pair<std::string, std::string>> destinations,
                                               bool splitKids) {
  // Readers search a name tree by order, so the names must be sorted bytewise. The list is taken
  // by value, which leaves the caller's order alone.
  std::sort(destinations.begin(), destinations.end());
  std::string tree;
  if (splitKids) {
    std::string kids;
    for (const auto& [name, dest] : destinations) {
      // /Limits holds the lowest and highest name of a leaf; with one name per leaf both are the
      // same.
      kids += ref(add("<< /Limits [" + literal(name) + " " + literal(name) + "] /Names [" + literal(name) + " " +
                      dest + "] >>")) +
              " ";
    }
    tree = "<< /Kids [" + kids + "] >>";
  } else {
    std::string names;
    for (const auto& [name, dest] : destinations) names += literal(name) + " " + dest + " ";
    tree = "<< /Names [" + names + "] >>";
  }
  addCatalogEntries("/Names << /Dests " + ref(add(tree)) + " >>");
}

void PdfFixtureWriter::setOldStyleDestinations(const std::vector<std::pair<std::string, std::string>>& destinations) {
  std::string dict;
  // Names are written here as PDF names without escaping, so they must not contain spaces or
  // delimiters.
  for (const auto& [name, dest] : destinations) dict += "/" + name + " " + dest + " ";
  addCatalogEntries("/Dests " + ref(add("<< " + dict + ">>")));
}

// Writes the catalog, the tree nodes, then the other bodies, noting where each starts. The table
// needs all offsets, and startxref the table's own position, so both come after the objects.
std::string PdfFixtureWriter::build() const {
  // The comment with bytes above 127 marks the file as binary for tools that guess the type.
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets(objects_.size(), 0);
  auto writeObject = [&](int number, const std::string& body) {
    // Taken before the text is appended, so that it points at the object's first digit.
    offsets[number - 1] = out.size();
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  };
  writeObject(1, "<< /Type /Catalog /Pages 2 0 R" + catalogEntries_ + " >>");
  for (const auto& [number, node] : nodes_) {
    std::string kids;
    int count = 0;
    for (int kid : node.kids) {
      kids += ref(kid) + " ";
      // /Count is the number of pages, not of kids, so a kid that is a node adds its own pages: a
      // root with one page and a node of three pages has /Count 4.
      bool isNode = std::any_of(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.first == kid; });
      if (isNode) {
        for (const auto& [n, other] : nodes_) {
          if (n == kid) count += static_cast<int>(other.kids.size());
        }
      } else {
        ++count;
      }
    }
    std::string body = "<< /Type /Pages";
    if (number != 2) body += " /Parent 2 0 R";
    body += " /Kids [" + kids + "] /Count " + std::to_string(count);
    if (!node.attributes.empty()) body += " " + node.attributes;
    writeObject(number, body + " >>");
  }
  for (size_t i = 0; i < objects_.size(); ++i) {
    // Slots without a body are skipped: the catalog and tree nodes were written above, and a
    // number that was only reserved has nothing to write.
    if (objects_[i]) writeObject(static_cast<int>(i + 1), *objects_[i]);
  }
  size_t xref = out.size();
  // Entry 0 is the head of the free list and is counted too, hence the size plus one.
  out += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    // The header comes before all objects, so no written object starts at 0; here 0 means never
    // written, and the entry is marked free.
    if (offset == 0) {
      std::snprintf(line, sizeof line, "0000000000 65535 f \n");
    } else {
      // Each entry must be exactly 20 bytes, including the space before the line break, because
      // readers find entries by multiplication. The catalog, after 15 bytes of header, gives
      // "0000000015 00000 n ".
      std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    }
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects_.size() + 1) + " /Root 1 0 R";
  if (info_) out += " /Info " + ref(*info_);
  out += " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

void PdfFixtureWriter::writeTo(const std::filesystem::path& path) const {
  // Binary mode keeps line breaks as they are, so the offsets stay right.
  std::ofstream file(path, std::ios::binary);
  std::string bytes = build();
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state as well, so it is also reported here.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string PdfFixtureWriter::ref(int number) { return std::to_string(number) + " 0 R"; }

std::string PdfFixtureWriter::box(const FixtureBox& b) {
  // PDF wants two corners rather than a size: x 10, y 20, width 100, height 50 gives [10 20 110
  // 70].
  return "[" + number(b.x) + " " + number(b.y) + " " + number(b.x + b.width) + " " + number(b.y + b.height) + "]";
}

// PDF numbers have no exponent form, hence fixed notation with the padding cut off: 12.5 goes from
// "12.500000" to "12.5", and 612 from "612.000000" through "612." to "612".
std::string PdfFixtureWriter::number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative value such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0".
  if (text == "-0") text = "0";
  return text;
}

std::string PdfFixtureWriter::literal(std::string_view bytes) {
  std::string out = "(";
  for (char c : bytes) {
    // An unescaped parenthesis could end the string early, and a backslash would start an escape.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

// The input must be well-formed UTF-8: the lead byte alone decides how many bytes are read.
std::string PdfFixtureWriter::textString(std::string_view utf8) {
  bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return literal(utf8);
  // UTF-8 to UTF-16BE, written as a hex string.
  std::string out = "<FEFF";
  auto hex16 = [&](unsigned unit) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", unit);
    out += buffer;
  };
  for (size_t i = 0; i < utf8.size();) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(utf8[k]); };
    unsigned cp;
    unsigned char c = byte(i);
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if ((c >> 5) == 6) {
      // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, written as 00E9.
      cp = ((c & 0x1f) << 6) | (byte(i + 1) & 0x3f);
      i += 2;
    } else if ((c >> 4) == 14) {
      cp = ((c & 0x0f) << 12) | ((byte(i + 1) & 0x3f) << 6) | (byte(i + 2) & 0x3f);
      i += 3;
    } else {
      cp = ((c & 0x07) << 18) | ((byte(i + 1) & 0x3f) << 12) | ((byte(i + 2) & 0x3f) << 6) | (byte(i + 3) & 0x3f);
      i += 4;
    }
    // Code points beyond 16 bits become a surrogate pair: 1F600 less 10000 is F600, whose upper
    // bits 3D give D83D and lower ten bits 200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      hex16(0xD800 + (cp >> 10));
      hex16(0xDC00 + (cp & 0x3ff));
    } else {
      hex16(cp);
    }
  }
  return out + ">";
}

// The font is a resource name without its slash and must be in the resources of the page or form
// that uses this content.
std::string PdfFixtureWriter::text(const std::string& font, double size, double x, double y, std::string_view text) {
  return "BT /" + font + " " + number(size) + " Tf " + number(x) + " " + number(y) + " Td " + literal(text) +
         " Tj ET\n";
}

namespace {
std::string matrixOperands(double a, double b, double c, double d, double e, double f) {
  std::string out;
  // The trailing space separates the last operand from the cm that callers append.
  for (double v : {a, b, c, d, e, f}) out += PdfFixtureWriter::number(v) + " ";
  return out;
}
}  // namespace

std::string PdfFixtureWriter::draw(const std::string& name, double a, double b, double c, double d, double e,
                                   double f) {
  // q and Q confine the matrix to this one drawing.
  return "q " + matrixOperands(a, b, c, d, e, f) + "cm /" + name + " Do Q\n";
}

std::string PdfFixtureWriter::inlineImage(double a, double b, double c, double d, double e, double f) {
  // The four bytes after ID are the 2×2 samples. None may be zero, as that would end the C string
  // early.
  return "q " + matrixOperands(a, b, c, d, e, f) + "cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x10\x80\xC0\xF0 EI Q\n";
}

std::string PdfFixtureWriter::rectangle(double x, double y, double width, double height, const std::string& paint) {
  return number(x) + " " + number(y) + " " + number(width) + " " + number(height) + " re " + paint + "\n";
}

}  // namespace folivex::test
