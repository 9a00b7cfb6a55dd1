/*
 * Covers the way of a user-visible text from properties syntax to the finished message. The first
 * part parses small property texts and compares the resulting entries, the second reads the
 * application's own bundle, and the third formats patterns directly. Quotes link the three:
 * parsing keeps them as they stand, and only formatting with arguments gives them a meaning, so a
 * doubled quote in a stored text becomes a single one just then.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zef/MessageSource.h"

namespace folivex::zef {
namespace {

struct PropertiesCase {
  const char* name;
  const char* text;
  std::vector<std::pair<std::string, std::string>> entries;
};

// Lets the test framework show a case by its name instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const PropertiesCase& c) { return out << c.name; }

class PropertiesSyntaxTest : public ::testing::TestWithParam<PropertiesCase> {};

TEST_P(PropertiesSyntaxTest, ReadsLikeJavaProperties) {
  const MessageSource source = MessageSource::fromProperties(GetParam().text);
  // Copied into a vector so that the entries can be compared as a sequence. The order counts, and
  // the cases list their keys in ascending order.
  std::vector<std::pair<std::string, std::string>> actual(source.entries().begin(), source.entries().end());
  EXPECT_EQ(actual, GetParam().entries);
}

// The C++ literals add one level of escaping: "\\\\\n" is two backslashes and a line end. Two
// backslashes make one literal backslash and the line ends there, while a single one joins the
// next line. Joining drops the leading blanks of the next line but keeps those before the
// backslash, hence "one twothree". An unknown escape such as \q loses only its backslash. Two
// matching surrogates become one four-byte character; a lone one becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesSyntaxTest,
    ::testing::Values(
        PropertiesCase{"equals", "a=b", {{"a", "b"}}},
        PropertiesCase{"colon", "a: b", {{"a", "b"}}},
        PropertiesCase{"blankSeparator", "a   b c", {{"a", "b c"}}},
        PropertiesCase{"blanksAroundSeparator", "  a \t= \f b  ", {{"a", "b  "}}},
        PropertiesCase{"onlySecondSeparatorKept", "a==b", {{"a", "=b"}}},
        PropertiesCase{"colonInValue", "url=http://x:80", {{"url", "http://x:80"}}},
        PropertiesCase{"emptyValue", "a=\nb\n", {{"a", ""}, {"b", ""}}},
        PropertiesCase{"comments", "# c=1\n  ! d=2\ne=3 # not a comment", {{"e", "3 # not a comment"}}},
        PropertiesCase{"commentDoesNotContinue", "# comment \\\nx=1", {{"x", "1"}}},
        PropertiesCase{"lineEndings", "a=1\r\nb=2\rc=3\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        PropertiesCase{"continuation", "a=one \\\n    two\\\n\tthree", {{"a", "one twothree"}}},
        PropertiesCase{"continuationCrLf", "a=x\\\r\n  y", {{"a", "xy"}}},
        PropertiesCase{"evenBackslashesEndTheLine", "a=x\\\\\nb=y", {{"a", "x\\"}, {"b", "y"}}},
        PropertiesCase{"emptyContinuationEndsTheLine", "a=x\\\n\n b=y", {{"a", "x"}, {"b", "y"}}},
        PropertiesCase{"backslashAtEnd", "a=x\\", {{"a", "x"}}},
        PropertiesCase{"escapedSeparatorsInKey", "a\\=b\\:c\\ d=e", {{"a=b:c d", "e"}}},
        PropertiesCase{"controlEscapes", "a=\\t\\n\\r\\f\\q\\#", {{"a", "\t\n\r\fq#"}}},
        PropertiesCase{"unicodeEscapes", "a=\\u00e9\\u20AC", {{"a", "\xC3\xA9\xE2\x82\xAC"}}},
        PropertiesCase{"surrogatePair", "a=\\uD83D\\uDE00", {{"a", "\xF0\x9F\x98\x80"}}},
        PropertiesCase{"loneSurrogate", "a=\\uD83Dx", {{"a", "\xEF\xBF\xBDx"}}},
        PropertiesCase{"utf8Passes", "a=\xC3\xA9t\xC3\xA9", {{"a", "\xC3\xA9t\xC3\xA9"}}},
        PropertiesCase{"quotesKept", "a=It''s 'quoted' {0}", {{"a", "It''s 'quoted' {0}"}}},
        PropertiesCase{"laterKeyWins", "a=1\na=2", {{"a", "2"}}}));

TEST(PropertiesSyntaxTest, MalformedUnicodeEscapeFails) {
  for (const char* text : {"a=\\u12", "a=\\u12G4", "a=\\u"}) {
    EXPECT_THROW(MessageSource::fromProperties(text), std::invalid_argument) << text;
  }
}

TEST(MessagesBundleTest, HoldsTheApplicationTextsAsStored) {
  const MessageSource& messages = MessageSource::messages();
  // The specified texts and the export's two of its own (replacing a file, the project file).
  EXPECT_EQ(messages.entries().size(), 38u);
  EXPECT_EQ(messages.getMessage("crop.error.outputIsProjectFile"), "The output file must not be the project file!");
  EXPECT_EQ(messages.getMessage("validation.required"), "Required");
  // Without arguments the stored pattern is returned, doubled quotes and placeholder included.
  EXPECT_EQ(messages.getMessage("app.error.openProject"), "Failed to open project ''{0}''!");
  EXPECT_EQ(messages.getMessage("crop.button.cropAndOpen"), "Crop & Open");
  EXPECT_EQ(messages.getMessage("app.confirm.frontBackPages.true"),
            "Switching ON 'Front/Back pages' will split pages settings into separate front/back sets. "
            "Proceed anyway?");
  // Compares addresses: repeated calls return the same object, so references to it can be kept.
  EXPECT_EQ(&MessageSource::messages(), &messages);
}

TEST(MessagesBundleTest, FormatsOnlyWithArguments) {
  const MessageSource& messages = MessageSource::messages();
  // An empty argument list counts as no arguments, so the text is not formatted.
  EXPECT_EQ(messages.getMessage("app.error.openProject", {}), "Failed to open project ''{0}''!");
  EXPECT_EQ(messages.getMessage("app.error.openProject", {"/tmp/a.crp"}), "Failed to open project '/tmp/a.crp'!");
  EXPECT_EQ(messages.getMessage("validation.pagesRange", {12}),
            "Should be in bounds [1, 12] and specified as '1-5, 7, 9-11' or '1, 3, 5' or '1-10'!");
  // Arguments are matched by position and may mix text and numbers.
  EXPECT_EQ(messages.getMessage("app.confirm.updateGroup", {"Odd", 3, 1}),
            "Update group 'Odd' with 3 page(s) been assigned and 1 unassigned?");
}

TEST(MessagesBundleTest, UnknownKeyFailsNamingTheKey) {
  try {
    MessageSource::messages().getMessage("app.error.noSuchKey");
    // Reached only if the lookup above did not throw, so a silent fallback to some default text
    // fails the test.
    FAIL();
  } catch (const NoSuchMessageException& e) {
    EXPECT_EQ(e.key(), "app.error.noSuchKey");
    EXPECT_NE(std::string(e.what()).find("'app.error.noSuchKey'"), std::string::npos) << e.what();
  }
  // The key is looked up before the arguments matter, so the failure is the same with them.
  EXPECT_THROW(MessageSource::messages().getMessage("missing", {1}), NoSuchMessageException);
}

// A pattern, its arguments by position, and the complete text expected from them.
struct PatternCase {
  const char* pattern;
  std::vector<MessageArgument> arguments;
  const char* expected;
};

std::ostream& operator<<(std::ostream& out, const PatternCase& c) {
  return out << '"' << c.pattern << "\" gives \"" << c.expected << '"';
}

class MessagePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(MessagePatternTest, FollowsJavaQuotingAndNumbers) {
  EXPECT_EQ(formatMessage(GetParam().pattern, GetParam().arguments), GetParam().expected);
}

// In "'{'{0}'}'" each quoted brace is literal, so only the middle {0} is replaced and "{x}"
// results. Integers are grouped by thousands: 1234 gives "1,234". A plain fraction keeps at most
// three decimals, so 1/3 gives "0.333", and zeros at the end are dropped, so 2.0 gives "2". With
// #.## the value 1.005 rounds to 1.00 and prints as "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, MessagePatternTest,
    ::testing::Values(
        PatternCase{"Failed to save project ''{0}''!", {"a.crp"}, "Failed to save project 'a.crp'!"},
        PatternCase{"{1} before {0}", {"a", "b"}, "b before a"},
        PatternCase{"'{0}' is literal", {"x"}, "{0} is literal"},
        PatternCase{"'{'{0}'}'", {"x"}, "{x}"},
        PatternCase{"it's {0}", {"x"}, "its {0}"},  // an open quote runs to the end
        PatternCase{"a''b {0}", {"x"}, "a'b x"},
        PatternCase{"{0} and {1}", {"x"}, "x and {1}"},  // no argument: placeholder stays
        PatternCase{"{0}", {1234}, "1,234"},
        PatternCase{"{0}", {-1234567}, "-1,234,567"},
        PatternCase{"{0}", {3.5}, "3.5"},
        PatternCase{"{0}", {1.0 / 3}, "0.333"},
        PatternCase{"{0}", {2.0}, "2"},
        PatternCase{"{0,number,#.##}", {1.005}, "1"},
        PatternCase{"{0,number,integer}", {2.5}, "2"},  // half-even, as Java rounds
        PatternCase{"{0}", {true}, "true"},
        PatternCase{"{0}", {"\xC3\xA9t\xC3\xA9 \xE6\x97\xA5"}, "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5"},
        PatternCase{"no placeholders", {"x"}, "no placeholders"}));

TEST(MessagePatternTest, UnmatchedBraceFails) {
  EXPECT_THROW(formatMessage("Failed {0", {"x"}), std::invalid_argument);
  // The braces match here, but "x y" is no argument number, which is refused in the same way. A
  // missing argument, in contrast, leaves its placeholder in the text.
  EXPECT_THROW(formatMessage("{x y}", {"x"}), std::invalid_argument);
}

}  // namespace
}  // namespace folivex::zef
