#!/usr/bin/env bash
# `make play` builds the game alone; `make test` builds everything before it runs the tests.
# Read from what make would run (-n), so nothing is built or installed here.
set -euo pipefail
root="$1"
play=$(make -s -n -C "$root" play BUILD_DIR=build/x)
test=$(make -s -n -C "$root" test BUILD_DIR=build/x)
grep -q -- 'cmake --build build/x .*--target vorlix' <<<"$play" ||
  { echo "FAIL: make play does not build the vorlix target alone:"; echo "$play"; exit 1; }
build=$(grep -- 'cmake --build build/x' <<<"$test") ||
  { echo "FAIL: make test builds nothing:"; echo "$test"; exit 1; }
if grep -q -- '--target' <<<"$build"; then
  echo "FAIL: make test builds only a target: $build"; exit 1
fi
grep -q 'ctest' <<<"$test" || { echo "FAIL: make test runs no ctest"; exit 1; }
echo "ok"
