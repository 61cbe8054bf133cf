#!/usr/bin/env bash
# Builds the libFuzzer targets of the scan's decoders and the kept scans with
# clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (NORVESTA_SANITIZE, float-to-integer overflow included), runs the history's,
# the session's, the anonymiser's and the reports' tests in that build, then
# runs each fuzz target for the given number of seconds (default 20). A crash,
# a sanitizer report or a failed check stops the script with the failing input
# kept in the build directory.
# Line tables only (-g1): the sanitizers' reports still name file and line.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Build directory: NORVESTA_FUZZ_BUILD_DIR (default build-fuzz). New inputs that
# the fuzzers find stay in <build dir>/corpus/<target>; the seeds in
# tests/fuzz/seeds are only read.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
shift || true
build="${NORVESTA_FUZZ_BUILD_DIR:-build-fuzz}"
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(ps_json clean_lines values nvidia_smi gib_figures second_look kept_scan fleet_facts)
fi

cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DNORVESTA_SANITIZE=ON \
  -DNORVESTA_BUILD_GUI=OFF -DNORVESTA_BUILD_BENCHMARKS=OFF -DNORVESTA_BUILD_FUZZERS=ON \
  -DNORVESTA_LINE_TABLES_ONLY=ON >/dev/null
# The tests that read kept scans, run the session's steps, anonymise and write
# the reports, with norvesta-scan and the stand-ins they start built the same
# way.
sanitized_tests=(history_tests history_run_tests session_tests advice_tests documents_tests report_run_tests)
nice -n 10 cmake --build "$build" --target norvesta_fuzzers "${sanitized_tests[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ "${NORVESTA_FUZZ_SKIP_TESTS:-0}" != 1 ]; then
  for t in "${sanitized_tests[@]}"; do
    echo "== $t under ASan and UBSan"
    "$build/bin/$t" --gtest_brief=1 >"$build/$t.log" 2>&1 || {
      tail -n 80 "$build/$t.log"
      echo "$t failed under the sanitizers" >&2
      exit 1
    }
    tail -n 1 "$build/$t.log"
  done
fi
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  artifacts="$build/artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  extra=()
  [ "$t" = ps_json ] || [ "$t" = second_look ] || [ "$t" = kept_scan ] || [ "$t" = fleet_facts ] &&
    extra+=(-dict=tests/fuzz/json.dict)
  echo "== fuzz_$t: ${seconds} s"
  # -max_len: room for answers nested past the depth bound.
  nice -n 10 "$build/fuzz/fuzz_$t" "$corpus" "tests/fuzz/seeds/$t" \
    -max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "${extra[@]}" 2>"$build/fuzz_$t.log" || {
    tail -n 60 "$build/fuzz_$t.log"
    echo "fuzz_$t failed; input kept in $artifacts" >&2
    exit 1
  }
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$build/fuzz_$t.log" | tr '\n' ' '
  echo "corpus $(find "$corpus" -type f | wc -l) inputs"
done
echo "fuzzing: ${#targets[@]} targets clean"
