#!/usr/bin/env bash
# Builds the client and the local server, starts the server on loopback (cipher on, with the
# key from the client's own settings file) and runs the client against it. With no display it
# runs headless through the login road (title screen, notice, start, into the game) with an
# input script and writes screenshots to out/ (out/tarnwick.png: where the player ended up).
# Extra arguments go to the client.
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
# The server reads the cipher key from the settings file (never from the command line) and
# listens on the ports res/settings.json names (load-balance 8765, login 7654, game 9876, log 6543).
# TW_PORT_BASE=N moves the server's channels to N..N+4 and points the client at them.
ports=() portArgs=()
if [ -n "${TW_PORT_BASE:-}" ]; then
  b="$TW_PORT_BASE"
  ports=(--port-base "$b")
  portArgs=(--set "endpoints.loadBalance.port=$b" --set "endpoints.login.port=$((b + 1))"
            --set "endpoints.game.port=$((b + 2))" --set "endpoints.log.port=$((b + 3))"
            --set "endpoints.pvp.port=$((b + 4))")
fi
build/tools/tw-localserver --world tools/localserver/world --cipher on "${ports[@]}" \
  --key-from "$PWD/res/settings.json" > out/localserver.log 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  grep -q '^cipher on' out/localserver.log 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat out/localserver.log; exit 1; }
  sleep 0.1
done

args=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  rm -rf out/writable
  args=(--headless --input res/scripts/login_road.txt --screenshot out/tarnwick.png
        --set fixedClockSeed=1767229200
        --set "writableFolder=$PWD/out/writable")
  echo "no display: running the login road headless, screenshots in out/ (out/tarnwick.png last)"
fi
build/src/tarnwick "${args[@]}" "${portArgs[@]}" "$@"
