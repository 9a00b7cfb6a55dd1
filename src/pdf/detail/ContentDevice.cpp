#include "pdf/detail/ContentDevice.h"

#include <cmath>
#include <exception>
#include <set>
#include <unordered_map>
#include <vector>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/FontMetrics.h"
#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

namespace {

// Everything the device callbacks work with. The device itself is a C struct that MuPDF
// allocates, so it only points here.
struct Sink {
  PdfContentListener* listener = nullptr;
  std::exception_ptr failure;
  fz_cookie cookie{};
  std::unordered_map<const fz_font*, FontMetrics> fonts;
  // The text or path of the last event: MuPDF hands the same object to fill and stroke (and to
  // clip) for one operator, which is one event. The reference keeps its address from being reused.
  fz_text* lastText = nullptr;
  fz_path* lastPath = nullptr;
  int maskDepth = 0;  // inside a soft mask's content, which paints nothing
  // A tiling pattern's cell is drawn once inside begin/end tile; its content is a colour, not
  // content of the page. What it paints is the clip set just before: the pattern-filled path.
  int tileDepth = 0;
  fz_path* pendingClip = nullptr;
  fz_matrix pendingClipCtm = fz_identity;

  bool muted() const { return maskDepth > 0 || tileDepth > 0; }
  void clearPendingClip(fz_context* ctx) {
    fz_drop_path(ctx, pendingClip);
    pendingClip = nullptr;
  }
};

struct ListenerDevice {
  fz_device base;
  Sink* sink;
};

Sink& sinkOf(fz_device* dev) { return *reinterpret_cast<ListenerDevice*>(dev)->sink; }

PdfPoint toPoint(fz_point p) { return {p.x, p.y}; }
PdfMatrix toMatrix(fz_matrix m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }

__attribute__((noinline)) float advanceOf(fz_context* ctx, fz_font* font, int glyph, int wmode) {
  float advance = 0;
  fz_var(advance);
  fz_try(ctx) { advance = fz_advance_glyph(ctx, font, glyph, wmode); }
  fz_catch(ctx) { advance = 0; }
  return advance;
}

void appendUtf8(std::string& out, int ucs) {
  if (ucs < 0) return;
  char buffer[8];
  int n = fz_runetochar(buffer, ucs);
  out.append(buffer, n);
}

struct Run {
  fz_point start;
  fz_point end;
  std::string text;
};

void emitRun(Sink& sink, const Run& run, fz_matrix trm, FontMetrics metrics, fz_matrix ctm) {
  fz_point up = fz_transform_vector(fz_make_point(0, metrics.ascent / 1000), trm);
  fz_point down = fz_transform_vector(fz_make_point(0, metrics.descent / 1000), trm);
  auto at = [&](fz_point base, fz_point offset) {
    return toPoint(fz_transform_point(fz_make_point(base.x + offset.x, base.y + offset.y), ctm));
  };
  PdfTextEvent event{{at(run.start, up), at(run.end, up)}, {at(run.start, down), at(run.end, down)}, run.text};
  sink.listener->onEvent(PdfContentEvent(std::move(event)));
}

// One MuPDF span can hold the glyphs of several text operators; a new run starts where the
// baseline changes or the pen moves back.
void reportSpan(fz_context* ctx, Sink& sink, const fz_text_span* span, fz_matrix ctm) {
  fz_matrix trm = span->trm;
  trm.e = trm.f = 0;
  FontMetrics metrics;
  auto known = sink.fonts.find(span->font);
  if (known != sink.fonts.end()) {
    metrics = known->second;
  } else {
    metrics = {fz_font_ascender(ctx, span->font) * 1000, fz_font_descender(ctx, span->font) * 1000};
  }
  bool invertible = std::fabs(trm.a * trm.d - trm.b * trm.c) > 1e-12;
  bool vertical = span->wmode != 0;
  fz_matrix inverse = invertible ? fz_invert_matrix(trm) : fz_identity;
  Run run;
  bool open = false;
  fz_point previous{};
  for (int i = 0; i < span->len; ++i) {
    const fz_text_item& item = span->items[i];
    if (item.gid < 0) {  // further characters of the glyph before (a ligature)
      if (open) appendUtf8(run.text, item.ucs);
      continue;
    }
    fz_point origin = fz_make_point(item.x, item.y);
    if (open && invertible) {
      // In text space the pen moves along x (horizontal writing) or down y (vertical writing).
      fz_point step = fz_transform_vector(fz_make_point(origin.x - previous.x, origin.y - previous.y), inverse);
      float across = vertical ? step.x : step.y;
      float along = vertical ? -step.y : step.x;
      if (std::fabs(across) > 0.01f || along < -0.01f) {
        emitRun(sink, run, trm, metrics, ctm);
        open = false;
      }
    }
    if (!open) {
      run = Run{origin, origin, {}};
      open = true;
    }
    float width = advanceOf(ctx, span->font, item.gid, span->wmode);
    fz_point advance = fz_transform_vector(vertical ? fz_make_point(0, -width) : fz_make_point(width, 0), trm);
    run.end = fz_make_point(origin.x + advance.x, origin.y + advance.y);
    appendUtf8(run.text, item.ucs);
    previous = origin;
  }
  if (open) emitRun(sink, run, trm, metrics, ctm);
}

// Path walking into our subpaths, in the way PDF path operators build them.
struct PathBuilder {
  std::vector<PdfSubpath> subpaths;
  PdfPoint current{};
  PdfPoint subpathStart{};
  std::exception_ptr failure;

  PdfSubpath& open() {
    if (subpaths.empty() || subpaths.back().closed) {
      subpaths.push_back({});
      subpathStart = current;
    }
    return subpaths.back();
  }
};

template <class F>
void safely(void* arg, F&& f) {
  auto* builder = static_cast<PathBuilder*>(arg);
  if (builder->failure) return;
  try {
    f(*builder);
  } catch (...) {
    builder->failure = std::current_exception();
  }
}

void walkMove(fz_context*, void* arg, float x, float y) {
  safely(arg, [&](PathBuilder& b) {
    b.current = b.subpathStart = {x, y};
    b.subpaths.push_back({});
  });
}
void walkLine(fz_context*, void* arg, float x, float y) {
  safely(arg, [&](PathBuilder& b) {
    PdfPoint from = b.current;
    b.open().segments.push_back({{from, {x, y}}});
    b.current = {x, y};
  });
}
void walkCurve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
  safely(arg, [&](PathBuilder& b) {
    PdfPoint from = b.current;
    b.open().segments.push_back({{from, {x1, y1}, {x2, y2}, {x3, y3}}});
    b.current = {x3, y3};
  });
}
void walkClose(fz_context*, void* arg) {
  safely(arg, [&](PathBuilder& b) {
    if (b.subpaths.empty()) return;
    b.subpaths.back().closed = true;
    b.current = b.subpathStart;
  });
}

const fz_path_walker kWalker = {walkMove, walkLine, walkCurve, walkClose, nullptr, nullptr, nullptr, nullptr};

void reportPath(fz_context* ctx, Sink& sink, const fz_path* path, fz_matrix ctm) {
  sink.clearPendingClip(ctx);
  if (sink.muted() || path == sink.lastPath) return;
  fz_drop_path(ctx, sink.lastPath);
  sink.lastPath = fz_keep_path(ctx, const_cast<fz_path*>(path));
  PathBuilder builder;
  fz_walk_path(ctx, path, &kWalker, &builder);
  if (builder.failure) std::rethrow_exception(builder.failure);
  sink.listener->onEvent(PdfContentEvent(PdfPathEvent{toMatrix(ctm), std::move(builder.subpaths)}));
}

void reportText(fz_context* ctx, Sink& sink, const fz_text* text, fz_matrix ctm) {
  sink.clearPendingClip(ctx);
  if (sink.muted() || text == sink.lastText) return;
  fz_drop_text(ctx, sink.lastText);
  sink.lastText = fz_keep_text(ctx, const_cast<fz_text*>(text));
  for (const fz_text_span* span = text->head; span; span = span->next) reportSpan(ctx, sink, span, ctm);
}

void reportImage(fz_context* ctx, Sink& sink, fz_matrix ctm) {
  sink.clearPendingClip(ctx);
  if (sink.muted()) return;
  // MuPDF draws images in a unit square whose y runs downwards; undo that to get the PDF's matrix.
  const PdfMatrix flip{1, 0, 0, -1, 0, 1};
  sink.listener->onEvent(PdfContentEvent(PdfImageEvent{flip.then(toMatrix(ctm))}));
}

// Runs report with every C++ exception caught: none may unwind through MuPDF. A failure stops
// the run through the cookie and an abort error; the runner rethrows it afterwards.
template <class F>
void deliver(fz_context* ctx, fz_device* dev, F&& report) {
  Sink& sink = sinkOf(dev);
  if (!sink.failure) {
    try {
      report(sink);
    } catch (...) {
      sink.failure = std::current_exception();
      sink.cookie.abort = 1;
    }
  }
  if (sink.failure) fz_throw(ctx, FZ_ERROR_ABORT, "content processing stopped by its listener");
}

void fillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*,
              const float*, float, fz_color_params) {
  deliver(ctx, dev, [&](Sink& s) { reportPath(ctx, s, path, ctm); });
}
void strokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params) {
  deliver(ctx, dev, [&](Sink& s) { reportPath(ctx, s, path, ctm); });
}
void fillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace*, const float*,
              float, fz_color_params) {
  deliver(ctx, dev, [&](Sink& s) { reportText(ctx, s, text, ctm); });
}
void strokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params) {
  deliver(ctx, dev, [&](Sink& s) { reportText(ctx, s, text, ctm); });
}
void clipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect) {
  deliver(ctx, dev, [&](Sink& s) { reportText(ctx, s, text, ctm); });
}
void clipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*, fz_matrix ctm,
                    fz_rect) {
  deliver(ctx, dev, [&](Sink& s) { reportText(ctx, s, text, ctm); });
}
void ignoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
  deliver(ctx, dev, [&](Sink& s) { reportText(ctx, s, text, ctm); });
}
void fillImage(fz_context* ctx, fz_device* dev, fz_image*, fz_matrix ctm, float, fz_color_params) {
  deliver(ctx, dev, [&](Sink& s) { reportImage(ctx, s, ctm); });
}
void fillImageMask(fz_context* ctx, fz_device* dev, fz_image*, fz_matrix ctm, fz_colorspace*, const float*, float,
                   fz_color_params) {
  deliver(ctx, dev, [&](Sink& s) { reportImage(ctx, s, ctm); });
}
// An image mask painted with a pattern arrives as a clip; it still paints.
void clipImageMask(fz_context* ctx, fz_device* dev, fz_image*, fz_matrix ctm, fz_rect) {
  deliver(ctx, dev, [&](Sink& s) { reportImage(ctx, s, ctm); });
}
void clipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect) {
  deliver(ctx, dev, [&](Sink& s) {
    s.clearPendingClip(ctx);
    s.pendingClip = fz_keep_path(ctx, const_cast<fz_path*>(path));
    s.pendingClipCtm = ctm;
  });
}
void clipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state*, fz_matrix ctm,
                    fz_rect) {
  clipPath(ctx, dev, path, 0, ctm, fz_rect{});
}
int beginTile(fz_context* ctx, fz_device* dev, fz_rect, fz_rect, float, float, fz_matrix, int) {
  deliver(ctx, dev, [&](Sink& s) {
    fz_path* painted = s.pendingClip;
    s.pendingClip = nullptr;
    if (painted && !s.muted()) {
      try {
        reportPath(ctx, s, painted, s.pendingClipCtm);
      } catch (...) {
        fz_drop_path(ctx, painted);
        throw;
      }
    }
    fz_drop_path(ctx, painted);
    ++s.tileDepth;
  });
  return 0;  // not cached: MuPDF draws the cell once, which is muted
}
void endTile(fz_context* ctx, fz_device* dev) {
  deliver(ctx, dev, [&](Sink& s) {
    if (s.tileDepth > 0) --s.tileDepth;
  });
}
void beginMask(fz_context*, fz_device* dev, fz_rect, int, fz_colorspace*, const float*, fz_color_params) {
  ++sinkOf(dev).maskDepth;
}
void endMask(fz_context*, fz_device* dev) { --sinkOf(dev).maskDepth; }

__attribute__((noinline)) bool runGuarded(fz_context* ctx, pdf_page* page, Sink* sink) {
  fz_device* dev = nullptr;
  bool failed = false;
  fz_var(dev);
  fz_try(ctx) {
    dev = fz_new_device_of_size(ctx, sizeof(ListenerDevice));
    reinterpret_cast<ListenerDevice*>(dev)->sink = sink;
    dev->fill_path = fillPath;
    dev->stroke_path = strokePath;
    dev->fill_text = fillText;
    dev->stroke_text = strokeText;
    dev->clip_text = clipText;
    dev->clip_stroke_text = clipStrokeText;
    dev->ignore_text = ignoreText;
    dev->fill_image = fillImage;
    dev->fill_image_mask = fillImageMask;
    dev->clip_image_mask = clipImageMask;
    dev->clip_path = clipPath;
    dev->clip_stroke_path = clipStrokePath;
    dev->begin_tile = beginTile;
    dev->end_tile = endTile;
    dev->begin_mask = beginMask;
    dev->end_mask = endMask;
    // Run in PDF user space: undo the page transform (rotation, y-flip, box origin).
    fz_rect mediabox;
    fz_matrix pageCtm;
    pdf_page_transform(ctx, page, &mediabox, &pageCtm);
    pdf_run_page_contents(ctx, page, dev, fz_invert_matrix(pageCtm), &sink->cookie);
    fz_close_device(ctx, dev);
  }
  fz_always(ctx) { fz_drop_device(ctx, dev); }
  fz_catch(ctx) { failed = true; }
  return failed;
}

__attribute__((noinline)) pdf_font_desc* loadFont(fz_context* ctx, pdf_document* doc, pdf_obj* resources,
                                                  pdf_obj* font) {
  pdf_font_desc* desc = nullptr;
  fz_var(desc);
  fz_try(ctx) { desc = pdf_load_font(ctx, doc, resources, font); }
  fz_catch(ctx) { desc = nullptr; }  // the run meets the same font and deals with it
  return desc;
}

// MuPDF takes ascent and descent from the font program; the PDF's own values are in the font
// dictionaries. The interpreter loads each font through the same cache as here, so the MuPDF
// font of a span identifies its dictionary.
class FontCollector {
 public:
  FontCollector(fz_context* ctx, pdf_document* doc, Sink& sink) : ctx_(ctx), doc_(doc), sink_(sink) {}
  ~FontCollector() {
    for (pdf_font_desc* desc : loaded_) pdf_drop_font(ctx_, desc);
  }

  void collect(pdf_obj* resources, int depth) {
    if (!pdf_is_dict(ctx_, resources) || depth > 32) return;
    pdf_obj* fonts = pdf_dict_get(ctx_, resources, PDF_NAME(Font));
    for (int i = 0, n = pdf_dict_len(ctx_, fonts); i < n; ++i) {
      pdf_obj* font = pdf_dict_get_val(ctx_, fonts, i);
      if (!pdf_is_dict(ctx_, font) || !firstVisit(font)) continue;
      std::optional<FontMetrics> metrics = pdfFontMetrics(ctx_, font);
      if (!metrics) continue;
      pdf_font_desc* desc = loadFont(ctx_, doc_, resources, font);
      if (!desc) continue;
      loaded_.push_back(desc);
      sink_.fonts[desc->font] = *metrics;
    }
    for (pdf_obj* key : {PDF_NAME(XObject), PDF_NAME(Pattern)}) {
      pdf_obj* group = pdf_dict_get(ctx_, resources, key);
      for (int i = 0, n = pdf_dict_len(ctx_, group); i < n; ++i) {
        pdf_obj* inner = pdf_dict_get_val(ctx_, group, i);
        if (pdf_is_dict(ctx_, inner) && firstVisit(inner)) {
          collect(pdf_dict_get(ctx_, inner, PDF_NAME(Resources)), depth + 1);
        }
      }
    }
  }

 private:
  bool firstVisit(pdf_obj* obj) {
    int num = pdf_to_num(ctx_, obj);
    return num == 0 || visited_.insert(num).second;
  }

  fz_context* ctx_;
  pdf_document* doc_;
  Sink& sink_;
  std::set<int> visited_;
  std::vector<pdf_font_desc*> loaded_;
};

}  // namespace

void runContent(const PdfPage& page, PdfContentListener& listener) {
  fz_context* ctx = page.documentState()->ctx();
  Sink sink;
  sink.listener = &listener;
  FontCollector fonts(ctx, page.documentState()->doc, sink);
  pdf_obj* resources = nullptr;
  pdf_obj* pageObject = pageObjectOf(page);
  guarded(ctx, "Cannot read the page resources",
          [&] { resources = pdf_dict_get_inheritable(ctx, pageObject, PDF_NAME(Resources)); });
  fonts.collect(resources, 0);

  struct Loaded {
    fz_context* ctx;
    pdf_page* page;
    Sink& sink;
    ~Loaded() {
      fz_drop_page(ctx, &page->super);
      fz_drop_text(ctx, sink.lastText);
      fz_drop_path(ctx, sink.lastPath);
      fz_drop_path(ctx, sink.pendingClip);
    }
  } loaded{ctx, loadPage(page), sink};

  bool failed = runGuarded(ctx, loaded.page, &sink);
  if (sink.failure) std::rethrow_exception(sink.failure);
  if (failed) throwCaught(ctx, "Cannot process the page content", false);
}

}  // namespace folivex::pdf::detail
