/*
 * Carries the renderer's answer to its protocol line and back, by the same XML and Base64 steps as
 * the request. An absent error message stays distinct from an empty one all the way through.
 */
#include "service/render/PageImageRenderResponse.h"

#include <functional>

#include "service/render/RenderMessageXml.h"
#include "zef/ZEFUtils.h"

namespace folivex::service::render {

PageImageRenderResponse::PageImageRenderResponse(bool succeed, std::optional<std::string> errorMessage)
    : succeed_(succeed), errorMessage_(std::move(errorMessage)) {}

std::size_t PageImageRenderResponse::hashCode() const {
  std::size_t hash = 1;
  hash = hash * 59 + (succeed_ ? 79 : 97);
  // A fixed number stands in for an absent message. Success without a message gives 1 * 59 + 79 =
  // 138, then 138 * 59 + 43 = 8185.
  hash = hash * 59 + (errorMessage_ ? std::hash<std::string>{}(*errorMessage_) : 43);
  return hash;
}

std::string PageImageRenderResponse::toString() const {
  return std::string("PageImageRenderResponse(succeed=") + (succeed_ ? "true" : "false") +
         ", errorMessage=" + (errorMessage_ ? *errorMessage_ : "null") + ")";
}

std::string PageImageRenderResponse::toXml() const {
  // The optional is passed on as it is, so writeMessage leaves the element out when there is no
  // message.
  return detail::writeMessage(ROOT_ELEMENT,
                              {{"succeed", succeed_ ? "true" : "false"}, {"errorMessage", errorMessage_}});
}

std::string PageImageRenderResponse::serialize() const { return zef::ZEFUtils::encodeBase64(toXml()); }

PageImageRenderResponse PageImageRenderResponse::fromXml(std::string_view xml) {
  const auto values = detail::readMessage(xml, ROOT_ELEMENT, {"succeed", "errorMessage"});
  // An answer without this element counts as a failure, never as a success.
  bool succeed = false;
  if (const auto found = values.find("succeed"); found != values.end()) {
    succeed = detail::readBoolean(found->second, "succeed");
  }
  std::optional<std::string> message;
  if (const auto found = values.find("errorMessage"); found != values.end()) {
    message = found->second;
  }
  return PageImageRenderResponse(succeed, std::move(message));
}

PageImageRenderResponse PageImageRenderResponse::deserialize(std::string_view line) {
  return fromXml(zef::ZEFUtils::decodeBase64(line));
}

std::ostream& operator<<(std::ostream& out, const PageImageRenderResponse& response) {
  return out << response.toString();
}

}  // namespace folivex::service::render
