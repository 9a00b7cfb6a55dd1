#include "pdf/PdfSession.h"


#include <mutex>

#include "pdf/PdfException.h"
#include "pdf/PdfIOException.h"
#include "pdf/detail/MupdfAccess.h"
#include "zef/Logging.h"

namespace folivex::pdf {

namespace {

std::mutex* lockTable() {
  // Never destroyed: the base context may be used by other static destructors at exit.
  static auto* table = new std::mutex[FZ_LOCK_MAX];
  return table;
}

void lockOne(void*, int lock) { lockTable()[lock].lock(); }
void unlockOne(void*, int lock) { lockTable()[lock].unlock(); }

// MuPDF prints its messages to standard error unless told otherwise; they go to the log instead.
// Debug level: every failure that matters reaches the caller as an exception anyway.
void logError(void*, const char* message) { zef::logger("PdfSession")->debug("MuPDF error: {}", message); }
void logWarning(void*, const char* message) { zef::logger("PdfSession")->debug("MuPDF warning: {}", message); }

fz_context* baseContext() {
  static fz_context* base = [] {
    static fz_locks_context locks{nullptr, lockOne, unlockOne};
    fz_context* ctx = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
    if (ctx) {
      fz_set_error_callback(ctx, logError, nullptr);
      fz_set_warning_callback(ctx, logWarning, nullptr);
    }
    return ctx;
  }();
  return base;
}

}  // namespace

namespace detail {

SessionState::SessionState() {
  fz_context* base = baseContext();
  if (!base) throw PdfException("Cannot create the PDF library context");
  ctx = fz_clone_context(base);
  if (!ctx) throw PdfException("Cannot clone the PDF library context");
  fz_set_error_callback(ctx, logError, nullptr);
  fz_set_warning_callback(ctx, logWarning, nullptr);
}

SessionState::~SessionState() { fz_drop_context(ctx); }

void throwCaught(fz_context* ctx, const char* what, bool ioError) {
  std::string message = std::string(what) + ": " + fz_caught_message(ctx);
  if (ioError) throw PdfIOException(message);
  throw PdfException(message);
}

fz_context* contextOf(const PdfSession& session) { return session.state()->ctx; }

}  // namespace detail

PdfSession::PdfSession() : state_(std::make_shared<detail::SessionState>()) {}

}  // namespace folivex::pdf
