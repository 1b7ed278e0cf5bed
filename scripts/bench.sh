#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them (all, or those named: scripts/bench.sh MemoryAllocators).
# Only the named programs are built, at most three jobs at a time (the machine is shared). Each
# program prints every ratio with its target, judged on the median of its runs ("MISSED" where
# the median is above it), and the machine's load; the targets missed and the programs that failed
# are listed again at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export CCACHE_BASEDIR=$PWD
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRA_BENCH=ON \
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
# The benchmark programs alone (the build folder also knows every test program).
names=("$@")
((${#names[@]})) || mapfile -t names < <(ls bench/*.cpp | sed -E 's#bench/(.*)\.cpp#\1#')
targets=()
for name in "${names[@]}"; do targets+=("bench_$name"); done
cmake --build build/bench -j3 --target "${targets[@]}"
missed=$(mktemp)
output=$(mktemp)
trap 'rm -f "$missed" "$output"' EXIT
for b in build/bench/bench/bench_*; do
  name=${b##*/bench_}
  if (($#)) && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  echo "== $name"
  # A program that fails (a baseline that does not do the engine's work, a missing device) is
  # listed with the misses, and the others still run.
  status=0
  "$b" | tee "$output" || status=$?
  grep '^MISSED' "$output" | sed "s/^/$name: /" >>"$missed" || true
  ((status == 0)) || echo "$name: FAILED with exit status $status" >>"$missed"
done
echo "== targets missed at the median, and programs that failed: $(wc -l <"$missed")"
cat "$missed"
