#include "zef/AbstractJFXApplication.h"
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  // The tests need no display; CTest sets this too, this covers a run by hand.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The application class that launch() uses, so that its event guard is under test too.
  folivex::zef::GuardedApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
