/*
 * Writes small EPUB books with EpubWriter and checks the resulting archive, from the raw bytes of
 * its first ZIP header to the exact text of its entries. A fixture test gets a temporary folder,
 * puts generated page images in it, hands them with contents entries to an EpubBook, writes the
 * book into the same folder and reads it back through the helpers of the test tools. Two
 * parameterized suites cover the XML escaping by itself and the checks that must refuse a bad book
 * before a file appears. The expected texts are literal, so a change of whitespace, entry order or
 * id scheme in the writer fails here.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/engine/EpubTestTools.h"
#include "engine/epub/EpubBook.h"
#include "engine/epub/EpubWriter.h"
#include "support/TestPaths.h"

namespace folivex::engine::epub {
namespace {

namespace fs = std::filesystem;
using test::readZipEntries;
using test::zipEntry;

// Shortens the building of nested contents trees; the position is left empty. Pages count from 1,
// so entry("A", 1) links to pages/page_0.xhtml, and nullopt makes an entry without a page, which
// the writer has to refuse.
TocEntry entry(const std::string& title, std::optional<int> page, std::vector<TocEntry> children = {}) {
  return TocEntry(title, page, std::nullopt, std::move(children));
}

class EpubWriterTest : public ::testing::Test {
 protected:
  // The folder carries the name of the running test, which keeps the files of different tests
  // apart.
  void SetUp() override { dir_ = test::freshTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  void TearDown() override {
    // After a failure the folder stays on disk, so the written book can still be looked at.
    if (!HasFailure()) fs::remove_all(dir_);
  }

  // Writes PNG data whatever the extension says, so scan.JPEG holds a PNG as well. Tests that
  // expect another media type therefore prove that the writer goes by the file name.
  fs::path image(const std::string& name) {
    fs::path file = dir_ / name;
    test::writeTinyPng(file);
    return file;
  }

  // Collects the names directly in the folder that begin with "epub-", the mark by which these
  // tests recognise the writer's temporary files. A page or book created by a test that expects an
  // empty list must not use that prefix.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) {
      // With a start position of 0, rfind can match at the beginning only, which makes it a prefix
      // test.
      if (e.path().filename().string().rfind("epub-", 0) == 0) names.push_back(e.path().filename().string());
    }
    return names;
  }

  void expectEpubcheckPasses(const fs::path& book) {
    // Without the external checker the function returns quietly, and the test then rests on its
    // other expectations alone.
    if (!test::epubcheckAvailable()) return;
    std::string report;
    EXPECT_EQ(test::runEpubcheck(book, report), 0) << report;
  }

  fs::path dir_;
};

// Reads a little-endian number as ZIP headers store it: the bytes 50 4b give 0x4b50. The casts to
// unsigned char are needed because plain char may be signed, and a byte from 0x80 up would then
// spread its sign over the high half. The caller must make sure that at + 1 lies inside the
// string.
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}
// Joins two halves, the low one first: 50 4b 03 04 gives 0x4b50 | 0x0403 << 16 = 0x04034b50. The
// high half is widened before the shift, since a 16-bit value would be promoted to signed int and
// could overflow.
std::uint32_t le32(const std::string& b, std::size_t at) { return le16(b, at) | static_cast<std::uint32_t>(le16(b, at + 2)) << 16; }

// Readers recognise an EPUB by finding its media type at a fixed place near the start of the file.
// That works only if this entry comes first, is not compressed and has no extra field between its
// name and its content.
TEST_F(EpubWriterTest, MimetypeIsTheFirstLocalHeaderStoredWithoutExtraFieldOrDataDescriptor) {
  EpubBook book("T", "A");
  book.addPage(image("a.png"));
  fs::path target = dir_ / "book.epub";
  EpubWriter::write(book, target);

  std::string bytes = test::readBytes(target);
  // The fixed header takes 30 bytes, the name 8 and the content 20, together 58. The reads below
  // stay within these, so the test must stop here if the file is shorter.
  ASSERT_GT(bytes.size(), 58u);
  const std::string content = "application/epub+zip";
  EXPECT_EQ(le32(bytes, 0), 0x04034b50u);
  // Bit 3 would announce a data descriptor after the content, and the checksum and sizes in this
  // header could then not be relied on.
  EXPECT_EQ(le16(bytes, 6) & 0x0008, 0) << "general purpose flags " << le16(bytes, 6);
  EXPECT_EQ(le16(bytes, 8), 0) << "compression method";
  EXPECT_EQ(le32(bytes, 14), crc32(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
  // Compressed and uncompressed size are both the 20 characters of the content, because the entry
  // is stored.
  EXPECT_EQ(le32(bytes, 18), 20u);
  EXPECT_EQ(le32(bytes, 22), 20u);
  EXPECT_EQ(le16(bytes, 26), 8);
  // With no extra field the content starts at 30 + 8 = 38, the offset read below.
  EXPECT_EQ(le16(bytes, 28), 0) << "extra field length";
  // The book is an ordinary new file, not a private temporary one.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected mode is 0666 & ~022 = 0644; a temporary file created with mode 0600 and
  // merely renamed would fail.
  EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions() & fs::perms::all), 0666u & ~mask);
  EXPECT_EQ(bytes.substr(30, 8), "mimetype");
  EXPECT_EQ(bytes.substr(38, 20), content);
}

TEST_F(EpubWriterTest, OnePageBookHasItsEntriesInOrderWithTheirExactTexts) {
  // The title and author hold the characters that need escaping. The apostrophe is expected
  // unchanged in the package file, while the double quotes become &quot;.
  EpubBook book("Tom & Jerry <1>", "O'Brien \"Jr\"");
  book.addPage(image("a.PNG"));
  fs::path target = dir_ / "one.epub";
  EpubWriter::write(book, target);

  auto entries = readZipEntries(target);
  std::vector<std::string> names;
  for (auto& [name, bytes] : entries) names.push_back(name);
  // The order is part of the expectation, and the indices into entries used below depend on it.
  // The image loses its own name and is numbered from 0, but its extension keeps its case: a.PNG
  // becomes page_0.PNG.
  EXPECT_EQ(names, (std::vector<std::string>{"mimetype", "META-INF/container.xml", "OEBPS/content.opf", "OEBPS/toc.ncx",
                                             "OEBPS/images/page_0.PNG", "OEBPS/pages/page_0.xhtml"}));
  EXPECT_EQ(entries[4].second, test::readBytes(dir_ / "a.PNG"));

  EXPECT_EQ(entries[1].second,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<container version=\"1.0\"\n"
            "  xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
            "  <rootfiles>\n"
            "    <rootfile full-path=\"OEBPS/content.opf\"\n"
            "      media-type=\"application/oebps-package+xml\"/>\n"
            "  </rootfiles>\n"
            "</container>");

  std::string opf = entries[2].second;
  // The id cannot be written into the expectation beforehand, so it is cut out of the output; 28
  // is the length of the searched tag and 36 that of a UUID in text form. If the tag were missing,
  // npos + 28 would wrap round to 27 and the comparison below would fail.
  std::size_t idStart = opf.find("<dc:identifier id=\"book-id\">") + 28;
  std::string bookId = opf.substr(idStart, 36);
  EXPECT_EQ(opf,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"book-id\">\n"
            "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
            "    <dc:title>Tom &amp; Jerry &lt;1&gt;</dc:title>\n"
            "    <dc:creator>O'Brien &quot;Jr&quot;</dc:creator>\n"
            "    <dc:identifier id=\"book-id\">" + bookId + "</dc:identifier>\n"
            "    <dc:language>en</dc:language>\n"
            "  </metadata>\n"
            "  <manifest>\n"
            "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
            "    <item id=\"img-0\" href=\"images/page_0.PNG\" media-type=\"image/png\"/>\n"
            "    <item id=\"page-0\" href=\"pages/page_0.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
            "  </manifest>\n"
            "  <spine toc=\"ncx\">\n"
            "    <itemref idref=\"page-0\"/>\n"
            "  </spine>\n"
            "</package>");
  EXPECT_EQ(bookId.size(), 36u);
  // The comparison above accepts whatever stands in the 36 places, so the characters are checked
  // here: lowercase hex digits and hyphens.
  EXPECT_EQ(bookId.find_first_not_of("0123456789abcdef-"), std::string::npos) << bookId;

  // The uid must repeat the identifier of the package file, hence the same bookId. A book without
  // contents entries still gets one point, nav-0, leading to the first page, because the NCX
  // format does not allow an empty navMap.
  EXPECT_EQ(entries[3].second,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\"\n"
            "  \"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\n"
            "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
            "  <head>\n"
            "    <meta name=\"dtb:uid\" content=\"" + bookId + "\"/>\n"
            "    <meta name=\"dtb:depth\" content=\"1\"/>\n"
            "    <meta name=\"dtb:totalPageCount\" content=\"0\"/>\n"
            "    <meta name=\"dtb:maxPageNumber\" content=\"0\"/>\n"
            "  </head>\n"
            "  <docTitle><text>Tom &amp; Jerry &lt;1&gt;</text></docTitle>\n"
            "  <navMap>\n"
            "    <navPoint id=\"nav-0\" playOrder=\"1\">\n"
            "      <navLabel><text>Page 1</text></navLabel>\n"
            "      <content src=\"pages/page_0.xhtml\"/>\n"
            "    </navPoint>\n"
            "  </navMap>\n"
            "</ncx>");

  // Pages and images lie in sibling folders, so the image link has to go up one level first. The
  // page's title counts from 0, unlike the label "Page 1" in the contents.
  EXPECT_EQ(entries[5].second,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\"\n"
            "  \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
            "  <head><title>Page 0</title></head>\n"
            "  <body><div><img src=\"../images/page_0.PNG\" alt=\"Page 0\"/></div></body>\n"
            "</html>");
  expectEpubcheckPasses(target);
}

// The page images are compressed already: they are stored as they are, the texts deflated.
TEST_F(EpubWriterTest, ImagesAreStoredAndTextsDeflated) {
  EpubBook book("t", "a");
  book.addPage(image("a.png"));
  book.addPage(image("b.png"));
  fs::path target = dir_ / "stored.epub";
  EpubWriter::write(book, target);

  // In archive order; two pages are needed to see that both images come before both page texts.
  const std::vector<std::pair<std::string, zip_uint16_t>> expected = {
      {"mimetype", ZIP_CM_STORE},
      {"META-INF/container.xml", ZIP_CM_DEFLATE},
      {"OEBPS/content.opf", ZIP_CM_DEFLATE},
      {"OEBPS/toc.ncx", ZIP_CM_DEFLATE},
      {"OEBPS/images/page_0.png", ZIP_CM_STORE},
      {"OEBPS/images/page_1.png", ZIP_CM_STORE},
      {"OEBPS/pages/page_0.xhtml", ZIP_CM_DEFLATE},
      {"OEBPS/pages/page_1.xhtml", ZIP_CM_DEFLATE}};
  EXPECT_EQ(test::readZipMethods(target), expected);
  EXPECT_EQ(zipEntry(target, "OEBPS/images/page_1.png"), test::readBytes(dir_ / "b.png"));
  expectEpubcheckPasses(target);
}

// Points are numbered depth first: A is 1, B is 2 and its child C is 3. The ids start at nav-1
// here, and the depth is 2 because C lies one level below B.
TEST_F(EpubWriterTest, TableOfContentsNumbersNavPointsInDocumentOrder) {
  EpubBook book("Toc", "Me");
  for (const char* name : {"p1.png", "p2.png", "p3.png", "p4.png"}) book.addPage(image(name));
  book.addTocEntry(entry("A", 1));
  book.addTocEntry(entry("B", 3, {entry("C", 4)}));
  fs::path target = dir_ / "toc.epub";
  EpubWriter::write(book, target);

  std::string ncx = zipEntry(target, "OEBPS/toc.ncx");
  EXPECT_NE(ncx.find("<meta name=\"dtb:depth\" content=\"2\"/>"), std::string::npos);
  // Comparing from the navMap onwards leaves out the head, which contains the id of the book.
  std::size_t navMap = ncx.find("  <navMap>\n");
  ASSERT_NE(navMap, std::string::npos);
  EXPECT_EQ(ncx.substr(navMap),
            "  <navMap>\n"
            "    <navPoint id=\"nav-1\" playOrder=\"1\">\n"
            "      <navLabel><text>A</text></navLabel>\n"
            "      <content src=\"pages/page_0.xhtml\"/>\n"
            "    </navPoint>\n"
            "    <navPoint id=\"nav-2\" playOrder=\"2\">\n"
            "      <navLabel><text>B</text></navLabel>\n"
            "      <content src=\"pages/page_2.xhtml\"/>\n"
            "      <navPoint id=\"nav-3\" playOrder=\"3\">\n"
            "        <navLabel><text>C</text></navLabel>\n"
            "        <content src=\"pages/page_3.xhtml\"/>\n"
            "      </navPoint>\n"
            "    </navPoint>\n"
            "  </navMap>\n"
            "</ncx>");
  std::string opf = zipEntry(target, "OEBPS/content.opf");
  // The spine lists all four pages, including page-1, to which no contents entry leads.
  EXPECT_NE(opf.find("    <itemref idref=\"page-0\"/>\n    <itemref idref=\"page-1\"/>\n    <itemref idref=\"page-2\"/>\n"
                     "    <itemref idref=\"page-3\"/>\n  </spine>"),
            std::string::npos)
      << opf;
  expectEpubcheckPasses(target);
}

// A page gets its number when it is first mentioned, and later entries for it reuse that number.
// Part and Chapter lead to page 2 and share 1, Later brings page 3 and gets 2, Back brings page 1
// and gets 3, and Again returns to page 3 with 2. The numbers thus follow the contents, not the
// page order, while the ids keep counting from 1 to 5.
TEST_F(EpubWriterTest, EntriesLeadingToOnePageShareItsPlayOrder) {
  EpubBook book("Shared", "Me");
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) book.addPage(image(name));
  book.addTocEntry(entry("Part", 2, {entry("Chapter", 2), entry("Later", 3)}));
  book.addTocEntry(entry("Back", 1));
  book.addTocEntry(entry("Again", 3));
  fs::path target = dir_ / "shared.epub";
  EpubWriter::write(book, target);
  std::string ncx = zipEntry(target, "OEBPS/toc.ncx");
  for (const char* point : {"<navPoint id=\"nav-1\" playOrder=\"1\">", "<navPoint id=\"nav-2\" playOrder=\"1\">",
                            "<navPoint id=\"nav-3\" playOrder=\"2\">", "<navPoint id=\"nav-4\" playOrder=\"3\">",
                            "<navPoint id=\"nav-5\" playOrder=\"2\">"}) {
    EXPECT_NE(ncx.find(point), std::string::npos) << point << "\n" << ncx;
  }
  expectEpubcheckPasses(target);
}

TEST_F(EpubWriterTest, BookWithoutTitleOrAuthorIsStillValid) {
  // A title element is required in the package file, so a missing title leaves it empty; the
  // creator is optional and is left out altogether.
  EpubBook book(std::nullopt, std::nullopt);
  book.addPage(image("only.png"));
  fs::path target = dir_ / "anonymous.epub";
  EpubWriter::write(book, target);
  std::string opf = zipEntry(target, "OEBPS/content.opf");
  EXPECT_NE(opf.find("<dc:title></dc:title>"), std::string::npos) << opf;
  EXPECT_EQ(opf.find("dc:creator"), std::string::npos) << opf;
  EXPECT_NE(zipEntry(target, "OEBPS/toc.ncx").find("<docTitle><text></text></docTitle>"), std::string::npos);
  expectEpubcheckPasses(target);
}

TEST_F(EpubWriterTest, TextsThatXmlCannotHoldAreDroppedAndNonLatinTextKept) {
  // The literals are split because a hex escape swallows all hex digits after it: without the
  // break, the e after \x9f and the B after \x0b would become part of the escape. The control
  // characters are not allowed in XML 1.0, and \xff cannot occur in UTF-8.
  EpubBook book(std::string("Gr\xc3\xbc\xc3\x9f" "e\x01\x1b \xe4\xb8\xad\xe6\x96\x87\xff"), std::string("A\x0b" "B"));
  book.addPage(image("x.png"));
  // The last three bytes are well-formed UTF-8 for U+FFFE, which XML excludes all the same, so
  // checking the encoding alone would not be enough.
  book.addTocEntry(entry(std::string("Kapitel\x02 \xce\xb1\xef\xbf\xbe"), 1));
  fs::path target = dir_ / "strange.epub";
  EpubWriter::write(book, target);
  std::string opf = zipEntry(target, "OEBPS/content.opf");
  EXPECT_NE(opf.find("<dc:title>Gr\xc3\xbc\xc3\x9f" "e \xe4\xb8\xad\xe6\x96\x87</dc:title>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("<dc:creator>AB</dc:creator>"), std::string::npos) << opf;
  EXPECT_NE(zipEntry(target, "OEBPS/toc.ncx").find("<text>Kapitel \xce\xb1</text>"), std::string::npos);
  expectEpubcheckPasses(target);
}

struct EscapeCase {
  std::string text;
  std::string escaped;
};

class EscapeXmlTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeXmlTest, EscapesMarkupAndDropsWhatXmlCannotHold) {
  EXPECT_EQ(EpubWriter::escapeXml(GetParam().text), GetParam().escaped);
}

// The input counts as plain text, so an ampersand that already begins an entity is escaped again.
// Tab, line feed and carriage return are the only characters below the space that XML 1.0 allows.
// The NUL case passes its length of 5, since a string built from the bare literal would end at the
// NUL. Of a sequence cut short, the bytes that are there are dropped too.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeXmlTest,
    ::testing::Values(EscapeCase{"Tom & Jerry <1>", "Tom &amp; Jerry &lt;1&gt;"}, EscapeCase{"it's \"x\"", "it's &quot;x&quot;"},
                      EscapeCase{"&amp;", "&amp;amp;"}, EscapeCase{"tab\tline\ncr\r", "tab\tline\ncr\r"},
                      EscapeCase{std::string("nul\0!", 5), "nul!"},
                      EscapeCase{"\xf0\x9f\x93\x96 book", "\xf0\x9f\x93\x96 book"},       // outside the BMP
                      EscapeCase{"\xc0\xaf overlong", " overlong"},                        // overlong slash
                      EscapeCase{"\xed\xa0\x80 surrogate", " surrogate"},                  // lone surrogate
                      EscapeCase{"cut \xe4\xb8", "cut "}));

struct ValidationCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* label;
  std::vector<std::string> images;  // created unless prefixed with '!'
  std::vector<TocEntry> toc;
  std::string message;  // empty: valid
};

// googletest finds this function through the argument's namespace and prints the label instead of
// the raw bytes of the struct.
void PrintTo(const ValidationCase& c, std::ostream* out) { *out << c.label; }

// Takes the folder and helpers from EpubWriterTest and adds the bare parameter interface;
// TestWithParam would bring in a second Test base.
class EpubValidationTest : public EpubWriterTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(EpubValidationTest, RejectsBadBooksBeforeWritingAnything) {
  const ValidationCase& c = GetParam();
  EpubBook book("t", "a");
  for (const std::string& name : c.images) {
    if (name[0] == '!') {
      // The path is added without creating the file. addPage has to accept it, as the missing file
      // is to be reported by write.
      book.addPage(dir_ / name.substr(1));
    } else {
      book.addPage(image(name));
    }
  }
  for (const TocEntry& e : c.toc) book.addTocEntry(e);
  fs::path target = dir_ / "out.epub";
  std::string message;
  // Only logic errors count as a refusal; another exception escapes and fails the test. The
  // message stays empty when write succeeds, which is what a valid case expects.
  try {
    EpubWriter::write(book, target);
  } catch (const std::logic_error& e) {
    message = e.what();
  }
  std::string expected = c.message;
  // The folder is known only at run time, so the case table uses a placeholder of 5 characters for
  // it.
  std::size_t at = expected.find("{dir}");
  if (at != std::string::npos) expected.replace(at, 5, dir_.string());
  EXPECT_EQ(message, expected);
  // A valid book must leave a file and a refused one must not; temporary files may remain in
  // neither case.
  EXPECT_EQ(fs::exists(target), c.message.empty());
  EXPECT_TRUE(leftovers().empty());
}

// Image messages count pages from 0, so the second image is "Page 1", while contents messages
// count from 1. Pages 0 and 3 lie just outside what the one-page and two-page books allow. In the
// last case parent and child are both wrong, and the message names the parent, so an entry is
// checked before its children.
INSTANTIATE_TEST_SUITE_P(
    Books, EpubValidationTest,
    ::testing::Values(
        ValidationCase{"NoPages", {}, {}, "Book must have at least one page"},
        ValidationCase{"Jpeg", {"scan.JPEG", "b.jpg"}, {}, ""},
        ValidationCase{"Gif", {"a.png", "scan.gif"}, {}, "Unsupported image format (only .jpg, .jpeg, .png accepted): scan.gif"},
        ValidationCase{"NoExtension", {"scan"}, {}, "Unsupported image format (only .jpg, .jpeg, .png accepted): scan"},
        ValidationCase{"Missing", {"a.png", "!gone.png"}, {}, "Page 1 image not found or not readable: {dir}/gone.png"},
        ValidationCase{"PageZero", {"a.png"}, {entry("Zero", 0)}, "TOC entry 'Zero' references page 0 but only 1 page(s) exist"},
        ValidationCase{"PageBeyond", {"a.png", "b.png"}, {entry("A", 1, {entry("Far", 3)})},
                       "TOC entry 'Far' references page 3 but only 2 page(s) exist"},
        ValidationCase{"NoPage", {"a.png"}, {entry("A", 1), entry("Lost", std::nullopt)}, "TOC entry 'Lost' does not reference page!"},
        ValidationCase{"ParentBeforeChild", {"a.png"}, {entry("P", std::nullopt, {entry("C", 9)})},
                       "TOC entry 'P' does not reference page!"}),
    [](const auto& info) { return std::string(info.param.label); });

// The extension is matched without regard to case, yet the entry name keeps the spelling JPEG.
TEST_F(EpubWriterTest, JpegPagesGetTheJpegMediaType) {
  EpubBook book("t", "a");
  book.addPage(image("scan.JPEG"));
  fs::path target = dir_ / "jpeg.epub";
  EpubWriter::write(book, target);
  EXPECT_NE(zipEntry(target, "OEBPS/content.opf").find("href=\"images/page_0.JPEG\" media-type=\"image/jpeg\""),
            std::string::npos);
}

TEST_F(EpubWriterTest, ExistingTargetIsReplaced) {
  fs::path target = dir_ / "again.epub";
  // The target starts out as a PNG, so an archive that can be read afterwards shows that the old
  // bytes were replaced.
  test::writeTinyPng(target);
  EpubBook book("t", "a");
  book.addPage(image("a.png"));
  EpubWriter::write(book, target);
  // The four fixed entries plus one image and one page.
  EXPECT_EQ(readZipEntries(target).size(), 6u);
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(EpubWriterTest, FailedWriteLeavesNoTemporaryFile) {
  fs::path target = dir_ / "taken";
  fs::create_directories(target / "inside");  // a non-empty folder cannot be replaced by a file
  EpubBook book("t", "a");
  book.addPage(image("a.png"));
  // The book itself is valid, so the failure must come from the target. The type of the exception
  // is left open, unlike in the validation cases.
  EXPECT_ANY_THROW(EpubWriter::write(book, target));
  EXPECT_TRUE(leftovers().empty());
  EXPECT_TRUE(fs::is_directory(target / "inside"));

  // The writer does not create missing parent folders.
  EXPECT_ANY_THROW(EpubWriter::write(book, dir_ / "no-such-folder" / "b.epub"));
}

TEST(EpubBookTest, MissingImageIsRefused) {
  EpubBook book("t", std::nullopt);
  try {
    // An empty path stands for a missing image and is refused by addPage itself, before write is
    // involved.
    book.addPage({});
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "image is marked non-null but is null");
  }
  // The refused page must not stay in the list.
  EXPECT_TRUE(book.pages().empty());
}

}  // namespace
}  // namespace folivex::engine::epub
