#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace folivex::service::render {

// The renderer's answer to one request: whether the image file was written, and why not.
class PageImageRenderResponse {
 public:
  // The root element of the response's XML form.
  static constexpr std::string_view ROOT_ELEMENT = "com.quenlark.folivex.service.render.PageImageRenderResponse";

  PageImageRenderResponse(bool succeed, std::optional<std::string> errorMessage);

  bool isSucceed() const { return succeed_; }
  // Absent when there is none.
  const std::optional<std::string>& getErrorMessage() const { return errorMessage_; }

  bool operator==(const PageImageRenderResponse&) const = default;
  std::size_t hashCode() const;
  // "PageImageRenderResponse(succeed=false, errorMessage=...)", "null" for an absent message.
  std::string toString() const;

  std::string toXml() const;
  // The protocol line without its line feed; the renderer's side.
  std::string serialize() const;
  // Base64-decodes the line and reads the XML. Throws std::invalid_argument naming what is wrong.
  static PageImageRenderResponse deserialize(std::string_view line);
  static PageImageRenderResponse fromXml(std::string_view xml);

 private:
  bool succeed_;
  std::optional<std::string> errorMessage_;
};

std::ostream& operator<<(std::ostream& out, const PageImageRenderResponse& response);

}  // namespace folivex::service::render
