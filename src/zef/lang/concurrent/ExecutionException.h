#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace folivex::zef::lang::concurrent {

// The failure of a background job as its waiter sees it: cause() is the job's own exception,
// and what() repeats the cause's message.
class ExecutionException : public std::runtime_error {
 public:
  explicit ExecutionException(std::exception_ptr cause)
      : std::runtime_error(describe(cause)), cause_(std::move(cause)) {}

  const std::exception_ptr& cause() const { return cause_; }
  [[noreturn]] void rethrowCause() const { std::rethrow_exception(cause_); }

 private:
  static std::string describe(const std::exception_ptr& cause) {
    try {
      if (cause) std::rethrow_exception(cause);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
    }
    return "null";
  }

  std::exception_ptr cause_;
};

}  // namespace folivex::zef::lang::concurrent
