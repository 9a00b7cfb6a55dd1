#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "zef/lang/Decimal.h"

namespace folivex::tool {

// The zoom percentage of the page view: steps, limits, and the zoom field's text form.
// Percentages are decimals that keep their scale (100 and 100.00 differ), because the zoom
// menu and the zoom field compare them as they stand.
class ZoomPercentage {
 public:
  using Decimal = zef::lang::Decimal;

  static constexpr double ZOOM_PERCENTAGE_INOUT = 4.0 / 3.0;
  static constexpr double ZOOM_OUT_FACTOR = 0.75;
  static constexpr Decimal MIN_ZOOM_PERCENTAGE{10, 0};
  static constexpr Decimal MAX_ZOOM_PERCENTAGE{1000, 0};

  // The percentage of a scale factor: the shortest decimal text of scale × 100.0, set to two
  // decimals half-up (1.0 gives 100.00). A non-finite scale throws std::invalid_argument.
  static Decimal toZoomPercentage(double scale);

  // A value below 10 becomes 10 and one above 1000 becomes 1000; others stay as they are.
  static Decimal clamp(const Decimal& value);

  // One step from the stored percentage, clamped: × 4/3 in, × 0.75 out.
  static Decimal zoomIn(const Decimal& current);
  static Decimal zoomOut(const Decimal& current);

  // The number that the longest numeric prefix of a typed zoom forms, read as the field's
  // pattern "0.##" reads it: an optional minus, digits, one '.' and fraction digits, an exponent
  // only when digits follow its 'E'; no grouping, so "1,5" gives 1. Nothing numeric at the
  // start: nullopt. The field's check and its commit both read the text through this.
  static std::optional<double> leadingNumber(std::string_view text);

  // A typed zoom: the leading number truncated to an integer percentage of scale 0 ("25%" gives
  // 25, 150.9 gives 150). Nothing numeric at the start: nullopt, and the field is restored.
  // The result is not clamped; setting it clamps.
  static std::optional<Decimal> parse(std::string_view text);

  // The zoom field's text: at most two decimals, no trailing zeros, no grouping ("0.##":
  // 133.33, 100, 62.5).
  static std::string format(const Decimal& value);

  // The text compared with the zoom menu's items: the decimal as it stands and "%" (100.00%).
  static std::string menuText(const Decimal& value);
};

}  // namespace folivex::tool
