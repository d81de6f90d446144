#!/usr/bin/env bash
# Builds the client and runs it. With no display it runs headless for a few seconds and
# writes a screenshot (out/tarnwick.png). Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target tarnwick tw-localserver

mkdir -p out
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -x build/tools/tw-localserver ]; then
  build/tools/tw-localserver --world tools/localserver/world > out/localserver.log 2>&1 &
  server_pid=$!
  sleep 0.5
fi

args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  args=(--headless --seconds 3 --screenshot out/tarnwick.png)
  echo "no display: running headless, screenshot in out/tarnwick.png"
fi
build/src/tarnwick "${args[@]}" "$@"
