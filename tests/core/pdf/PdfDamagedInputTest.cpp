/*
 * Damages a PDF built in memory in four pseudo-random ways and reads the results back, where a
 * PdfException is an accepted end and a crash or another exception is not. richPdf builds the
 * input, a DamageCase supplies the damage function, and readAll does the reading. Because readAll
 * swallows failures, a separate test proves that the undamaged input reads without repair. The
 * last test builds page trees whose claimed count may differ from the pages they hold and checks
 * which are refused at open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfException.h"
#include "pdf/PdfIOException.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfPage.h"
#include "support/PdfFixtureWriter.h"

namespace folivex::pdf {
namespace {

using test::FixtureBox;
using test::PdfFixtureWriter;
using Item = PdfFixtureWriter::OutlineItem;

// A document that uses every part of the layer: fonts, images, forms, outline, names, info.
std::string richPdf() {
  PdfFixtureWriter w;
  int font = w.addStandardFont("Times-Roman", 700, -200);
  int image = w.addImage(3, 3);
  int form = w.addForm({0, 0, 100, 100}, "0 0 m 10 10 l S " + PdfFixtureWriter::text("F1", 8, 5, 5, "form"),
                       "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >>");
  std::string resources = "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >> /XObject << /Im1 " +
                          PdfFixtureWriter::ref(image) + " /Fm1 " + PdfFixtureWriter::ref(form) + " >>";
  std::string content = PdfFixtureWriter::text("F1", 12, 72, 700, "Some text") +
                        PdfFixtureWriter::draw("Im1", 50, 0, 0, 50, 100, 100) +
                        PdfFixtureWriter::draw("Fm1", 1, 0, 0, 1, 200, 200) +
                        PdfFixtureWriter::rectangle(10, 10, 30, 30, "B");
  std::vector<int> pages;
  for (int i = 0; i < 3; ++i) {
    pages.push_back(w.addPage({.cropBox = FixtureBox{10, 10, 500, 700}, .rotate = 90 * i, .content = content,
                               .resources = resources}));
  }
  // The pages have to be added before this point, since destinations name them by object number;
  // pages[1] is the second page.
  std::string dest = "/Dest [" + PdfFixtureWriter::ref(pages[1]) + " /XYZ 10 20 0]";
  // "Sub" points to the name n1, which only the name tree in the next statement ties to the third
  // page, so both direct and named destinations are present.
  w.setOutline({Item{"One", dest, {Item{"Sub", "/Dest (n1)", {}}}}, Item{"Two", dest, {}}});
  w.setNameTreeDestinations({{"n1", "[" + PdfFixtureWriter::ref(pages[2]) + " /Fit]"}});
  w.setInfo("/Title " + PdfFixtureWriter::textString("Tïtle"));
  return w.build();
}

class Discard : public PdfContentListener {
 public:
  void onEvent(const PdfContentEvent&) override { ++events; }
  int events = 0;
};

// Reads everything the callers read. Only the layer's own exceptions may come out.
void readAll(const std::string& bytes) {
  try {
    PdfDocument document = PdfDocument::open(bytes);
    document.info();
    document.outline();
    document.namedDestinations();
    for (int n = 1; n <= document.pageCount(); ++n) {
      PdfPage page = document.page(n);
      page.mediaBox();
      page.cropBox();
      page.rotation();
      Discard discard;
      page.processContent(discard);
    }
  } catch (const PdfException&) {
    // a clear failure is fine
  }
}

struct DamageCase {
  const char* name;
  int variants;
  // A plain function pointer, so the lambdas given here must capture nothing. The generator comes
  // by reference so that successive variants differ.
  std::string (*damage)(const std::string& pdf, std::mt19937& random);
};

class PdfDamagedInputTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PdfDamagedInputTest, NeverCrashesAndFailsOnlyWithPdfExceptions) {
  const std::string pdf = richPdf();
  // The fixed seed makes a failing variant repeatable, but variant i depends on all draws before
  // it, so the loop has to run from the start to reach it again.
  std::mt19937 random(12345);
  // FOLIVEX_DAMAGE_ROUNDS=N runs N times as many variants, for a longer search by hand.
  const char* rounds = std::getenv("FOLIVEX_DAMAGE_ROUNDS");
  // An unset variable, a 0 or text that is no number gives one round, as atoi returns 0 for such
  // text. With N=10 the flippedBytes case runs 1500 variants.
  int variants = GetParam().variants * std::max(1, rounds ? std::atoi(rounds) : 1);
  for (int i = 0; i < variants; ++i) {
    std::string damaged = GetParam().damage(pdf, random);
    SCOPED_TRACE(i);
    readAll(damaged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PdfDamagedInputTest,
    ::testing::Values(
        DamageCase{"flippedBytes", 150,
                   [](const std::string& pdf, std::mt19937& random) {
                     std::string out = pdf;
                     std::uniform_int_distribution<size_t> at(0, out.size() - 1);
                     // Positions may repeat and a byte may be replaced by itself, so at most eight
                     // bytes change.
                     for (int k = 0; k < 8; ++k) out[at(random)] = static_cast<char>(random());
                     return out;
                   }},
        DamageCase{"truncated", 60,
                   [](const std::string& pdf, std::mt19937& random) {
                     // Both ends are included: length 0 gives empty input and pdf.size() the
                     // undamaged file.
                     return pdf.substr(0, std::uniform_int_distribution<size_t>(0, pdf.size())(random));
                   }},
        DamageCase{"deletedRange", 60,
                   [](const std::string& pdf, std::mt19937& random) {
                     size_t from = std::uniform_int_distribution<size_t>(0, pdf.size() - 1)(random);
                     size_t length = std::uniform_int_distribution<size_t>(1, 200)(random);
                     // The min keeps the second substr in range, since a start past the end throws
                     // std::out_of_range. With 1000 bytes, from 950 and length 100 the start
                     // becomes 1000 and the tail is empty.
                     return pdf.substr(0, from) + pdf.substr(std::min(pdf.size(), from + length));
                   }},
        DamageCase{"syntaxSwapped", 60, [](const std::string& pdf, std::mt19937& random) {
                     // Exchanges PDF delimiters, which breaks dictionaries, arrays and strings.
                     static const std::string kDelimiters = "<>[]()/R ";
                     std::string out = pdf;
                     std::uniform_int_distribution<size_t> at(0, out.size() - 1);
                     std::uniform_int_distribution<size_t> pick(0, kDelimiters.size() - 1);
                     for (int k = 0; k < 6; ++k) {
                       size_t p = at(random);
                       // Only a position that already holds one of these characters is changed, so
                       // six tries may alter fewer bytes or none.
                       if (kDelimiters.find(out[p]) != std::string::npos) out[p] = kDelimiters[pick(random)];
                     }
                     return out;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfDamagedInputTest, UndamagedFixtureReadsFully) {
  PdfDocument document = PdfDocument::open(richPdf());
  EXPECT_FALSE(document.wasRepaired());
  EXPECT_EQ(document.pageCount(), 3);
  auto outline = document.outline();
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->size(), 2u);
  Discard discard;
  document.page(1).processContent(discard);
  EXPECT_EQ(discard.events, 5);  // text, image, the form's path and text, the rectangle
}

// The library trusts the root's /Count; a count that the tree does not hold is refused at open,
// before any per-page loop can run over pages that are not there.
TEST(PdfPageTreeTest, ACountThatTheTreeDoesNotHoldIsRefusedAtOpen) {
  struct Case {
    const char* label;
    int pages;
    std::string rootAttributes;
    bool opens;
  };
  // In the third case 2 0 R is the root page tree node, so two kids are listed but one of them
  // leads back to the root instead of to a page.
  const Case cases[] = {
      {"one page claiming 2147483647", 1, "/Count 2147483647", false},
      {"two pages claiming three", 2, "/Count 3", false},
      {"a kid that is the root itself", 1, "/Kids [4 0 R 2 0 R] /Count 2", false},
      {"fewer claimed than held", 3, "/Count 2", true},
      {"the count held", 2, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PdfFixtureWriter w;
    for (int i = 0; i < c.pages; ++i) w.addPage({});
    if (!c.rootAttributes.empty()) w.setRootPageTreeAttributes(c.rootAttributes);
    if (c.opens) {
      EXPECT_NO_THROW(PdfDocument::open(w.build()));
      continue;
    }
    try {
      PdfDocument::open(w.build());
      ADD_FAILURE() << "opened";
    } catch (const PdfIOException& error) {
      // The message is checked too, so that a refusal for some other reason does not pass.
      EXPECT_NE(std::string(error.what()).find("the page tree claims"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace folivex::pdf
