#include "support/cli_run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/cli.h"

namespace vorlix_test {

CliResult Cli(std::vector<std::string> args) {
  args.insert(args.begin(), "vorlix");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());

  std::fflush(stderr);
  std::cerr.flush();
  std::FILE* capture = std::tmpfile();
  if (!capture) std::abort();
  const int saved = ::dup(2);
  ::dup2(::fileno(capture), 2);
  CliResult r;
  r.status = vorlix::RunCli(static_cast<int>(argv.size()), argv.data());
  std::fflush(stderr);
  std::cerr.flush();
  ::dup2(saved, 2);
  ::close(saved);

  std::rewind(capture);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, capture)) > 0;) r.err.append(buf, n);
  std::fclose(capture);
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
