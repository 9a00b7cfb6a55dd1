#pragma once

#include <filesystem>

namespace folivex::quillet {

// Writes the final form of the PDF at source to target: unused objects removed, streams
// compressed, outline, document information and page boxes as they are. The file is written
// beside target under a temporary name and renamed over it only when complete, so that a failed
// write never leaves a partial file, nor an old file that looks new. Throws on failure.
void writeFinalPdf(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace folivex::quillet
