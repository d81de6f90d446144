#!/usr/bin/env bash
# Logs into the hub world of the local server headless and writes screenshots of the hub:
# out/hub.png (the world map), out/hub_mailbox.png, out/hub_sign.png, out/hub_setting.png,
# out/hub_friends.png, out/hub_emails.png, out/hub_activity.png, out/hub_seven_day.png (its
# pop-ups), out/hub_buy_lucky_coin.png (the lucky-coin purchase from the currency bar) and
# out/hub_level_panel.png (the level entry panel of point 2).
# Builds the client and the server first. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/headless_world.sh
play_world tools/localserver/world_hub hub res/scripts/hub_shots.txt out/hub_last.png "$@"
