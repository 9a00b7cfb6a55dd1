/*
 * Builds message texts for display, converts text to and from Base64 and strips file name endings.
 * The functions keep no state and can be called in any order; bad input is reported by exceptions.
 * Both Base64 directions derive from one alphabet string, so they cannot drift apart.
 */
#include "zef/ZEFUtils.h"

#include <array>
#include <stdexcept>

#include <unicode/unistr.h>

#include "zef/lang/ObjectUtils.h"

namespace folivex::zef {

namespace {

constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet: 'A' gives 0, 'a' gives 26, and characters outside it, '=' included, give
// -1. With 256 entries every unsigned char is a valid index.
constexpr std::array<int, 256> makeDecodeTable() {
  std::array<int, 256> table{};
  for (int& v : table) v = -1;
  for (std::size_t i = 0; i < ALPHABET.size(); ++i) table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int>(i);
  return table;
}

constexpr std::array<int, 256> DECODE = makeDecodeTable();

[[noreturn]] void invalidBase64(const char* why) { throw std::invalid_argument(std::string("Invalid Base64 text: ") + why); }

// Text from bytes as UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string validUtf8(const std::string& bytes) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size())));
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

const MessageSource* ZEFUtils::requireSource(const MessageSource* messageSource) {
  return lang::ObjectUtils::requireNonNull(messageSource, "messageSource");
}

// A leading '@' marks a key for messageSource, which may be null otherwise. The pattern may be
// absent only when there is an exception and no arguments.
std::string ZEFUtils::message(const MessageSource* messageSource, const std::exception* exception,
                              std::optional<std::string_view> keyOrPattern,
                              const std::vector<MessageArgument>& arguments) {
  if (!keyOrPattern && (exception == nullptr || !arguments.empty())) {
    throw std::invalid_argument(lang::ObjectUtils::nullMessage("keyOrPattern"));
  }
  std::string text;
  if (keyOrPattern && keyOrPattern->starts_with('@')) {
    text = requireSource(messageSource)->getMessage(keyOrPattern->substr(1), arguments);
  } else if (keyOrPattern) {
    // Without arguments the pattern is taken literally and skips formatMessage.
    text = arguments.empty() ? std::string(*keyOrPattern) : formatMessage(*keyOrPattern, arguments);
  }
  if (exception != nullptr) {
    const char* what = exception->what();
    // "Cannot save" with the exception text "disk full" gives both, separated by a blank line.
    text += "\n\n";
    text += (what == nullptr || *what == '\0') ? "null" : what;
  }
  return text;
}

std::string ZEFUtils::encodeBase64(std::string_view text) {
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Going through unsigned char keeps bytes above 127 from being sign-extended into the
  // neighbouring bits.
  auto byte = [&text](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[k])); };
  for (; i + 3 <= text.size(); i += 3) {
    const std::uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += ALPHABET[n >> 18];
    out += ALPHABET[(n >> 12) & 63];
    out += ALPHABET[(n >> 6) & 63];
    out += ALPHABET[n & 63];
  }
  if (const std::size_t rest = text.size() - i; rest > 0) {
    // A single "M" (77) fills two characters, 19 and 16, and gives "TQ==".
    const std::uint32_t n = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
    out += ALPHABET[n >> 18];
    out += ALPHABET[(n >> 12) & 63];
    out += rest == 2 ? ALPHABET[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string ZEFUtils::decodeBase64(std::string_view text) {
  // Padding, when present, must complete the last group of four.
  std::size_t dataLength = text.size();
  std::size_t padding = 0;
  // At most two '=' are taken off, so "A===" keeps one in its data and fails in the loop below.
  // Text without padding is accepted.
  while (dataLength > 0 && text[dataLength - 1] == '=' && padding < 2) {
    --dataLength;
    ++padding;
  }
  if (padding > 0 && text.size() % 4 != 0) invalidBase64("incomplete padding");
  // One leftover character carries six bits, too few for a byte.
  if (dataLength % 4 == 1) invalidBase64("truncated");

  std::string bytes;
  bytes.reserve(dataLength / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < dataLength; ++i) {
    const int value = DECODE[static_cast<unsigned char>(text[i])];
    if (value < 0) invalidBase64(text[i] == '=' ? "padding inside the text" : "character outside the alphabet");
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      bytes += static_cast<char>(bits >> 16);
      bytes += static_cast<char>((bits >> 8) & 0xFF);
      bytes += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  // Two characters hold 12 bits, of which the lowest 4 are dropped: "TQ" gives 1232, shifted to
  // 77, "M". Three hold 18 and drop 2.
  if (count == 2) {
    bytes += static_cast<char>(bits >> 4);
  } else if (count == 3) {
    bytes += static_cast<char>(bits >> 10);
    bytes += static_cast<char>((bits >> 2) & 0xFF);
  }
  // Ill-formed UTF-8 is replaced here, so arbitrary binary data does not come back unchanged.
  return validUtf8(bytes);
}

std::string ZEFUtils::getBasicFileName(std::string_view fileName, const std::vector<std::string_view>& extensions) {
  std::string_view name = fileName;
  // Each ending is tried once, in list order, on what is left: "a.tar.gz" with ".gz", ".tar" gives
  // "a", but with ".tar", ".gz" it gives "a.tar". Case matters.
  for (std::string_view extension : extensions) {
    if (name.ends_with(extension)) name.remove_suffix(extension.size());
  }
  return std::string(name);
}

}  // namespace folivex::zef
