#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/ProjectFileCheck.h"
#include "support/TestPaths.h"

namespace folivex::test {
namespace {

// Inputs kept from fuzzing the file readers (each once made a reader crash, hang or break
// an invariant, or covers a path worth keeping); each must now read or fail cleanly.
TEST(StoredFileCorpusTest, EveryKeptInputIsHandled) {
  std::filesystem::path dir = sourceDir() / "fuzz" / "regression";
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    SCOPED_TRACE(entry.path().filename().string());
    checkStoredFileInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  EXPECT_GT(count, 0u);
}

}  // namespace
}  // namespace folivex::test
