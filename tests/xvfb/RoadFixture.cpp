// The Xvfb road's helper: writes the test's input PDF and checks the project file that the
// real application saved, without going through the window.
//   xvfb_road_fixture pdf FILE PAGES        a text document with an outline
//   xvfb_road_fixture project CRP PDF DX DY the saved project against a new project on PDF:
//                                           one crop frame moved by DX, DY points
// Exits 0 when all is well, 1 with a message otherwise.
#include <cmath>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "Utils.h"
#include "data/FrameData.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/ProjectData.h"
#include "pdf/PdfDocument.h"
#include "support/UiTestDocument.h"
#include "tool/logic/NewProject.h"

namespace {

using folivex::data::FrameData;
using folivex::data::ProjectData;

struct Mismatch : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void expect(bool condition, const std::string& what) {
  if (!condition) throw Mismatch(what);
}

const folivex::data::PageData& generalLayout(const ProjectData& project) {
  expect(!project.getGroups().empty(), "the project has no groups");
  const auto& general = project.getGroups().front();
  expect(general->getName() == std::string(folivex::data::GroupData::GENERAL_GROUP_NAME),
         "the first group is not the general group");
  expect(general->getPageData() != nullptr, "the general group has no layout");
  return *general->getPageData();
}

// The saved project is the new project on that PDF with exactly one crop frame of page 1's
// layout moved by (dx, dy): the window's drag reached the file, and nothing else changed.
void checkProject(const std::string& crp, const std::string& pdf, float dx, float dy) {
  auto saved = folivex::Utils::readZippedAs<ProjectData>(ProjectData::X_STREAM(), crp);
  auto expected = folivex::tool::NewProject::create(pdf);
  folivex::tool::NewProject::complete(*expected, folivex::Utils::getPdfHashCode(std::filesystem::path(pdf)),
                                      folivex::pdf::PdfDocument::open(std::filesystem::path(pdf)));

  expect(saved->getPdfFilePath() == expected->getPdfFilePath(), "the PDF path differs");
  expect(saved->getPdfHashCode() == expected->getPdfHashCode(), "the PDF hash differs");
  expect(saved->getPagesCount() == expected->getPagesCount(), "the page count differs");
  const auto& savedFrames = generalLayout(*saved).getFrames();
  const auto& defaultFrames = generalLayout(*expected).getFrames();
  expect(savedFrames.size() == defaultFrames.size(), "the number of frames differs");

  int moved = -1;
  for (size_t i = 0; i < savedFrames.size(); ++i) {
    const FrameData& s = *savedFrames[i];
    const FrameData& d = *defaultFrames[i];
    std::cout << "frame " << i << ": " << s.toString() << (s == d ? "" : "  (new project: " + d.toString() + ")")
              << "\n";
    if (s == d) continue;
    expect(moved < 0, "more than one frame changed");
    moved = static_cast<int>(i);
    expect(s.getWidth() == d.getWidth() && s.getHeight() == d.getHeight(), "the dragged frame changed its size");
    expect(std::abs(s.getX() - d.getX() - dx) < 0.01f && std::abs(s.getY() - d.getY() - dy) < 0.01f,
           "the frame was not moved by the drag's " + std::to_string(dx) + ", " + std::to_string(dy) + " points");
  }
  expect(moved >= 1, "no crop frame differs from the new project's");

  // Only the dragged frame differs: with it put back, the records are equal.
  auto restored = saved->clone();
  auto layout = restored->getGroups().front()->getPageData()->clone();
  layout->getFrames()[moved] = defaultFrames[moved];
  auto group = restored->getGroups().front()->clone();
  group->setPageData(layout);
  restored->getGroups().front() = group;
  if (!(*restored == *expected)) {
    std::cout << "saved:       " << saved->toString() << "\nnew project: " << expected->toString() << "\n";
    throw Mismatch("the saved project differs from the new project in more than the dragged frame");
  }
  std::cout << "frame " << moved << " was moved; everything else is as in a new project\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pdf" && argc == 4) {
      folivex::test::UiTestDocument::writeOutlinedPages(argv[2], std::stoi(argv[3]));
      return 0;
    }
    if (command == "project" && argc == 6) {
      checkProject(argv[2], argv[3], std::stof(argv[4]), std::stof(argv[5]));
      return 0;
    }
    std::cerr << "usage: xvfb_road_fixture pdf FILE PAGES | project CRP PDF DX DY\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "xvfb_road_fixture: " << e.what() << "\n";
    return 1;
  }
}
