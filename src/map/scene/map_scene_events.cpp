// The map points whose outcome the server decides: the chest, the loot card, the river god,
// the door god, the wild shop, the card flip, the exchange, the blessing, the pandora box and
// the riddle. Each sends its request or opens its screen; outcomes that change the squad go
// through the outcome model, whose pop-up the scene adds.
#include <cmath>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "map/model/card_model.h"
#include "map/model/interactive_effect_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_scene_refs.h"
#include "map/scene/map_ui_layer.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "run/card_main_layer.h"
#include "run/map_event_screens.h"
#include "ui/guide_model.h"
#include "ui/kindly_reminder_layer.h"

using json = nlohmann::json;

namespace {

// Screens and pop-ups opened here share this z-order, so they cover scene children with a lower
// one.
constexpr int kPopupZ = 99999;

using mapscene::stillRunning;
using mapscene::weakOf;

// The entries of a reply that are records: id -> record (the channel's own fields aside).
json recordsOf(const json& reply) {
  // A reply that is not an object gives an empty object, so callers can test empty() without
  // checking the type first. For example {"ok": true, "12": {"id": 3}} gives {"12": {"id": 3}}.
  json out = json::object();
  if (!reply.is_object()) return out;
  for (auto it = reply.begin(); it != reply.end(); ++it)
    if (it.value().is_object()) out[it.key()] = it.value();
  return out;
}

// The card records of a reply (records with a card id): id -> record.
json cardRecordsOf(const json& reply) {
  json out = recordsOf(reply);
  // erase returns the next entry, so the iterator steps forward by hand just when a record is
  // kept. A record without "id" is dropped.
  for (auto it = out.begin(); it != out.end();)
    if (it.value().contains("id")) ++it;
    else it = out.erase(it);
  return out;
}

// A point without an id gives JSON null, which is then sent as the version argument of the
// requests.
json versionOf(const MapPoint& p) { return p.sameEventPointID ? json(*p.sameEventPointID) : json(); }

// True when the guide is on and its current step names this condition. A missing guide or missing
// step info counts as not waiting, so callers need no checks of their own.
bool guideWaitsFor(const char* condition) {
  if (!IS_GUIDE) return false;
  auto guide = GameData::getInstance().getGuide();
  const json* info = guide ? guide->getGuideInfo() : nullptr;
  return info && jf::textAt(*info, "beforeCondition") == condition;
}

// The guide display is reached through a hook that may be unset; then nothing is shown.
void showNextGuideStep(MapScene* scene) {
  if (MapUILayer::taskShower) MapUILayer::taskShower(scene);
}

// Text without the quotes dump() would put around a string: "12" and 12 both give 12, and null
// gives empty text. Card ids need this form because equip_cards is looked up by string.
std::string plain(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

}  // namespace

// Key into shopGoodsInfo, turnCardInfo and riddleInfo. Points with the same sameEventPointID share
// one entry: with id 7 both read the entry "7".
std::string MapScene::eventCacheKey(const MapPoint& point) {
  return point.sameEventPointID ? std::to_string(*point.sameEventPointID) : std::string();
}

// Hands the outcome model its ways to build a pop-up and show a toast. It is called just before
// triggerEffect, and calling it again merely overwrites the same two functions. Neither captures
// the scene; the finished pop-up goes to the triggerEffect callback, which adds it to the scene.
void MapScene::installEffectPresenter() {
  auto model = GameData::getInstance().getInteractiveEffect();
  if (!model) return;
  model->popupFactory = [](int type, const std::string& code, const std::string& tip, const json& card,
                           const json& item) -> std::shared_ptr<tw::Node> {
    return DropItemsLayer::create(type, code, tip, card, item);
  };
  model->toast = [](const std::string& text) { KindlyReminderLayer::show(text); };
}

// Returns true when the type belongs here, even if nothing could be done, such as a request held
// back or a card without a sid. Null points and other types give false. Replies arrive after this
// call has returned, so the callbacks capture copies (cell, version, key) and a weak scene instead
// of references to the point.
bool MapScene::handleEventScreenPoint(const MapPointPtr& point) {
  if (!point) return false;
  const int type = point->partType.value_or(0);
  const GridPos g{point->x, point->y};
  const json version = versionOf(*point);
  const std::string key = eventCacheKey(*point);
  std::weak_ptr<MapScene> weak = weakOf(*this);
  // Captures nothing, so it can be copied into nested callbacks. It takes the scene as a parameter
  // and tests the display and the squad at the time it runs.
  auto refreshSquad = [](MapScene& s) {
    if (s.newUILayer && s.manager && s.manager->leftTeam) s.newUILayer->refreshTeamData(*s.manager->leftTeam);
  };

  switch (type) {
    case MAP_POINT_TYPE_QUALITYBOX1: {
      if (IS_COMMUNICATION_SERVER) return true;  // another request waits for its reply
      netRequest_EventPoint(MAP_POINT_TYPE_QUALITYBOX1, point->itemValue, json(), json(), version,
                            [weak, g](const json& reply, bool ok) {
                              // The scene may have been left while the request was under way, so
                              // this test comes before the reply is used, and before an error text
                              // is shown.
                              auto s = stillRunning(weak);
                              if (!s) return;
                              // On failure the server's message is shown and the point stays on
                              // the map.
                              if (!ok) {
                                KindlyReminderLayer::show(plain(jf::get(reply, "message", json(""))));
                                return;
                              }
                              // The card lies under "card" as a map of sid to record. The first
                              // record in key order is taken, and a reply without one leaves the
                              // point as it was.
                              const json cards = recordsOf(jf::get(reply, "card", json::object()));
                              if (cards.empty() || !s->manager || !s->manager->leftTeam || !s->cardModel) return;
                              // Each inner pair starts with a string, so the braces build an
                              // object {sid, data}. Both addCard and the pop-up receive this
                              // shape.
                              const json card = {{"sid", cards.begin().key()}, {"data", cards.begin().value()}};
                              s->cardModel->addCard(s->manager->leftTeam->depot_cards, card);
                              s->refreshToUnsuedPoint(g);
                              auto popup = DropItemsLayer::create(MAP_POINT_TYPE_QUALITYBOX1, "1", "恭喜你获得了一张卡", card,
                                                                  json(), [weak] {
                                                                    // This runs from the pop-up, long after the reply,
                                                                    // so the scene is looked up again. The guide moves
                                                                    // on here and not when the card is added.
                                                                    auto sc = stillRunning(weak);
                                                                    if (sc && guideWaitsFor("close_qualityBoxLayer"))
                                                                      showNextGuideStep(sc.get());
                                                                  });
                              s->addChild(popup, kPopupZ);
                            });
      return true;
    }
    case MAP_POINT_TYPE_LOOT_CARD: {
      // Copied because the reply callback needs the card after the point may have changed.
      const json card = point->itemValue;
      const std::string sid = jf::textAt(card, "sid");
      // Without a sid there is nothing to ask the server for. The point still counts as handled.
      if (sid.empty()) return true;
      netRequest_PickUpCard(sid, [weak, g, card, sid](const json& reply, bool ok) {
        auto s = stillRunning(weak);
        if (!s || !ok || !s->manager || !s->manager->leftTeam || !s->cardModel) return;
        // The slot the server gives lies in the backpack, or the card stays on the map.
        const json position = jf::get(reply, "position");
        // A missing or non-numeric position falls back to -1, which the range test below refuses.
        const double slot = jf::num(position, -1);
        // Whole numbers from 1 to max_depot_count pass. With a limit of 20, slots 1 and 20 are
        // accepted, while 0, 21 and 2.5 are refused. The test must come before the cast below,
        // which would cut 2.5 down to 2.
        if (!jf::isNum(position) || slot != std::floor(slot) || slot < 1 || slot > s->cardModel->max_depot_count)
          return;
        json data = jf::obj(jf::get(card, "data", json::object()));
        data["position"] = static_cast<long long>(slot);
        // If the card model refuses the card, the return comes before the cell is touched, so the
        // card stays visible on the map.
        if (!s->cardModel->addCard(s->manager->leftTeam->depot_cards, sid, data)) return;
        // The card's node leaves the cell and flies toward the bag.
        const TilePos tile = toTile(g);
        // The local pointer keeps the node alive while the cell's slot is cleared. This has to
        // precede refreshToUnsuedPoint, so that the redraw finds an empty slot and the node is
        // left to its flight.
        std::shared_ptr<tw::Node> node = s->nodesAt(tile).event;
        s->nodesAt(tile).event.reset();
        s->refreshToUnsuedPoint(g);
        if (node) {
          node->setLocalZOrder(99999);
          const tw::Size win = tw::Director::getInstance()->getWinSize();
          const tw::Size size = node->getContentSize() * node->getScale();
          // MoveBy takes an offset, not a target. In a 1000 by 600 window a node of 100 by 100
          // moves by (450, -250): from the centre of the screen that ends flush with the lower
          // right corner.
          const tw::Vec2 by{win.width / 2 - size.width / 2, -(win.height / 2 - size.height / 2)};
          // The action is held by the node itself, so a strong pointer in its callback would make
          // the node keep itself alive.
          std::weak_ptr<tw::Node> weakNode = node;
          s->flyingCard = node;
          node->runAction(tw::Sequence::create(tw::MoveBy::create(0.3f, by), tw::CallFunc::create([weakNode] {
                                                 if (auto n = weakNode.lock()) n->removeFromParent();
                                               })));
        }
        // The card is already in the bag, so the guide goes on without waiting for the 0.3 second
        // flight.
        if (guideWaitsFor("pick_card")) showNextGuideStep(s.get());
      });
      return true;
    }
    case MAP_POINT_TYPE_RIVERGOD: {
      // No request is sent from here. The point is emptied when the screen calls back, not when it
      // opens, so until then it stays on the map.
      auto screen = RiverGodLayer::create(point->itemValue, version, [weak, g] {
        if (auto s = stillRunning(weak)) s->refreshToUnsuedPoint(g);
      });
      addChild(screen, kPopupZ);
      return true;
    }
    case MAP_POINT_TYPE_DOORGOD: {
      // The callback brings the tile that replaces the floor. Both layers of the cell change: the
      // floor gets that tile and the event becomes unused.
      auto screen = DoorGodLayer::create(point->itemValue, version, [weak, g](int tile) {
        auto s = stillRunning(weak);
        // The grid is tested now because the callback runs later than the check at opening time
        // could tell.
        if (!s || !MAPRANDOM || !MapGrid::inBounds(g)) return;
        MapCell& cell = MAPRANDOM->at(g);
        // createTileToMazeLayer is given the layer and the cell but no tile code, so the new value
        // has to be in the cell before the call. The event layer below follows the same order.
        cell.background.value = tile;
        s->createTileToMazeLayer(MapLayerName::background, toTile(g), cell.islock);
        cell.event.value = TILE_UNUSED;
        s->createTileToMazeLayer(MapLayerName::event, toTile(g), cell.islock);
        // With the point gone the cell no longer refers to the door god.
        cell.point.reset();
      });
      addChild(screen, kPopupZ);
      return true;
    }
    case MAP_POINT_TYPE_SHOP: {
      // Goods already fetched are shown again without a request. The screen gets a pointer into
      // the scene's own table, so the entry must not be erased while the screen is open.
      if (shopGoodsInfo.contains(key)) {
        addChild(ShopLayer::create(point->itemValue, &shopGoodsInfo[key], version), kPopupZ);
        return true;
      }
      const json shopId = point->itemValue;
      netRequest_GetWildShop(shopId, version, [weak, key, shopId, version](const json& reply, bool ok) {
        auto s = stillRunning(weak);
        if (!s || !ok) return;
        json goods = cardRecordsOf(reply);
        if (goods.empty()) return;  // a reply without goods keeps the point for a later visit
        // Goods start as unsold, so the flag is present in each record from the first opening on.
        for (auto& [id, record] : goods.items()) record["is_sold_out"] = false;
        // The goods move into the table first, because the screen must point at the lasting entry
        // and not at this local value.
        s->shopGoodsInfo[key] = std::move(goods);
        s->addChild(ShopLayer::create(shopId, &s->shopGoodsInfo[key], version), kPopupZ);
      });
      return true;
    }
    case MAP_POINT_TYPE_TURNCARD: {
      // As with the shop, a known deal is reopened from the table, and the screen works on the
      // stored entry through a pointer.
      if (turnCardInfo.contains(key)) {
        addChild(TurnCardLayer::create(point->itemValue, &turnCardInfo[key], version), kPopupZ);
        return true;
      }
      const json effectId = point->itemValue;
      netRequest_EventPoint(MAP_POINT_TYPE_TURNCARD, effectId, 1, json(), version,
                            [weak, key, effectId, version](const json& reply, bool ok) {
                              auto s = stillRunning(weak);
                              if (!s || !ok) return;
                              json shown = cardRecordsOf(reply);
                              // Nothing is stored for an empty deal, so the next visit asks the
                              // server again.
                              if (shown.empty()) return;
                              // Slots "1" to "4" start as empty objects, and the dealt records go
                              // under "confirm_card". Once this entry exists, later visits take
                              // the branch without a request.
                              s->turnCardInfo[key] = json{{"1", json::object()}, {"2", json::object()},
                                                          {"3", json::object()}, {"4", json::object()},
                                                          {"confirm_card", std::move(shown)}};
                              s->addChild(TurnCardLayer::create(effectId, &s->turnCardInfo[key], version), kPopupZ);
                            });
      return true;
    }
    case MAP_POINT_TYPE_EXCHANGE: {
      const json exchangeId = point->itemValue;
      // The exchange keeps no table entry, so each visit sends a new request. The point is emptied
      // by the screen's callback; a failed reply or one without a "cards" object opens no screen
      // and leaves the point.
      netRequest_EventPoint(MAP_POINT_TYPE_EXCHANGE, exchangeId, 1, json(), version,
                            [weak, g, exchangeId, version](const json& reply, bool ok) {
                              auto s = stillRunning(weak);
                              if (!s || !ok) return;
                              const json cards = jf::get(reply, "cards");
                              if (!cards.is_object()) return;
                              s->addChild(ExchangePointLayer::create(exchangeId, version, cards,
                                                                     [weak, g] {
                                                                       if (auto sc = stillRunning(weak)) sc->refreshToUnsuedPoint(g);
                                                                     }),
                                          kPopupZ);
                            });
      return true;
    }
    case MAP_POINT_TYPE_BLESS: {
      netRequest_EventPoint(MAP_POINT_TYPE_BLESS, point->itemValue, 1, json(), version,
                            [weak, g, refreshSquad](const json& reply, bool ok) {
                              auto s = stillRunning(weak);
                              if (!s || !ok || !s->manager || !s->manager->leftTeam || !s->cardModel) return;
                              const json cardId = jf::get(reply, "cardId");
                              const json value = jf::get(reply, "value");
                              // Both the card id and a numeric value are needed; otherwise neither
                              // the card nor the point changes.
                              if (cardId.is_null() || !jf::isNum(value)) return;
                              const std::string sid = plain(cardId);
                              // A card that is not equipped changes nothing.
                              if (!s->manager->leftTeam->equip_cards.count(sid)) return;
                              CardPtr changed = s->cardModel->changeCardProperty(s->manager->leftTeam->equip_cards,
                                                                                 sid, "value", jf::number(jf::num(value)));
                              // No changed card means no pop-up, and the point stays.
                              if (!changed) return;
                              if (s->newUILayer && s->newUILayer->card_main_layer) {
                                // The order matters for the figures: the card is redrawn, the
                                // bonuses of the bag are recomputed, and then refreshSquad shows
                                // the squad with the result.
                                s->newUILayer->card_main_layer->refreshEquipCard(changed);
                                s->newUILayer->card_main_layer->updateAllCardsAdditiveAttribute();
                              }
                              refreshSquad(*s);
                              s->installEffectPresenter();
                              // The outcome is built from the card as it stands after the change,
                              // so the pop-up is given the value the squad now holds. The nested
                              // braces give "cards" as an object keyed by sid.
                              const json outcome = {
                                  {"item", "99"},
                                  {"cards", {{sid, {{"id", changed->id}, {"value", changed->value}}}}}};
                              GameData::getInstance().getInteractiveEffect()->triggerEffect(
                                  MAP_POINT_TYPE_BLESS, outcome, [weak, g](std::shared_ptr<tw::Node> popup) {
                                    auto sc = stillRunning(weak);
                                    if (!sc) return;
                                    // The model may hand over no pop-up. The point is emptied in
                                    // either case.
                                    if (popup) sc->addChild(popup, kPopupZ);
                                    sc->refreshToUnsuedPoint(g);
                                  });
                            });
      return true;
    }
    case MAP_POINT_TYPE_PANDORABOX: {
      if (IS_COMMUNICATION_SERVER) return true;
      netRequest_EventPoint(MAP_POINT_TYPE_PANDORABOX, point->itemValue, 1, json(), version,
                            [weak, g, refreshSquad](const json& reply, bool ok) {
                              auto s = stillRunning(weak);
                              if (!s || !ok) return;
                              const json result = jf::get(reply, "result");
                              // The outcome is the first entry of "result". An empty list or a
                              // first entry that is not an object leaves the box on the map.
                              if (!result.is_array() || result.empty() || !result[0].is_object()) return;
                              const json& first = result[0];
                              // Fields are copied one by one, and the optional ones just when the
                              // server sent them, so an absent field stays absent for the model
                              // instead of becoming null.
                              json outcome = {{"item", jf::get(first, "item")}};
                              if (first.contains("dialogue")) outcome["dialogue"] = first["dialogue"];
                              if (first.contains("cards")) outcome["cards"] = first["cards"];
                              if (first.contains("cardId")) outcome["cardId"] = first["cardId"];
                              // This item also needs a value, which is 0 when the reply has none.
                              if (outcome["item"] == "7") outcome["value"] = jf::get(first, "value", json(0));
                              s->installEffectPresenter();
                              GameData::getInstance().getInteractiveEffect()->triggerEffect(
                                  MAP_POINT_TYPE_PANDORABOX, outcome, [weak, g, refreshSquad](std::shared_ptr<tw::Node> popup) {
                                    auto sc = stillRunning(weak);
                                    if (!sc) return;
                                    if (popup) sc->addChild(popup, kPopupZ);
                                    // The squad is refreshed in the callback because the change is
                                    // made by triggerEffect, unlike the blessing, where this
                                    // function changes the card itself.
                                    refreshSquad(*sc);
                                    sc->refreshToUnsuedPoint(g);
                                  });
                            });
      return true;
    }
    case MAP_POINT_TYPE_RIDDLE: {
      // operator[] creates the entry on the first visit, and the null it starts with is turned
      // into an object. The screen gets a pointer to it, so what is stored there is found again at
      // the next opening.
      json& entry = riddleInfo[key];
      if (!entry.is_object()) entry = json::object();
      addChild(RiddleLayer::create(point->itemValue, &entry, version,
                                   [weak, g] {
                                     if (auto s = stillRunning(weak)) s->refreshToUnsuedPoint(g);
                                   }),
               kPopupZ);
      return true;
    }
    // False tells the caller that the type is not one of these.
    default:
      return false;
  }
}
