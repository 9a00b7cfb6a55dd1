/*
 * Swaps an environment variable on construction and puts it back on destruction, so objects for
 * the same variable must end in reverse order.
 */
#include "support/ScopedVariable.h"

#include <cstdlib>
#include <utility>

namespace folivex::test {

ScopedVariable::ScopedVariable(std::string name, const std::string& value) : name_(std::move(name)) {
  // Copied at once, since setenv may invalidate the pointer from getenv.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  ::setenv(name_.c_str(), value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
  if (old_) {
    ::setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace folivex::test
