// libFuzzer entry for PDF input through the analysis path (open, page items, automatic framing,
// outline).
#include <cstddef>
#include <cstdint>

#include "support/PdfAnalysisCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folivex::test::checkPdfAnalysisInput(data, size);
  return 0;
}
