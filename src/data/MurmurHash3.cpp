/*
 * Computes the hash incrementally. update mixes whole four-byte blocks into the state and keeps up
 * to three leftover bytes for the next call, and finish folds in those bytes and the total length.
 */
#include "data/MurmurHash3.h"

namespace folivex::data {

namespace {

constexpr std::uint32_t kC1 = 0xcc9e2d51;
constexpr std::uint32_t kC2 = 0x1b873593;

// r must lie between 1 and 31, because a shift by 32 is undefined.
constexpr std::uint32_t rotl(std::uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

std::uint32_t mixK(std::uint32_t k) {
  k *= kC1;
  k = rotl(k, 15);
  return k * kC2;
}

std::uint32_t readLittleEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

void MurmurHash3::block(std::uint32_t k) {
  h_ ^= mixK(k);
  h_ = rotl(h_, 13);
  h_ = h_ * 5 + 0xe6546b64;
}

void MurmurHash3::update(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  length_ += size;
  // Completes a block begun earlier: with 3 bytes kept and 6 arriving, one fills the tail, four
  // are mixed directly and one is kept.
  while (tailSize_ > 0 && tailSize_ < 4 && size > 0) {
    tail_[tailSize_++] = *p++;
    --size;
  }
  if (tailSize_ == 4) {
    block(readLittleEndian(tail_));
    tailSize_ = 0;
  }
  for (; size >= 4; p += 4, size -= 4) block(readLittleEndian(p));
  for (; size > 0; --size) tail_[tailSize_++] = *p++;
}

// Works on a copy of the state, so hashing may continue after an interim result.
std::uint32_t MurmurHash3::finish() const {
  std::uint32_t h = h_;
  std::uint32_t k = 0;
  switch (tailSize_) {
    case 3: k ^= static_cast<std::uint32_t>(tail_[2]) << 16; [[fallthrough]];
    case 2: k ^= static_cast<std::uint32_t>(tail_[1]) << 8; [[fallthrough]];
    case 1:
      k ^= tail_[0];
      h ^= mixK(k);
  }
  // The length is mixed in as a 32-bit value, as the one-shot function takes it.
  h ^= static_cast<std::uint32_t>(length_);
  h ^= h >> 16;
  h *= 0x85ebca6b;
  h ^= h >> 13;
  h *= 0xc2b2ae35;
  h ^= h >> 16;
  return h;
}

// Shifting makes the order independent of the host: 0x12345678 gives "78563412".
std::string MurmurHash3::toText(std::uint32_t hash) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t byte = static_cast<std::uint8_t>(hash >> (8 * i));
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return out;
}

}  // namespace folivex::data
