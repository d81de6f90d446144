/*
 * Opens a task's map run through two chained requests, the cancel and then the start, and hands
 * the start reply to the card model and after it to MapManager. The callbacks run after
 * startTaskRun has returned, so they carry the task id, the options and `done` as their own
 * copies; the global TASK_ID is set before the first request goes out. The new start cards go in
 * before the map is generated, since building the run reads them, and the old ones come back if
 * generation fails. Each path through the callbacks ends with one call of `done`, when it is set.
 */
#include "map/map_entry.h"

#include <nlohmann/json.hpp>

#include "core/global_vars.h"
#include "core/net_request.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "platform/scene/director.h"
#include "platform/scene/scene.h"
#include "ui/kindly_reminder_layer.h"

namespace {

using json = nlohmann::json;

// The task id as the start requests carry it: a number when it reads as one.
json numericId(const std::string& taskId) {
  // At most 17 digits keep the value within a long long, so stoll cannot throw. "10103" becomes
  // 10103; an empty id, or one with a sign or letter, stays text.
  if (taskId.empty() || taskId.find_first_not_of("0123456789") != std::string::npos || taskId.size() > 17)
    return taskId;
  return std::stoll(taskId);
}

void sendStart(const std::string& request, const json& id, NetCallback cb) {
  if (request == "TaskEliteStart") netRequest_TaskEliteStart(id, std::move(cb));
  else if (request == "TaskHourStart") netRequest_TaskHourStart(id, std::move(cb));
  else if (request == "TaskBossStart") netRequest_TaskBossStart(id, std::move(cb));
  else if (request == "TaskLimitStart") netRequest_TaskLimitStart(id, std::move(cb));
  else netRequest_StartTask(id, std::move(cb));
}

void popPushed() {
  auto* d = tw::Director::getInstance();
  // With a single scene on the stack there is nothing to pop, and the caller's replaceScene then
  // swaps that scene.
  if (d->sceneStackDepth() > 1) d->popToRootScene();
}

}  // namespace

void startTaskRun(const std::string& taskId, std::function<void(bool)> done) {
  startTaskRun(taskId, TaskRunStart{}, std::move(done));
}

void startTaskRun(const std::string& taskId, TaskRunStart how, std::function<void(bool)> done) {
  TASK_ID = taskId;
  netRequest_CancelTask([taskId, how = std::move(how), done](const json& cancelReply, bool cancelled) {
    // A refused cancel goes on to the start; one given up at the retry dialog ends here.
    if (!cancelled && cancelReply.is_object() && cancelReply.value("status", 0) == NET_FAILED_STATUS) {
      if (done) done(false);
      return;
    }
    const json id = how.idAsNumber ? numericId(taskId) : json(taskId);
    sendStart(how.request, id, [taskId, how, done](const json& reply, bool ok) {
      if (!ok) {
        if (done) done(false);
        return;
      }
      auto card = GameData::getInstance().getCard();
      json previousDepot = json::object(), previousEquip = json::object();
      if (card) {
        // The old cards are kept first because setStartCards has to run before loadMap.
        previousDepot = card->depot_cards;
        previousEquip = card->equip_cards;
        card->setStartCards(reply);
      }
      auto& run = MapManager::getInstance();
      // A text map id is taken as it is and an integer by its digits; null and other kinds fall
      // back to the task id.
      const std::string map = how.map.is_string() ? how.map.get<std::string>()
                              : how.map.is_number_integer() ? how.map.dump()
                                                            : taskId;
      if (!run.loadMap(taskId, map, reply)) {
        // The run stays the previous one: so do its start cards.
        if (card) {
          card->depot_cards = std::move(previousDepot);
          card->equip_cards = std::move(previousEquip);
        }
        KindlyReminderLayer::show("地图生成失败：" + run.lastError());
        if (done) done(false);
        return;
      }
      // Paid and counted once the run is loaded: a start whose map cannot be made costs nothing.
      if (how.accepted) how.accepted(reply);
      if (how.openScene) {
        auto scene = how.openScene(reply);
        if (!scene) {
          if (done) done(false);
          return;
        }
        // Popping waits until the new scene exists, so a null one leaves the pushed screens
        // standing.
        if (how.popToRoot) popPushed();
        tw::Director::getInstance()->replaceScene(std::move(scene));
        if (done) done(true);
        return;
      }
      if (how.popToRoot) popPushed();
      run.enterMap();
      if (done) done(true);
    });
  });
}
