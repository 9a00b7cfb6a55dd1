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
  std::optional<pdf::PdfPoint> position;
};

// A destination without a top has no position (its 0 would be the page's bottom edge, where the
// last frame of the page lies): FitV gives a left only, Fit and FitB nothing, XYZ and FitH may
// leave the top null.
const PositionCase kPositionCases[] = {
    {"XYZ", "XYZ", {72, 700, 0}, pdf::PdfPoint{72, 700}},
    {"FitH", "FitH", {500}, pdf::PdfPoint{0, 500}},
    {"FitBH", "FitBH", {480}, pdf::PdfPoint{0, 480}},
    {"FitV", "FitV", {36}, std::nullopt},
    {"FitBV", "FitBV", {40}, std::nullopt},
    {"FitR", "FitR", {10, 20, 300, 400}, pdf::PdfPoint{10, 400}},
    {"Fit", "Fit", {}, std::nullopt},
    {"FitB", "FitB", {}, std::nullopt},
    {"UnknownKind", "Zoom", {5, 6}, std::nullopt},
    {"XYZWithNullLeft", "XYZ", {std::nullopt, 650, std::nullopt}, pdf::PdfPoint{0, 650}},
    {"XYZAllNull", "XYZ", {std::nullopt, std::nullopt, std::nullopt}, std::nullopt},
    {"XYZNullTop", "XYZ", {72, std::nullopt, 0}, std::nullopt},
    {"FitHNull", "FitH", {std::nullopt}, std::nullopt},
    {"FitRNullTop", "FitR", {10, 20, 300, std::nullopt}, std::nullopt},
    {"ShortXYZ", "XYZ", {72}, std::nullopt},
    {"ShortFitR", "FitR", {10, 20}, std::nullopt},
    {"SinglePrecision", "XYZ", {72, 700.123456789}, pdf::PdfPoint{72, static_cast<double>(700.123456789f)}},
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
