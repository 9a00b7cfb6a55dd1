#pragma once

#include <cstddef>
#include <cstdint>

namespace folivex::test {

// Feeds bytes to the stored-file readers the way a damaged or hand-made file would reach
// them, and checks what a successful read gives: the record survives writing and reading
// again byte for byte, and the record operations that callers use fail cleanly instead of
// crashing. The first byte picks the reader (project or configuration XML, or the whole
// gzip layer); the rest is the file's contents. Aborts on a broken invariant.
void checkStoredFileInput(const std::uint8_t* data, std::size_t size);

}  // namespace folivex::test
