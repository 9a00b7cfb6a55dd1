#pragma once

#include <cstddef>
#include <cstdint>

namespace folivex::test {

// Reads bytes as a renderer protocol line (the first byte picks a request or a response line, or
// the XML document of either), and checks that whatever reads writes a line that reads back
// equal and writes the same again. Aborts on a broken round trip or an unexpected exception.
void checkRenderMessageInput(const std::uint8_t* data, std::size_t size);

}  // namespace folivex::test
