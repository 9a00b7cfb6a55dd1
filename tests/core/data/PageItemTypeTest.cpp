/*
 * Checks that PageItemData::valueOf derives an item's type from the kind of content event it is
 * given, and rejects a null event.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/PageItemData.h"

namespace folivex::data {
namespace {

using Type = PageItemData::PageItemType;

// A failure prints the index of the event's alternative, which tells the cases apart.
TEST(PageItemTypeTest, KindFollowsTheEvent) {
  const std::pair<pdf::PdfContentEvent, Type> cases[] = {
      {pdf::PdfTextEvent{}, Type::TEXT}, {pdf::PdfImageEvent{}, Type::IMAGE}, {pdf::PdfPathEvent{}, Type::GRAPHICS}};
  for (const auto& [event, expected] : cases) EXPECT_EQ(PageItemData::valueOf(&event), expected) << event.index();
}

TEST(PageItemTypeTest, NullEventFailsByName) {
  try {
    PageItemData::valueOf(nullptr);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "renderInfo is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex::data
