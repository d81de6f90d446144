#!/usr/bin/env bash
# Logs into the hub world of the local server headless and writes screenshots of the hub:
# out/hub.png (the world map), out/hub_mailbox.png, out/hub_sign.png, out/hub_setting.png,
# out/hub_friends.png, out/hub_emails.png, out/hub_activity.png, out/hub_seven_day.png (its
# pop-ups), out/hub_buy_lucky_coin.png (the lucky-coin purchase from the currency bar),
# out/hub_level_panel.png (the level entry panel of point 2), and out/hub_tech_tree.png,
# out/hub_tech_levelup.png and out/hub_tech_reset.png (the tech tree, a tech's pop-up, the reset),
# out/hub_collect_book.png, out/hub_collect_cards.png and out/hub_collect_claim.png (the collection
# book's two tabs and a claimed set), out/hub_role_collect.png, out/hub_role_gift.png and
# out/hub_role_gift_given.png (the hero collection, a hero's affinity page, a gift given),
# out/hub_arena_records.png, out/hub_arena_records_defence.png and out/hub_arena_ranklist.png (the
# arena's records in both tabs and its rank list), out/hub_leader_backpack.png (the leader page
# from the world map's leader button, on its backpack tab) and the depot's out/hub_depot_*.png.
# Builds the client and the server first. Extra arguments go to the client.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/headless_world.sh
play_world tools/localserver/world_hub hub res/scripts/hub_shots.txt out/hub_last.png "$@"
