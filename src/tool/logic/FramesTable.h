#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/FrameData.h"

namespace folivex::tool {

// The frames table: the texts of its rows and what its selection enables.
class FramesTable {
 public:
  static constexpr const char* BOUNDS_ROW_TEXT = "[·A·]";

  // One row, by value: the index text, the position and size in inches (two decimals, as
  // 0.50), and the split value where one exists: the bounds row has none, and a crop frame
  // without one shows as not split.
  struct Row {
    std::string index;
    std::string x;
    std::string y;
    std::string width;
    std::string height;
    std::optional<bool> split;
    bool operator==(const Row&) const = default;
  };

  // What the frame commands show for a selection: Split, Delete, Up and Down are visible
  // only for a crop frame; the split item is checked for a split frame; Delete needs a
  // second crop frame to remain; Up cannot pass the bounds row; Down stops at the last row.
  struct Commands {
    bool visible = false;
    bool splitChecked = false;
    bool deleteEnabled = false;
    bool moveUpEnabled = false;
    bool moveDownEnabled = false;
    bool operator==(const Commands&) const = default;
  };

  // "[·A·]" for row 0, the row number for the others.
  static std::string indexText(int row);
  static Row row(int index, const data::FrameData& frame);
  static std::vector<Row> rows(const std::vector<std::shared_ptr<data::FrameData>>& frames);

  // selected is the selected row (-1 for none); an absent split counts as not split.
  static Commands commands(int selected, const std::vector<std::shared_ptr<data::FrameData>>& frames);

  // The row selected after a refill of rowCount rows: the former one clamped to the last
  // row, or the first crop frame when nothing was selected; -1 with no rows.
  static int reselect(int formerSelection, int rowCount);
};

}  // namespace folivex::tool
