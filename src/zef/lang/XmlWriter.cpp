/*
 * Builds an XML document in one growing string, while a stack of open elements decides which call
 * may come next and how far a line is indented. A start tag stays unclosed until text or a child
 * arrives, so attributes can still be added and an empty element can end in "/>". Calls run from
 * startElement, through attributes and then either text or children, to a matching endElement,
 * with finish last. Names are written as given; values and text go through escape.
 */
#include "zef/lang/XmlWriter.h"

#include <unicode/uchar.h>

#include <stdexcept>

#include "zef/lang/Utf8.h"

namespace folivex::zef::lang {

namespace {

void appendHexReference(std::string& out, char32_t cp) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // Digits come out lowest first, so each is put in front: 0x85 gives "5", then "85". Zero still
  // gets one digit.
  do {
    hex.insert(hex.begin(), digits[cp & 0xF]);
    cp >>= 4;
  } while (cp != 0);
  out += "&#x" + hex + ";";
}

bool isControl(char32_t cp) { return cp <= 0x1F || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace

std::string XmlWriter::escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = nextCodePoint(text, i);
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#xd;"; break;
      case 0: out += "&#x0;"; break;
      case '\t':
      case '\n': out += static_cast<char>(cp); break;
      default:
        if (isControl(cp) || !u_isdefined(static_cast<UChar32>(cp))) {
          appendHexReference(out, cp);
        } else {
          appendUtf8(out, cp);
        }
    }
  }
  return out;
}

std::string XmlWriter::toValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    char32_t cp = nextCodePoint(text, i);
    // Malformed bytes and a genuine U+FFFD decode to the same value; only the consumed bytes tell
    // them apart.
    if (cp == 0xFFFD && text.substr(start, i - start) != "\xEF\xBF\xBD") {
      appendUtf8(out, cp);
    } else {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

void XmlWriter::closeStartTag(Open& open) {
  if (open.tagOpen) {
    out_ += ">";
    open.tagOpen = false;
  }
}

void XmlWriter::startElement(std::string_view name) {
  if (stack_.empty()) {
    if (rootDone_) throw std::logic_error("XmlWriter: a second root element");
  } else {
    Open& parent = stack_.back();
    if (parent.hasText) throw std::logic_error("XmlWriter: an element beside text");
    // The parent's ">" must come before the child. The indent uses the depth before the push, so a
    // child of the root gets two spaces.
    closeStartTag(parent);
    parent.hasChildren = true;
    out_ += "\n";
    out_.append(2 * stack_.size(), ' ');
  }
  out_ += "<";
  out_ += name;
  stack_.push_back(Open{std::string(name)});
}

void XmlWriter::addAttribute(std::string_view name, std::string_view value) {
  if (stack_.empty() || !stack_.back().tagOpen) throw std::logic_error("XmlWriter: an attribute after content");
  out_ += " ";
  out_ += name;
  out_ += "=\"";
  out_ += escape(value);
  out_ += "\"";
}

void XmlWriter::setValue(std::string_view text) {
  if (stack_.empty()) throw std::logic_error("XmlWriter: text outside an element");
  Open& open = stack_.back();
  if (open.hasChildren || open.hasText) throw std::logic_error("XmlWriter: text beside children");
  closeStartTag(open);
  // Set even for empty text, so a second value or a child is refused afterwards.
  open.hasText = true;
  out_ += escape(text);
}

void XmlWriter::endElement() {
  if (stack_.empty()) throw std::logic_error("XmlWriter: no element to end");
  Open& open = stack_.back();
  if (open.tagOpen) {
    out_ += "/>";
  } else {
    if (open.hasChildren) {
      out_ += "\n";
      // The element is still on the stack, hence the minus one: the root's end tag gets no indent.
      out_.append(2 * (stack_.size() - 1), ' ');
    }
    out_ += "</" + open.name + ">";
  }
  stack_.pop_back();
  if (stack_.empty()) rootDone_ = true;
}

std::string XmlWriter::finish() {
  if (!stack_.empty()) throw std::logic_error("XmlWriter: unclosed element " + stack_.back().name);
  return std::move(out_);
}

}  // namespace folivex::zef::lang
