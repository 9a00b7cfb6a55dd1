/*
 * Exercises three groups of text helpers: message lookup, Base64, and the removal of file name
 * extensions. The message helper takes either plain text or a key marked by a leading "@", formats
 * it when arguments are given, and can append the text of an exception. Base64 encoding and
 * decoding are checked against each other on known pairs, and decoding also for strictness and for
 * bytes that are no valid UTF-8. The file name tests depend on the order in which extensions are
 * passed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "zef/ZEFUtils.h"

namespace folivex::zef {
namespace {

// A pointer rather than a reference, since the helper accepts one and has to refuse null.
const MessageSource* messages() { return &MessageSource::messages(); }

TEST(GetMessageTest, KeysAndPatterns) {
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "@validation.required"), "Required");
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "@app.confirm.saveProjectChanges"), "Save project changes?");
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "@app.error.openProject", "/home/u/b.crp"),
            "Failed to open project '/home/u/b.crp'!");
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "@app.confirm.frontBackPages.true"),
            messages()->getMessage("app.confirm.frontBackPages.true"));
  // The number goes through the same formatting as in a message pattern, so 1500 is grouped as
  // 1,500.
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "@app.validation.pageNumber", 1500), "Should be in range [1, 1,500]!");
  // Plain text without arguments is never treated as a pattern.
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "It''s {0}"), "It''s {0}");
  // With an argument, plain text does become a pattern: the doubled quotes collapse and {0} is
  // filled in.
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "Failed to save project ''{0}''!", std::string("x.crp")),
            "Failed to save project 'x.crp'!");
  // An "@" later in the text is no key.
  EXPECT_EQ(ZEFUtils::getMessage(messages(), "mail@validation.required"), "mail@validation.required");
}

TEST(GetMessageTest, UnknownKeyFails) {
  EXPECT_THROW(ZEFUtils::getMessage(messages(), "@no.such.key"), NoSuchMessageException);
  // Arguments do not turn an unknown key into plain text; the lookup fails all the same.
  EXPECT_THROW(ZEFUtils::getMessage(messages(), "@no.such.key", 1), NoSuchMessageException);
}

TEST(GetMessageTest, MessageSourceIsRequired) {
  try {
    // The source is required even for plain text that needs no lookup.
    ZEFUtils::getMessage(nullptr, "plain");
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "messageSource is marked non-null but is null");
  }
}

TEST(GetMessageTest, ExceptionMessageFollowsAfterTwoLineFeeds) {
  const std::runtime_error withMessage("disk full");
  const std::runtime_error withoutMessage("");
  EXPECT_EQ(ZEFUtils::getMessage(messages(), &withMessage, "@app.error.openProject", "/a.crp"),
            "Failed to open project '/a.crp'!\n\ndisk full");
  // An exception with an empty text still adds the two line feeds, followed by the word "null".
  EXPECT_EQ(ZEFUtils::getMessage(messages(), &withoutMessage, "@app.error.openProject", "/a.crp"),
            "Failed to open project '/a.crp'!\n\nnull");
  // With no key or pattern the result starts directly with the separator.
  EXPECT_EQ(ZEFUtils::getMessage(messages(), &withMessage, std::nullopt), "\n\ndisk full");
  // A null exception adds nothing, not even the line feeds.
  EXPECT_EQ(ZEFUtils::getMessage(messages(), nullptr, "@validation.required"), "Required");
}

TEST(GetMessageTest, AbsentKeyOrPatternNeedsAnExceptionAndNoArguments) {
  const std::runtime_error failure("x");
  // Neither a text nor an exception is given, so there is nothing to show.
  EXPECT_THROW(ZEFUtils::getMessage(messages(), nullptr, std::nullopt), std::invalid_argument);
  // The exception alone would be enough, but the argument has no pattern to go into.
  EXPECT_THROW(ZEFUtils::getMessage(messages(), &failure, std::nullopt, 1), std::invalid_argument);
}

struct Base64Case {
  const char* text;
  const char* base64;
};

std::ostream& operator<<(std::ostream& out, const Base64Case& c) { return out << '"' << c.base64 << '"'; }

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

// Every pair is checked in both directions, so the texts must be valid UTF-8; decoding would
// replace other bytes and the second check would fail.
TEST_P(Base64Test, EncodesAndDecodesUtf8) {
  EXPECT_EQ(ZEFUtils::encodeBase64(GetParam().text), GetParam().base64);
  EXPECT_EQ(ZEFUtils::decodeBase64(GetParam().base64), GetParam().text);
}

// For "f" the eight bits 01100110 split into 011001 (25, "Z") and 10 filled up with zeros (32,
// "g"); two padding characters complete the group of four. The long input has 61 bytes and gives
// 84 characters, enough to pass the usual wrapping width of 76.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64Test,
    ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                      Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="}, Base64Case{"fooba", "Zm9vYmE="},
                      Base64Case{"foobar", "Zm9vYmFy"},
                      // Bytes that use '+' and '/' of the basic alphabet.
                      Base64Case{"\xEF\xBF\xBF", "77+/"}, Base64Case{"\xC3\xA9t\xC3\xA9", "w6l0w6k="},
                      Base64Case{"/tmp/Bücher & Co/日本.pdf", "L3RtcC9Cw7xjaGVyICYgQ28v5pel5pysLnBkZg=="},
                      // Long input: no line break after 76 characters.
                      Base64Case{"0123456789012345678901234567890123456789012345678901234567890",
                                 "MDEyMzQ1Njc4OTAxMjM0NTY3ODkwMTIzNDU2Nzg5MDEyMzQ1Njc4OTAxMjM0NTY3ODkw"
                                 "MTIzNDU2Nzg5MA=="}));

// The length of the last group tells how many bytes it holds: two characters give one byte, three
// give two.
TEST(Base64DecodeTest, PaddingMayBeLeftOut) {
  EXPECT_EQ(ZEFUtils::decodeBase64("Zg"), "f");
  EXPECT_EQ(ZEFUtils::decodeBase64("Zm8"), "fo");
  EXPECT_EQ(ZEFUtils::decodeBase64("Zm9vYg"), "foob");
}

TEST(Base64DecodeTest, RejectsForeignCharactersAndBrokenPadding) {
  // Padding must be absent or complete: "Zg=" has too little, "Zg===" too much, and "Zm9v=" adds
  // it to a full group. Nothing may follow it, as in "Zg==Zm8=". A single left-over character, as
  // in "Z", carries six bits and cannot form a byte. Blanks, line ends and the URL-safe characters
  // "-" and "_" are refused as well.
  for (const char* text : {"Zm9v\nYmFy", "Zm9v\r\n", " Zm9v", "Zm9v YmFy", "Zm9v!", "Zm-_", "Zg=", "Zg===", "Zm8==",
                           "Z", "Zm9vY", "Zm9vY===", "====", "=", "Zg==Zm8=", "Zg=a", "Zm9v=", "\xC3\xA9"}) {
    EXPECT_THROW(ZEFUtils::decodeBase64(text), std::invalid_argument) << '"' << text << '"';
  }
}

TEST(Base64DecodeTest, InvalidUtf8BecomesReplacementCharacters) {
  const std::string replacement = "\xEF\xBF\xBD";
  // The literal is split because \xFFb would be read as one longer hexadecimal escape.
  EXPECT_EQ(ZEFUtils::decodeBase64(ZEFUtils::encodeBase64("a\xFF" "b")), "a" + replacement + "b");
  // A truncated sequence at the end is one replacement.
  EXPECT_EQ(ZEFUtils::decodeBase64(ZEFUtils::encodeBase64("x\xE2\x82")), "x" + replacement);
  // An overlong encoding is not a character: each byte is replaced.
  EXPECT_EQ(ZEFUtils::decodeBase64(ZEFUtils::encodeBase64("\xC0\x80")), replacement + replacement);
  // NUL is a valid character and stays.
  EXPECT_EQ(ZEFUtils::decodeBase64("AA=="), std::string(1, '\0'));
}

// The extensions are views into string literals, which live as long as the program, so nothing
// dangles.
struct FileNameCase {
  const char* name;
  std::vector<std::string_view> extensions;
  const char* expected;
};

std::ostream& operator<<(std::ostream& out, const FileNameCase& c) { return out << c.name; }

class BasicFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(BasicFileNameTest, CutsEachExtensionOnceInOrder) {
  EXPECT_EQ(ZEFUtils::getBasicFileName(GetParam().name, GetParam().extensions), GetParam().expected);
}

// Each extension gets one attempt, in the given order, and only at the end of what is left.
// "a.pdf.crp" loses ".crp", then ".pdf". In "a.crp.pdf" the attempt for ".crp" comes first and
// finds ".pdf" at the end; after ".pdf" is cut, ".crp" is not tried again. Listing an extension
// twice cuts it twice. The comparison is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Cases, BasicFileNameTest,
                         ::testing::Values(FileNameCase{"book.pdf", {".pdf"}, "book"},
                                           FileNameCase{"book.PDF", {".pdf"}, "book.PDF"},
                                           FileNameCase{"a.pdf.crp", {".crp", ".pdf"}, "a"},
                                           FileNameCase{"a.crp.pdf", {".crp", ".pdf"}, "a.crp"},
                                           FileNameCase{"a.pdf.pdf", {".pdf"}, "a.pdf"},
                                           FileNameCase{"a.pdf.pdf", {".pdf", ".pdf"}, "a"},
                                           FileNameCase{"book.pdf", {}, "book.pdf"},
                                           FileNameCase{".pdf", {".pdf"}, ""},
                                           FileNameCase{"pdf", {".pdf"}, "pdf"},
                                           FileNameCase{"Bücher.pdf", {".pdf"}, "Bücher"}));

TEST(BasicFileNameTest, TakesExtensionsAsArguments) {
  EXPECT_EQ(ZEFUtils::getBasicFileName("a.pdf.crp", ".crp", ".pdf"), "a");
  // With no extensions the name comes back unchanged.
  EXPECT_EQ(ZEFUtils::getBasicFileName("a.crp"), "a.crp");
}

}  // namespace
}  // namespace folivex::zef
