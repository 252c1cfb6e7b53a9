#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace vorlix_test {

/// Runs `body` as the test's own user, or, under root (who reads and writes every file), in a
/// child process as the unprivileged user 65534: the files `body` touches must be open to it.
/// False when the body failed (or no such user can be taken).
inline bool AsAnOrdinaryUser(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return !::testing::Test::HasFailure();
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(77);
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    ADD_FAILURE() << "no unprivileged user to run as";
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vorlix_test
