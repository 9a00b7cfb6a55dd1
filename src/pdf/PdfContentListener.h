#pragma once

#include "pdf/PdfContentEvent.h"

namespace folivex::pdf {

// Receives the events of one page, synchronously on the calling thread, in content order.
// Content inside form objects is reported where the form is drawn; content of soft masks is not
// (it paints nothing); shadings are not reported.
class PdfContentListener {
 public:
  virtual ~PdfContentListener() = default;
  virtual void onEvent(const PdfContentEvent& event) = 0;
};

}  // namespace folivex::pdf
