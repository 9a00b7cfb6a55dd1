/*
 * Picks the left and top coordinates that a destination's kind provides and combines them into a
 * point, or gives none when there is no top.
 */
#include "engine/DestinationPosition.h"

namespace folivex::engine {

namespace {

// An index past the end counts the same as a null element.
std::optional<double> coordinate(const std::vector<std::optional<double>>& coordinates, std::size_t index) {
  if (index >= coordinates.size() || !coordinates[index]) return std::nullopt;
  return static_cast<float>(*coordinates[index]);
}

std::optional<pdf::PdfPoint> at(std::optional<double> left, std::optional<double> top) {
  if (!top) return std::nullopt;
  return pdf::PdfPoint{left.value_or(0), *top};
}

}  // namespace

std::optional<pdf::PdfPoint> destinationPosition(std::string_view kind,
                                                 const std::vector<std::optional<double>>& coordinates) {
  // Indices count from element 2 of the destination array.
  if (kind == "XYZ") return at(coordinate(coordinates, 0), coordinate(coordinates, 1));
  // The only coordinate used for these kinds is the top, so left is passed as absent and becomes
  // 0.
  if (kind == "FitH" || kind == "FitBH") return at(std::nullopt, coordinate(coordinates, 0));
  // FitR: left bottom right top.
  if (kind == "FitR") return at(coordinate(coordinates, 0), coordinate(coordinates, 3));
  return std::nullopt;
}

}  // namespace folivex::engine
