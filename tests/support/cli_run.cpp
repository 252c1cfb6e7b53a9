/*
 * Runs the command line inside the test process and counts substrings in the text it yields.
 */
#include "support/cli_run.h"

#include <string>

#include "app/cli.h"
#include "support/stderr_capture.h"

namespace vorlix_test {

CliResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "vorlix");
  // The pointers aim into `args`, so they are taken only after the insert has moved its strings.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());

  CliResult r;
  r.err =
      CaptureStderr([&] { r.status = vorlix::RunCli(static_cast<int>(argv.size()), argv.data()); });
  return r;
}

int CountOf(std::string_view text, std::string_view part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size()))
    ++n;
  return n;
}

}  // namespace vorlix_test
