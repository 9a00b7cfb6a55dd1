// libFuzzer entry for the renderer protocol messages: what reads must write and read back equal.
#include <cstddef>
#include <cstdint>

#include "support/RenderMessageCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folivex::test::checkRenderMessageInput(data, size);
  return 0;
}
