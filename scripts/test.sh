#!/usr/bin/env bash
# The test command: install what is missing, build the sanitizer test build and run every test,
# building the test programs that hold concurrency tests under ThreadSanitizer beside those tests;
# then run the concurrency tests under ThreadSanitizer. Each stage prints its wall time.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stage_start=$SECONDS
stage() {
  local now=$SECONDS
  echo "== stage '$1' took $((now - stage_start)) s (total $((now - started)) s)"
  stage_start=$now
}

bash scripts/setup.sh
stage setup

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Paths relative to the checkout, and the build folder left out of the hash of -g compiles, so
# clones in other folders share the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# CI (CI=true) fails on any compiler warning; a user's build only shows them.
werror=OFF
[[ "${CI:-}" == true ]] && werror=ON

# The sanitizer builds compile with clang: it builds them in about two thirds of g++'s time, and
# its UndefinedBehaviorSanitizer checks more (calls through mistyped function pointers, dynamic
# types). TOVRA_GCC=1 builds them with g++ instead; code stays warning-free under both.
compilers=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)
[[ "${TOVRA_GCC:-}" == 1 ]] && compilers=(-DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRA_SANITIZE=ON -DTOVRA_BATCHES=ON \
  -DTOVRA_WARNINGS_AS_ERRORS=$werror "${compilers[@]}" "${launcher[@]}"
cmake --build build/test -j "$jobs"
stage "sanitizer build"

# The test files of one program (its object folder in the sanitizer build) that the ThreadSanitizer
# stage needs: every file holding a ...Concurrency suite or no tests at all, then, repeatedly, the
# files defining what a needed file may use. Symbols come from the sanitizer build's objects, where
# a batch's object stands for all the files it includes, so a strong symbol of a batch is put down
# to its files by name: to those with an unindented line naming it (a definition; uses sit in
# bodies), else to the files naming it at all, else to all of the batch's files.
# A symbol counts when a needed object leaves it undefined or a needed file of the same batch names
# it (uses within a batch never show as undefined). Test files of other suites are left out.
concurrency_test_files() {
  local dir=$1 object source member changed symbols undefined mangled qualified base
  [[ -d $dir ]] || return 0
  local -A members=() files=() defined=()
  while IFS= read -r object; do
    source=${object#"$dir/"}
    source=${source%.o}
    # A program with a CMakeLists.txt of its own reaches the batch folder through "__/" steps.
    [[ $source == */batches/* ]] && source=batches/${source##*/batches/}
    if [[ $source == batches/* ]]; then
      members[$object]=$(sed -nE 's|^#include "(.*)"$|\1|p' "build/test/$source")
    elif [[ $source == cmake/* || ! -f $source ]]; then
      continue
    else
      members[$object]=$source
    fi
    while IFS= read -r member; do
      [[ -n $member ]] || continue
      if grep -qE '^TEST(_F|_P)?\([A-Za-z0-9_]*Concurrency,' "$member" || ! grep -qE '^TEST(_F|_P)?\(' "$member"; then
        files[$member]=1
      fi
    done <<<"${members[$object]}"
    # Its strong symbols as "mangled<TAB>Qualifier::name<TAB>name", test cases and GoogleTest's aside.
    symbols=$(nm -g --defined-only --format=posix "$object" 2>/dev/null | awk '$2 ~ /^[TDBRGS]$/ { print $1 }' | sort -u || true)
    [[ -n $symbols ]] || continue
    defined[$object]=$(paste -d '\t' <(echo "$symbols") <(echo "$symbols" | c++filt) \
      | grep -vE $'\t.*(_Test::|_Test$|gtest|testing::|^[^\t]*\t(typeinfo|vtable|VTT|guard variable) )' \
      | sed -E $'s/\t([^(]*)\\(.*$/\t\\1/; s/<[^<>]*>//g; s/<[^<>]*>//g; s/\t(.*::)?([^:]*::[^:]*)$/\t\\2/' \
      | awk -F '\t' 'NF == 2 { n = $2; sub(/.*::/, "", n); print $1 "\t" $2 "\t" n }' || true)
  done < <(find "$dir" -name '*.o')
  changed=1
  while ((changed)); do
    changed=0
    local -a needed_objects=()
    for object in "${!members[@]}"; do
      while IFS= read -r member; do
        if [[ -n $member && -n ${files[$member]:-} ]]; then needed_objects+=("$object"); break; fi
      done <<<"${members[$object]}"
    done
    ((${#needed_objects[@]})) || break
    undefined=$(nm -u --format=posix "${needed_objects[@]}" 2>/dev/null | awk 'NF >= 2 { print $1 }' | sort -u)
    for object in "${!defined[@]}"; do
      local -a chosen=() others=()
      while IFS= read -r member; do
        [[ -n $member ]] || continue
        if [[ -n ${files[$member]:-} ]]; then chosen+=("$member"); else others+=("$member"); fi
      done <<<"${members[$object]}"
      ((${#others[@]})) || continue
      while IFS=$'\t' read -r mangled qualified base; do
        [[ -n $base ]] || continue
        local named=0
        ((${#chosen[@]})) && grep -qwF -- "$base" "${chosen[@]}" && named=1
        if ((!named)) && ! grep -qxF -- "$mangled" <<<"$undefined"; then continue; fi
        # Defined where a line of its own, not indented, carries the name: a use sits in a body.
        local -a naming=()
        if [[ $base =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]]; then
          ((${#chosen[@]})) && grep -qE -- "^[A-Za-z_].*\b$base\b" "${chosen[@]}" && continue
          for member in "${others[@]}"; do grep -qE -- "^[A-Za-z_].*\b$base\b" "$member" && naming+=("$member"); done
        fi
        if ((!${#naming[@]})); then
          for member in "${others[@]}"; do grep -qwF -- "$base" "$member" && naming+=("$member"); done
        fi
        if ((!${#naming[@]})); then
          ((named)) && continue
          naming=("${others[@]}")
        fi
        for member in "${naming[@]}"; do files[$member]=1; done
        changed=1
        break
      done <<<"${defined[$object]}"
    done
  done
  printf '%s\n' "${!files[@]}"
}

# Concurrency tests: gtest suites whose name ends in "Concurrency", rebuilt with ThreadSanitizer.
mapfile -t tsan_targets < <(grep -rlE --include='*.cpp' 'TEST(_F)?\([A-Za-z0-9_]*Concurrency,' \
    Runtime Kits Platform EngineShell Classes Managed 2>/dev/null | sed 's#/Tests/.*##' | sort -u | tr '/' '_' | sed 's/$/Tests/')
if ((${#tsan_targets[@]})); then
  # Only the library sources those programs link (the archive members each one's link recorded in
  # the sanitizer build) are compiled again. Archive members are named by file name alone: every
  # source of that name is taken, so the list errs on the side of more.
  linked=$PWD/build/tsan-linked-sources.txt
  records=()
  for target in "${tsan_targets[@]}"; do
    record=$(find build/test -name "$target.members" -print -quit)
    if [[ -z "$record" ]]; then records=(); break; fi
    records+=("$record")
  done
  linked_option=(-DTOVRA_LINKED_SOURCES=)
  if ((${#records[@]})); then
    LC_ALL=C grep -ohE 'lib(tovra_engine|TovraKit_[A-Za-z0-9_]+)\.a\([^)]+\.o\)' "${records[@]}" \
      | sed -E 's/.*\(([^)]+)\.o\)/\1/' | sort -u >"$linked.members"
    roots=()
    for root in Runtime Platform EngineShell Classes Managed artifacts Kits; do [[ -d $root ]] && roots+=("$root"); done
    {
      find "${roots[@]}" \( -name '*.cpp' -o -name '*.c' \) \
        | grep -vE '/(Tests|PlayerOnly)/' \
        | awk -F/ 'NR==FNR { want[$0] = 1; next } ($NF in want)' "$linked.members" -
      # A batch member stands for the files it includes.
      grep -E '^batch_.*\.cpp$' "$linked.members" | while IFS= read -r member; do
        sed -nE 's|^#include "(.*)"$|\1|p' "build/test/batches/$member"
      done
    } | sort -u >"$linked"
    library_count=$(wc -l <"$linked")
    for target in "${tsan_targets[@]}"; do
      concurrency_test_files "$(find build/test -type d -name "$target.dir" -print -quit)" >>"$linked"
    done
    echo "ThreadSanitizer stage: $library_count library sources and $(($(wc -l <"$linked") - library_count))" \
      "test files for ${#tsan_targets[@]} programs"
    linked_option=(-DTOVRA_LINKED_SOURCES="$linked")
  fi
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRA_TSAN=ON -DTOVRA_BATCHES=ON \
    -DTOVRA_WARNINGS_AS_ERRORS=$werror "${linked_option[@]}" "${compilers[@]}" "${launcher[@]}"
  # The ThreadSanitizer build runs beside the sanitizer tests at the lowest priority: the tests
  # spend much of their time waiting (on GL, worker threads, child players), and the build takes
  # the idle cores without slowing them. Its own process group lets a failing stage stop all of it.
  tsan_log=build/tsan-build.log
  set -m
  (
    build_start=$SECONDS
    status=0
    nice -n 19 ninja -C build/tsan -j "$jobs" "${tsan_targets[@]}" >"$tsan_log" 2>&1 || status=$?
    echo "== thread-sanitizer build ran $((SECONDS - build_start)) s beside the tests" >>"$tsan_log"
    exit "$status"
  ) &
  tsan_build=$!
  set +m
  trap 'kill -- -"$tsan_build" 2>/dev/null || true' EXIT
  stage "thread-sanitizer configuration"
fi

(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)
stage "sanitizer tests"

if ((${#tsan_targets[@]})); then
  # What is left of it has the cores to itself (raising a priority back needs root: CI has it).
  renice -n 0 -g "$tsan_build" >/dev/null 2>&1 || true
  if ! wait "$tsan_build"; then
    cat "$tsan_log"
    exit 1
  fi
  trap - EXIT
  tail -n 1 "$tsan_log"
  stage "thread-sanitizer build (what the tests left)"
  (cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
     ctest --output-on-failure -j "$jobs" -R 'Concurrency(/|$)' --timeout 600 --no-tests=ignore)
  stage "thread-sanitizer tests"
fi
echo "== all stages: $((SECONDS - started)) s"
