// One integer grammar and one UTF-8 repair for every reader of the core.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/PagesRange.h"
#include "service/render/PageImageRenderRequest.h"
#include "zef/ZEFUtils.h"
#include "zef/lang/JavaNumbers.h"
#include "zef/lang/XmlWriter.h"

namespace folivex::zef::lang {
namespace {

TEST(TextGrammarTest, EveryIntegerReaderTakesTheSameNumbers) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"3", 3},          {"+3", 3},   {"-3", -3},  {"+-3", std::nullopt}, {"-+3", std::nullopt},
      {"++3", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {" 3", std::nullopt}, {"3 ", std::nullopt},
      {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN},
      {"-2147483649", std::nullopt}, {"007", 7}, {"1e3", std::nullopt}, {"\xd9\xa3", std::nullopt}};
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseInt(text), expected);
    // The renderer's request reads its page number with the same grammar.
    const std::string xml = std::string("<") + std::string(service::render::PageImageRenderRequest::ROOT_ELEMENT) +
                            "><pageNumber>" + text + "</pageNumber><pageRotation>R_0</pageRotation><imageType>COLOR</imageType>"
                            "<imageDpi>72</imageDpi><thickenImage>false</thickenImage><pageImageFilePath>/a.png</pageImageFilePath></" +
                            std::string(service::render::PageImageRenderRequest::ROOT_ELEMENT) + ">";
    if (expected) {
      EXPECT_EQ(service::render::PageImageRenderRequest::fromXml(xml).getPageNumber(), *expected);
    } else {
      EXPECT_THROW(service::render::PageImageRenderRequest::fromXml(xml), std::invalid_argument);
    }
    // Page ranges read their numbers the same way (a hyphen there joins a run, so texts without one).
    const std::string t(text);
    if (t.empty() || t.find('-') != std::string::npos || t.find(' ') != std::string::npos) continue;
    if (expected && *expected >= 1) {
      EXPECT_EQ(data::PagesRange::valueOf(text, INT32_MAX).getPages().size(), 1u);
    } else if (!expected) {
      EXPECT_ANY_THROW(data::PagesRange::valueOf(text, INT32_MAX));
    }
  }
}

TEST(TextGrammarTest, TheFileReaderAndTheBase64DecoderRepairUtf8Alike) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"\xE2\x82\x28", fffd + "("},                 // a truncated sequence: one replacement
      {"\xE2\x82", fffd},                           // cut off at the end
      {"\xC0\xAF", fffd + fffd},                    // overlong: every byte
      {"\xED\xA0\x80", fffd + fffd + fffd},         // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
      {"\xF0\x9F\x98", fffd},                       // a four-byte sequence cut short
      {"a\x80z", "a" + fffd + "z"},                 // a lone continuation byte
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},             // valid: the euro sign
  };
  for (const auto& [bytes, repaired] : cases) {
    SCOPED_TRACE(ZEFUtils::encodeBase64(bytes));
    EXPECT_EQ(XmlWriter::toValidUtf8(bytes), repaired);
    EXPECT_EQ(ZEFUtils::decodeBase64(ZEFUtils::encodeBase64(bytes)), repaired);
  }
}

}  // namespace
}  // namespace folivex::zef::lang
