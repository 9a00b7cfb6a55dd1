#pragma once

namespace folivex::pdf {
class PdfPage;
class PdfContentListener;
}  // namespace folivex::pdf

namespace folivex::pdf::detail {

// Runs the page's content through a MuPDF device that reports to listener (see PdfPage).
void runContent(const PdfPage& page, PdfContentListener& listener);

}  // namespace folivex::pdf::detail
