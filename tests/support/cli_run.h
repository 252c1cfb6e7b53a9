#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix_test {

struct CliResult {
  int status = 0;
  /// Everything written to stderr during the run: the command line's messages and the log.
  std::string err;
};

/// Runs `vorlix ARGS...` in this process with file descriptor 2 captured, so that both the
/// command line's messages and the log's lines are seen as a user would see them.
CliResult Cli(std::vector<std::string> args);

/// How many times `part` occurs in `text`.
int CountOf(std::string_view text, std::string_view part);

}  // namespace vorlix_test
