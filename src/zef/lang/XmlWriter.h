#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivex::zef::lang {

// Writes XML in the one stored form that project files, configuration files and renderer
// messages share: no declaration, every element on a line of its own indented by two
// spaces per level, a value's text between its tags on the same line ("<a>text</a>"), an
// element with neither text nor children self-closed ("<a/>"), line feeds only, and no
// line feed after the root's end tag.
//
//   XmlWriter w;
//   w.startElement("cropData");
//   w.startElement("author"); w.setValue("A & B"); w.endElement();
//   w.endElement();
//   std::string xml = w.finish();   // "<cropData>\n  <author>A &amp; B</author>\n</cropData>"
//
// Misuse (an attribute after content, text beside children, unbalanced ends) throws
// std::logic_error.
class XmlWriter {
 public:
  void startElement(std::string_view name);
  // Only directly after startElement.
  void addAttribute(std::string_view name, std::string_view value);
  // The element's text (may be empty: "<a></a>"); an element holds text or children.
  void setValue(std::string_view text);
  void endElement();
  // The document; every element must be closed.
  std::string finish();

  std::size_t depth() const { return stack_.size(); }

  // Text and attribute escaping: & < > " ' as entities, CR as "&#xd;", NUL as "&#x0;", tab
  // and line feed unchanged, other control characters and unassigned code points as
  // "&#x<lower-case hex>;". Bytes that are not UTF-8 become U+FFFD.
  static std::string escape(std::string_view text);
  // The text with every byte sequence that is not UTF-8 replaced by U+FFFD, as a UTF-8
  // reader of the stored files sees it.
  static std::string toValidUtf8(std::string_view text);

 private:
  struct Open {
    std::string name;
    bool tagOpen = true;  // "<name ..." written, ">" not yet
    bool hasText = false;
    bool hasChildren = false;
  };
  void closeStartTag(Open& open);

  std::string out_;
  std::vector<Open> stack_;
  bool rootDone_ = false;
};

}  // namespace folivex::zef::lang
