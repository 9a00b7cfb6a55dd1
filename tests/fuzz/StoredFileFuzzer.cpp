// libFuzzer entry for the project and configuration file readers.
#include <cstddef>
#include <cstdint>

#include "support/ProjectFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folivex::test::checkStoredFileInput(data, size);
  return 0;
}
