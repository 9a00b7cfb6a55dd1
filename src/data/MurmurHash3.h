#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace folivex::data {

// MurmurHash3, x86 32-bit variant, fed in pieces of any size: the result equals the
// one-shot hash of all bytes in order. Used as the PDF identity hash.
class MurmurHash3 {
 public:
  explicit MurmurHash3(std::uint32_t seed = 0) : h_(seed) {}

  void update(const void* data, std::size_t size);
  std::uint32_t finish() const;

  // The four bytes of the hash, least significant first, as lower-case hex ("00000000").
  static std::string toText(std::uint32_t hash);

 private:
  void block(std::uint32_t k);

  std::uint32_t h_;
  std::uint64_t length_ = 0;
  std::uint8_t tail_[4] = {0, 0, 0, 0};
  std::size_t tailSize_ = 0;
};

}  // namespace folivex::data
