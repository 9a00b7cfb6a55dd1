/*
 * Pins the text the XML writer produces and the call order it accepts. A table feeds the static
 * escape function with pairs of input and result, while the other tests drive a writer through
 * start, attribute, value and end calls. Elements nest like a stack, and finish yields the text
 * once the root has been closed.
 */
#include <gtest/gtest.h>

#include "zef/lang/XmlWriter.h"

namespace folivex::zef::lang {
namespace {

struct EscapeCase {
  std::string text;
  std::string escaped;
};

class XmlEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscapeTest, EscapesWhatTheStoredFormNames) { EXPECT_EQ(XmlWriter::escape(GetParam().text), GetParam().escaped); }

// The text with the zero byte passes its length 3, because a string made from the bare literal
// would stop at that byte. References name code points, not bytes: C2 85 decodes to U+0085 and
// gives &#x85;. Invalid bytes become U+FFFD instead of a reference, so ED A0 80 gives three of
// them.
INSTANTIATE_TEST_SUITE_P(
    Characters, XmlEscapeTest,
    ::testing::Values(EscapeCase{"Tom & Jerry's <b> \"x\"", "Tom &amp; Jerry&apos;s &lt;b&gt; &quot;x&quot;"},
                      EscapeCase{"a\rb", "a&#xd;b"}, EscapeCase{std::string("a\0b", 3), "a&#x0;b"},
                      EscapeCase{"\t\n", "\t\n"}, EscapeCase{"\x01\x1f\x7f", "&#x1;&#x1f;&#x7f;"},
                      EscapeCase{"\xc2\x85", "&#x85;"},                          // C1 control
                      EscapeCase{"\xcd\xb8", "&#x378;"},                         // unassigned
                      EscapeCase{"\xef\xbf\xbe", "&#xfffe;"},                    // noncharacter
                      EscapeCase{"Gr\xc3\xbc\xc3\x9f \xe6\x97\xa5\xf0\x9f\x98\x80",  // assigned, kept as is
                                 "Gr\xc3\xbc\xc3\x9f \xe6\x97\xa5\xf0\x9f\x98\x80"},
                      EscapeCase{"\xff", "\xef\xbf\xbd"}, EscapeCase{"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}));

TEST(XmlWriterTest, PrettyFormWithEmptyAndValueElements) {
  XmlWriter w;
  w.startElement("root");
  w.startElement("text");
  w.setValue("a<b");
  w.endElement();
  w.startElement("emptyText");
  // Setting an empty value still counts as content and yields a start and an end tag, while the
  // list element below, given no value, collapses to a single tag.
  w.setValue("");
  w.endElement();
  w.startElement("list");
  w.endElement();
  w.startElement("ref");
  w.addAttribute("reference", "../a&b");
  w.endElement();
  w.startElement("nested");
  w.startElement("value");
  w.addAttribute("class", "frameData");
  w.startElement("x");
  w.setValue("1.0");
  w.endElement();
  w.endElement();
  w.endElement();
  w.endElement();
  EXPECT_EQ(w.finish(),
            "<root>\n"
            "  <text>a&lt;b</text>\n"
            "  <emptyText></emptyText>\n"
            "  <list/>\n"
            "  <ref reference=\"../a&amp;b\"/>\n"
            "  <nested>\n"
            "    <value class=\"frameData\">\n"
            "      <x>1.0</x>\n"
            "    </value>\n"
            "  </nested>\n"
            "</root>");
}

TEST(XmlWriterTest, RejectsMisuse) {
  XmlWriter w;
  EXPECT_THROW(w.endElement(), std::logic_error);
  w.startElement("a");
  w.setValue("t");
  // A refused call must leave the writer as it was, since the same writer goes on to deliver its
  // document at the end.
  EXPECT_THROW(w.startElement("b"), std::logic_error);
  EXPECT_THROW(w.addAttribute("c", "d"), std::logic_error);
  EXPECT_THROW(w.finish(), std::logic_error);
  w.endElement();
  EXPECT_THROW(w.startElement("second"), std::logic_error);
  EXPECT_EQ(w.finish(), "<a>t</a>");
}

}  // namespace
}  // namespace folivex::zef::lang
