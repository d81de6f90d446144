#!/usr/bin/env bash
# Plays the README's headless run (res/scripts/login_road.txt) twice on this machine, side by
# side in one go: once drawing every frame (--draw-every-frame, the way headless runs used to
# go) and once drawing only the frames whose pixels are used; prints both wall times, the
# ratio and whether every screenshot came out the same to the byte.
#   tools/headless_ratio.sh [BUILD_DIR] [ROUNDS]     (default build, 1 round; the modes alternate)
# TW_SCRIPT and TW_WORLD play another script against another world of the local server
# (e.g. TW_SCRIPT=res/scripts/hub_shots.txt TW_WORLD=tools/localserver/world_hub).
# Each run gets a fresh local server (on its own ports) and a fresh writable folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
rounds="${2:-1}"
script="${TW_SCRIPT:-res/scripts/login_road.txt}"
world="${TW_WORLD:-tools/localserver/world}"
[ -x "$build/src/tarnwick" ] && [ -x "$build/tools/tw-localserver" ] || {
  echo "build the client and tw-localserver in $build first" >&2
  exit 1
}
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" TW_RES_DIR="$PWD/res"

# One run in $work/$1 (its screenshots land in $work/$1/out/); prints its wall seconds.
play() {
  local name="$1"
  shift
  local run="$work/$name"
  rm -rf "$run" && mkdir -p "$run/writable"
  local base=$((20000 + RANDOM % 20000))
  "$PWD/$build/tools/tw-localserver" --world "$world" --cipher on \
    --key-from "$PWD/res/settings.json" --port-base "$base" > "$run/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    grep -q '^cipher on' "$run/server.log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$run/server.log" >&2; exit 1; }
    sleep 0.05
  done
  cat > "$run/settings.json" <<EOF
{"endpoints": {"loadBalance": {"port": $base}, "login": {"port": $((base + 1))},
               "game": {"port": $((base + 2))}, "log": {"port": $((base + 3))},
               "pvp": {"port": $((base + 4))}}}
EOF
  local start end
  start=$(date +%s.%N)
  (cd "$run" && "$OLDPWD/$build/src/tarnwick" --headless --input "$OLDPWD/$script" \
     --screenshot out/tarnwick.png --settings "$run/settings.json" --set fixedClockSeed=1767229200 \
     --set "writableFolder=$run/writable" "$@" > "$run/client.log" 2>&1) || {
    cat "$run/client.log" >&2
    exit 1
  }
  end=$(date +%s.%N)
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
  echo "$end - $start" | bc -l
}

echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load: $(cut -d' ' -f1-3 /proc/loadavg)"
total_every=0
total_few=0
for round in $(seq "$rounds"); do
  every=$(play every --draw-every-frame)
  few=$(play few)
  printf 'round %d: every frame drawn %.2f s, only the frames shot %.2f s: %.1fx\n' \
    "$round" "$every" "$few" "$(echo "$every / $few" | bc -l)"
  grep '^played' "$work/every/client.log" | sed 's/^/  every frame drawn: /'
  grep '^played' "$work/few/client.log" | sed 's/^/  only the frames shot: /'
  same=yes
  for f in "$work/every/out/"*.png; do
    cmp -s "$f" "$work/few/out/$(basename "$f")" || { same=no; echo "  differs: $(basename "$f")"; }
  done
  echo "  screenshots the same to the byte: $same ($(ls "$work/every/out/"*.png | wc -l) files)"
  total_every=$(echo "$total_every + $every" | bc -l)
  total_few=$(echo "$total_few + $few" | bc -l)
done
printf 'headless ratio (every frame drawn / only the frames shot, sums of %d rounds): %.1fx\n' \
  "$rounds" "$(echo "$total_every / $total_few" | bc -l)"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
