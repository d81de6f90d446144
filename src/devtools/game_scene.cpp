/*
 * Builds the debug menu scene and links it to login, screens and demo data. The build step lays
 * out a hidden menu with a title layer over it and asks for the server names; the reply adds an
 * entry whose tap runs directLogin, sendLogin and loggedIn in turn, and a failed reply ends that
 * chain with the menu still hidden. Callbacks that outlive a call hold a weak pointer to alive_
 * and test it before they touch the scene, which may be gone by then. The demo builders turn owned
 * heroes and monster table rows into two Team objects, used by the battle demo and by one of the
 * spare hero lists.
 */
#include "devtools/game_scene.h"
#include "devtools/roguelike/roguelike.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "battle/scene/battle_scene.h"
#include "core/begin_scene.h"
#include "core/global_vars.h"
#include "core/net_request.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "devtools/file_check.h"
#include "devtools/maze/maze_layer.h"
#include "devtools/quillfen/quillfen_demos.h"
#include "devtools/spine_anim_demo.h"
#include "economy/shop_model.h"
#include "formation/formation_scene.h"
#include "heroes/farm_layer.h"
#include "heroes/farm_model.h"
#include "heroes/role_list_scene.h"
#include "heroes/workshop_layer.h"
#include "hub/main_scene.h"
#include "map/map_entry.h"
#include "map/model/card_model.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/base/error.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "run/map_event_screens.h"
#include "ui/screen_hooks.h"

using nlohmann::json;

namespace {

constexpr float kMenuFontSize = 24;

// A string comes back without the quotes that dump would add, so "17" and the number 17 both give
// the text 17 and can serve as the same key. Null gives an empty text, which callers treat as no
// value.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

std::shared_ptr<tw::ui::Text> menuText(const std::string& label, const char* name) {
  auto text = tw::ui::Text::create(label, "", kMenuFontSize);
  text->setName(name);
  text->setTouchEnabled(true);
  return text;
}

/// Replaces the running scene, or runs the scene first when none runs.
void show(std::shared_ptr<tw::Scene> scene) {
  // A screen that could not be made leaves the current scene in place.
  if (!scene) return;
  auto* director = tw::Director::getInstance();
  if (director->getRunningScene()) director->replaceScene(std::move(scene));
  else director->runWithScene(std::move(scene));
}

// Order 100 puts the layer above the background (0), the menu layer (1) and the title layer (2). A
// null layer is ignored, so entries can pass a create result on unchecked.
void addOver(GameScene& s, std::shared_ptr<tw::Node> layer) {
  if (layer) s.addChild(std::move(layer), 100);
}

void missing(const char* screen) { std::printf("%s does not exist in this game\n", screen); }

/// The title layer: when it leaves the stage the manor's and the shop's timers stop.
class TitleLayer : public tw::Node {
 public:
  void onExit() override {
    tw::Node::onExit();
    auto& data = GameData::getInstance();
    // Farm and shop are tested separately because either can be absent, for instance when the
    // title is left before a login has built the data.
    if (auto farm = data.getFarm()) farm->stopListen();
    if (auto shop = data.getShop()) shop->stopListen();
  }
};

}  // namespace

// The list is built on the first call and then shared. Its order is the menu's order, since build
// derives tag and row from the position. The lambdas capture nothing, which lets them convert to
// the plain function pointer in Entry; the scene therefore comes in as an argument.
const std::vector<GameScene::Entry>& GameScene::entries() {
  static const std::vector<Entry> list = {
      {"战斗demo", "menu_battle_demo", [](GameScene& s) { s.battleDemo(); }},
      {"地图场景", "menu_map_run", [](GameScene& s) { s.mapRun(); }},
      {"角色详情", "menu_role_detail", [](GameScene& s) { addOver(s, makeCartRoleLayer(10)); }},
      {"资源农场", "menu_farm", [](GameScene& s) { addOver(s, FarmLayer::create()); }},
      {"锻造界面", "menu_workshop", [](GameScene& s) { addOver(s, WorkShopLayer::create()); }},
      {"商店卖东西啦~", "menu_shop", [](GameScene& s) { addOver(s, ShopLayer::create(nullptr, nullptr, nullptr)); }},
      {"小朋友~要不要来张贴纸", "menu_card_bag", [](GameScene& s) { s.openCardBag(); }},
      {"3.12 植树节", "menu_tech_tree", [](GameScene& s) { addOver(s, makeTechnologyTreeLayer({})); }},
      {"贝塞尔曲线", "menu_bezier", [](GameScene& s) { addOver(s, BezierLayer::create()); }},
      {"碰撞吧！少年！", "menu_physics", [](GameScene&) { show(PhysicsWorldScene::create()); }},
      {"roguelike", "menu_roguelike", [](GameScene&) { openRoguelikeDemo(); }},
  };
  return list;
}

std::shared_ptr<GameScene> GameScene::create() {
  // The constructor is private, so make_shared cannot be used here. Building happens after the
  // shared pointer owns the scene.
  std::shared_ptr<GameScene> scene(new GameScene());
  scene->setName("GameScene");
  scene->build();
  return scene;
}

void GameScene::build() {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  auto bg = tw::ui::Layout::create();
  bg->setContentSize(visible);
  bg->setBackgroundColor(tw::Color3B{30, 30, 36});
  bg->setBackgroundColorOpacity(255);
  bg->setBackgroundColorEnabled(true);
  addChild(bg);

  // The menu: hidden until the direct login has come through; its layer also holds the
  // server entry.
  auto menuLayer = tw::Node::create();
  menuLayer->setName("menuLayer");
  addChild(menuLayer, 1);
  menuLayer_ = menuLayer.get();
  auto menu = tw::Node::create();
  menu->setName("menu");
  menu->setTag(kMenuTag);
  menu->setVisible(false);
  menuLayer->addChild(menu);
  menu_ = menu.get();
  // The callbacks hold only a weak pointer, so they do not keep the scene alive. It expires when
  // the scene is destroyed and alive_ with it.
  std::weak_ptr<int> alive = alive_;
  int i = 0;
  for (const auto& item : entries()) {
    ++i;
    auto text = menuText(item.label, item.name);
    text->setTag(i);
    // Rows count down from the top edge: entry 1 sits 40 points below it, entry 11 sits 440 points
    // below.
    text->setPosition(tw::Vec2{visible.width / 2, visible.height - kRowHeight * float(i)});
    auto open = item.open;
    text->addClickEventListener([this, alive, open](tw::ui::Widget*) {
      if (!alive.expired()) open(*this);
    });
    menu->addChild(text, 1000 + i);
  }
  // The menu layer is already a child of the scene here, so the raw pointer handed over stays
  // owned while the request is out.
  loadServerList(menuLayer.get());

  // The title layer: the title (a tap opens the title screen), the digit sample and the
  // device line.
  auto title = std::make_shared<TitleLayer>();
  title->setName("titleLayer");
  addChild(title, 2);
  titleLayer_ = title.get();
  auto name = tw::ui::Text::create("Brightmoor", "", 40);
  name->setName("lbl_title");
  name->setAnchorPoint(tw::Vec2{0, 0.5f});
  name->setPosition(tw::Vec2{40, visible.height / 2});
  name->setTouchEnabled(true);
  name->addClickEventListener([alive](tw::ui::Widget*) {
    if (!alive.expired()) tw::Director::getInstance()->replaceScene(BeginScene::create());
  });
  title->addChild(name);
  auto digits = tw::ui::TextBMFont::create("1234567890", kDigitFont);
  digits->setName("lbl_digits");
  digits->setAnchorPoint(tw::Vec2{0, 0.5f});
  digits->setPosition(tw::Vec2{40, visible.height / 2 + 60});
  title->addChild(digits);
  const std::string device = loginDeviceId();
  // The device id also becomes the login name, even when it is empty and the line below shows the
  // failure text.
  LOGINNAME = device;
  auto line = tw::ui::Text::create(device.empty() ? "id: 获得失败" : "id: " + device, "", 20);
  line->setName("lbl_device");
  line->setAnchorPoint(tw::Vec2{0, 0.5f});
  line->setPosition(tw::Vec2{40, visible.height / 2 - 140});
  title->addChild(line);
}

void GameScene::loadServerList(tw::Node* layer) {
  std::weak_ptr<int> alive = alive_;
  loadBalanceRequest(json::object(), "GetServerNames", [this, alive, layer](const json&, bool ok) {
    // A reply adds nothing when the scene is gone, the request failed or the published setting is
    // on. The test of serverEntry_ keeps a second reply from adding a second entry.
    if (alive.expired() || !ok || PUBLISH || serverEntry_) return;
    auto entry = menuText(kServerName, "btn_server");
    entry->setAnchorPoint(tw::Vec2{0, 0.5f});
    const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
    entry->setPosition(tw::Vec2{150, visible.height - kRowHeight});
    entry->addClickEventListener([this, alive](tw::ui::Widget*) {
      if (!alive.expired()) directLogin();
    });
    layer->addChild(entry, 1000);
    serverEntry_ = entry.get();
  });
}

void GameScene::directLogin() {
  if (serverEntry_) serverEntry_->setTextColor(tw::Color4B{0, 255, 0, 255});
  std::weak_ptr<int> alive = alive_;
  // USER_ID is read at the time of the tap. A later tap therefore sends the id that the previous
  // LoginAuth reply stored, not the one the first tap used.
  loadBalanceRequest(
      json{{"id", USER_ID}, {"serverName", kServerName}}, "GetServerConnectionInfo",
      [this, alive](const json& reply, bool ok) {
        if (alive.expired() || !ok) return;
        auto address = gameAddressFrom(reply);
        // Without a usable address the chain stops before GAME_SERVER_URL is changed and before
        // LoginAuth is sent.
        if (!address) {
          tw::reportError("GetServerConnectionInfo: no usable ip and port");
          return;
        }
        GAME_SERVER_URL = *address;
        loginServerRequest(json::object(), "LoginAuth", [this, alive](const json& auth, bool ok2) {
          if (alive.expired() || !ok2) return;
          USER_ID = auth.value("id", json());
          TOKEN = textOf(auth.value("token", json()));
          sendLogin();
        });
      });
}

void GameScene::sendLogin() {
  std::weak_ptr<int> alive = alive_;
  gameServerRequest(json{{"type", 2}, {"reset", false}}, "Login",
                    [this, alive](const json& reply, bool ok) {
                      if (alive.expired() || !ok) return;
                      // The reply holds the login token: only its keys are printed.
                      std::string keys;
                      if (reply.is_object())
                        for (const auto& [k, v] : reply.items()) {
                          (void)v;
                          keys += (keys.empty() ? "" : ", ") + k;
                        }
                      std::printf("Login reply with the keys: %s\n", keys.c_str());
                      // PLAYER_DATA takes the reply before init judges it. If init refuses, the
                      // reply stays there, but the menu remains hidden and the title visible.
                      PLAYER_DATA = reply;
                      if (!GameData::getInstance().init(reply)) {
                        std::printf("Login reply is not a player state\n");
                        return;
                      }
                      loggedIn();
                    });
}

void GameScene::loggedIn() {
  menu_->setVisible(true);
  // The title layer is hidden, not removed. It stays on the stage, so its onExit, which stops the
  // timers, runs only when the scene itself is left.
  titleLayer_->setVisible(false);
}

// ---------------------------------------------------------------- the battle demo

std::shared_ptr<Team> GameScene::getLeftTeam() {
  auto team = Team::create("left");
  auto model = GameData::getInstance().getRoles();
  // The member is refreshed on each call and becomes an empty object when there is no heroes
  // model. heroListWithSides reads it afterwards.
  roles = model ? model->roles : json::object();
  if (!roles.is_object()) return team;
  const long long order[4] = {17, 18, 15, 16};
  for (const auto& [key, stored] : roles.items()) {
    (void)key;
    if (!stored.is_object() || !jf::isNum(jf::get(stored, "clazz"))) continue;
    const long long clazz = jf::whole(stored["clazz"]);
    const auto at = std::find(std::begin(order), std::end(order), clazz);
    if (at == std::end(order)) continue;
    // The place in the order list decides the position: class 17 is at index 0 and gets position
    // 1, class 15 is at index 2 and gets position 3. Heroes of other classes are skipped above.
    const int position = int(at - std::begin(order)) + 1;
    if (team->fighters.count(position) && team->fighters[position]) continue;  // the first one of a class stays
    // The edits below go into a copy, so the records in roles keep their own id and skills.
    json record = stored;
    record["id"] = clazz;
    json selected = json::object(), acquired = json::object();
    const json init = jf::get(record, "initSkills");
    for (int i = 1; i <= 4; ++i) {
      // Slots past the end of initSkills count as 0 and are left out. With initSkills [101, 0,
      // 205], selected becomes {"1": 101, "3": 205}, while acquired holds 101 under the text of
      // the record's skill1 and 205 under that of skill3.
      const json skill = init.is_array() && init.size() >= std::size_t(i) ? init[std::size_t(i - 1)] : json(0);
      if (!jf::isNum(skill) || jf::whole(skill) == 0) continue;
      selected[std::to_string(i)] = skill;
      acquired[textOf(jf::get(record, ("skill" + std::to_string(i)).c_str()))] = skill;
    }
    record["selectedWeaponSkills"] = selected;
    record["acquiredSkills"] = acquired;
    if (!record.contains("roleSkill")) record["roleSkill"] = json::object();
    auto f = Fighter::createFromRole(record, *team, position);
    if (!f) continue;
    // These values are set after creation so that they replace whatever the record gave. The
    // weapon text is what addWeaponSpineName later looks up.
    f->ap = 0;
    f->lv = 1;
    f->weaponType = textOf(jf::get(record, "initialWeapon"));
  }
  return team;
}

std::shared_ptr<Team> GameScene::getRightTeam(const std::vector<json>& monsterRows) {
  auto team = Team::create("right");
  // Row k goes to position k + 1 and a skipped row leaves its position empty: rows [A, null, B]
  // fill positions 1 and 3. Rows after the fourth are ignored.
  for (std::size_t k = 0; k < monsterRows.size() && k < 4; ++k) {
    const json& row = monsterRows[k];
    if (!row.is_object()) continue;
    const json id = jf::get(row, "id");
    if (id.is_null() || textOf(id).empty()) continue;
    Fighter::createFromMonsterId(id, *team, int(k) + 1, 1);
  }
  return team;
}

void GameScene::addWeaponSpineName(const std::vector<std::shared_ptr<Fighter>>& fighters) {
  for (const auto& f : fighters) {
    if (!f) continue;
    // Weapon rows are kept per class, so the table is loaded and unloaded for each fighter. If it
    // fails to load, or the weapon text is empty or has no row, the fighter keeps the skeleton
    // name it had.
    auto table = WeaponsConfNew::create(json(f->clazz));
    if (!table || !table->load()) continue;
    if (!f->weaponType.empty() && table->has(ConfId(f->weaponType))) {
      // The field may be one name or a list of names; of a list the first is used. Any other form
      // clears the name.
      const json names = jf::get(*table->get(ConfId(f->weaponType)), "spineName");
      if (names.is_string()) f->weaponSpineName = names.get<std::string>();
      else if (names.is_array() && !names.empty() && names[0].is_string()) f->weaponSpineName = names[0].get<std::string>();
      else f->weaponSpineName = "";
    }
    table->unload();
  }
}

std::vector<json> GameScene::demoMonsterRows() {
  // The result has four elements from the start, null where nothing is found, so an index always
  // matches its monster field and getRightTeam can derive positions from it.
  std::vector<json> rows(4, nullptr);
  auto teams = MonsterTeamConf::create(testBattleId);
  auto monsters = MonstersConf::create();
  if (!teams->load()) return rows;
  const bool haveMonsters = monsters->load();
  if (const json* team = teams->get(ConfId(testBattleId))) {
    for (int k = 1; k <= 4; ++k) {
      const json id = jf::get(*team, ("monster" + std::to_string(k)).c_str(), json(""));
      if (textOf(id).empty() || !haveMonsters) continue;
      // The row is copied out while the table is loaded, because get returns a pointer and the
      // table is unloaded below. Field "monster3" fills index 2.
      if (const json* row = monsters->get(ConfId(id))) rows[std::size_t(k - 1)] = *row;
    }
  }
  teams->unload();
  if (haveMonsters) monsters->unload();
  return rows;
}

void GameScene::battleDemo() {
  auto left = getLeftTeam();
  // The rows are kept in the member before the right side is built from them.
  mosterTeamData = demoMonsterRows();
  auto right = getRightTeam(mosterTeamData);
  show(BattleScene::create(left, right));
}

// ---------------------------------------------------------------- the map run

void GameScene::mapRun() {
  // Taps are ignored until the flag is cleared, which happens either on the failed status below or
  // when startTaskRun reports its end.
  if (mapRunBusy_) return;
  mapRunBusy_ = true;
  // The task id is taken at the tap, so a change of TASK_ID while the request is out does not
  // alter which task starts.
  const std::string taskId = TASK_ID;
  std::weak_ptr<int> alive = alive_;
  gameServerRequest(json{{"teamInfo", json::array({1, 2, 4, 3})}}, "ChangeTaskPosition",
                    [this, alive, taskId](const json& reply, bool ok) {
                      // When the scene is gone the run is not started at all.
                      if (alive.expired()) return;
                      // A refusal does not stop the road; giving up at the retry dialog does.
                      if (!ok && reply.is_object() && jf::get(reply, "status") == json(NET_FAILED_STATUS)) {
                        mapRunBusy_ = false;
                        return;
                      }
                      startTaskRun(taskId, [this, alive](bool) {
                        if (!alive.expired()) mapRunBusy_ = false;
                      });
                    });
}

// ---------------------------------------------------------------- the card bag

void GameScene::openCardBag() {
  auto cards = GameData::getInstance().getCard();
  if (!cards) return;
  auto team = Team::create("left");
  team->def = 0;
  team->hp = 5;
  team->hpMax = 5;
  team->pAtk = 0;
  int index = 0;
  for (auto& [sid, card] : cards->generateRandomCards(6)) {
    if (!card) continue;
    card->index = ++index;
    // Cards are stored by sid, so a repeated sid would replace the earlier card. The index counts
    // only cards that are present.
    team->depot_cards[sid] = card;
  }
  index = 0;
  for (auto& [sid, card] : cards->generateRandomCards(6)) {
    // Active skill cards are not equipped and use up no index, so the equipped cards are numbered
    // from 1 without gaps and can be fewer than the six drawn.
    if (!card || card->typeId() == CardModel::CARD_TYPE.ACTIVE_SKILL) continue;
    card->index = ++index;
    team->equip_cards[sid] = card;
  }
  // The layer gets only a raw pointer to the team, so the scene keeps the shared one. Opening the
  // bag again replaces it.
  cardTeam_ = team;
  addOver(*this, CardMainLayer::create(team.get(), nullptr));
}

// ---------------------------------------------------------------- spare actions

void GameScene::Spare::skillStudy(GameScene&) { missing("CartSkillStudyLayer"); }
void GameScene::Spare::armourShop(GameScene&) { missing("ArmorShopScene"); }
void GameScene::Spare::taskList(GameScene&) { missing("TaskListLayer"); }
void GameScene::Spare::catInformation(GameScene&) { missing("CartCatInformationScene"); }
void GameScene::Spare::weaponShop(GameScene&) { missing("WeaponShopScene"); }
void GameScene::Spare::careerChoice(GameScene&) { missing("SelectCareerScene"); }

void GameScene::Spare::colosseumFormation(GameScene&) {
  // The formation is pushed, not swapped in, so the menu scene stays beneath it and can be
  // returned to. The callback only prints the result.
  tw::Director::getInstance()->pushScene(FormationScene::createColosseum([](bool ok, const json& slots, const json*) {
    std::printf("colosseum formation: %s %s\n", ok ? "true" : "false", slots.dump().c_str());
  }));
}
void GameScene::Spare::skeletonDemo(GameScene&) { tw::Director::getInstance()->replaceScene(SpineAnimDemo::create()); }
void GameScene::Spare::skeletonDemo2(GameScene&) { tw::Director::getInstance()->replaceScene(SpineAnimDemo::create()); }
void GameScene::Spare::animationChecker(GameScene&) {
  tw::Director::getInstance()->replaceScene(FileCheckScene::create());
}
void GameScene::Spare::maze(GameScene& s) {
  auto layer = MazeLayer::create(20);
  if (!layer) return;
  layer->setPosition(tw::Vec2{0, 0});
  s.addChild(layer, 100);
}
void GameScene::Spare::generatorSample(GameScene&) {
  std::mt19937 gen(std::random_device{}());
  std::string line;
  // The remainder is 0 to 2, so each number is 1, 2 or 3. The last one gets no trailing space.
  for (int i = 0; i < 100; ++i) line += std::to_string(1 + int(gen() % 3)) + (i < 99 ? " " : "");
  std::printf("%s\n", line.c_str());
}
void GameScene::Spare::heroListWithSides(GameScene& s) {
  // This call must come first, because it also fills s.roles, which is passed to the hero list at
  // the end.
  auto left = s.getLeftTeam();
  s.mosterTeamData = demoMonsterRows();
  auto right = s.getRightTeam(s.mosterTeamData);
  std::vector<std::shared_ptr<Fighter>> fighters;
  for (auto& [pos, f] : left->fighters) {
    (void)pos;
    if (f) fighters.push_back(f);
  }
  // The list shares its Fighter objects with the left team, so the names set here are seen by the
  // scene created next.
  addWeaponSpineName(fighters);
  show(RoleListScene::create(true, s.roles, left, right));
}
void GameScene::Spare::heroList(GameScene&) { tw::Director::getInstance()->replaceScene(RoleListScene::create()); }
void GameScene::Spare::titleScreen(GameScene&) { tw::Director::getInstance()->replaceScene(BeginScene::create()); }
void GameScene::Spare::hub(GameScene&) { tw::Director::getInstance()->replaceScene(MainScene::create()); }
