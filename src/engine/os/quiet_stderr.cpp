#include "engine/os/quiet_stderr.h"

#include <cstdio>

#include "engine/os/os_driver.h"

namespace engine {

QuietStderr::QuietStderr() {
  std::fflush(stderr);  // what was written before belongs to the real stream
  saved_ = Os().setStderrAside();
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  Os().restoreStderr(saved_);
}

}  // namespace engine
