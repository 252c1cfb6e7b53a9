/*
 * Prints the reason to stderr, then aborts, so callers never resume.
 */
#include "engine/core/ref.h"

namespace engine {

void DeadHandleAccess(const char* what) {
  std::fprintf(stderr, "fatal: dereferenced a handle to a %s\n", what);
  std::abort();
}

}  // namespace engine
