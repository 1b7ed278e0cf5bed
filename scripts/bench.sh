#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (all, or those named: scripts/bench.sh Memory).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRA_BENCH=ON
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bench/bench_*; do
  name=${b##*/bench_}
  if (($#)) && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  echo "== $name"
  "$b"
done
