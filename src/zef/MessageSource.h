#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace folivex::zef {

// A lookup of a key that the bundle does not hold.
class NoSuchMessageException : public std::runtime_error {
 public:
  explicit NoSuchMessageException(const std::string& key);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// One argument of a message pattern: a text, or a number that is formatted for the
// default locale ("1,234" in en_US).
class MessageArgument {
 public:
  using Value = std::variant<std::string, std::int64_t, double>;

  MessageArgument(std::string_view text) : value_(std::string(text)) {}
  MessageArgument(const std::string& text) : value_(text) {}
  MessageArgument(const char* text) : value_(std::string(text != nullptr ? text : "null")) {}
  MessageArgument(const std::filesystem::path& path) : value_(path.string()) {}
  MessageArgument(bool value) : value_(std::string(value ? "true" : "false")) {}
  MessageArgument(char value) : value_(std::string(1, value)) {}
  template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  MessageArgument(T value) : value_(static_cast<std::int64_t>(value)) {}
  template <class T>
    requires std::is_floating_point_v<T>
  MessageArgument(T value) : value_(static_cast<double>(value)) {}

  const Value& value() const { return value_; }

 private:
  Value value_;
};

// Formats a message pattern with Java's rules: {0}, {1} ... are the arguments in order
// ({0,number,...} and the other argument types work too), '' is one single quote, text
// between single quotes is literal, a placeholder without argument stays as written.
// Numbers follow the default locale. A malformed pattern (unmatched braces) throws
// std::invalid_argument.
std::string formatMessage(std::string_view pattern, const std::vector<MessageArgument>& arguments);

// A bundle of texts by key, read from Java properties syntax.
class MessageSource {
 public:
  // The application's bundle "messages", compiled into the binary; one shared immutable
  // instance, safe to use from any thread.
  static const MessageSource& messages();

  // Reads properties text (UTF-8): "#" and "!" comments, key=value, key: value and
  // key value, backslash continuations, \uXXXX and the other escapes; a later key
  // replaces an earlier one. A malformed \u escape throws std::invalid_argument.
  static MessageSource fromProperties(std::string_view text);

  bool contains(std::string_view key) const;
  // The stored text, exactly as stored; throws NoSuchMessageException for an unknown key.
  const std::string& getMessage(std::string_view key) const;
  // The stored text formatted as a pattern with the arguments (with no arguments, as stored).
  std::string getMessage(std::string_view key, const std::vector<MessageArgument>& arguments) const;

  const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace folivex::zef
