#pragma once

#include <optional>
#include <string>

namespace folivex::test {

// Sets an environment variable for the life of the object; then the variable is as it was
// before (its old value, or unset).
//
//   ScopedVariable tmp("TMPDIR", folder.string());
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace folivex::test
