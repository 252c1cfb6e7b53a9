/*
 * Hands the arguments to RunCli and returns its exit code.
 */
#include "app/cli.h"

int main(int argc, char** argv) {
  return vorlix::RunCli(argc, argv);
}
