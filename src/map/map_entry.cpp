#include "map/map_entry.h"

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "ui/kindly_reminder_layer.h"

void startTaskRun(const std::string& taskId, std::function<void(bool)> done) {
  using json = nlohmann::json;
  TASK_ID = taskId;
  netRequest_CancelTask([taskId, done](const json& cancelReply, bool cancelled) {
    // A refused cancel goes on to the start; one given up at the retry dialog ends here.
    if (!cancelled && cancelReply.is_object() && cancelReply.value("status", 0) == NET_FAILED_STATUS) {
      if (done) done(false);
      return;
    }
    netRequest_StartTask(taskId, [taskId, done](const json& reply, bool ok) {
      if (!ok) {
        if (done) done(false);
        return;
      }
      auto card = GameData::getInstance().getCard();
      json previousDepot = json::object(), previousEquip = json::object();
      if (card) {
        previousDepot = card->depot_cards;
        previousEquip = card->equip_cards;
        card->setStartCards(reply);
      }
      auto& run = MapManager::getInstance();
      if (!run.loadMap(taskId, taskId, reply)) {
        // The run stays the previous one: so do its start cards.
        if (card) {
          card->depot_cards = std::move(previousDepot);
          card->equip_cards = std::move(previousEquip);
        }
        KindlyReminderLayer::show("地图生成失败：" + run.lastError());
        if (done) done(false);
        return;
      }
      run.enterMap();
      if (done) done(true);
    });
  });
}
