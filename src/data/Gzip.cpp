/*
 * Packs bytes into a gzip member and unpacks gzip streams through zlib in 64 KiB steps.
 * Compression feeds a memory block in chunks and drains the output after each one. Decompression
 * refills an input buffer from the stream, appends what inflate yields while under the limit, and
 * starts again on each member that follows. Its failures carry an Error kind, except a failed zlib
 * start, which is a plain runtime_error.
 */
#include "data/Gzip.h"

#include <zlib.h>

#include <memory>
#include <sstream>
#include <vector>

namespace folivex::data {

namespace {

// In zlib, 15 asks for the largest window (32 KiB), and adding 16 selects the gzip header and
// trailer instead of the zlib ones.
constexpr int kGzipWindowBits = 15 + 16;

// Frees the inflate state on every way out of decompress, including the throws; open is set only
// once inflateInit2 has succeeded.
struct InflateStream {
  z_stream z{};
  bool open = false;
  ~InflateStream() {
    if (open) inflateEnd(&z);
  }
};

}  // namespace

std::string Gzip::compress(std::string_view data) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("Cannot start gzip compression");
  }
  std::string out;
  std::vector<unsigned char> buffer(64 * 1024);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  std::size_t remaining = data.size();
  int status = Z_OK;
  do {
    // avail_in is narrower than size_t on common 64-bit platforms, so the input goes in by at most
    // 1 GiB: 2.5 GiB makes chunks of 1, 1 and 0.5, and only the last carries Z_FINISH. Empty input
    // takes one pass with Z_FINISH and still gives a valid member.
    uInt chunk = static_cast<uInt>(std::min<std::size_t>(remaining, 1u << 30));
    z.avail_in = chunk;
    int flush = remaining == chunk ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) {
        deflateEnd(&z);
        throw std::runtime_error("gzip compression failed");
      }
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    remaining -= chunk;
  } while (status != Z_STREAM_END);
  deflateEnd(&z);
  return out;
}

std::string Gzip::decompress(std::istream& in, std::size_t limit) {
  std::vector<unsigned char> input(64 * 1024);
  std::vector<unsigned char> output(64 * 1024);
  std::string out;
  InflateStream stream;
  if (inflateInit2(&stream.z, kGzipWindowBits) != Z_OK) throw std::runtime_error("Cannot start gzip decompression");
  stream.open = true;
  // A reference, not a copy, so that the destructor ends the very stream used here.
  z_stream& z = stream.z;
  z.next_in = input.data();
  z.avail_in = 0;

  // Keeps the unread bytes at the buffer's start and tops the buffer up; false at the end
  // of the input with fewer than `wanted` bytes available.
  auto fill = [&](std::size_t wanted) {
    if (z.avail_in >= wanted) return true;
    std::copy(z.next_in, z.next_in + z.avail_in, input.begin());
    std::size_t have = z.avail_in;
    while (have < wanted && in) {
      // Reading past the end sets the stream's fail state and ends the loop, but gcount still
      // counts the bytes that arrived.
      in.read(reinterpret_cast<char*>(input.data() + have), static_cast<std::streamsize>(input.size() - have));
      if (in.bad()) throw Error(Error::Kind::DAMAGED, "Read error");
      have += static_cast<std::size_t>(in.gcount());
    }
    z.next_in = input.data();
    z.avail_in = static_cast<uInt>(have);
    return have >= wanted;
  };
  auto atMagic = [&]() { return z.next_in[0] == 0x1f && z.next_in[1] == 0x8b; };

  if (!fill(2) || !atMagic()) throw Error(Error::Kind::NOT_GZIP, "Not in GZIP format");
  while (true) {
    // The current member has not ended at this point, so running out of input means truncation.
    if (!fill(1)) throw Error(Error::Kind::DAMAGED, "Unexpected end of ZLIB input stream");
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    int status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      throw Error(Error::Kind::DAMAGED, z.msg ? z.msg : "Corrupt GZIP data");
    }
    std::size_t produced = output.size() - z.avail_out;
    // Tested before appending, and out gathers all members, so the limit covers their sum; output
    // of exactly limit bytes passes.
    if (out.size() + produced > limit) {
      throw Error(Error::Kind::TOO_LARGE, "Decompressed data exceeds " + std::to_string(limit >> 20) + " MiB");
    }
    out.append(reinterpret_cast<const char*>(output.data()), produced);
    if (status == Z_STREAM_END) {
      // A further member follows only where the gzip magic does; other trailing bytes are
      // ignored, as gzip readers do.
      if (!fill(2) || !atMagic()) break;
      // Readies the state for the next header while keeping the unread input and the window
      // setting.
      inflateReset(&z);
    }
  }
  return out;
}

std::string Gzip::decompress(std::string_view data, std::size_t limit) {
  std::istringstream in{std::string(data)};
  return decompress(in, limit);
}

}  // namespace folivex::data
