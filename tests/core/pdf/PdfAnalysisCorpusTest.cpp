#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/PdfAnalysisCheck.h"
#include "support/RenderMessageCheck.h"
#include "support/TestPaths.h"

namespace folivex::test {
namespace {

// Inputs kept from fuzzing (each once crashed, hung or broke an invariant, or covers a path worth
// keeping); each must now be handled cleanly.
void replay(const char* folder, void (*check)(const std::uint8_t*, std::size_t)) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / "fuzz" / folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    SCOPED_TRACE(entry.path().filename().string());
    check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  EXPECT_GT(count, 0u);
}

TEST(FuzzCorpusTest, EveryKeptPdfGoesThroughAnalysis) { replay("regression-pdf", checkPdfAnalysisInput); }

TEST(FuzzCorpusTest, EveryKeptRendererMessageRoundTrips) {
  replay("regression-render-message", checkRenderMessageInput);
}

}  // namespace
}  // namespace folivex::test
