#pragma once

namespace folivex::data {

// Only the nested kind is used: a page item travels as a (kind, bounds in crop space) pair.
struct PageItemData {
  enum class PageItemType { TEXT, IMAGE, GRAPHICS, OTHER };
};

}  // namespace folivex::data
