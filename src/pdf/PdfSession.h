#pragma once

#include <memory>

namespace folivex::pdf {

namespace detail {
struct SessionState;
}

// One PDF library context for one thread of work. Every document opened or created through a
// session uses its context, so documents that exchange objects (a source and the output of one
// export) must share a session.
//
// Threads: a session, and every document, page and outline node made through it, is used by one
// thread at a time. It may pass to another thread (the export hands its documents to a worker
// while the caller waits), but two threads never touch it at once. Different sessions are
// independent and can work in parallel.
//
// Copies share the same context; it lives until the last session copy and the last document of it
// are gone.
class PdfSession {
 public:
  PdfSession();
  explicit PdfSession(std::shared_ptr<detail::SessionState> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::SessionState> state() const { return state_; }

 private:
  std::shared_ptr<detail::SessionState> state_;
};

}  // namespace folivex::pdf
