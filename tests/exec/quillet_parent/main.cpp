// Starts quillet in its final-PDF mode, prints the renderer's pid and waits to be killed: a stand-in
// for an application that dies during an export.
//   quillet_parent ends|held QUILLET SOURCE TARGET
// With "held" a forked sibling keeps the renderer's input open after this process has died (and
// prints its pid after the renderer's), so that only the parent's death can end the renderer.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "service/render/ChildProcess.h"
#include "zef/ZEFUtils.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  using folivex::zef::ZEFUtils;
  folivex::service::render::ChildProcess renderer(
      {argv[2], ZEFUtils::encodeBase64(argv[3]), ZEFUtils::encodeBase64(argv[4])});
  if (std::strcmp(argv[1], "held") == 0) {
    const pid_t holder = ::fork();
    if (holder == 0) {
      ::sleep(60);
      ::_exit(0);
    }
    std::printf("%d %d\n", static_cast<int>(renderer.pid()), static_cast<int>(holder));
  } else {
    std::printf("%d\n", static_cast<int>(renderer.pid()));
  }
  std::fflush(stdout);
  for (;;) ::pause();
}
