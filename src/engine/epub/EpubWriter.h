#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/epub/EpubBook.h"

namespace folivex::engine::epub {

// Writes an EpubBook as an EPUB 2 container: the stored "mimetype" entry first, then the
// container, package and navigation documents, the images and one XHTML page per image.
class EpubWriter {
 public:
  EpubWriter() = delete;

  // Fails with std::logic_error (naming the first problem) before anything is written.
  static void validate(const EpubBook& book);

  // Validates, writes to a temporary file beside the target and moves it into place; an
  // existing target is replaced. I/O failures are std::runtime_error, the temporary file removed.
  // When cancelled answers true while the book is written, or just before the target is replaced,
  // the temporary file is removed, the target left as it was, and CancellationException thrown.
  static void write(const EpubBook& book, const std::filesystem::path& target,
                    const std::function<bool()>& cancelled = {});

  // Escapes &, <, > and the double quote (apostrophes stay) and drops what XML 1.0 cannot
  // hold at all (control characters, U+FFFE/U+FFFF, malformed UTF-8), so that no text
  // from a project makes the book unreadable.
  static std::string escapeXml(std::string_view text);

  // Depth of a list of entries: a leaf counts 1, an empty list 0.
  static int tocDepth(const std::vector<TocEntry>& entries);
};

}  // namespace folivex::engine::epub
