#!/usr/bin/env bash
# The fuzz command: build the fuzz targets with clang's libFuzzer (its own build folder) and run
# each for a while, two at a time. New inputs that add coverage join fuzz/corpus/<Target>/; a
# finding is written there too (crash-*, leak-*, timeout-*), so the ordinary test run replays it.
#   bash scripts/fuzz.sh [Target] [seconds]      (default: every target, 60 s each)
set -euo pipefail
cd "$(dirname "$0")/.."

only=${1:-}
seconds=${2:-60}
if [[ "$only" =~ ^[0-9]+$ && -z "${2:-}" ]]; then seconds=$only; only=; fi
parallel=${TOVRA_FUZZ_PARALLEL:-2}

bash scripts/setup.sh

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

targets=()
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  [[ "$name" == StandaloneMain ]] && continue
  [[ -n "$only" && "$name" != "$only" ]] && continue
  targets+=("$name")
done
if ((${#targets[@]} == 0)); then echo "fuzz: no target named '$only'" >&2; exit 2; fi

cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRA_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}"
cmake --build build/fuzz -j "${TOVRA_FUZZ_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

mkdir -p build/fuzz/logs
run_one() {
  local name=$1 corpus=fuzz/corpus/$1 log=build/fuzz/logs/$1.log
  mkdir -p "$corpus"
  # New coverage is merged into the checked-in corpus; the scratch folder keeps the run's own
  # churn out of it.
  local scratch=build/fuzz/corpus/$name
  rm -rf "$scratch" && mkdir -p "$scratch"
  local status=0
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1" \
    "build/fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=25 \
      -print_final_stats=1 -artifact_prefix="$corpus/" "$scratch" "$corpus" >"$log" 2>&1 || status=$?
  ASAN_OPTIONS="detect_leaks=0" "build/fuzz/fuzz/fuzz_$name" -merge=1 "$corpus" "$scratch" \
    >>"$log" 2>&1 || true
  local execs cov
  execs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | grep -v '^$' | tail -1)
  if ((status)); then
    echo "fuzz: $name FINDING (exit $status) after ${execs:-?} executions; see $log"
  else
    echo "fuzz: $name ok: ${execs:-?} executions, ${cov:-no coverage line}, corpus $(ls "$corpus" | wc -l) inputs"
  fi
  return $status
}

failed=0
for name in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || failed=1; done
  run_one "$name" &
done
while (($(jobs -rp | wc -l))); do wait -n || failed=1; done
exit $failed
