#pragma once

#include <functional>

namespace folivex::zef::lang::concurrent {

// Runs submitted tasks on threads of its own.
class ExecutorService {
 public:
  virtual ~ExecutorService() = default;
  // Queues the task; throws std::logic_error once the executor has been shut down.
  virtual void execute(std::function<void()> task) = 0;
};

}  // namespace folivex::zef::lang::concurrent
