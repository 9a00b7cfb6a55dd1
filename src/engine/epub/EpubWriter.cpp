/*
 * Turns a book into an EPUB 2 archive in three stages: validation, writing to a temporary file,
 * and moving that file over the target. The XML texts are built in memory and handed to libzip
 * with the image files; libzip does the real reading and writing when the archive is closed. The
 * parts refer to one another by names made from the zero-based page index and by one shared book
 * id, so the functions that form them must agree. Contents entries count pages from 1 instead.
 */
#include "engine/epub/EpubWriter.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <system_error>
#include <fcntl.h>
#include <unistd.h>

#include "zef/lang/RandomUuid.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::engine::epub {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMimetype = "application/epub+zip";
constexpr std::string_view kOpfNamespace = "http://www.idpf.org/2007/opf";
constexpr std::string_view kDcNamespace = "http://purl.org/dc/elements/1.1/";
constexpr std::string_view kNcxNamespace = "http://www.daisy.org/z3986/2005/ncx/";
constexpr std::string_view kNcxDtd = "http://www.daisy.org/z3986/2005/ncx-2005-1.dtd";
constexpr std::string_view kXhtmlNamespace = "http://www.w3.org/1999/xhtml";
constexpr std::string_view kXhtmlDtd = "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd";

// Changes the ASCII letters A to Z whatever the locale; the bytes of multi-byte UTF-8 characters
// pass through untouched.
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

bool endsWith(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The last dot counts and is kept: "scan.01.PNG" gives ".PNG". A name without a dot gives an empty
// string.
std::string extensionOf(const fs::path& image) {
  std::string name = image.filename().string();
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The manifest, the archive entry and the page's img element all take the name from here, so they
// match. The index keeps names distinct even when two images in different folders share a file
// name: page 3 from "a.png" becomes "page_3.png".
std::string imageEntryName(std::size_t i, const fs::path& image) { return "page_" + std::to_string(i) + extensionOf(image); }

// JPEG is the answer for everything that is not PNG, which holds because validate lets through
// just .jpg, .jpeg and .png.
std::string mediaType(const std::string& entryName) {
  return endsWith(lower(entryName), ".png") ? "image/png" : "image/jpeg";
}

// Lines are joined by line feeds; the last line of a file has none.
class Lines {
 public:
  void add(int indent, std::string_view text) {
    // The separator goes before each line but the first, which is why the text ends without a line
    // feed.
    if (!out_.empty()) out_ += '\n';
    out_.append(static_cast<std::size_t>(indent), ' ');
    out_ += text;
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

std::string containerXml() {
  Lines l;
  l.add(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  l.add(0, R"(<container version="1.0")");
  l.add(2, R"(xmlns="urn:oasis:names:tc:opendocument:xmlns:container">)");
  l.add(2, "<rootfiles>");
  l.add(4, R"(<rootfile full-path="OEBPS/content.opf")");
  l.add(6, R"(media-type="application/oebps-package+xml"/>)");
  l.add(2, "</rootfiles>");
  l.add(0, "</container>");
  return l.take();
}

// The hrefs are relative to the OEBPS folder, where write puts this document. bookId must be the
// one given to tocNcx, since reading systems match the identifier here with dtb:uid there.
std::string contentOpf(const EpubBook& book, const std::string& bookId) {
  Lines l;
  l.add(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  l.add(0, "<package xmlns=\"" + std::string(kOpfNamespace) + "\" version=\"2.0\" unique-identifier=\"book-id\">");
  l.add(2, "<metadata xmlns:dc=\"" + std::string(kDcNamespace) + "\" xmlns:opf=\"" + std::string(kOpfNamespace) + "\">");
  // A book without a title still needs the element; a missing author is simply not named.
  l.add(4, "<dc:title>" + EpubWriter::escapeXml(book.title().value_or("")) + "</dc:title>");
  if (book.author()) l.add(4, "<dc:creator>" + EpubWriter::escapeXml(*book.author()) + "</dc:creator>");
  l.add(4, "<dc:identifier id=\"book-id\">" + bookId + "</dc:identifier>");
  l.add(4, "<dc:language>en</dc:language>");
  l.add(2, "</metadata>");
  l.add(2, "<manifest>");
  l.add(4, R"(<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>)");
  // Each page needs two manifest items, its image and the XHTML page that shows it; both ids carry
  // the same index.
  for (std::size_t i = 0; i < book.pages().size(); ++i) {
    std::string n = std::to_string(i);
    std::string image = imageEntryName(i, book.pages()[i]);
    l.add(4, "<item id=\"img-" + n + "\" href=\"images/" + image + "\" media-type=\"" + mediaType(image) + "\"/>");
    l.add(4, "<item id=\"page-" + n + "\" href=\"pages/page_" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>");
  }
  l.add(2, "</manifest>");
  l.add(2, "<spine toc=\"ncx\">");
  // The spine sets the reading order, and each idref must repeat a "page-" id from the manifest
  // above.
  for (std::size_t i = 0; i < book.pages().size(); ++i) l.add(4, "<itemref idref=\"page-" + std::to_string(i) + "\"/>");
  l.add(2, "</spine>");
  l.add(0, "</package>");
  return l.take();
}

// Reading systems require navigation points that lead to the same page to share one playOrder:
// a page takes the next number when an entry first leads to it, and keeps it.
struct NavNumbers {
  int nextId = 1;
  int nextPlayOrder = 1;
  std::map<int, int> playOrderOfPage;
};

// Writes an entry and then its children inside it, sharing numbers across the whole tree. Entries
// leading to pages 5, 5 and 2 get the ids nav-1, nav-2 and nav-3 but the play orders 1, 1 and 2.
// The entry must have a page number, which validateEntry has checked.
void writeNavPoint(Lines& l, const TocEntry& entry, int indent, NavNumbers& numbers) {
  const int page = *entry.pageNumber();
  // emplace leaves an existing page alone and returns its old number, so the counter moves on just
  // for a new page.
  auto [it, added] = numbers.playOrderOfPage.emplace(page, numbers.nextPlayOrder);
  if (added) ++numbers.nextPlayOrder;
  l.add(indent, "<navPoint id=\"nav-" + std::to_string(numbers.nextId++) + "\" playOrder=\"" + std::to_string(it->second) + "\">");
  l.add(indent + 2, "<navLabel><text>" + EpubWriter::escapeXml(entry.title()) + "</text></navLabel>");
  // Entries count from 1 and file names from 0: page 5 is page_4.xhtml.
  l.add(indent + 2, "<content src=\"pages/page_" + std::to_string(page - 1) + ".xhtml\"/>");
  for (const TocEntry& child : entry.nestedTocEntries()) writeNavPoint(l, child, indent + 2, numbers);
  l.add(indent, "</navPoint>");
}

std::string tocNcx(const EpubBook& book, const std::string& bookId) {
  const auto& toc = book.tocEntries();
  Lines l;
  l.add(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  l.add(0, R"(<!DOCTYPE ncx PUBLIC "-//NISO//DTD ncx 2005-1//EN")");
  l.add(2, "\"" + std::string(kNcxDtd) + "\">");
  l.add(0, "<ncx xmlns=\"" + std::string(kNcxNamespace) + "\" version=\"2005-1\">");
  l.add(2, "<head>");
  l.add(4, "<meta name=\"dtb:uid\" content=\"" + bookId + "\"/>");
  // The fallback list below is flat, so its depth is 1, where tocDepth would answer 0 for no
  // entries.
  l.add(4, "<meta name=\"dtb:depth\" content=\"" + std::to_string(toc.empty() ? 1 : EpubWriter::tocDepth(toc)) + "\"/>");
  l.add(4, R"(<meta name="dtb:totalPageCount" content="0"/>)");
  l.add(4, R"(<meta name="dtb:maxPageNumber" content="0"/>)");
  l.add(2, "</head>");
  l.add(2, "<docTitle><text>" + EpubWriter::escapeXml(book.title().value_or("")) + "</text></docTitle>");
  l.add(2, "<navMap>");
  // A navMap needs at least one point, so a book without entries gets one for each page: the first
  // is nav-0 with play order 1, labelled "Page 1" and leading to page_0.xhtml.
  if (toc.empty()) {
    for (std::size_t i = 0; i < book.pages().size(); ++i) {
      std::string n = std::to_string(i);
      std::string order = std::to_string(i + 1);
      l.add(4, "<navPoint id=\"nav-" + n + "\" playOrder=\"" + order + "\">");
      l.add(6, "<navLabel><text>Page " + order + "</text></navLabel>");
      l.add(6, "<content src=\"pages/page_" + n + ".xhtml\"/>");
      l.add(4, "</navPoint>");
    }
  } else {
    NavNumbers numbers;
    for (const TocEntry& entry : toc) writeNavPoint(l, entry, 4, numbers);
  }
  l.add(2, "</navMap>");
  l.add(0, "</ncx>");
  return l.take();
}

// The page lies in OEBPS/pages, so its image is reached by going one folder up.
std::string pageXhtml(std::size_t i, const std::string& image) {
  std::string n = std::to_string(i);
  Lines l;
  l.add(0, R"(<?xml version="1.0" encoding="UTF-8"?>)");
  l.add(0, R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN")");
  l.add(2, "\"" + std::string(kXhtmlDtd) + "\">");
  l.add(0, "<html xmlns=\"" + std::string(kXhtmlNamespace) + "\">");
  l.add(2, "<head><title>Page " + n + "</title></head>");
  // XHTML 1.1 allows no inline image straight in the body: a div holds it, or the page is invalid.
  l.add(2, "<body><div><img src=\"../images/" + image + "\" alt=\"Page " + n + "\"/></div></body>");
  l.add(0, "</html>");
  return l.take();
}

void validateEntry(const TocEntry& entry, std::size_t pageCount) {
  if (!entry.pageNumber()) throw std::logic_error("TOC entry '" + entry.title() + "' does not reference page!");
  int page = *entry.pageNumber();
  // The test for values below 1 comes first, because a negative number cast to size_t would become
  // huge.
  if (page < 1 || static_cast<std::size_t>(page) > pageCount) {
    throw std::logic_error("TOC entry '" + entry.title() + "' references page " + std::to_string(page) + " but only " +
                           std::to_string(pageCount) + " page(s) exist");
  }
  // Nested entries obey the same rule, so one bad descendant rejects the whole book.
  for (const TocEntry& child : entry.nestedTocEntries()) validateEntry(child, pageCount);
}

bool readable(const fs::path& file) {
  std::error_code ec;
  // With the error code, a missing file or an unreachable folder answers false instead of
  // throwing.
  if (!fs::is_regular_file(file, ec)) return false;
  return ::access(file.c_str(), R_OK) == 0;
}

[[noreturn]] void zipFailure(const std::string& what, zip_t* za) {
  throw std::runtime_error(what + ": " + (za ? zip_strerror(za) : "zip archive not open"));
}

// Adds one entry and returns its index; the bytes must stay alive until the archive is closed.
zip_int64_t addBuffer(zip_t* za, const std::string& name, const std::string& bytes) {
  // The final 0 tells libzip not to free the bytes, which stay the caller's.
  zip_source_t* source = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
  if (!source) zipFailure("Cannot add " + name, za);
  zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip takes over the source when the add succeeds; after a failure it must be freed here.
    zip_source_free(source);
    zipFailure("Cannot add " + name, za);
  }
  return index;
}

// Made like any new file (the umask applies), so that the book it becomes is readable as usual.
fs::path makeTemporaryFile(const fs::path& target) {
  // Staying in the target's folder normally keeps both on one file system, so that the final
  // rename can work. A bare file name has no folder part and uses the temporary folder instead.
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::temp_directory_path();
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    // Two 32-bit numbers make 16 hexadecimal digits, plus the terminating zero.
    char part[17];
    std::snprintf(part, sizeof part, "%08x%08x", random(), random());
    fs::path candidate = folder / ("epub-" + std::string(part) + ".tmp");
    // O_EXCL refuses a name that exists, so another process's file is never reused; such a clash
    // leads to a new random name.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return candidate;
    }
    // Other errors, such as a missing folder, would not go away with another name and end the loop
    // at once.
    if (errno != EEXIST || attempt > 100) {
      throw std::system_error(errno, std::generic_category(), "Cannot create " + candidate.string());
    }
  }
}

}  // namespace

std::string EpubWriter::escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte give the length: 0xC3 starts two bytes, 0xE2 three. A
    // continuation byte such as 0x80 cannot start a character and gives 0.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;  // a stray or cut-off byte
      continue;
    }
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    bool wellFormed = true;
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) {
        wellFormed = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!wellFormed) {
      // Just the lead byte is skipped, so that a good character after it survives: from 0xC3 0x41
      // the "A" is kept.
      ++i;
      continue;
    }
    // The smallest code point for each length, indexed by it, rules out overlong forms: 0xC0 0xAF
    // decodes to 0x2F, below the 0x80 that two bytes require, and is dropped.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    bool allowed = cp >= kMinimum[length] &&
                   (cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                    (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF));
    if (allowed) {
      switch (cp) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // The original bytes are copied, as they are known to be well formed by now.
        default: out.append(text.substr(i, length));
      }
    }
    i += length;
  }
  return out;
}

int EpubWriter::tocDepth(const std::vector<TocEntry>& entries) {
  int depth = 0;
  // An empty nested list gives 0 and ends the recursion, so an entry with one leaf below it counts
  // 2.
  for (const TocEntry& entry : entries) depth = std::max(depth, 1 + tocDepth(entry.nestedTocEntries()));
  return depth;
}

void EpubWriter::validate(const EpubBook& book) {
  if (book.pages().empty()) throw std::logic_error("Book must have at least one page");
  for (std::size_t i = 0; i < book.pages().size(); ++i) {
    const fs::path& image = book.pages()[i];
    // Compared in lower case, as mediaType does, so "A.JPG" is accepted too.
    std::string name = lower(image.filename().string());
    if (!endsWith(name, ".jpg") && !endsWith(name, ".jpeg") && !endsWith(name, ".png")) {
      throw std::logic_error("Unsupported image format (only .jpg, .jpeg, .png accepted): " + image.filename().string());
    }
    if (!readable(image)) {
      throw std::logic_error("Page " + std::to_string(i) + " image not found or not readable: " + image.string());
    }
  }
  for (const TocEntry& entry : book.tocEntries()) validateEntry(entry, book.pages().size());
}

void EpubWriter::write(const EpubBook& book, const fs::path& target, const std::function<bool()>& cancelled) {
  validate(book);
  // An empty function means that the caller cannot cancel; calling it unchecked would throw.
  auto isCancelled = [&] { return cancelled && cancelled(); };
  std::string bookId = zef::lang::randomUuid();
  fs::path temporary = makeTemporaryFile(target);
  zip_t* za = nullptr;
  try {
    int error = 0;
    // The temporary file already exists and is empty; ZIP_TRUNCATE makes libzip start a new
    // archive instead of reading it as one.
    za = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za) {
      zip_error_t ze;
      zip_error_init_with_code(&ze, error);
      std::string message = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      throw std::runtime_error("Cannot open " + temporary.string() + ": " + message);
    }
    // The texts must outlive the archive: libzip reads its sources only when it closes.
    std::deque<std::string> texts;
    // A deque does not move its elements when it grows at the end, so the pointers libzip holds
    // stay valid; a vector could move them.
    texts.emplace_back(kMimetype);
    zip_int64_t mimetype = addBuffer(za, "mimetype", texts.back());
    // Readers find the type at a fixed offset: the first entry must be stored as is.
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(mimetype), ZIP_CM_STORE, 0) != 0) {
      zipFailure("Cannot store mimetype", za);
    }
    texts.push_back(containerXml());
    addBuffer(za, "META-INF/container.xml", texts.back());
    texts.push_back(contentOpf(book, bookId));
    addBuffer(za, "OEBPS/content.opf", texts.back());
    texts.push_back(tocNcx(book, bookId));
    addBuffer(za, "OEBPS/toc.ncx", texts.back());
    for (std::size_t i = 0; i < book.pages().size(); ++i) {
      std::string name = "OEBPS/images/" + imageEntryName(i, book.pages()[i]);
      // From offset 0 to the end of the file. The image must stay in place until zip_close has
      // read it.
      zip_source_t* source = zip_source_file(za, book.pages()[i].c_str(), 0, -1);
      if (!source) zipFailure("Cannot read " + book.pages()[i].string(), za);
      const zip_int64_t index = zip_file_add(za, name.c_str(), source, ZIP_FL_ENC_UTF_8);
      if (index < 0) {
        zip_source_free(source);
        zipFailure("Cannot add " + name, za);
      }
      // The images are PNG or JPEG, compressed already: deflating them again costs most of the
      // writing time and gains a percent or two.
      if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0) {
        zipFailure("Cannot store " + name, za);
      }
    }
    for (std::size_t i = 0; i < book.pages().size(); ++i) {
      // Needs the same index and image name as the manifest and the image entries above.
      texts.push_back(pageXhtml(i, imageEntryName(i, book.pages()[i])));
      addBuffer(za, "OEBPS/pages/page_" + std::to_string(i) + ".xhtml", texts.back());
    }
    // The callback receives the address of cancelled, which outlives the zip_close call below.
    if (cancelled) {
      // Writing thousands of images takes a while; libzip asks between entries.
      zip_register_cancel_callback_with_state(
          za, [](zip_t*, void* state) { return (*static_cast<const std::function<bool()>*>(state))() ? 1 : 0; },
          nullptr, const_cast<std::function<bool()>*>(&cancelled));
    }
    // A failed close leaves the archive open, so za keeps its value and the handler below discards
    // it.
    if (zip_close(za) != 0) zipFailure("Cannot write " + temporary.string(), za);
    // A successful close has freed the archive; without this, the handler would discard it a
    // second time.
    za = nullptr;
    // Catches a cancellation that came after libzip last asked, while the target is still
    // untouched.
    if (isCancelled()) throw zef::lang::concurrent::CancellationException();

    std::error_code ec;
    fs::rename(temporary, target, ec);
    // A rename cannot cross file systems; copying over the target and deleting the temporary file
    // does the same job in two steps.
    if (ec) {
      fs::copy_file(temporary, target, fs::copy_options::overwrite_existing);
      fs::remove(temporary);
    }
  } catch (...) {
    if (za) zip_discard(za);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    // A cancelled zip_close arrives here as an ordinary runtime_error, so the question is asked
    // again to report it as a cancellation. Any other failure is passed on unchanged.
    if (isCancelled()) throw zef::lang::concurrent::CancellationException();
    throw;
  }
}

}  // namespace folivex::engine::epub
