/*
 * Builds small PDFs in memory, copies their pages as forms into a new document, draws those forms
 * through matrices and checks the result, in most cases after saving it and opening it again.
 * Source and output have to be opened on the same PdfSession before a page can be copied between
 * them. What a page shows is read back by running its content through TextStarts, while the
 * helpers on raw objects and buffers look at what was written. The remaining tests cover the
 * look-up of pages by number in a created document and a save that cannot succeed.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfException.h"
#include "pdf/PdfIOException.h"
#include "pdf/PdfFormXObject.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/MupdfAccess.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"

namespace folivex::pdf {
namespace {

using test::FixtureBox;
using test::PdfFixtureWriter;

// Collects where each piece of text starts and counts the events of whatever kind, so a test can
// tell both that the text is in place and that nothing else was drawn.
class TextStarts : public PdfContentListener {
 public:
  void onEvent(const PdfContentEvent& event) override {
    // The descent line, not the baseline: a descent of -200 at size 10 puts it 2 points below, so
    // text written at y = 200 is reported at 198.
    if (const auto* text = std::get_if<PdfTextEvent>(&event)) starts.push_back(text->descentLine.start);
    ++events;
  }
  std::vector<PdfPoint> starts;
  int events = 0;
};

// Source: two pages that share one font and one image; text at (100, 200) in Helvetica 10.
std::string sourcePdf() {
  PdfFixtureWriter w;
  int font = w.addStandardFont("Helvetica", 800, -200);
  int image = w.addImage(2, 2);
  // Both pages name the same two objects here; the test that counts fonts and images in the output
  // relies on this sharing.
  std::string resources =
      "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >> /XObject << /Im1 " + PdfFixtureWriter::ref(image) + " >>";
  std::string content = PdfFixtureWriter::text("F1", 10, 100, 200, "Hi") + "q 10 0 0 10 0 0 cm /Im1 Do Q\n";
  // Page 1 has a crop box away from the origin and a rotation, page 2 has neither. Tests that
  // expect plain coordinates therefore copy page 2.
  w.addPage({.mediaBox = FixtureBox{0, 0, 400, 500}, .cropBox = FixtureBox{20, 30, 300, 400}, .rotate = 90,
             .content = content, .resources = resources});
  w.addPage({.content = content, .resources = resources});
  return w.build();
}

// Returns the page's content stream with its filters undone. The dictionary entry is borrowed, but
// the loaded buffer belongs to the caller and is dropped once its bytes are copied into the
// string.
std::string pageContent(const PdfPage& page) {
  fz_context* ctx = page.documentState()->ctx();
  pdf_obj* contents = pdf_dict_get(ctx, detail::pageObjectOf(page), PDF_NAME(Contents));
  fz_buffer* buffer = pdf_load_stream(ctx, contents);
  unsigned char* data = nullptr;
  size_t length = fz_buffer_storage(ctx, buffer, &data);
  std::string text(reinterpret_cast<char*>(data), length);
  fz_drop_buffer(ctx, buffer);
  return text;
}

// Counts by walking the whole cross-reference table, so an object counts even if no page refers to
// it. A null subtype accepts every subtype.
int countObjects(const PdfDocument& document, pdf_obj* type, pdf_obj* subtype) {
  fz_context* ctx = detail::contextOf(document);
  pdf_document* doc = detail::documentOf(document);
  int count = 0;
  // Object 0 is the head of the free list and never a real object, so the walk starts at 1.
  for (int num = 1; num < pdf_xref_len(ctx, doc); ++num) {
    pdf_obj* obj = pdf_load_object(ctx, doc, num);
    if (pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Type)), type) &&
        (!subtype || pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), subtype))) {
      ++count;
    }
    // pdf_load_object hands over a reference of its own, which has to be given back in each round.
    pdf_drop_obj(ctx, obj);
  }
  return count;
}

// A matrix {a, b, c, d, e, f} takes (x, y) to (a·x + c·y + e, b·x + d·y + f). For {0.5, 0, 0, 2,
// 10, 20} the start (100, 198) becomes (50 + 10, 396 + 20) = (60, 416).
struct PlacementCase {
  const char* name;
  PdfMatrix matrix;
  PdfPoint expectedTextStart;  // the source text's descent start (100, 198) on the output page
};

class PdfPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PdfPlacementTest, DrawnFormShowsTheSourceThroughTheMatrix) {
  const PlacementCase& c = GetParam();
  PdfSession session;
  PdfDocument source = PdfDocument::open(sourcePdf(), session);
  PdfDocument output = PdfDocument::create(session);
  // Page 2 has no rotation and no crop box of its own, so the matrix alone decides where the text
  // lands.
  PdfFormXObject form = output.copyPageAsForm(source.page(2));
  PdfPage page = output.addPage(800, 900);
  page.drawForm(form, c.matrix);
  page.setVisibleBox({10, 20, 300, 400});

  // PDF numbers have no exponent form, so 1e-7 or 6.1e-17 must be written out as decimals. The
  // search is for the bare letter, so an operator such as "re" in the page content would fail here
  // too.
  EXPECT_EQ(pageContent(page).find('e'), std::string::npos) << pageContent(page);
  auto path = test::freshTempDir("PdfPlacementTest") / (std::string(c.name) + ".pdf");
  output.save(path);
  // qpdf is an optional second opinion: where it is not installed, the check is passed over and
  // the test goes on.
  if (std::system("command -v qpdf >/dev/null") == 0) {
    EXPECT_EQ(std::system(("qpdf --check " + path.string() + " >/dev/null").c_str()), 0);
  }

  PdfDocument reread = PdfDocument::open(path);
  ASSERT_EQ(reread.pageCount(), 1);
  PdfPage shown = reread.page(1);
  // One call of setVisibleBox has to show in both boxes; the page was created as 800 × 900, so a
  // media box left alone would be noticed.
  for (const PdfRectangle& box : {shown.mediaBox(), shown.cropBox()}) {
    EXPECT_FLOAT_EQ(box.x, 10);
    EXPECT_FLOAT_EQ(box.y, 20);
    EXPECT_FLOAT_EQ(box.width, 300);
    EXPECT_FLOAT_EQ(box.height, 400);
  }
  TextStarts starts;
  shown.processContent(starts);
  ASSERT_EQ(starts.starts.size(), 1u);
  // The tolerance also covers the tiny scale: 1e-7 · 100 adds only 0.00001 to 1234567.
  EXPECT_NEAR(starts.starts[0].x, c.expectedTextStart.x, 0.01);
  EXPECT_NEAR(starts.starts[0].y, c.expectedTextStart.y, 0.01);
  EXPECT_EQ(starts.events, 2);  // the text and the image
}

const double kQuarter = 3.141592653589793 / 2;

INSTANTIATE_TEST_SUITE_P(
    Placement, PdfPlacementTest,
    ::testing::Values(
        PlacementCase{"identity", {}, {100, 198}},
        PlacementCase{"scaledAndMoved", {0.5, 0, 0, 2, 10, 20}, {60, 416}},
        // A quarter turn as the export computes it: cos(90°) is 6.1e-17, not 0, and stays in.
        PlacementCase{"quarterTurn",
                      {std::cos(kQuarter), -std::sin(kQuarter), std::sin(kQuarter), std::cos(kQuarter), 0, 612},
                      {198, 512}},
        PlacementCase{"tinyAndLarge", {1e-7, 0, 0, 1, 1234567, 0}, {1234567, 198}}),
    [](const auto& info) { return std::string(info.param.name); });

// Page 1 is copied twice and page 2 once, yet the font and the image must each exist once in the
// output. This covers sharing between two pages as well as a repeated copy of one page.
TEST(PdfWritingTest, ResourcesSharedBetweenPagesAreCopiedOnce) {
  PdfSession session;
  PdfDocument source = PdfDocument::open(sourcePdf(), session);
  PdfDocument output = PdfDocument::create(session);
  for (int n : {1, 2, 1}) {
    PdfPage page = output.addPage(100, 100);
    page.drawForm(output.copyPageAsForm(source.page(n)), {});
  }
  EXPECT_EQ(output.pageCount(), 3);
  EXPECT_EQ(countObjects(output, PDF_NAME(Font), nullptr), 1);
  EXPECT_EQ(countObjects(output, PDF_NAME(XObject), PDF_NAME(Image)), 1);
}

// The crop box is given as corner and size, the form's /BBox as two corners: 20 + 300 = 320 and 30
// + 400 = 430. The page's rotation of 90 must not swap the sides, since the form stays in
// unrotated user space.
TEST(PdfWritingTest, FormCoversTheCropBoxInUserSpace) {
  PdfSession session;
  PdfDocument source = PdfDocument::open(sourcePdf(), session);
  PdfDocument output = PdfDocument::create(session);
  PdfFormXObject form = output.copyPageAsForm(source.page(1));
  fz_context* ctx = detail::contextOf(output);
  fz_rect bbox = pdf_dict_get_rect(ctx, static_cast<pdf_obj*>(form.formObject()), PDF_NAME(BBox));
  EXPECT_EQ(bbox.x0, 20);
  EXPECT_EQ(bbox.y0, 30);
  EXPECT_EQ(bbox.x1, 320);
  EXPECT_EQ(bbox.y1, 430);
}

// Both sources hold the same bytes but are separate documents. The second form is moved up by 300,
// so its text starts at 198 + 300 = 498; the starts arrive in the order of drawing.
TEST(PdfWritingTest, PagesFromSeveralSourcesAndSeveralFormsOnOnePage) {
  PdfSession session;
  PdfDocument first = PdfDocument::open(sourcePdf(), session);
  PdfDocument second = PdfDocument::open(sourcePdf(), session);
  PdfDocument output = PdfDocument::create(session);
  PdfPage page = output.addPage(612, 792);
  page.drawForm(output.copyPageAsForm(first.page(2)), {});
  page.drawForm(output.copyPageAsForm(second.page(2)), {1, 0, 0, 1, 0, 300});
  auto path = test::freshTempDir("PdfWritingTest") / "two.pdf";
  output.save(path);
  TextStarts starts;
  PdfDocument::open(path).page(1).processContent(starts);
  ASSERT_EQ(starts.starts.size(), 2u);
  EXPECT_NEAR(starts.starts[0].y, 198, 0.01);
  EXPECT_NEAR(starts.starts[1].y, 498, 0.01);
}

// Two separate rules are checked: a page cannot be copied across sessions, and a form can be drawn
// only in the document it was copied into, even when the sessions are the same.
TEST(PdfWritingTest, DocumentsOfDifferentSessionsDoNotMix) {
  PdfDocument source = PdfDocument::open(sourcePdf());
  PdfDocument output = PdfDocument::create();
  EXPECT_THROW(output.copyPageAsForm(source.page(1)), PdfException);
  PdfDocument other = PdfDocument::create(output.session());
  PdfFormXObject form = other.copyPageAsForm(other.addPage(10, 10));
  EXPECT_THROW(output.addPage(10, 10).drawForm(form, {}), PdfException);
}

// compressBound gives the largest size the result can have; compress2 then replaces size with the
// real length, to which the string is cut. The same input gives the same bytes on each call, which
// lets the test compare a stored stream with a second compression.
std::string zlibDeflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

// Takes over the caller's reference: the buffer is dropped here and must not be used afterwards.
std::string bufferText(fz_context* ctx, fz_buffer* buffer) {
  unsigned char* data = nullptr;
  size_t length = fz_buffer_storage(ctx, buffer, &data);
  std::string text(reinterpret_cast<char*>(data), length);
  fz_drop_buffer(ctx, buffer);
  return text;
}

// A page's content comes either as one stream, described by contentEntries and deflated, or as
// several parts. Once parts is not empty, the other two are ignored.
struct ContentCase {
  const char* name;
  std::string contentEntries;  // of the page's one stream; empty with parts
  bool deflated;
  std::vector<std::string> parts;  // several content streams, unencoded
  bool keepsEncodedBytes;
};

class PdfFormContentTest : public ::testing::TestWithParam<ContentCase> {};

// The form carries the page's content; one encoded stream travels with its bytes as they are
// (nothing decoded and encoded again), several streams are joined.
TEST_P(PdfFormContentTest, FormHoldsThePageContent) {
  const ContentCase& c = GetParam();
  const std::string text = PdfFixtureWriter::text("F1", 10, 100, 200, "Hi") + "\n";
  PdfFixtureWriter w;
  const int font = w.addStandardFont("Helvetica", 800, -200);
  PdfFixtureWriter::Page page{.resources = "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >>"};
  if (c.parts.empty()) {
    page.content = c.deflated ? zlibDeflate(text) : text;
    page.contentEntries = c.contentEntries;
  } else {
    std::string refs;
    // The streams are written before the page, because their object numbers have to be known for
    // the array.
    for (const std::string& part : c.parts) refs += PdfFixtureWriter::ref(w.addStream("", part)) + " ";
    page.extra = "/Contents [" + refs + "]";
  }
  w.addPage(page);
  std::string pdf = w.build();
  if (!c.parts.empty()) {
    // The fixture's own /Contents goes; the array in extra takes its place.
    const std::size_t at = pdf.find("/Contents", pdf.find("/Type /Page "));
    pdf.replace(at, 1, "/");
    // The new name has nine characters like the old one, so no byte moves and the offsets in the
    // cross-reference table still hold.
    pdf.replace(at, 9, "/Unused__");
  }

  PdfSession session;
  PdfDocument source = PdfDocument::open(pdf, session);
  PdfDocument output = PdfDocument::create(session);
  PdfFormXObject form = output.copyPageAsForm(source.page(1));
  fz_context* ctx = detail::contextOf(output);
  pdf_obj* formObject = static_cast<pdf_obj*>(form.formObject());
  // Decoding works for every case, whether or not the form's stream is encoded, so the text
  // operator can be looked for in the same way.
  const std::string decoded = bufferText(ctx, pdf_load_stream(ctx, formObject));
  EXPECT_NE(decoded.find("(Hi) Tj"), std::string::npos) << decoded;
  if (c.keepsEncodedBytes) {
    pdf_obj* filter = pdf_dict_get(ctx, formObject, PDF_NAME(Filter));
    // /Filter may be a single name or an array of names; one of the cases uses the array.
    if (pdf_is_array(ctx, filter)) filter = pdf_array_get(ctx, filter, 0);
    EXPECT_TRUE(pdf_name_eq(ctx, filter, PDF_NAME(FlateDecode)));
    // The raw stream is compared byte for byte: a stream that was decoded and compressed again
    // could show the same page and still fail here.
    EXPECT_EQ(bufferText(ctx, pdf_load_raw_stream(ctx, formObject)), zlibDeflate(text));
  }

  PdfPage shown = output.addPage(612, 792);
  shown.drawForm(form, {});
  auto path = test::freshTempDir("PdfFormContentTest") / (std::string(c.name) + ".pdf");
  output.save(path);
  if (std::system("command -v qpdf >/dev/null") == 0) {
    EXPECT_EQ(std::system(("qpdf --check " + path.string() + " >/dev/null").c_str()), 0);
  }
  TextStarts starts;
  PdfDocument::open(path).page(1).processContent(starts);
  ASSERT_EQ(starts.starts.size(), 1u);
  EXPECT_NEAR(starts.starts[0].x, 100, 0.01);
  EXPECT_NEAR(starts.starts[0].y, 198, 0.01);
}

// In the last case the text object opens in the first stream and closes in the second, so neither
// part shows the text alone and the join must keep them in order.
INSTANTIATE_TEST_SUITE_P(
    Content, PdfFormContentTest,
    ::testing::Values(ContentCase{"deflated", "/Filter /FlateDecode", true, {}, true},
                      ContentCase{"deflatedInAnArray", "/Filter [/FlateDecode]", true, {}, true},
                      ContentCase{"unencoded", "", false, {}, false},
                      ContentCase{"severalStreams", "", false, {"BT /F1 10 Tf 100 200 Td", "(Hi) Tj ET"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfWritingTest, PagesOfALargeFlatTreeAreFoundByNumber) {
  // A created document's pages sit in one flat list; the page index finds each in its place.
  PdfDocument output = PdfDocument::create();
  // Each page is as wide as its number, so a width tells which page a look-up returned.
  for (int i = 1; i <= 300; ++i) output.addPage(static_cast<float>(i), 10);
  for (int n : {1, 2, 150, 299, 300}) EXPECT_FLOAT_EQ(output.page(n).mediaBox().width, static_cast<float>(n));
  output.addPage(301, 10);  // appended to the index that the look-ups above read
  EXPECT_FLOAT_EQ(output.page(301).mediaBox().width, 301);
  auto path = test::freshTempDir("PdfWritingTest3") / "flat.pdf";
  output.save(path);
  PdfDocument reread = PdfDocument::open(path);
  ASSERT_EQ(reread.pageCount(), 301);
  for (int n : {1, 151, 301}) EXPECT_FLOAT_EQ(reread.page(n).mediaBox().width, static_cast<float>(n));
}

// The folder "missing" is not created, so the file cannot be opened for writing. The failure has
// to arrive as PdfIOException, which callers can tell from faults in the PDF itself.
TEST(PdfWritingTest, SavingToAnUnwritablePlaceIsAnIOError) {
  PdfDocument output = PdfDocument::create();
  output.addPage(10, 10);
  EXPECT_THROW(output.save(test::freshTempDir("PdfWritingTest2") / "missing" / "out.pdf"), PdfIOException);
}

}  // namespace
}  // namespace folivex::pdf
