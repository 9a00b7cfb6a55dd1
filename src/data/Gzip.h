#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace folivex::data {

// Gzip (RFC 1952) over zlib, for the stored files.
class Gzip {
 public:
  // NOT_GZIP: the input does not start as a gzip stream (empty, or other magic bytes);
  // DAMAGED: broken or truncated compressed data; TOO_LARGE: the output passed the limit.
  class Error : public std::runtime_error {
   public:
    enum class Kind { NOT_GZIP, DAMAGED, TOO_LARGE };
    Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    Kind kind() const { return kind_; }

   private:
    Kind kind_;
  };

  // Far above any real project (tens of MiB for ten thousand custom pages), and low enough
  // that a decompression bomb cannot exhaust memory.
  static constexpr std::size_t kDefaultInflateLimit = 256u << 20;

  // Default compression, one gzip member.
  static std::string compress(std::string_view data);
  // Reads the stream to its end; members that follow the first are read as well, other
  // trailing bytes are ignored.
  static std::string decompress(std::istream& in, std::size_t limit = kDefaultInflateLimit);
  static std::string decompress(std::string_view data, std::size_t limit = kDefaultInflateLimit);
};

}  // namespace folivex::data
