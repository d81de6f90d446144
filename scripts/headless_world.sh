# Sourced by the headless picture scripts (hub_shots.sh, chapter_tour.sh): builds the client
# and the local server, starts the server on a world (cipher on, the key from the client's own
# settings file) and plays one input script headless against it with every clock seed fixed.
#   play_world WORLD NAME SCRIPT LAST_SHOT [client arguments...]
# The server logs to out/localserver_NAME.log; the client's writable folder is out/writable_NAME.
# TW_PORT_BASE=N puts the server's channels on N..N+4 (load-balance, login, game, log,
# websocket) and points the client at them, so two runs on one machine do not meet.
play_world() {
  local world="$1" name="$2" script="$3" last="$4"
  shift 4
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build -j 5 --target tarnwick tw-localserver

  mkdir -p out
  local log="out/localserver_$name.log"
  server_pid=""
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
  local ports=() portArgs=()
  if [ -n "${TW_PORT_BASE:-}" ]; then
    local b="$TW_PORT_BASE"
    ports=(--port-base "$b")
    portArgs=(--set "endpoints.loadBalance.port=$b" --set "endpoints.login.port=$((b + 1))"
              --set "endpoints.game.port=$((b + 2))" --set "endpoints.log.port=$((b + 3))"
              --set "endpoints.pvp.port=$((b + 4))")
  fi
  build/tools/tw-localserver --world "$world" --cipher on "${ports[@]}" \
    --key-from "$PWD/res/settings.json" > "$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    grep -q '^cipher on' "$log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$log"; exit 1; }
    sleep 0.1
  done
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  rm -rf "out/writable_$name"
  build/src/tarnwick --headless --input "$script" --screenshot "$last" \
    --set fixedClockSeed=1767229200 --set "writableFolder=$PWD/out/writable_$name" "${portArgs[@]}" "$@"
}
