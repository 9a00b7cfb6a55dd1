#pragma once

#include <sys/types.h>

namespace folivex::test {

// Whether the running process pid has a handler of its own for signal (its "SigCgt" mask in
// /proc): a test waits for this before it sends the signal, so that it tests the handler and not
// the default action of a process still starting.
bool catchesSignal(pid_t pid, int signal);

}  // namespace folivex::test
