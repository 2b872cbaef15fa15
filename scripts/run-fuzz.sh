#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for the given number of seconds (default 60).
# The corpus grows in build-fuzz/corpus/<target>; seeds come from
# tests/fuzz/seeds/<target> and, for Harrow maps and the checker, the Access
# fixtures.
# Any crash, leak, timeout or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQM_FUZZ=ON >/dev/null
cmake --build build-fuzz >/dev/null
status=0
for target in build-fuzz/bin/fuzz_*; do
  name=$(basename "$target")
  kind=${name#fuzz_}
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/seeds/$kind" ] && seeds+=("tests/fuzz/seeds/$kind")
  if { [ "$kind" = harrow ] || [ "$kind" = jetcheck ]; } && [ -d tests/data/access ]; then
    mkdir -p build-fuzz/seeds-harrow
    find tests/data/access -maxdepth 1 -name '*.mdb' -size -2M -exec cp -f {} build-fuzz/seeds-harrow/ \;
    seeds+=(build-fuzz/seeds-harrow)
  fi
  # Inputs that once failed are replayed first.
  if [ -d "tests/fuzz/regressions/$kind" ] && ls "tests/fuzz/regressions/$kind"/* >/dev/null 2>&1; then
    "$target" -runs=0 "tests/fuzz/regressions/$kind"/* >/dev/null 2>&1 || { echo "$name: a regression input fails"; status=1; }
  fi
  echo "fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=1048576 -timeout=20 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/$name-" -print_final_stats=0 "$corpus" "${seeds[@]}" \
        > "build-fuzz/$name.log" 2>&1; then
    echo "$name found a fault; see build-fuzz/$name.log and build-fuzz/$name-*"
    tail -40 "build-fuzz/$name.log"
    status=1
  fi
done
exit $status
