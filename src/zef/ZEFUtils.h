#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zef/MessageSource.h"

namespace folivex::zef {

// Display texts from message keys and patterns, Base64 text and file-name helpers.
// Stateless; every operation may be called from any thread.
class ZEFUtils {
 public:
  ZEFUtils() = delete;

  // "@key" is looked up in messageSource (required); the stored text is formatted as a
  // pattern only when arguments are given, and returned exactly as stored otherwise. Any
  // other text is returned unchanged, or formatted as a pattern when there are arguments.
  // An unknown key throws NoSuchMessageException.
  template <class KeyOrPattern, class... Args>
    requires(std::is_convertible_v<const KeyOrPattern&, std::string_view> && !std::is_null_pointer_v<KeyOrPattern>)
  static std::string getMessage(const MessageSource* messageSource, const KeyOrPattern& keyOrPattern,
                                const Args&... arguments) {
    return message(requireSource(messageSource), nullptr, std::string_view(keyOrPattern),
                   {MessageArgument(arguments)...});
  }

  // As above, followed by "\n\n" and the exception's message ("null" when it has none)
  // when an exception is given. keyOrPattern may be absent only with an exception and no
  // arguments; it then contributes the empty text.
  template <class... Args>
  static std::string getMessage(const MessageSource* messageSource, const std::exception* exception,
                                std::optional<std::string_view> keyOrPattern, const Args&... arguments) {
    return message(messageSource, exception, keyOrPattern, {MessageArgument(arguments)...});
  }

  // RFC 4648 basic alphabet, padded with '=', no line breaks, over the text's UTF-8 bytes.
  static std::string encodeBase64(std::string_view text);
  // The inverse. Missing padding is accepted, incomplete padding is not; any character
  // outside the alphabet (line breaks too) throws std::invalid_argument. Bytes that are not
  // valid UTF-8 become U+FFFD.
  static std::string decodeBase64(std::string_view text);

  // Cuts each extension, in the order given, once from the end of the name when the name
  // (as cut so far) ends with it; case-sensitive.
  static std::string getBasicFileName(std::string_view fileName, const std::vector<std::string_view>& extensions = {});
  template <class... Extensions>
  static std::string getBasicFileName(std::string_view fileName, std::string_view first, Extensions... rest) {
    return getBasicFileName(fileName, std::vector<std::string_view>{first, std::string_view(rest)...});
  }

 private:
  static const MessageSource* requireSource(const MessageSource* messageSource);
  static std::string message(const MessageSource* messageSource, const std::exception* exception,
                             std::optional<std::string_view> keyOrPattern, const std::vector<MessageArgument>& arguments);
};

}  // namespace folivex::zef
