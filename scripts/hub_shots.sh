#!/usr/bin/env bash
# Logs into the hub world of the local server headless and writes screenshots of the hub:
# out/hub.png (the world map), out/hub_mailbox.png, out/hub_sign.png, out/hub_setting.png,
# out/hub_friends.png, out/hub_emails.png, out/hub_activity.png, out/hub_seven_day.png (its
# pop-ups) and out/hub_level_panel.png (the level entry panel of point 2).
# Builds the client and the server first. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j 5 --target tarnwick tw-localserver

mkdir -p out
server_pid=""
cleanup() { [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true; }
trap cleanup EXIT
build/tools/tw-localserver --world tools/localserver/world_hub --cipher on \
  --key-from "$PWD/res/settings.json" > out/localserver_hub.log 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  grep -q '^cipher on' out/localserver_hub.log 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat out/localserver_hub.log; exit 1; }
  sleep 0.1
done
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
rm -rf out/writable_hub
build/src/tarnwick --headless --input res/scripts/hub_shots.txt --screenshot out/hub_last.png \
  --set fixedClockSeed=1767229200 --set "writableFolder=$PWD/out/writable_hub" "$@"
