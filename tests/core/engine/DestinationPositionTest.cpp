#include "engine/DestinationPosition.h"

#include <gtest/gtest.h>

#include <string>

namespace folivex::engine {
namespace {

using Coordinates = std::vector<std::optional<double>>;

struct PositionCase {
  const char* name;
  const char* kind;
  Coordinates coordinates;
  pdf::PdfPoint position;
};

const PositionCase kPositionCases[] = {
    {"XYZ", "XYZ", {72, 700, 0}, {72, 700}},
    {"FitH", "FitH", {500}, {0, 500}},
    {"FitBH", "FitBH", {480}, {0, 480}},
    {"FitV", "FitV", {36}, {36, 0}},
    {"FitBV", "FitBV", {40}, {40, 0}},
    {"FitR", "FitR", {10, 20, 300, 400}, {10, 400}},
    {"Fit", "Fit", {}, {0, 0}},
    {"FitB", "FitB", {}, {0, 0}},
    {"UnknownKind", "Zoom", {5, 6}, {0, 0}},
    // Nulls ("keep the current value") and short arrays count as 0.
    {"XYZWithNulls", "XYZ", {std::nullopt, 650, std::nullopt}, {0, 650}},
    {"ShortXYZ", "XYZ", {72}, {72, 0}},
    {"ShortFitR", "FitR", {10, 20}, {10, 0}},
    {"SinglePrecision", "XYZ", {72, 700.123456789}, {72, static_cast<double>(700.123456789f)}},
};

class DestinationPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(DestinationPositionTest, ReadsLeftAndTopByKind) {
  const PositionCase& c = GetParam();
  EXPECT_EQ(destinationPosition(c.kind, c.coordinates), c.position);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DestinationPositionTest, ::testing::ValuesIn(kPositionCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folivex::engine
