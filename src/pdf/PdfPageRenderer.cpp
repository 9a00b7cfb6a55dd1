/*
 * Draws one page into pixel memory that the caller owns. The page is loaded, the samples are
 * wrapped in a pixmap, and a draw device runs the page's content into it. MuPDF reports errors by
 * long jumps, so the cleanup sits in fz_always and the error is passed on to detail::guarded
 * afterwards.
 */
#include "pdf/PdfPageRenderer.h"

#include <string>

#include "pdf/PdfException.h"
#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf {

void PdfPageRenderer::render(const PdfPage& page, const PdfMatrix& userToPixel, int width, int height,
                             int components, unsigned char* samples) {
  // Checked before the page is loaded, so this throw has nothing to release.
  if (components != 1 && components != 3) {
    throw PdfException("Pages are drawn in gray or RGB, not with " + std::to_string(components) + " components");
  }
  fz_context* ctx = page.documentState()->ctx();
  pdf_page* loaded = detail::loadPage(page);
  const fz_matrix wanted{static_cast<float>(userToPixel.a), static_cast<float>(userToPixel.b),
                         static_cast<float>(userToPixel.c), static_cast<float>(userToPixel.d),
                         static_cast<float>(userToPixel.e), static_cast<float>(userToPixel.f)};
  detail::guarded(ctx, "Cannot draw the page", [&] {
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    // Both pointers change inside fz_try and are read after a possible jump; fz_var keeps their
    // values from being lost.
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx) {
      // The library runs a page through its own page matrix (media box and /Rotate) in front of
      // ours; undo it, so that wanted applies to user space itself.
      fz_rect mediabox;
      fz_matrix pageMatrix;
      pdf_page_transform(ctx, loaded, &mediabox, &pageMatrix);
      // fz_concat applies its left matrix first, so the page matrix, its inverse and wanted
      // combine to wanted alone.
      const fz_matrix ctm = fz_concat(fz_invert_matrix(pageMatrix), wanted);
      fz_colorspace* colorspace = components == 3 ? fz_device_rgb(ctx) : fz_device_gray(ctx);
      // No separate alpha and a stride of width * components: an RGB row of 100 pixels takes 300
      // bytes. The pixmap borrows samples, so dropping it leaves them to the caller.
      pixmap = fz_new_pixmap_with_data(ctx, colorspace, width, height, nullptr, 0, width * components, samples);
      device = fz_new_draw_device(ctx, fz_identity, pixmap);
      pdf_run_page(ctx, loaded, device, ctm, nullptr);
      // Closing finishes the drawing; dropping alone is meant for the error path.
      fz_close_device(ctx, device);
    }
    fz_always(ctx) {
      fz_drop_device(ctx, device);
      fz_drop_pixmap(ctx, pixmap);
      fz_drop_page(ctx, &loaded->super);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
  });
}

}  // namespace folivex::pdf
