#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (all, or those named: scripts/bench.sh Memory).
# Only the named programs are built, at most three jobs at a time (the machine is shared).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR=$PWD
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRA_BENCH=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
if (($#)); then
  targets=()
  for name in "$@"; do targets+=("bench_$name"); done
  cmake --build build/bench -j3 --target "${targets[@]}"
else
  cmake --build build/bench -j3
fi
for b in build/bench/bench/bench_*; do
  name=${b##*/bench_}
  if (($#)) && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  echo "== $name"
  "$b"
done
