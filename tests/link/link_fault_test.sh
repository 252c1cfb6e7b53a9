#!/usr/bin/env bash
# The link check refuses a planted fault: the lower library's program fails to link, and the
# linker names the definition that sits above it.
#   usage: link_fault_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake="$1"
build="$2"
set +e
out=$("$cmake" --build "$build" --target link_check_link_fault_lower 2>&1)
rc=$?
set -e
[ "$rc" -ne 0 ] || { echo "FAIL: a library that calls upward linked on its own"; exit 1; }
grep -q "undefined reference to .DefinedOnlyAbove" <<<"$out" ||
  { echo "FAIL: the link failed, but not on the planted definition: $out"; exit 1; }
echo "ok"
