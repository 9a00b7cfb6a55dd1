/*
 * Converts a quarter turn to degrees, display text and a stored name, and finds the turn again
 * from that name.
 */
#include "geom/Rotation.h"

namespace folivex::geom {

// Relies on the enumerators counting up from 0 in turn order: R_180 is 2, giving 180.
int angle(Rotation rotation) { return static_cast<int>(rotation) * 90; }

std::string toString(Rotation rotation) { return std::to_string(angle(rotation)) + "\u00B0"; }

std::string_view name(Rotation rotation) {
  switch (rotation) {
    case Rotation::R_0: return "R_0";
    case Rotation::R_90: return "R_90";
    case Rotation::R_180: return "R_180";
    case Rotation::R_270: return "R_270";
  }
  return "R_0";
}

std::optional<Rotation> rotationFromName(std::string_view text) {
  for (Rotation r : kRotations) {
    if (name(r) == text) return r;
  }
  return std::nullopt;
}

}  // namespace folivex::geom
