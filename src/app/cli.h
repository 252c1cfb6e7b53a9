#pragma once

namespace vorlix {

/// The `vorlix` command line: options, subcommands, exit codes (0 done, 1 failed, 2 bad input).
int RunCli(int argc, char** argv);

}  // namespace vorlix
