#!/usr/bin/env bash
# Builds everything and runs the whole test suite. Does its own set-up on a fresh machine.
#   scripts/test.sh                 normal build in build/
#   TW_SANITIZE=1 scripts/test.sh   AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# One compile job per core, but no more than one per 1.5 GiB of memory: sanitizer builds of
# the Asio/Beast and JSON-heavy files take over a gigabyte each.
jobs=$(nproc)
mem_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
if [ "${mem_kb:-0}" -gt 0 ]; then
  by_mem=$(( mem_kb / 1572864 ))
  [ "$by_mem" -lt 1 ] && by_mem=1
  [ "$by_mem" -lt "$jobs" ] && jobs=$by_mem
fi
if [ "${TW_SANITIZE:-0}" = "1" ]; then
  dir=build-asan
  extra=(-DTW_SANITIZE=ON -DTW_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
  export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # LeakSanitizer's thread tracer crashes at exit in some GL tests while llvmpipe's JIT threads
  # are about; Mesa's plain software rasteriser has neither, and every pixel test holds on it.
  export GALLIUM_DRIVER="${GALLIUM_DRIVER:-softpipe}"
else
  dir=build
  extra=()
fi
cmake -S . -B "$dir" -G Ninja -DTW_WERROR=ON "${extra[@]}"
cmake --build "$dir" -j "$jobs"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
