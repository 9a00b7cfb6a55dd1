/*
 * Reads message texts from properties syntax into a map and formats them through ICU by Java's
 * rules. fromProperties() lets logicalLines() join and filter the lines, cuts each one into key
 * and value, and resolves the escapes of both halves with unescape(). getMessage() looks a key up
 * and hands the stored text to formatMessage() only when there are arguments. The number format
 * and the locale named in a failed lookup both come from javaDefaultLocale(), while the lookup
 * itself does not depend on a locale.
 */
#include "zef/MessageSource.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/unistr.h>

// messages() reads this as a C string, so it must end in a NUL, and the bundle ends at the first
// one.
extern const char folivex_messages_properties[];

#include "zef/lang/Utf8.h"

namespace folivex::zef {

namespace {

using lang::appendUtf8;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f'; }

// Splits the text into logical lines the way java.util.Properties does: a line that ends in
// an odd number of backslashes continues on the next one, whose leading blanks are dropped;
// blank and comment lines are skipped (a comment never continues).
std::vector<std::string> logicalLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::string_view natural = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size()) {
      // "\r\n" is one line end. Counted as two, it would put an empty line after a continued one
      // and end the continuation there.
      pos += (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
    }

    std::size_t start = 0;
    while (start < natural.size() && isBlank(natural[start])) ++start;
    natural.remove_prefix(start);
    // Tested only at the start of a logical line: a continuation that begins with '#' is text, and
    // an empty one just ends the line.
    if (!continuing) {
      if (natural.empty() || natural[0] == '#' || natural[0] == '!') continue;
    }
    std::size_t backslashes = 0;
    while (backslashes < natural.size() && natural[natural.size() - 1 - backslashes] == '\\') ++backslashes;
    // Two backslashes at the end are an escaped backslash, and the line ends. Of three, the last
    // is the continuation mark and is removed, which leaves the pair for unescape().
    const bool continues = backslashes % 2 == 1;
    if (continues) natural.remove_suffix(1);
    current.append(natural);
    if (continues && pos < text.size()) {
      continuing = true;
      continue;
    }
    continuing = false;
    lines.push_back(std::move(current));
    // A moved-from string has an unspecified value, so it is cleared before the next line is
    // collected.
    current.clear();
  }
  if (continuing) lines.push_back(std::move(current));
  return lines;
}

// Resolves the escapes of a key or value. \uXXXX gives UTF-16 units: a high surrogate
// followed by a low one is one character, a lone surrogate cannot be written as UTF-8
// and becomes U+FFFD.
std::string unescape(std::string_view raw) {
  std::string out;
  // A high surrogate waits here until the next unit shows whether it is half of a pair; 0 means
  // that none is waiting. Whatever cannot complete the pair flushes it first, so U+FFFD lands
  // where the surrogate stood.
  char32_t pendingHigh = 0;
  auto flushHigh = [&] {
    if (pendingHigh != 0) {
      appendUtf8(out, 0xFFFD);
      pendingHigh = 0;
    }
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\') {
      flushHigh();
      out += c;
      continue;
    }
    if (++i >= raw.size()) break;  // a lone backslash at the very end stands for nothing
    c = raw[i];
    if (c == 'u') {
      // i is below raw.size() here, so the unsigned subtraction cannot wrap.
      if (raw.size() - i - 1 < 4) {
        throw std::invalid_argument("Malformed \\uxxxx encoding.");
      }
      char32_t unit = 0;
      for (int k = 1; k <= 4; ++k) {
        const char h = raw[i + k];
        unit <<= 4;
        if (h >= '0' && h <= '9') unit |= static_cast<char32_t>(h - '0');
        else if (h >= 'a' && h <= 'f') unit |= static_cast<char32_t>(h - 'a' + 10);
        else if (h >= 'A' && h <= 'F') unit |= static_cast<char32_t>(h - 'A' + 10);
        else throw std::invalid_argument("Malformed \\uxxxx encoding.");
      }
      // Leaves i on the last hex digit; the loop's own increment then moves past it.
      i += 4;
      if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh != 0) {
        appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
        pendingHigh = 0;
      } else if (unit >= 0xD800 && unit <= 0xDBFF) {
        flushHigh();
        pendingHigh = unit;
      } else {
        flushHigh();
        appendUtf8(out, (unit >= 0xDC00 && unit <= 0xDFFF) ? 0xFFFD : unit);
      }
      continue;
    }
    flushHigh();
    switch (c) {
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'f': out += '\f'; break;
      default: out += c; break;  // \\, \=, \:, \#, \! and any other character stand for themselves
    }
  }
  flushHigh();
  return out;
}

// The locale that a Java runtime would take from this environment. ICU turns the C and POSIX
// locales into en_US_POSIX, which prints 1234 without grouping; Java takes en_US there.
icu::Locale javaDefaultLocale() {
  const icu::Locale& locale = icu::Locale::getDefault();
  const std::string_view language = locale.getLanguage();
  if (language.empty() || language == "c" || std::string_view(locale.getVariant()) == "POSIX") {
    return icu::Locale("en", "US");
  }
  return locale;
}

// Language and country only, such as "en_US"; a locale without a country gives just the language.
std::string javaDefaultLocaleName() {
  const icu::Locale locale = javaDefaultLocale();
  std::string name = locale.getLanguage();
  if (*locale.getCountry() != '\0') name += std::string("_") + locale.getCountry();
  return name;
}

icu::UnicodeString toUnicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

NoSuchMessageException::NoSuchMessageException(const std::string& key)
    : std::runtime_error("No message found under code '" + key + "' for locale '" + javaDefaultLocaleName() + "'."),
      key_(key) {}

std::string formatMessage(std::string_view pattern, const std::vector<MessageArgument>& arguments) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = javaDefaultLocale();
  // Built with an empty pattern because the apostrophe mode can only be passed to applyPattern().
  // ICU calls do nothing once status holds a failure, so the one check below covers both steps.
  icu::MessageFormat format(icu::UnicodeString(), locale, status);
  UParseError parseError{};
  // Java's quoting: every single apostrophe starts or ends a literal part.
  format.applyPattern(toUnicode(pattern), UMSGPAT_APOS_DOUBLE_REQUIRED, &parseError, status);
  if (U_FAILURE(status)) {
    throw std::invalid_argument("Invalid message pattern \"" + std::string(pattern) + "\": " + u_errorName(status));
  }
  std::vector<icu::Formattable> values;
  values.reserve(arguments.size());
  for (const MessageArgument& argument : arguments) {
    std::visit(
        [&values](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::string>) {
            values.emplace_back(toUnicode(v));
          } else if constexpr (std::is_same_v<V, std::int64_t>) {
            values.emplace_back(static_cast<int64_t>(v));
          } else {
            values.emplace_back(v);
          }
        },
        argument.value());
  }
  icu::UnicodeString result;
  icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
  format.format(values.data(), static_cast<int32_t>(values.size()), result, position, status);
  if (U_FAILURE(status)) {
    throw std::invalid_argument("Cannot format message \"" + std::string(pattern) + "\": " + u_errorName(status));
  }
  std::string out;
  result.toUTF8String(out);
  return out;
}

// Parsed on the first call, and initialised once even when threads race. If parsing throws, the
// next call tries again.
const MessageSource& MessageSource::messages() {
  static const MessageSource bundle = fromProperties(folivex_messages_properties);
  return bundle;
}

MessageSource MessageSource::fromProperties(std::string_view text) {
  MessageSource source;
  for (const std::string& line : logicalLines(text)) {
    // The key runs to the first unescaped '=', ':' or blank.
    std::size_t keyEnd = 0;
    // True just after a backslash, so that the next character cannot end the key.
    bool escaped = false;
    for (; keyEnd < line.size(); ++keyEnd) {
      const char c = line[keyEnd];
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '=' || c == ':' || isBlank(c)) {
        break;
      }
    }
    // The separator is blanks, at most one '=' or ':', then blanks again. A second sign belongs to
    // the value: "a = = b" stores "= b" under "a".
    std::size_t valueStart = keyEnd;
    while (valueStart < line.size() && isBlank(line[valueStart])) ++valueStart;
    if (valueStart < line.size() && (line[valueStart] == '=' || line[valueStart] == ':')) ++valueStart;
    while (valueStart < line.size() && isBlank(line[valueStart])) ++valueStart;
    // Escapes are resolved only after the split, so "a\=b=c" gives the key "a=b" with the value
    // "c". A line without a separator gets an empty value.
    source.entries_[unescape(std::string_view(line).substr(0, keyEnd))] =
        unescape(std::string_view(line).substr(valueStart));
  }
  return source;
}

bool MessageSource::contains(std::string_view key) const { return entries_.find(key) != entries_.end(); }

// The reference points into entries_, so it is valid only as long as this source lives.
const std::string& MessageSource::getMessage(std::string_view key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) {
    throw NoSuchMessageException(std::string(key));
  }
  return it->second;
}

std::string MessageSource::getMessage(std::string_view key, const std::vector<MessageArgument>& arguments) const {
  const std::string& stored = getMessage(key);
  // Without arguments the quoting rules are not applied either: a stored "Don''t" keeps both
  // apostrophes, while with an argument it comes out as "Don't".
  return arguments.empty() ? stored : formatMessage(stored, arguments);
}

}  // namespace folivex::zef
