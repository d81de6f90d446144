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
. scripts/headless_world.sh
play_world tools/localserver/world_hub tour res/scripts/chapter_tour.txt out/tour_last.png "$@"
