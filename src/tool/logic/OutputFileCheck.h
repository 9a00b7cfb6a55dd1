#pragma once

#include <filesystem>
#include <optional>

#include "data/CropData.h"

namespace folivex::tool {

// Before an export replaces a file: a project file may come from someone else and name any
// file the user can write. The export may go ahead unasked only over no file at all, over a
// temporary result, or over the file this project itself wrote last; it never writes over the
// open project's own file.
class OutputFileCheck {
 public:
  enum class Verdict {
    WRITE,               // nothing is replaced, or only what this project wrote
    ASK_REPLACE,         // an existing file this project did not write: ask first
    REFUSE_PROJECT_FILE  // the output would overwrite the open project's file
  };

  OutputFileCheck() = delete;

  // projectFile: the open project's file (none while never saved); pdfFile: the project's PDF;
  // lastWritten: the result this project's last export wrote (none yet).
  static Verdict check(const data::CropData& cropData, const std::optional<std::filesystem::path>& projectFile,
                       const std::optional<std::filesystem::path>& pdfFile,
                       const std::optional<std::filesystem::path>& lastWritten);

  // Whether two paths name the same file, also when one of them does not exist yet.
  static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);
};

}  // namespace folivex::tool
