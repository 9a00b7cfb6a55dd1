/*
 * Measures how deep a recursive walk over a document's objects would go, turns that depth into a
 * stack size, and runs a job on a thread with such a stack. markingDepth keeps its path on the
 * heap, so measuring a deep document does not itself need a deep stack. Its result goes through
 * markingStackBytes to runOnStack, which blocks until the job ends, so the caller and the job do
 * not use the MuPDF context at once.
 */
#include "pdf/detail/CollectingSave.h"

#include <pthread.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <system_error>
#include <vector>

namespace folivex::pdf::detail {

namespace {

// Measured with MuPDF 1.21: about 96 bytes a level; the margin covers other builds.
constexpr std::size_t kBytesPerLevel = 384;
// The save's own calls (writing, compressing) below the deepest level.
constexpr std::size_t kBaseBytes = 8u << 20;

// One container on the current path, with the index of the child to visit next and its child count
// taken on entry.
struct Level {
  pdf_obj* container;
  int next;
  int length;
};

// Lives in runOnStack's frame; the join there keeps it valid while the thread uses it.
struct StackJob {
  const std::function<void()>* body;
  std::exception_ptr failure;
};

extern "C" void* runStackJob(void* argument) {
  auto* job = static_cast<StackJob*>(argument);
  try {
    (*job->body)();
  } catch (...) {
    // An exception leaving a thread's start function would end the process, so it is stored for
    // the waiting caller.
    job->failure = std::current_exception();
  }
  return nullptr;
}

// Owns the attribute object on every path.
class ThreadAttributes {
 public:
  ThreadAttributes() {
    // If this throws, the destructor does not run, so attributes that were never initialised are
    // not destroyed.
    if (const int error = ::pthread_attr_init(&attributes_)) throw std::system_error(error, std::generic_category());
  }
  ~ThreadAttributes() { ::pthread_attr_destroy(&attributes_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() { return &attributes_; }

 private:
  pthread_attr_t attributes_;
};

}  // namespace

std::size_t markingDepth(fz_context* ctx, pdf_document* doc) {
  const int objects = pdf_xref_len(ctx, doc);
  std::vector<bool> marked(static_cast<std::size_t>(std::max(objects, 0)), false);
  std::vector<Level> path;
  std::size_t deepest = 0;
  // The accessors used here do not throw; an object that cannot be loaded resolves to null.
  auto enter = [&](pdf_obj* value) {
    if (pdf_is_indirect(ctx, value)) {
      const int number = pdf_to_num(ctx, value);
      if (number <= 0 || number >= objects || marked[static_cast<std::size_t>(number)]) return;
      // Marking before the children are visited ends cycles such as /Parent links. Direct objects
      // have no number and are entered wherever they occur.
      marked[static_cast<std::size_t>(number)] = true;
      value = pdf_resolve_indirect(ctx, value);
    }
    if (pdf_is_dict(ctx, value)) {
      path.push_back({value, 0, pdf_dict_len(ctx, value)});
    } else if (pdf_is_array(ctx, value)) {
      path.push_back({value, 0, pdf_array_len(ctx, value)});
    } else {
      return;
    }
    // Siblings do not add up: a trailer leading to an array of two flat dictionaries gives 3, not
    // 4.
    deepest = std::max(deepest, path.size());
  };
  enter(pdf_trailer(ctx, doc));
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.length) {
      path.pop_back();
      continue;
    }
    // The index is advanced and the container copied before enter, whose push_back may reallocate
    // path and leave level dangling.
    const int index = level.next++;
    pdf_obj* container = level.container;
    enter(pdf_is_dict(ctx, container) ? pdf_dict_get_val(ctx, container, index) : pdf_array_get(ctx, container, index));
  }
  return deepest;
}

// A depth of 90,000 gives 8,388,608 + 34,560,000 = 42,948,608 bytes.
std::size_t markingStackBytes(std::size_t depth) { return kBaseBytes + depth * kBytesPerLevel; }

void runOnStack(std::size_t stackBytes, const std::function<void()>& body) {
  ThreadAttributes attributes;
  // Sizes below PTHREAD_STACK_MIN are refused, hence the lower bound. Pthread calls return their
  // error code instead of setting errno.
  if (const int error = ::pthread_attr_setstacksize(attributes.get(), std::max<std::size_t>(stackBytes, PTHREAD_STACK_MIN))) {
    throw std::system_error(error, std::generic_category(), "Cannot size a thread's stack");
  }
  StackJob job{&body, nullptr};
  pthread_t thread;
  if (const int error = ::pthread_create(&thread, attributes.get(), runStackJob, &job)) {
    throw std::system_error(error, std::generic_category(), "Cannot start a thread");
  }
  ::pthread_join(thread, nullptr);
  // Read after the join, so the thread's write to failure is complete and visible here.
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace folivex::pdf::detail
