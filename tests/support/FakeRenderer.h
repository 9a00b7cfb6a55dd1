#pragma once

#include <filesystem>

namespace folivex::test {

// Lays out an installation folder at home whose renderer is the fake one (tests/exec/
// fake_page_renderer: white page images of the right size, no rendering) and returns home.
// The application finds its renderer as Utils::getAppBinary("quillet"): FOLIVEX_HOME/bin/quillet
// (FOLIVEX_HOME/MacOS/bin/quillet on macOS), so a test sets the variable before the first
// renderer starts:
//
//   const auto home = installFakeRenderer(freshTempDir("window") / "home");
//   setenv("FOLIVEX_HOME", home.c_str(), 1);  // (qputenv in a Qt test)
//
// The renderer inherits the test's environment: FOLIVEX_FAKE_RENDER_FAIL="3,5" makes those pages
// fail, FOLIVEX_FAKE_RENDER_EMPTY="2" writes page 2 as an empty file (an image that does not
// decode), FOLIVEX_FAKE_RENDER_LOG=FILE logs one line per request ("3 R_90 72 /tmp/folvx_...").
std::filesystem::path installFakeRenderer(const std::filesystem::path& home);

// The same folder with another executable as its renderer (the real quillet, a scripted fake).
std::filesystem::path installRenderer(const std::filesystem::path& home, const std::filesystem::path& executable);

}  // namespace folivex::test
