#pragma once

namespace engine {

/// While it lives, whatever the process writes to its standard error (file descriptor 2) is
/// thrown away: for calls into libraries that print their own diagnostics there (the sound
/// and display libraries behind SDL, when a device or a display is missing), whose failure
/// the caller reports in its own one line. Not for long stretches: other threads lose their
/// error output meanwhile too. Nests; does nothing when descriptors cannot be spared.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // the driver's token for the real standard error while it is set aside
};

}  // namespace engine
