/*
 * Pins the written forms of the page render request and response: the XML document, the single
 * Base64 line that carries it, and the readable text. The tests build a message, compare its forms
 * with literals, then read the line back and compare by equality, so the field-wise equality test
 * underpins the round trips. The last two tests feed damaged or incomplete input to the readers
 * and expect std::invalid_argument. The request tests share one constant message, which none of
 * them changes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "service/render/PageImageRenderRequest.h"
#include "service/render/PageImageRenderResponse.h"
#include "zef/ZEFUtils.h"

namespace folivex::service::render {
namespace {

using ImageType = PageImageRenderRequest::ImageType;
using zef::ZEFUtils;

// The path mixes a space, a non-ASCII letter, an ampersand and angle brackets, so one value
// exercises both UTF-8 text and XML escaping. The numbers and the flag differ from the 0 and false
// that an omitted element reads as, so a field lost on the way shows up as a difference.
const PageImageRenderRequest kRequest(3, geom::Rotation::R_90, ImageType::BLACK_AND_WHITE, 300, true,
                                      "/tmp/a b/Ärger & <x>.png");

TEST(PageImageRenderRequestTest, XmlFormAndLine) {
  // The literal fixes the element order, the two-space indent and the missing line break after the
  // closing tag. Enum values are written by constant name, such as R_90, not by their readable
  // title.
  const std::string xml =
      "<com.quenlark.folivex.service.render.PageImageRenderRequest>\n"
      "  <pageNumber>3</pageNumber>\n"
      "  <pageRotation>R_90</pageRotation>\n"
      "  <imageType>BLACK_AND_WHITE</imageType>\n"
      "  <imageDpi>300</imageDpi>\n"
      "  <thickenImage>true</thickenImage>\n"
      "  <pageImageFilePath>/tmp/a b/Ärger &amp; &lt;x&gt;.png</pageImageFilePath>\n"
      "</com.quenlark.folivex.service.render.PageImageRenderRequest>";
  EXPECT_EQ(kRequest.toXml(), xml);
  const std::string line = kRequest.serialize();
  // Encoding the literal separately shows that serialize() is exactly the Base64 of the XML, with
  // no prefix and no line end of its own.
  EXPECT_EQ(line, ZEFUtils::encodeBase64(xml));
  // The XML's line breaks stay inside the Base64 text.
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(PageImageRenderRequest::deserialize(line), kRequest);
}

TEST(PageImageRenderRequestTest, TextFormShowsDegreesAndTitles) {
  // Unlike the XML, this form shows R_90 as 90° and BLACK_AND_WHITE as its title, and leaves the
  // path unescaped.
  EXPECT_EQ(kRequest.toString(),
            "PageImageRenderRequest(pageNumber=3, pageRotation=90°, imageType=Black and White, imageDpi=300, "
            "thickenImage=true, pageImageFilePath=/tmp/a b/Ärger & <x>.png)");
}

TEST(PageImageRenderRequestTest, EqualityAndHashAreFieldWise) {
  // A second object built from the same arguments, so equality and the hash have to come from the
  // field values and not from the object's address.
  const PageImageRenderRequest same(3, geom::Rotation::R_90, ImageType::BLACK_AND_WHITE, 300, true,
                                    "/tmp/a b/Ärger & <x>.png");
  EXPECT_EQ(same, kRequest);
  EXPECT_EQ(same.hashCode(), kRequest.hashCode());
  // Each entry changes exactly one field of kRequest, in constructor order, so an equality that
  // ignored a field would fail at that entry. A new field needs a new entry here. Hashes are not
  // compared for these, because unequal objects may share one.
  const PageImageRenderRequest others[] = {
      {4, geom::Rotation::R_90, ImageType::BLACK_AND_WHITE, 300, true, "/tmp/a b/Ärger & <x>.png"},
      {3, geom::Rotation::R_0, ImageType::BLACK_AND_WHITE, 300, true, "/tmp/a b/Ärger & <x>.png"},
      {3, geom::Rotation::R_90, ImageType::COLOR, 300, true, "/tmp/a b/Ärger & <x>.png"},
      {3, geom::Rotation::R_90, ImageType::BLACK_AND_WHITE, 72, true, "/tmp/a b/Ärger & <x>.png"},
      {3, geom::Rotation::R_90, ImageType::BLACK_AND_WHITE, 300, false, "/tmp/a b/Ärger & <x>.png"},
      {3, geom::Rotation::R_90, ImageType::BLACK_AND_WHITE, 300, true, "/tmp/other.png"},
  };
  for (const auto& other : others) {
    EXPECT_NE(other, kRequest) << other;
  }
}

TEST(PageImageRenderRequestTest, EveryConstantAndOddTextsRoundTrip) {
  for (geom::Rotation rotation : geom::kRotations) {
    for (ImageType type : {ImageType::COLOR, ImageType::MONOCHROME, ImageType::BLACK_AND_WHITE}) {
      // An empty path has to come back as empty and not as missing, since a request without a path
      // element is refused. The lone space must survive any trimming. The carriage return matters
      // because XML parsers turn a literal one into a line feed, so it has to be written in
      // escaped form.
      for (const char* path : {"", " ", "a\rb\tc\nd", "\"quoted\" 'single'", "東京/ファイル.png"}) {
        // Page -7 and 0 DPI are accepted on both sides: the message carries the numbers without a
        // range check.
        const PageImageRenderRequest request(-7, rotation, type, 0, false, path);
        EXPECT_EQ(PageImageRenderRequest::deserialize(request.serialize()), request) << request;
      }
    }
  }
}

TEST(PageImageRenderResponseTest, XmlFormLeavesOutAnAbsentMessage) {
  // An absent message has no element at all in the XML, while toString() prints it as null.
  const PageImageRenderResponse success(true, std::nullopt);
  EXPECT_EQ(success.toXml(),
            "<com.quenlark.folivex.service.render.PageImageRenderResponse>\n"
            "  <succeed>true</succeed>\n"
            "</com.quenlark.folivex.service.render.PageImageRenderResponse>");
  EXPECT_EQ(success.toString(), "PageImageRenderResponse(succeed=true, errorMessage=null)");
  // The quotation marks are escaped in the element text along with the ampersand.
  const PageImageRenderResponse failure(false, "Page 9 is not in 1..2 & \"more\"");
  EXPECT_EQ(failure.toXml(),
            "<com.quenlark.folivex.service.render.PageImageRenderResponse>\n"
            "  <succeed>false</succeed>\n"
            "  <errorMessage>Page 9 is not in 1..2 &amp; &quot;more&quot;</errorMessage>\n"
            "</com.quenlark.folivex.service.render.PageImageRenderResponse>");
  // The two extra responses cover an empty message and one with a line break, which must not split
  // the serialized line or be lost on reading.
  for (const auto& response : {success, failure, PageImageRenderResponse(false, ""),
                               PageImageRenderResponse(false, "two\nlines")}) {
    EXPECT_EQ(PageImageRenderResponse::deserialize(response.serialize()), response) << response;
  }
}

TEST(PageImageRenderResponseTest, ElementsLeftOutReadAsZeroValuesInAnyOrder) {
  const std::string root = "com.quenlark.folivex.service.render.PageImageRenderResponse";
  // A root with no children is a valid response: a missing succeed reads as false and a missing
  // errorMessage as an absent value. The second document puts the elements in the reverse of the
  // written order.
  EXPECT_EQ(PageImageRenderResponse::fromXml("<" + root + "/>"), PageImageRenderResponse(false, std::nullopt));
  EXPECT_EQ(PageImageRenderResponse::fromXml("<" + root + "><errorMessage>x</errorMessage><succeed>true</succeed></" +
                                             root + ">"),
            PageImageRenderResponse(true, "x"));
}

TEST(RenderMessageReadingTest, DamagedLinesAndDocumentsFail) {
  const std::string response = "com.quenlark.folivex.service.render.PageImageRenderResponse";
  struct Case {
    const char* label;
    std::string line;
  };
  // The entries fail at different depths: some in the Base64 text, some as XML, and the rest on
  // the root name, the elements or their values. The appended line break is refused even after
  // valid Base64, so a caller has to strip the line end first. The request's root shows that one
  // message type is not read as the other.
  const Case cases[] = {
      {"not Base64", "%%%"},
      {"line break inside", ZEFUtils::encodeBase64("<a/>") + "\n"},
      {"not XML", ZEFUtils::encodeBase64("hello")},
      {"empty", ""},
      {"wrong root", ZEFUtils::encodeBase64("<com.quenlark.folivex.service.render.PageImageRenderRequest/>")},
      {"unqualified root", ZEFUtils::encodeBase64("<PageImageRenderResponse/>")},
      {"unknown element", ZEFUtils::encodeBase64("<" + response + "><other>1</other></" + response + ">")},
      {"twice", ZEFUtils::encodeBase64("<" + response + "><succeed>true</succeed><succeed>true</succeed></" +
                                       response + ">")},
      {"not a boolean", ZEFUtils::encodeBase64("<" + response + "><succeed>yes</succeed></" + response + ">")},
      {"nested", ZEFUtils::encodeBase64("<" + response + "><errorMessage><b/></errorMessage></" + response + ">")},
      {"truncated", ZEFUtils::encodeBase64("<" + response + "><succeed>true</succeed>")},
  };
  for (const Case& c : cases) {
    // Whatever layer rejects the input, the caller sees the same exception type and needs only one
    // handler.
    EXPECT_THROW(PageImageRenderResponse::deserialize(c.line), std::invalid_argument) << c.label;
  }
}

TEST(RenderMessageReadingTest, RequestsWithoutAnImageOrWithBadValuesFail) {
  const std::string root = "com.quenlark.folivex.service.render.PageImageRenderRequest";
  // Wraps the given elements in the request's root, so each case below spells out only its fields.
  auto document = [&root](const std::string& fields) { return "<" + root + ">" + fields + "</" + root + ">"; };
  const std::string rotation = "<pageRotation>R_0</pageRotation>";
  const std::string type = "<imageType>COLOR</imageType>";
  const std::string path = "<pageImageFilePath>/x.png</pageImageFilePath>";
  // The first three cases each leave out the rotation, the image type or the path, which have no
  // zero value to fall back on. The others hold a fraction, a number beyond the 32-bit limit of
  // 2147483647, an empty number, and two enum texts that are not constant names: Color is refused
  // because the match is case-sensitive.
  const std::string cases[] = {
      document(type + path),
      document(rotation + path),
      document(rotation + type),
      document(rotation + type + path + "<pageNumber>1.5</pageNumber>"),
      document(rotation + type + path + "<pageNumber>99999999999</pageNumber>"),
      document(rotation + type + path + "<imageDpi></imageDpi>"),
      document("<pageRotation>R_45</pageRotation>" + type + path),
      document(rotation + "<imageType>Color</imageType>" + path),
  };
  for (const std::string& xml : cases) {
    EXPECT_THROW(PageImageRenderRequest::fromXml(xml), std::invalid_argument) << xml;
  }
  // The three required elements alone are accepted, with 0, 0 and false for the rest. This also
  // shows that the cases above fail for their own defect and not because of the helper.
  EXPECT_EQ(PageImageRenderRequest::fromXml(document(rotation + type + path)),
            PageImageRenderRequest(0, geom::Rotation::R_0, ImageType::COLOR, 0, false, "/x.png"));
}

}  // namespace
}  // namespace folivex::service::render
