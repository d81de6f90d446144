#include "hub/hub_rewards.h"

#include <cmath>
#include <string>

#include "data/constants.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "map/map_manager.h"

namespace {

std::string idText(const nlohmann::json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return std::to_string(id.get<long long>());
  if (id.is_number()) return std::to_string(static_cast<long long>(id.get<double>()));
  return id.dump();
}

bool isGift(const std::string& id) {
  GiftConf table;
  return table.load() && table.has(id);
}

}  // namespace

bool addHubReward(const nlohmann::json& itemId, const nlohmann::json& count) {
  MapManager& manager = MapManager::getInstance();
  const std::string id = idText(itemId);
  auto player = GameData::getInstance().getPlayer();
  if (id == CASH_ID && player && jf::isNum(count)) {
    // Premium through the player model, whose listeners (the counters on screen) hear of it.
    player->addPremium(std::llround(jf::num(count)));
    return true;
  }
  if (manager.getMapData() || id == COIN_ID || id == CASH_ID || id == ROLE_EXP_ID || id == LUCKY_COIN_ID ||
      isGift(id)) {
    manager.addSpoils(id, count);
    // Coins and lucky coins go straight into the model: the counters redraw at once.
    if (player && (id == COIN_ID || id == LUCKY_COIN_ID || id == CASH_ID)) player->updateCommonWidgetCount();
    return true;
  }
  return DepotManager::add(id, count).routed;  // an id without a depot is reported there
}
