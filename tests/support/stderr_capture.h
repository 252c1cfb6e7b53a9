#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

namespace vorlix_test {

/// What the process writes to file descriptor 2 while `run` runs: the program's messages, the
/// log and any library's own noise, as a user's terminal would show them.
template <class F>
std::string CaptureStderr(F&& run) {
  std::fflush(stderr);
  std::cerr.flush();
  std::FILE* capture = std::tmpfile();
  if (!capture) std::abort();
  const int saved = ::dup(STDERR_FILENO);
  ::dup2(::fileno(capture), STDERR_FILENO);
  run();
  std::fflush(stderr);
  std::cerr.flush();
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);

  std::string text;
  std::rewind(capture);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, capture)) > 0;) text.append(buf, n);
  std::fclose(capture);
  return text;
}

}  // namespace vorlix_test
