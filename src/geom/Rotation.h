#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace folivex::geom {

// The quarter turns of a page layout. Files and renderer messages store the constant
// name ("R_90"); the display text is the angle with a degree sign ("90°").
enum class Rotation { R_0, R_90, R_180, R_270 };

inline constexpr std::array<Rotation, 4> kRotations{Rotation::R_0, Rotation::R_90, Rotation::R_180, Rotation::R_270};

int angle(Rotation rotation);
std::string toString(Rotation rotation);
std::string_view name(Rotation rotation);
std::optional<Rotation> rotationFromName(std::string_view name);

}  // namespace folivex::geom
