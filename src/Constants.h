#pragma once

namespace folivex {

// The application's own name and version, as they appear in exported documents and dialogs.
struct Constants {
  static constexpr const char* APP_NAME = "Folivex";
  static constexpr const char* APP_VERSION = "2.0";
  static constexpr const char* WEBSITE = "https://folivex.org";
  static constexpr const char* COPYRIGHT = "2026 the Folivex authors";
};

}  // namespace folivex
