/*
 * Drives the stored-file readers with arbitrary bytes. checkStoredFileInput picks a reader and
 * passes the text to checkXml, which returns quietly if the reader refuses it. An accepted record
 * goes through roundTrip, and a project then through exercise.
 */
#include "support/ProjectFileCheck.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/Gzip.h"
#include "data/ProjectData.h"
#include "data/XStream.h"
#include "tool/AppConfig.h"

namespace folivex::test {

namespace {

// Aborts instead of throwing, because run() in exercise would swallow an exception.
[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "stored-file invariant broken: %s\n", what);
  std::abort();
}

// Every operation that a caller may run on an opened project: each either works or throws.
void exercise(data::ProjectData& project) {
  // Only std::exception counts as a clean failure; anything else thrown passes through.
  auto run = [](auto&& operation) {
    try {
      operation();
    } catch (const std::exception&) {
    }
  };
  // The cap bounds the work for a file that claims many pages. The loop below also tries 0 and one
  // past the limit: 3 pages give 0 to 4.
  int pages = std::min(project.getPagesCount(), 12);
  (void)project.toString();
  (void)project.hashCode();
  run([&] { (void)project.clone(); });
  for (int page = 0; page <= pages + 1; ++page) {
    run([&] { (void)project.getPageData(page); });
    run([&] { (void)project.getPageGroup(page); });
    run([&] { (void)project.isExcludePage(page); });
  }
  // Each change is made on a fresh clone, so the operations do not affect one another or the
  // project.
  run([&] { project.clone()->updateFrontBackPages(!project.isFrontBackPages()); });
  run([&] { project.clone()->offUniformAutoFrameBounds(); });
  run([&] { project.clone()->onUniformAutoFrameBounds(1); });
  // Page 1 is tried even when the project has no pages.
  run([&] { project.clone()->setCustomPage(std::max(pages, 1), true); });
  for (const auto& group : project.getGroups()) {
    if (group && group->getName()) run([&] { project.clone()->updatePageGroup(1, *group->getName(), true); });
  }
  // A failing operation must leave the project unchanged.
  auto copy = project.clone();
  run([&] {
    try {
      copy->updatePageGroup(1, "\x01 no such group", true);
    } catch (const data::NoValuePresentError&) {
      if (!(*copy == project)) broken("a failed move changed the project");
      // Passed on to run(), which ends it; the comparison is made only for this exception.
      throw;
    }
  });
}

// Compares the first written text with the second, not with the input, whose layout may differ
// from what the writer produces.
void roundTrip(const data::XStream& xStream, const zef::lang::Bean& first) {
  std::string xml1 = xStream.toXML(first);
  std::shared_ptr<zef::lang::Bean> second;
  try {
    second = xStream.fromXML(xml1);
  } catch (const data::XStreamException& e) {
    // Prints the document first, so that the failure can be reproduced.
    std::fprintf(stderr, "%s\n%s\n", e.what(), xml1.c_str());
    broken("a written document does not read back");
  }
  if (xStream.toXML(*second) != xml1) broken("a document does not write back the same");
}

void checkXml(const data::XStream& xStream, std::string_view xml) {
  std::shared_ptr<zef::lang::Bean> record;
  try {
    record = xStream.fromXML(xml);
  } catch (const data::XStreamException&) {
    return;
  }
  if (!record) broken("a read gave no record");
  roundTrip(xStream, *record);
  // The readers return the base type, so the actual record type is found here.
  if (auto* project = dynamic_cast<data::ProjectData*>(record.get())) exercise(*project);
  if (auto* config = dynamic_cast<tool::AppConfig*>(record.get())) (void)config->toString();
}

}  // namespace

void checkStoredFileInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  // For example, a first byte of 7 gives 1, the configuration reader, and 5 gives 2, the gzip
  // layer, whose output is read as a project.
  switch (data[0] % 3) {
    case 0: checkXml(data::ProjectData::X_STREAM(), body); break;
    case 1: checkXml(tool::AppConfig::X_STREAM(), body); break;
    default:
      try {
        std::string xml = data::Gzip::decompress(body, 1u << 20);
        checkXml(data::ProjectData::X_STREAM(), xml);
      } catch (const data::Gzip::Error&) {
      }
  }
}

}  // namespace folivex::test
