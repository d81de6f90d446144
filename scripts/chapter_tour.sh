#!/usr/bin/env bash
# Plays a run of the first level of the world map (10101) headless from the hub world of the
# local server and writes screenshots of what its first room holds: out/tour_entry.png (the
# squad on the entrance), out/tour_chest.png (the chest's card), out/tour_shop.png and
# out/tour_shop_bought.png (the wild shop before and after a purchase), out/tour_riddle.png and
# out/tour_riddle_answer.png (the riddle and its outcome), out/tour_mine.png (the mine going
# off under the squad), out/tour_plate.png (the ice plate armed) and out/tour_plate_strike.png
# (its traps striking). Every clock seed is fixed, so the map and the run are the same each time.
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
  --key-from "$PWD/res/settings.json" > out/localserver_tour.log 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  grep -q '^cipher on' out/localserver_tour.log 2>/dev/null && break
  kill -0 "$server_pid" 2>/dev/null || { cat out/localserver_tour.log; exit 1; }
  sleep 0.1
done
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
rm -rf out/writable_tour
build/src/tarnwick --headless --input res/scripts/chapter_tour.txt --screenshot out/tour_last.png \
  --set fixedClockSeed=1767229200 --set "writableFolder=$PWD/out/writable_tour" "$@"
