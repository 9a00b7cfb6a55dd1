#pragma once

#include "service/render/PageImageRenderRequest.h"
#include "service/render/PageImageRenderResponse.h"

namespace folivex::service::render {

// The page renderer as callers hold it.
class PdfRenderService {
 public:
  virtual ~PdfRenderService() = default;

  // Renders one page image. Never throws: every failure is a response with succeed false.
  virtual PageImageRenderResponse renderPageImage(const PageImageRenderRequest& request) = 0;
  // Ends the renderer if it still runs; harmless when called again.
  virtual void close() = 0;
};

}  // namespace folivex::service::render
