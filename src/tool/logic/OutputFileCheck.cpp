#include "tool/logic/OutputFileCheck.h"

#include <system_error>

namespace folivex::tool {

namespace fs = std::filesystem;

bool OutputFileCheck::sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    if (!ec) return same;
  }
  std::error_code ea;
  std::error_code eb;
  const fs::path left = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path right = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && left == right;
}

OutputFileCheck::Verdict OutputFileCheck::check(const data::CropData& cropData,
                                                const std::optional<fs::path>& projectFile,
                                                const std::optional<fs::path>& pdfFile,
                                                const std::optional<fs::path>& lastWritten) {
  // A temporary result gets a new file of its own; a missing path is the engine's to report.
  if (cropData.isOutputTemporary() || !cropData.getOutputFilePath() || cropData.getOutputFilePath()->empty()) {
    return Verdict::WRITE;
  }
  const fs::path output(*cropData.getOutputFilePath());
  if (projectFile && sameFile(output, *projectFile)) return Verdict::REFUSE_PROJECT_FILE;
  std::error_code ec;
  if (!fs::exists(output, ec)) return Verdict::WRITE;
  // The engine never writes over the source and says so; offering to replace it would mislead.
  if (pdfFile && sameFile(output, *pdfFile)) return Verdict::WRITE;
  if (lastWritten && sameFile(output, *lastWritten)) return Verdict::WRITE;
  return Verdict::ASK_REPLACE;
}

}  // namespace folivex::tool
