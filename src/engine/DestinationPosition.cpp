#include "engine/DestinationPosition.h"

namespace folivex::engine {

namespace {

double coordinate(const std::vector<std::optional<double>>& coordinates, std::size_t index) {
  if (index >= coordinates.size() || !coordinates[index]) return 0;
  return static_cast<float>(*coordinates[index]);
}

}  // namespace

pdf::PdfPoint destinationPosition(std::string_view kind, const std::vector<std::optional<double>>& coordinates) {
  // Indices count from element 2 of the destination array.
  if (kind == "XYZ") return {coordinate(coordinates, 0), coordinate(coordinates, 1)};
  if (kind == "FitH" || kind == "FitBH") return {0, coordinate(coordinates, 0)};
  if (kind == "FitV" || kind == "FitBV") return {coordinate(coordinates, 0), 0};
  // FitR: left bottom right top.
  if (kind == "FitR") return {coordinate(coordinates, 0), coordinate(coordinates, 3)};
  return {0, 0};
}

}  // namespace folivex::engine
