/*
 * Runs small generated PDF pages through the content processing and checks the text, image and
 * path events a listener receives. The helper run builds a one-page document with a fixed set of
 * resources around a piece of content, opens it and returns the recorded events. The parameterized
 * suites then check their kinds and order first, and after that the geometry of a single event.
 * Further tests cover vertical writing, forms, a listener that throws and damaged content.
 * Coordinates are expected in the user space of the page, whatever its rotation or crop box.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"
#include "support/PdfFixtureWriter.h"

namespace folivex::pdf {
namespace {

using test::FixtureBox;
using test::PdfFixtureWriter;

// Keeps a copy of each event in the order of arrival, so the events can be examined after the run.
class Recorder : public PdfContentListener {
 public:
  void onEvent(const PdfContentEvent& event) override { events.push_back(event); }
  std::vector<PdfContentEvent> events;

  std::string kinds() const {
    std::string out;
    // Picks a letter by the position of the type in the event variant: 0 is text, 1 image, 2 path.
    // A change in the order of the variant's types would change the meaning of all expected
    // strings.
    for (const auto& e : events) out += "TIP"[e.index()];
    return out;
  }
};

// A one-page document whose resources hold: F1 Helvetica without descriptor, F2 Helvetica with
// descriptor ascent 800 and descent -200, F3 Times-Roman, Im1 a 2×2 image, Fm1 a form (matrix
// scales by 2) with a stroked line and a text, GS1 a soft mask whose group strokes a line, P1 a
// tiling pattern whose cell fills a square and strokes a line.
std::vector<PdfContentEvent> run(const std::string& content, std::optional<int> rotate = std::nullopt,
                                 std::optional<FixtureBox> cropBox = std::nullopt) {
  PdfFixtureWriter w;
  int f1 = w.addStandardFont("Helvetica");
  int f2 = w.addStandardFont("Helvetica", 800, -200);
  int f3 = w.addStandardFont("Times-Roman");
  int image = w.addImage(2, 2);
  std::string fontResources = "/Font << /F1 " + PdfFixtureWriter::ref(f1) + " >>";
  // The form has resources of its own with just F1. Its content paints a line and then a text, so
  // drawing it gives PT.
  int form = w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Matrix [2 0 0 2 0 0] /Resources << " +
                             fontResources + " >>",
                         "1 1 m 5 1 l S\n" + PdfFixtureWriter::text("F1", 10, 0, 20, "In"));
  // The group strokes a line on purpose: if mask content were reported, an additional P would
  // appear.
  int maskGroup = w.addStream("/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency /CS "
                              "/DeviceGray >>",
                              "0 0 m 612 792 l S");
  // The cell fills and strokes, so reporting its content instead of the painted path would give
  // more than one P.
  int pattern = w.addStream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
                            "/Resources << >>",
                            "0 0 5 5 re f 0 0 m 3 3 l S");
  w.addPage({.cropBox = cropBox,
             .rotate = rotate,
             .content = content,
             .resources = "/Font << /F1 " + PdfFixtureWriter::ref(f1) + " /F2 " + PdfFixtureWriter::ref(f2) + " /F3 " +
                          PdfFixtureWriter::ref(f3) + " >> /XObject << /Im1 " + PdfFixtureWriter::ref(image) +
                          " /Fm1 " + PdfFixtureWriter::ref(form) + " >> /ExtGState << /GS1 << /SMask << /S /Luminosity /G " +
                          PdfFixtureWriter::ref(maskGroup) + " >> >> >> /Pattern << /P1 " + PdfFixtureWriter::ref(pattern) + " >>"});
  Recorder recorder;
  // Pages count from 1. The document is a temporary that ends with this statement, so the events
  // have to be delivered before processContent returns.
  PdfDocument::open(w.build()).page(1).processContent(recorder);
  return recorder.events;
}

// The same mapping as Recorder::kinds, for a list returned by run.
std::string kindsOf(const std::vector<PdfContentEvent>& events) {
  std::string out;
  for (const auto& e : events) out += "TIP"[e.index()];
  return out;
}

struct KindsCase {
  const char* name;
  std::string content;
  std::string expectedKinds;  // T text, I image, P path, in order
};

class PdfContentKindsTest : public ::testing::TestWithParam<KindsCase> {};

// Painting operators count, not what can be seen: invisible, blank and clipping text each give a
// T, whereas a path used only for clipping gives nothing, and neither does a shading.
TEST_P(PdfContentKindsTest, ReportsWhatIsPaintedInContentOrder) {
  EXPECT_EQ(kindsOf(run(GetParam().content)), GetParam().expectedKinds);
}

// The sample 2 by 2 inline image needs four bytes at 8 bits of gray, the mask one byte for its 8
// pixels. In clipBeforePatternFill the clip adds nothing, so PP stands for the pattern fill and
// the line stroked after it. Two texts on different baselines, or with the pen moved back between
// them, stay two runs.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PdfContentKindsTest,
    ::testing::Values(
        KindsCase{"empty", "", ""},
        KindsCase{"order", "10 10 m 20 20 l S\nq 10 0 0 10 0 0 cm /Im1 Do Q\nBT /F1 12 Tf 1 1 Td (a) Tj ET\n", "PIT"},
        KindsCase{"fillAndStrokeIsOnePath", "10 10 50 50 re B", "P"},
        KindsCase{"clipOnly", "10 10 50 50 re W n", ""},
        KindsCase{"clipThenFill", "0 0 100 100 re W n 10 10 50 50 re f", "P"},
        KindsCase{"shading", "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function << /FunctionType 2 "
                             "/Domain [0 1] /N 1 >> >> sh",
                  ""},
        KindsCase{"invisibleText", "BT 3 Tr /F1 12 Tf 10 10 Td (hidden) Tj ET", "T"},
        KindsCase{"fillStrokeTextIsOneRun", "BT 2 Tr /F1 12 Tf 10 10 Td (both) Tj ET", "T"},
        KindsCase{"clipText", "BT 7 Tr /F1 12 Tf 10 10 Td (clip) Tj ET", "T"},
        KindsCase{"blankText", "BT /F1 12 Tf 10 10 Td ( ) Tj ET", "T"},
        KindsCase{"formContent", "q /Fm1 Do Q", "PT"},
        KindsCase{"inlineImage", "q 20 0 0 20 5 5 cm BI /W 2 /H 2 /CS /G /BPC 8 ID \x01\x02\x03\x04 EI Q", "I"},
        KindsCase{"imageMask", "q 20 0 0 20 5 5 cm BI /W 8 /H 1 /IM true ID \xAA EI Q", "I"},
        KindsCase{"softMaskContentIsNotPainted", "/GS1 gs 10 10 50 50 re f", "P"},
        KindsCase{"patternFillIsOnePath", "/Pattern cs /P1 scn 10 10 50 50 re f", "P"},
        KindsCase{"patternStrokeIsOnePath", "/Pattern CS /P1 SCN 10 10 m 50 50 l S", "P"},
        KindsCase{"clipBeforePatternFill", "0 0 100 100 re W n /Pattern cs /P1 scn 10 10 50 50 re f 1 1 m 2 2 l S",
                  "PP"},
        KindsCase{"linesOnTwoBaselines", "BT /F1 12 Tf 10 100 Td (one) Tj 0 -20 Td (two) Tj ET", "TT"},
        KindsCase{"penMovesBack", "BT /F1 12 Tf 100 100 Td (right) Tj -50 0 Td (left) Tj ET", "TT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tolerance takes in the rounding of font metrics; the text in what names the point that
// failed.
void expectPoint(const PdfPoint& actual, double x, double y, const char* what) {
  EXPECT_NEAR(actual.x, x, 0.01) << what;
  EXPECT_NEAR(actual.y, y, 0.01) << what;
}

struct TextCase {
  const char* name;
  std::string content;
  std::optional<int> rotate;
  std::optional<FixtureBox> cropBox;
  // The ascent and descent are offsets from the baseline, already multiplied by the font size, and
  // the descent is negative.
  double x0, x1, baseline, ascent, descent;  // expected, in user space
};

class PdfTextRunTest : public ::testing::TestWithParam<TextCase> {};

// Most cases describe the same line in different ways: Hello at size 12 from x = 72 on baseline
// 700, with a width of 12 * 2.278 = 27.336. Under the transform, size 6 at (31, 345) becomes size
// 12 at (2 * 31 + 10, 2 * 345 + 10) = (72, 700). With a rise, 695 + 5 gives the baseline. Rotation
// and crop box must leave the numbers alone.
TEST_P(PdfTextRunTest, AscentAndDescentLinesInUserSpace) {
  const TextCase& c = GetParam();
  auto events = run(c.content, c.rotate, c.cropBox);
  // Stops here if the events are not a single text, since std::get below would otherwise throw or
  // the index be out of range.
  ASSERT_EQ(kindsOf(events), "T");
  const auto& text = std::get<PdfTextEvent>(events[0]);
  expectPoint(text.ascentLine.start, c.x0, c.baseline + c.ascent, "ascent start");
  expectPoint(text.ascentLine.end, c.x1, c.baseline + c.ascent, "ascent end");
  expectPoint(text.descentLine.start, c.x0, c.baseline + c.descent, "descent start");
  expectPoint(text.descentLine.end, c.x1, c.baseline + c.descent, "descent end");
}

// "Hello" in Helvetica is 2278/1000 em wide; Times-Roman "Hi" 722 + 278.
INSTANTIATE_TEST_SUITE_P(
    Text, PdfTextRunTest,
    ::testing::Values(
        TextCase{"standardFontMetrics", PdfFixtureWriter::text("F1", 12, 72, 700, "Hello"), {}, {}, 72,
                 72 + 27.336, 700, 12 * 0.718, 12 * -0.207},
        TextCase{"descriptorMetrics", PdfFixtureWriter::text("F2", 12, 72, 700, "Hello"), {}, {}, 72, 72 + 27.336,
                 700, 12 * 0.8, 12 * -0.2},
        TextCase{"timesMetrics", PdfFixtureWriter::text("F3", 10, 10, 20, "Hi"), {}, {}, 10, 20.0, 20, 6.83, -2.17},
        TextCase{"rotatedPageStaysInUserSpace", PdfFixtureWriter::text("F1", 12, 72, 700, "Hello"), 90, {}, 72,
                 72 + 27.336, 700, 12 * 0.718, 12 * -0.207},
        TextCase{"croppedPageStaysInUserSpace", PdfFixtureWriter::text("F1", 12, 72, 700, "Hello"), 270,
                 FixtureBox{50, 60, 300, 700}, 72, 72 + 27.336, 700, 12 * 0.718, 12 * -0.207},
        TextCase{"underTransform", "q 2 0 0 2 10 10 cm " + PdfFixtureWriter::text("F1", 6, 31, 345, "Hello") + " Q",
                 {}, {}, 72, 72 + 27.336, 700, 12 * 0.718, 12 * -0.207},
        TextCase{"textMatrixAndRise", "BT /F1 12 Tf 1 0 0 1 72 695 Tm 5 Ts (Hello) Tj ET", {}, {}, 72, 72 + 27.336,
                 700, 12 * 0.718, 12 * -0.207}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfTextRunTest, SplitRunsKeepTheirOwnText) {
  auto events = run("BT /F1 12 Tf 10 100 Td (one) Tj 0 -20 Td (two) Tj ET");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<PdfTextEvent>(events[0]).text, "one");
  EXPECT_EQ(std::get<PdfTextEvent>(events[1]).text, "two");
  // Td moves relative to the start of the line, so the second baseline is 100 - 20 = 80, and the
  // descent line lies 12 * 0.207 below it.
  EXPECT_NEAR(std::get<PdfTextEvent>(events[1]).descentLine.start.y, 80 - 12 * 0.207, 0.01);
}

TEST(PdfTextRunTest, VerticalTextRunsUpwards) {
  // Text turned a quarter counterclockwise: the ascent lies to the left of the baseline.
  auto events = run("BT /F1 10 Tf 0 1 -1 0 100 100 Tm (Hi) Tj ET");
  ASSERT_EQ(events.size(), 1u);
  const auto& text = std::get<PdfTextEvent>(events[0]);
  // The text matrix sends (x, y) to (100 - y, 100 + x). The ascent of 7.18 therefore lands at x =
  // 92.82 and the descent of -2.07 at x = 102.07.
  expectPoint(text.ascentLine.start, 100 - 7.18, 100, "ascent start");
  expectPoint(text.descentLine.start, 100 + 2.07, 100, "descent start");
  EXPECT_NEAR(text.ascentLine.end.x, 100 - 7.18, 0.01);
  // A loose bound, enough to show that the run goes up the page.
  EXPECT_GT(text.ascentLine.end.y, 100 + 5);
}

TEST(PdfTextRunTest, VerticalWritingIsOneRunDownwards) {
  PdfFixtureWriter w;
  // The font is put together by hand because vertical writing needs a composite font with the
  // Identity-V encoding. No vertical metrics are given, so the PDF default applies: each glyph
  // moves the pen 1000 units down.
  int descriptor = w.add("<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontBBox [0 -200 1000 800] "
                         "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>");
  int cidFont = w.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Helvetica /CIDSystemInfo << /Registry "
                      "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                      PdfFixtureWriter::ref(descriptor) + " /DW 1000 >>");
  int font = w.add("<< /Type /Font /Subtype /Type0 /BaseFont /Helvetica /Encoding /Identity-V /DescendantFonts [" +
                   PdfFixtureWriter::ref(cidFont) + "] >>");
  // The hex string holds three codes of two bytes each. At size 10 they advance 3 * 10 = 30 units.
  w.addPage({.content = "BT /V1 10 Tf 100 700 Td <002400250026> Tj ET",
             .resources = "/Font << /V1 " + PdfFixtureWriter::ref(font) + " >>"});
  Recorder recorder;
  PdfDocument::open(w.build()).page(1).processContent(recorder);
  ASSERT_EQ(recorder.kinds(), "T");
  const auto& text = std::get<PdfTextEvent>(recorder.events[0]);
  // Three glyphs of 1000 units down the page from the first glyph's origin.
  EXPECT_NEAR(text.ascentLine.start.y - text.ascentLine.end.y, 30, 0.01);
  // Both ends share one x, so the run is straight down, and the single T above shows that it was
  // not split by glyph.
  EXPECT_NEAR(text.ascentLine.start.x, text.ascentLine.end.x, 0.01);
}

struct ImageCase {
  const char* name;
  std::string content;
  std::optional<int> rotate;
  PdfMatrix expected;
};

class PdfImageEventTest : public ::testing::TestWithParam<ImageCase> {};

// The matrix maps the unit square onto the place of the image in user space. Signs are kept, so a
// mirrored or upside-down image shows by a negative a or d, and the rotation of the page is not
// mixed in.
TEST_P(PdfImageEventTest, MatrixIsThePdfImageMatrix) {
  auto events = run(GetParam().content, GetParam().rotate);
  ASSERT_EQ(kindsOf(events), "I");
  const PdfMatrix& m = std::get<PdfImageEvent>(events[0]).matrix;
  const PdfMatrix& e = GetParam().expected;
  for (auto [actual, expected] : {std::pair{m.a, e.a}, {m.b, e.b}, {m.c, e.c}, {m.d, e.d}, {m.e, e.e}, {m.f, e.f}}) {
    EXPECT_NEAR(actual, expected, 1e-4) << testing::PrintToString(m.a) << " " << m.b << " " << m.c << " " << m.d
                                        << " " << m.e << " " << m.f;
  }
}

// In the nested case the inner matrix is applied first and the outer scale of 2 then doubles
// everything, the offset included: 50, 25, 10, 20 become 100, 50, 20, 40.
INSTANTIATE_TEST_SUITE_P(
    Images, PdfImageEventTest,
    ::testing::Values(ImageCase{"plain", PdfFixtureWriter::draw("Im1", 100, 0, 0, 50, 72, 600), {}, {100, 0, 0, 50, 72, 600}},
                      ImageCase{"inlineMirrored", PdfFixtureWriter::inlineImage(-20, 0, 0, 20, 25, 5), {},
                                {-20, 0, 0, 20, 25, 5}},
                      ImageCase{"mirrored", "q -100 0 0 50 172 600 cm /Im1 Do Q", {}, {-100, 0, 0, 50, 172, 600}},
                      ImageCase{"upsideDown", "q 100 0 0 -50 72 650 cm /Im1 Do Q", {}, {100, 0, 0, -50, 72, 650}},
                      ImageCase{"turned", "q 0 100 -50 0 300 200 cm /Im1 Do Q", {}, {0, 100, -50, 0, 300, 200}},
                      ImageCase{"onRotatedPage", "q 100 0 0 50 72 600 cm /Im1 Do Q", 90, {100, 0, 0, 50, 72, 600}},
                      ImageCase{"nestedTransforms", "q 2 0 0 2 0 0 cm q 50 0 0 25 10 20 cm /Im1 Do Q Q", {},
                                {100, 0, 0, 50, 20, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

using Subpaths = std::vector<PdfSubpath>;

struct PathCase {
  const char* name;
  std::string content;
  Subpaths expected;
  // Kept apart from the points, which are expected in the coordinates in force when the path was
  // built, before this matrix is applied.
  PdfMatrix ctm;
};

class PdfPathEventTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PdfPathEventTest, SubpathsWithTheirPoints) {
  auto events = run(GetParam().content);
  ASSERT_EQ(kindsOf(events), "P");
  const auto& path = std::get<PdfPathEvent>(events[0]);
  EXPECT_EQ(path.subpaths, GetParam().expected);
  EXPECT_EQ(path.ctm, GetParam().ctm);
}

// Two points make a straight segment; the curve cases list four, with the two control points in
// the middle.
PdfPathSegment line(PdfPoint a, PdfPoint b) { return {{a, b}}; }

// A rectangle comes as three lines and the closed flag, its fourth side being implied. The v
// operator repeats the current point as first control point, so (0, 0) appears twice; y repeats
// the end point, (5, 6). A move without a line is still reported, as a subpath without segments.
// In the transformed case the points stay (0, 0) and (1, 1), and the scale and offset appear in
// the matrix only.
INSTANTIATE_TEST_SUITE_P(
    Paths, PdfPathEventTest,
    ::testing::Values(
        PathCase{"line", "10 10 m 100 10 l S", {{{line({10, 10}, {100, 10})}, false}}, {}},
        PathCase{"rectangle",
                 "10 20 30 40 re f",
                 {{{line({10, 20}, {40, 20}), line({40, 20}, {40, 60}), line({40, 60}, {10, 60})}, true}},
                 {}},
        PathCase{"curve", "0 0 m 1 2 3 4 5 6 c S", {{{PdfPathSegment{{{0, 0}, {1, 2}, {3, 4}, {5, 6}}}}, false}}, {}},
        PathCase{"curveV", "0 0 m 3 4 5 6 v S", {{{PdfPathSegment{{{0, 0}, {0, 0}, {3, 4}, {5, 6}}}}, false}}, {}},
        PathCase{"curveY", "0 0 m 1 2 5 6 y S", {{{PdfPathSegment{{{0, 0}, {1, 2}, {5, 6}, {5, 6}}}}, false}}, {}},
        PathCase{"twoSubpaths", "0 0 m 1 1 l h 5 5 m 6 6 l S",
                 {{{line({0, 0}, {1, 1})}, true}, {{line({5, 5}, {6, 6})}, false}},
                 {}},
        PathCase{"loneMove", "7 7 m S", {{{}, false}}, {}},
        // Over many cells MuPDF draws the cell once as a tile: the filled path is what is reported.
        // (Over one or two cells it draws each cell's content, and that content is reported.)
        PathCase{"patternFilled", "/Pattern cs /P1 scn 0 0 m 100 0 l 100 100 l f",
                 {{{line({0, 0}, {100, 0}), line({100, 0}, {100, 100})}, false}}, {}},
        PathCase{"transformed", "q 2 0 0 3 10 20 cm 0 0 m 1 1 l S Q", {{{line({0, 0}, {1, 1})}, false}},
                 {2, 0, 0, 3, 10, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

// The form's scale of 2 is applied before the shift by (100, 200). The text baseline at 20 with an
// ascent of 7.18 therefore ends up at 200 + 2 * 27.18 = 254.36.
TEST(PdfPathEventTest, FormContentCarriesTheFormMatrix) {
  auto events = run("q 1 0 0 1 100 200 cm /Fm1 Do Q");
  ASSERT_EQ(kindsOf(events), "PT");
  EXPECT_EQ(std::get<PdfPathEvent>(events[0]).ctm, (PdfMatrix{2, 0, 0, 2, 100, 200}));
  EXPECT_NEAR(std::get<PdfTextEvent>(events[1]).ascentLine.start.y, 200 + 2 * (20 + 7.18), 0.01);
}

// A type of its own, so the test can tell the listener's exception from an error raised by the PDF
// code.
struct StopProcessing : std::runtime_error {
  StopProcessing() : std::runtime_error("stop") {}
};

class Thrower : public PdfContentListener {
 public:
  void onEvent(const PdfContentEvent&) override {
    // Counted before the throw, so the call that throws is included.
    ++calls;
    throw StopProcessing();
  }
  int calls = 0;
};

TEST(PdfContentListenerTest, ListenerExceptionStopsTheRunAndReachesTheCaller) {
  PdfFixtureWriter w;
  // Three separate paths, of which the throwing listener may see just the first.
  w.addPage({.content = "0 0 m 1 1 l S 2 2 m 3 3 l S 4 4 m 5 5 l S"});
  PdfDocument document = PdfDocument::open(w.build());
  Thrower thrower;
  // The exception has to arrive with its own type, not wrapped or replaced.
  EXPECT_THROW(document.page(1).processContent(thrower), StopProcessing);
  EXPECT_EQ(thrower.calls, 1);
  // The document stays usable.
  Recorder recorder;
  // A second run on the same document must start from the beginning and deliver all three paths,
  // which shows that the broken-off run left no state behind.
  document.page(1).processContent(recorder);
  EXPECT_EQ(recorder.kinds(), "PPP");
}

TEST(PdfContentListenerTest, DamagedContentReportsWhatCanBeRead) {
  PdfFixtureWriter w;
  // The stray brackets come after a complete path, so there is something to report before the
  // damage.
  w.addPage({.content = "0 0 m 1 1 l S ] ) garbage 5 5 m 6 6 l S"});
  Recorder recorder;
  PdfDocument::open(w.build()).page(1).processContent(recorder);
  // How much is recovered after the damage is left open; the test asks for at least one event and
  // no exception.
  EXPECT_FALSE(recorder.events.empty());
}

}  // namespace
}  // namespace folivex::pdf
