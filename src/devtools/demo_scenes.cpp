/*
 * Runs a demo screen that lists the server's players and starts a test battle against the chosen
 * one. initUI asks for the players and hands the reply to fillList, whose cells call choosePlayer;
 * that asks for the player's data, builds both teams in getPvpBattleInfo and replaces the scene
 * with the battle. The table helpers merge configuration rows into the records that fighters are
 * made from. Replies and taps may come after the scene is gone, so their handlers test the alive_
 * token first.
 */
#include "devtools/demo_scenes.h"

#include <algorithm>
#include <cstdio>

#include "battle/battle_factory.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "data/attendants_model.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "formation/formation_scene.h"
#include "hub/main_scene.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/render/draw_node.h"
#include "platform/scene/director.h"
#include "platform/scene/transition.h"
#include "platform/ui/ui.h"
#include "ui/least_form.h"

using nlohmann::json;

namespace {
void backToHub() { tw::Director::getInstance()->replaceScene(MainScene::create(true)); }

// A string comes back without the quotes that dump would add; the number 3 gives "3" and null
// gives an empty text.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

/// The hero id of a formation slot, or 0 for an empty one.
long long slotHero(const json& position, int i) {
  // Slots are keyed by text, so slot 2 is read from "2". A value that is not a number counts as
  // empty.
  const json v = position.is_object() ? jf::get(position, std::to_string(i), 0) : json(0);
  return jf::isNum(v) ? jf::whole(v) : 0;
}

std::shared_ptr<tw::ui::Button> textButton(const std::string& title, const char* name) {
  auto b = tw::ui::Button::create();
  b->setName(name);
  b->setTitleText(title);
  b->setTitleFontSize(26);
  b->setContentSize(tw::Size{120, 40});
  return b;
}

constexpr float kCellW = 200, kCellH = 50;
}  // namespace

namespace demo {

std::shared_ptr<Test> Test::create() {
  auto scene = std::make_shared<Test>();
  scene->setName("Test");
  scene->initUI();
  return scene;
}

void Test::initUI() {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  auto player = GameData::getInstance().getPlayer();
  const std::string own = player ? player->name : "";
  auto name = tw::ui::Text::create("player name: " + own, "", 26);
  name->setName("lbl_player");
  name->setAnchorPoint(tw::Vec2{1, 0});
  name->setPosition(tw::Vec2{visible.width - 40, 40});
  addChild(name, 2);

  auto view = tw::ui::ScrollView::create();
  view->setName("list");
  view->setDirection(tw::ui::ScrollDirection::Vertical);
  view->setBounceEnabled(false);
  view->setContentSize(visible);
  addChild(view, 1);
  list = view.get();

  // The request's handler captures a raw this, which does not keep the scene alive; the weak token
  // expires with the scene's alive_ and tells the handlers to stop.
  std::weak_ptr<int> alive = alive_;
  auto back = textButton("BACK", "btn_back");
  back->setAnchorPoint(tw::Vec2{1, 1});
  back->setPosition(tw::Vec2{visible.width - 30, visible.height - 20});
  back->addClickEventListener([alive](tw::ui::Widget* w) {
    if (alive.expired()) return;
    w->setEnabled(false);  // the hub is on its way: a second tap does nothing
    backToHub();
  });
  backButton = back.get();
  addChild(back, 3);
  auto formation = textButton("编队", "btn_formation");
  formation->setAnchorPoint(tw::Vec2{1, 1});
  formation->setPosition(tw::Vec2{visible.width - 30, visible.height - 120});
  formation->addClickEventListener([alive](tw::ui::Widget*) {
    if (!alive.expired()) tw::Director::getInstance()->pushScene(FormationScene::createPVPAttack());
  });
  formationButton = formation.get();
  addChild(formation, 3);

  gameServerRequest(json::object(), "GetAllPlayerId", [this, alive](const json& reply, bool ok) {
    if (alive.expired()) return;
    playerData = reply.is_object() ? reply : json::object();
    if (ok) fillList(playerData);
  });
}

void Test::fillList(const json& reply) {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  std::vector<std::pair<std::string, json>> players;
  // The reply maps player names to ids, next to two fields about the reply itself, which must not
  // become cells.
  for (const auto& [name, id] : reply.items())
    if (name != "status" && name != "message") players.emplace_back(name, id);
  // Rounds up to whole rows of four: 9 players give (9 + 3) / 4 = 3 rows.
  const int rows = int((players.size() + 3) / 4);
  // At least the visible height, so that a short list still begins at the top of the view.
  const float height = std::max(visible.height, float(rows) * kCellH);
  list->setInnerContainerSize(tw::Size{visible.width, height});
  std::weak_ptr<int> alive = alive_;
  int i = 0;
  for (const auto& [player, id] : players) {
    auto cell = tw::ui::Layout::create();
    cell->setName("cell_" + std::to_string(i + 1));
    cell->setContentSize(tw::Size{kCellW, kCellH});
    cell->setTouchEnabled(true);
    // y grows upward, so rows are placed down from the top: with height 750, index 5 is the second
    // cell of the second row, at x 200, y 650.
    cell->setPosition(tw::Vec2{float(i % 4) * kCellW, height - float(i / 4 + 1) * kCellH});
    auto text = tw::ui::Text::create(player, "", 30);
    text->setName("name");
    text->setPosition(tw::Vec2{kCellW / 2, kCellH / 2});
    cell->addChild(text);
    const std::string chosen = player;
    cell->addClickEventListener([this, alive, chosen](tw::ui::Widget*) {
      if (!alive.expired()) choosePlayer(chosen);
    });
    cells.push_back(cell.get());
    list->addContentChild(cell);
    ++i;
  }
}

void Test::choosePlayer(const std::string& name) {
  if (busy || !playerData.contains(name)) return;
  busy = true;
  std::weak_ptr<int> alive = alive_;
  gameServerRequest(json{{"playerId", playerData[name]}}, "GetPlayerInfo", [this, alive](const json& reply, bool ok) {
    if (alive.expired()) return;
    // Cleared before the checks, so another player can be chosen after a failed reply.
    busy = false;
    if (!ok || !reply.is_object()) return;
    std::printf("GetPlayerInfo: %s\n", scrubbedForLog(reply).c_str());
    auto [left, right] = getPvpBattleInfo(reply);
    auto battle = BattleFactory::createTestBattleScene(left, right, kMusic, kBackground);
    if (!battle) return;
    // The fight comes in as the screen's tiles turn off, in 0.4 s.
    tw::Director::getInstance()->replaceScene(tw::TransitionTurnOffTiles::create(0.4f, battle, [](const tw::Rect& tile) {
      auto d = tw::DrawNode::create();
      d->drawSolidRect({0, 0}, {tile.size.width, tile.size.height}, {0.f, 0.f, 0.f, 1.f});
      return d;
    }));
  });
}

json Test::attributeRow(const json& heroId) {
  BattleHunterAttributes table;
  if (!table.load()) return nullptr;
  const json* row = table.has(ConfId(heroId)) ? table.get(ConfId(heroId)) : nullptr;
  json out = nullptr;
  if (row && row->is_object()) {
    RoleInitAttrsConf heroes;
    out = json::object();
    if (heroes.load()) {
      if (heroes.has(ConfId(heroId)) && heroes.get(ConfId(heroId))->is_object()) out = *heroes.get(ConfId(heroId));
      heroes.unload();
    }
    // The BattleHunterAttributes row goes over the RoleInitAttrsConf row: a field in both takes
    // the former's value, a field in only one is kept. Without the former the result is null, even
    // if the latter exists.
    for (const auto& [k, v] : row->items()) out[k] = v;
  }
  table.unload();
  return out;
}

json Test::completeRoleData(const json& heroId, const json& record) {
  json out = attributeRow(heroId);
  if (!out.is_object()) out = json::object();
  // Later layers win: table values, then the record's own fields, then the entries of
  // roleAttribute, lifted to the top level. With hp 100 in the table and 150 in roleAttribute, out
  // has 150.
  if (record.is_object()) {
    for (const auto& [k, v] : record.items())
      if (k != "roleAttribute") out[k] = v;
    auto ra = record.find("roleAttribute");
    if (ra != record.end() && ra->is_object())
      for (const auto& [k, v] : ra->items()) out[k] = v;
  }
  return out;
}

// Both teams are filled the same way from different sources: the own side from the models in
// GameData, the other from the reply. Without a player the own team stays empty.
std::pair<std::shared_ptr<Team>, std::shared_ptr<Team>> Test::getPvpBattleInfo(const json& reply) {
  auto left = Team::create("left");
  auto right = Team::create("right");
  auto& data = GameData::getInstance();
  auto player = data.getPlayer();
  auto roles = data.getRoles();
  const json ownPosition = player ? player->arenaAtkPosition : json();
  // A side's fighter of slot i from the table row of its hero and the owner's hero record.
  auto place = [](Team& team, int i, long long heroId, const json& hero) {
    // The attributes come from the tables alone; the owner's record adds just the selected weapon
    // skills and the weapon type, so a hero without a record can still be placed.
    json row = attributeRow(heroId);
    if (!row.is_object()) {
      std::printf("hero %lld has no arena attribute row\n", heroId);
      return;
    }
    row["selectedWeaponSkills"] = jf::get(hero, "selectedWeaponSkills", json::object());
    if (!row.contains("roleSkill")) row["roleSkill"] = json::object();
    auto f = Fighter::createFromRole(row, team, i);
    if (!f) return;
    // The fighter starts at full health from hpMax; without that field it keeps the value it was
    // made with.
    f->hp = jf::numAt(row, "hpMax", f->hp);
    f->weaponType = textOf(jf::get(jf::get(hero, "weapon"), "type"));
  };
  for (int i = 1; i <= 4; ++i) {
    const long long id = slotHero(ownPosition, i);
    if (id == 0) continue;
    const json hero = roles ? roles->getRoleByID(id).value_or(json::object()) : json::object();
    place(*left, i, id, hero);
  }
  const json ownFive = ownPosition.is_object() ? jf::get(ownPosition, "5") : json();
  if (jf::isNum(ownFive) && jf::whole(ownFive) > 0)
    if (auto attendants = data.getAttendants())
      if (auto a = attendants->getAttendantById(jf::whole(ownFive))) Fighter::createFromMinion(*a, *left);

  const json position = jf::get(reply, "arenaAtkPosition");
  const json theirRoles = jf::get(reply, "roles");
  for (int i = 1; i <= 4; ++i) {
    const long long id = slotHero(position, i);
    if (id == 0) continue;
    // The roles are keyed by id as text, so hero 12 is found under "12".
    const json hero = theirRoles.is_object() ? jf::get(theirRoles, std::to_string(id), json::object()) : json::object();
    place(*right, i, id, hero);
  }
  const json attendants = jf::get(reply, "attendants");
  const json five = position.is_object() ? jf::get(position, "5") : json();
  if (attendants.is_object() && jf::isNum(five) && jf::whole(five) != 0) {
    // This attendant comes from the reply, not from the own model, and goes through
    // completeAttendantData, which may give none; the team then has no minion.
    const json record = jf::get(attendants, std::to_string(jf::whole(five)));
    if (record.is_object())
      if (auto a = AttendantsModel::completeAttendantData(record)) Fighter::createFromMinion(*a, *right);
  }
  return {left, right};
}

}  // namespace demo
