#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UBSan) in build-fuzz/ and runs
# each one for a while from its seed corpus. Fails when any target crashes, hangs or trips a
# property check; the input that did it is kept under fuzz/crashes/.
#   scripts/fuzz.sh                     every target, FUZZ_SECONDS (default 20) each
#   FUZZ_SECONDS=5 scripts/fuzz.sh      shorter run (CI)
#   scripts/fuzz.sh reply layout        only the named targets
#   FUZZ_BUILD_ONLY=1 scripts/fuzz.sh   build, run nothing
# Other knobs: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (parallel targets, default
# half the cores), FUZZ_MAX_LEN (default 8192), FUZZ_TIMEOUT (seconds per input, default 25).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-20}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
maxlen=${FUZZ_MAX_LEN:-8192}
timeout=${FUZZ_TIMEOUT:-25}
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores > 1 ? cores / 2 : 1 ))}

./scripts/install-deps.sh  # clang and its fuzzer runtime are in the package list
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
instrument="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DTW_FUZZ=ON -DTW_BENCH=OFF -DTW_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=$instrument" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$dir" --target fuzz_all -j "$cores"
[ "${FUZZ_BUILD_ONLY:-0}" = "1" ] && exit 0

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in fuzz/fuzz_*.cpp; do
    t=$(basename "$f" .cpp)
    targets+=("${t#fuzz_}")
  done
fi

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TW_RES_DIR="$root/res"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
mkdir -p fuzz/crashes

run_one() {
  local t=$1 exe="$dir/fuzz/fuzz_$1" seeds="fuzz/corpus/$1" dict=()
  local work="$logs/$t"
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
  mkdir -p "$work/corpus"
  [ -d "$seeds" ] && cp -r "$seeds/." "$work/corpus/" 2>/dev/null || true
  # New inputs go to the scratch corpus; the seed folder in the tree is only read.
  if "$exe" "$work/corpus" -max_total_time="$seconds" -max_len="$maxlen" -timeout="$timeout" \
       -rss_limit_mb=2048 "${dict[@]}" -close_fd_mask=3 -print_final_stats=1 \
       -artifact_prefix="fuzz/crashes/${t}-" </dev/null >"$work/log" 2>&1; then
    echo "fuzz_$t: ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz_$t: FAILED"
    tail -n 60 "$work/log"
    return 1
  fi
}

failed=0
running=0
pids=()
names=()
for t in "${targets[@]}"; do
  if [ ! -x "$dir/fuzz/fuzz_$t" ]; then
    echo "fuzz_$t: no such target"
    failed=1
    continue
  fi
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: FAILED (reproducers under fuzz/crashes/; rerun one with $dir/fuzz/fuzz_NAME FILE)"
  exit 1
fi
echo "fuzz: all targets ran clean for ${seconds}s each"
