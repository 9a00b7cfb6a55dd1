/*
 * Checks how outline destinations are resolved through a table of names, where a name may lead to
 * another name, and how an outline item then becomes a table of contents entry.
 */
#include "engine/TableOfContents.h"

#include <gtest/gtest.h>

namespace folivex::engine {
namespace {

using pdf::PdfDestination;

PdfDestination named(const std::string& name) { return PdfDestination{.name = name}; }
PdfDestination explicitTo(int page) { return PdfDestination{.isExplicit = true, .pageNumber = page, .kind = "Fit"}; }

// "c" reaches page 4 through "d", while the circle of "a" and "b" has to end with no result
// instead of running forever. A missing name and a destination without a target also give no
// result.
TEST(TableOfContentsTest, NamesResolveThroughShortChainsOnly) {
  const TableOfContents::Names names{
      {"a", named("b")}, {"b", named("a")},              // a cycle
      {"c", named("d")}, {"d", explicitTo(4)},           // a name for a name
      {"e", named("missing")}, {"f", PdfDestination{}},  // leads nowhere
  };
  EXPECT_EQ(TableOfContents::resolve(explicitTo(2), names), explicitTo(2));
  EXPECT_EQ(TableOfContents::resolve(named("d"), names), explicitTo(4));
  EXPECT_EQ(TableOfContents::resolve(named("c"), names), explicitTo(4));
  EXPECT_EQ(TableOfContents::resolve(named("a"), names), std::nullopt);
  EXPECT_EQ(TableOfContents::resolve(named("e"), names), std::nullopt);
  EXPECT_EQ(TableOfContents::resolve(named("f"), names), std::nullopt);
}

// The parameters would give a position, but a position has no meaning without its page, so both
// are left empty.
TEST(TableOfContentsTest, AnExplicitDestinationWithoutPageGivesNeitherPageNorPosition) {
  const pdf::PdfOutlineItem item{.title = "T", .destination = PdfDestination{.isExplicit = true, .kind = "XYZ",
                                                                                 .parameters = {1.0, 2.0}}};
  EXPECT_EQ(TableOfContents::entry(item, {}), TocEntry("T", std::nullopt, std::nullopt, {}));
}

}  // namespace
}  // namespace folivex::engine
