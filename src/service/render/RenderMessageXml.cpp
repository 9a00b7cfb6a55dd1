/*
 * Writes and reads the flat XML documents that requests and responses share: one root element
 * whose children each hold a text value. writeMessage and readMessage know nothing of the fields'
 * meaning; the callers pass the names and then convert the returned text, with readInt and
 * readBoolean where needed. Whatever breaks the expected shape ends in std::invalid_argument, so a
 * caller gets either a complete map or an exception.
 */
#include "service/render/RenderMessageXml.h"

#include "zef/lang/JavaNumbers.h"
#include "zef/lang/XmlWriter.h"

#include <pugixml.hpp>

#include <charconv>
#include <stdexcept>

#include "zef/lang/XmlWriter.h"

namespace folivex::service::render::detail {

std::string writeMessage(std::string_view root,
                         const std::vector<std::pair<std::string_view, std::optional<std::string>>>& fields) {
  zef::lang::XmlWriter writer;
  writer.startElement(root);
  for (const auto& [name, value] : fields) {
    // An absent value writes no element, while an empty string still writes one; readMessage keeps
    // the two apart.
    if (value) {
      writer.startElement(name);
      writer.setValue(*value);
      writer.endElement();
    }
  }
  writer.endElement();
  return writer.finish();
}

std::map<std::string, std::string> readMessage(std::string_view xml, std::string_view root,
                                               const std::vector<std::string_view>& names) {
  // Malformed UTF-8 reads as U+FFFD, as in the stored files, so that a message reads as it writes.
  const std::string valid = zef::lang::XmlWriter::toValidUtf8(xml);
  // From here on xml views the local repaired copy, so the offset in a parse error counts bytes of
  // that copy, which can differ from the caller's text.
  xml = valid;
  pugi::xml_document document;
  // Blank-only text is a value (a path of one space), so keep it.
  const pugi::xml_parse_result parsed =
      document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                           pugi::encoding_utf8);
  if (!parsed) {
    throw std::invalid_argument(std::string("Malformed XML: ") + parsed.description() + " at offset " +
                                std::to_string(parsed.offset));
  }
  const pugi::xml_node element = document.document_element();
  if (element.name() != root) {
    throw std::invalid_argument("Unexpected root element <" + std::string(element.name()) + ">");
  }
  // document_element() gives only the first top-level element, and pugixml also parses text with
  // several. Counting them refuses input such as two complete messages run together.
  int roots = 0;
  for (const pugi::xml_node node : document.children()) {
    roots += node.type() == pugi::node_element ? 1 : 0;
  }
  if (roots != 1) {
    throw std::invalid_argument("More than one root element");
  }
  std::map<std::string, std::string> values;
  for (const pugi::xml_node child : element.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      // Blanks have to pass: with parse_ws_pcdata_single, a root that holds nothing but blanks
      // keeps them as a text node. Other text directly under the root would be lost silently, so
      // it throws.
      if (std::string_view(child.value()).find_first_not_of(" \t\r\n") != std::string_view::npos) {
        throw std::invalid_argument("Text outside the fields of <" + std::string(root) + ">");
      }
      continue;
    }
    if (child.type() != pugi::node_element) {
      continue;
    }
    const std::string name = child.name();
    bool known = false;
    for (std::string_view n : names) {
      known = known || n == name;
    }
    if (!known) {
      throw std::invalid_argument("Unknown element <" + name + ">");
    }
    // Without this check emplace would keep the first value and drop the second unnoticed.
    if (values.count(name) != 0) {
      throw std::invalid_argument("Element <" + name + "> given twice");
    }
    // A value can arrive in several nodes: a<![CDATA[b]]>c has three parts and reads as "abc".
    // Nothing is trimmed, and an element without content is stored as an empty string.
    std::string text;
    for (const pugi::xml_node part : child.children()) {
      if (part.type() == pugi::node_element) {
        throw std::invalid_argument("Element <" + name + "> holds elements, not a value");
      }
      if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) {
        text += part.value();
      }
    }
    values.emplace(name, std::move(text));
  }
  return values;
}

// Text that parseInt does not accept becomes an exception naming the element, so the sender can
// tell which field was wrong.
int readInt(const std::string& text, std::string_view element) {
  const std::optional<std::int32_t> value = zef::lang::parseInt(text);
  if (!value) {
    throw std::invalid_argument("<" + std::string(element) + "> is not a 32-bit integer: \"" + text + "\"");
  }
  return *value;
}

// Only the two lower-case words that the writers produce are accepted; "True", "1" and empty text
// throw instead of counting as false.
bool readBoolean(const std::string& text, std::string_view element) {
  if (text == "true") {
    return true;
  }
  if (text == "false") {
    return false;
  }
  throw std::invalid_argument("<" + std::string(element) + "> is not true or false: \"" + text + "\"");
}

}  // namespace folivex::service::render::detail
