#!/usr/bin/env bash
# The test command: install what is missing, build the sanitizer test build and run every test;
# then rebuild the test programs that hold concurrency tests under ThreadSanitizer and run those.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Paths relative to the checkout, so clones in other folders share the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRA_SANITIZE=ON "${launcher[@]}"
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

# Concurrency tests: gtest suites whose name ends in "Concurrency", rebuilt with ThreadSanitizer.
mapfile -t tsan_targets < <(grep -rlE --include='*.cpp' 'TEST(_F)?\([A-Za-z0-9_]*Concurrency,' \
    Runtime Kits Platform Classes Managed 2>/dev/null | sed 's#/Tests/.*##' | sort -u | tr '/' '_' | sed 's/$/Tests/')
if ((${#tsan_targets[@]})); then
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRA_TSAN=ON "${launcher[@]}"
  cmake --build build/tsan -j "$jobs" --target "${tsan_targets[@]}"
  (cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
     ctest --output-on-failure -j "$jobs" -R 'Concurrency\.' --timeout 600 --no-tests=ignore)
fi
