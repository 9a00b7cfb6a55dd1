#pragma once

#include <filesystem>

namespace folivex::quillet {

// Writes the final form of the PDF at source to target: unused objects removed, streams
// compressed, outline, document information and page boxes as they are. The file is written
// beside target under a temporary name and renamed over it only when complete, so that a failed
// write never leaves a partial file, nor an old file that looks new. Throws on failure, and when
// the parent has gone (its input ended because it died, not because it asked for the PDF).
// Makes the death of the process that started the renderer (the one QUILLET_PARENT_PID names, else
// the parent at this call) end it as SIGTERM does (a temporary file removed); a crash removes the
// file too. Call first thing. Afterwards parentHasGone() tells whether that process has died.
void watchParent();
bool parentHasGone();

void writeFinalPdf(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace folivex::quillet
