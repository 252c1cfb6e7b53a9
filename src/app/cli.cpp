#include "app/cli.h"

namespace vorlix {

int RunCli(int, char**) { return 0; }

}  // namespace vorlix
