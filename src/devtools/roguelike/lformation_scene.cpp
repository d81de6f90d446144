/*
 * Runs a squad-picking screen: a scrolling grid of hero heads, four pads showing animated figures,
 * and a drag layer that carries a figure between them. The factories store the mode and any
 * supplied roster first, then init() builds the widgets, loads the data and hooks the input, each
 * step using what the one before it made. Hero records sit in roleData behind shared pointers, so
 * a head and the scene read the same isUp flag and hp. formationData maps the slot texts "1" to
 * "5" to hero ids and is a draft: taps and drags edit it, and a commit copies it to the table that
 * belongs to the mode. dragMode links the touch handlers with the grid events, telling whether a
 * lifted pad hero, a grid head or nothing is being dragged.
 */
#include "devtools/roguelike/lformation_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "core/tint_helpers.h"
#include "data/cart_models.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "devtools/roguelike/rl_data.h"
#include "devtools/roguelike/rl_result_scenes.h"
#include "formation/bag_layer.h"
#include "formation/formation_items.h"
#include "heroes/cart_role_layer.h"
#include "map/map_manager.h"
#include "platform/render/texture.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/event_dispatcher.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/text.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
namespace fm = formation;

// Keeps dragged figures above the layout. The bag and the hero pages are added at this value plus
// 10, so they cover the drag layer as well.
constexpr int kDragZ = 10000;

tw::Director* director() { return tw::Director::getInstance(); }
// Returns a copy, so edits to the draft never reach the model it came from. Anything that is not
// an object becomes an empty one, because writing or erasing a text key on a JSON array would
// throw.
json objectOr(const json& v) { return v.is_object() ? v : json::object(); }
std::string key(long long v) { return std::to_string(v); }

/// The first skeleton name of the weapon row of the entry's weapon type, "" when none.
std::string weaponSkeleton(const json& entry) {
  const json type = jf::get(jf::get(entry, "weapon", json::object()), "type");
  if (!jf::isNum(type)) return "";
  // The hero id picks the conf, and the weapon type then picks the row inside it. A conf that
  // names no files is dropped before load() is tried.
  auto conf = WeaponsConfNew::create(jf::get(entry, "id"));
  if (!conf || (conf->baseFiles().empty() && conf->files().empty()) || !conf->load()) return "";
  std::string out;
  if (conf->has(ConfId(type)))
    if (const json* row = conf->get(ConfId(type))) {
      // The field may be a list or plain text: ["a", "b"] and "a" both give "a". The result is
      // copied into out, so it stays valid after unload().
      const json names = jf::get(*row, "spineName");
      if (names.is_array() && !names.empty() && names[0].is_string()) out = names[0].get<std::string>();
      else if (names.is_string()) out = names.get<std::string>();
    }
  conf->unload();
  return out;
}

// The sound plays on press but the action runs on release, so a cancelled touch does nothing more.
// The widget keeps the action for as long as it keeps the listener, which is why callers capture
// the scene weakly.
void onRelease(tw::ui::Widget* w, std::function<void()> act) {
  if (!w) return;
  w->setTouchEnabled(true);
  w->addTouchEventListener([act = std::move(act)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended) act();
  });
}

}  // namespace

// ---- head item ----

std::shared_ptr<LFormationHeadItem> LFormationHeadItem::create() {
  auto item = std::make_shared<LFormationHeadItem>();
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  item->setContentSize(tw::Size{150, 140});
  r->setPosition(tw::Vec2{10, -20});
  item->addChild(r);
  item->headImage = ref.require<tw::ui::ImageView>("headImage");
  item->shangzhenImage = ref.require<tw::ui::ImageView>("shangzhenImage");
  item->zhenwangImage = ref.require<tw::ui::ImageView>("zhenwangImage");
  item->hpProgress = ref.require<tw::ui::LoadingBar>("hpProgress");
  item->apProgress = ref.require<tw::ui::LoadingBar>("apProgress");
  item->hpBg = ref.require<tw::ui::Widget>("Image_15");
  item->apBg = ref.require<tw::ui::Widget>("Image_16");
  item->lbLv = ref.require<tw::ui::Text>("lb_lv");
  item->lightImage = ref.require<tw::ui::Widget>("lightImage");
  // The light and both marks start hidden; drawMarks() decides on the two marks once a record is
  // set.
  item->lightImage->setVisible(false);
  item->shangzhenImage->setVisible(false);
  item->zhenwangImage->setVisible(false);
  return item;
}

// Keeps the shared record, not a copy, so later changes to it show at the next redraw. A null
// record leaves the widgets as they were.
void LFormationHeadItem::setRoleData(LRoleEntry entry, bool showBars) {
  entry_ = std::move(entry);
  bars_ = showBars;
  if (!entry_) return;
  const json& e = *entry_;
  roleId = key(jf::wholeAt(e, "id"));
  lbLv->setString(std::to_string(jf::wholeAt(e, "lv")));
  hpBg->setVisible(bars_);
  apBg->setVisible(bars_);
  hpProgress->setVisible(bars_);
  apProgress->setVisible(bars_);
  if (bars_) {
    const double hpMax = jf::numAt(e, "hpMax"), apMax = jf::numAt(e, "apMax");
    // Hp 30 of 120 gives 25 percent. A maximum of 0 or less gives an empty bar, which avoids a
    // division by zero.
    hpProgress->setPercent(hpMax > 0 ? static_cast<float>(jf::numAt(e, "hp") * 100 / hpMax) : 0.f);
    apProgress->setPercent(apMax > 0 ? static_cast<float>(jf::numAt(e, "ap") * 100 / apMax) : 0.f);
  }
  drawMarks();
}

// Writes through the shared record, so the scene's entry() sees the new flag too. The null check
// also guards drawMarks(), which dereferences the record unchecked.
void LFormationHeadItem::changeUp(bool inSquad) {
  if (!entry_) return;
  (*entry_)["isUp"] = inSquad;
  drawMarks();
}

void LFormationHeadItem::drawMarks() {
  const json& e = *entry_;
  const bool up = jf::flagAt(e, "isUp");
  // Without bars a hero is not drawn as fallen, whatever its hp.
  const bool fallen = bars_ && jf::numAt(e, "hp") <= 0;
  // The fallen mark wins: a hero who is in the squad with 0 hp shows that mark alone.
  shangzhenImage->setVisible(up && !fallen);
  zhenwangImage->setVisible(fallen);
  const auto grey = FormationHeadItem::getCurRoleGrayHeadById(jf::wholeAt(e, "id"));
  // A squad member uses its grey head picture if one exists for the id; otherwise the record's own
  // icon is loaded. The tint below is set both ways on each redraw, so an earlier grey does not
  // linger.
  headImage->loadTexture(up && grey ? *grey : jf::textAt(e, "characterIcon"));
  if (fallen) greyUIImageView(headImage);
  else originalUIImageView(headImage);
}

// ---- pad item ----

std::shared_ptr<LFormationRoleItem> LFormationRoleItem::create(int pad, Lookup lookup) {
  auto item = std::make_shared<LFormationRoleItem>();
  item->pad = pad;
  item->lookup_ = std::move(lookup);
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  item->setContentSize(r->getContentSize());
  item->addChild(r);
  item->baseImage = ref.require<tw::ui::Widget>("baseImage");
  item->baseLightImage = ref.require<tw::ui::Widget>("baseLightImage");
  item->numImage = ref.require<tw::ui::Widget>("numImage");
  item->roleAnimLayer = ref.require<tw::ui::Widget>("roleAnimLayer");
  item->baseLightImage->setVisible(false);
  item->numImage->setVisible(false);
  return item;
}

// Builds file names from the record: spineName "x" loads anim/stay_x.json and anim/stay_x.atlas,
// and a weapon skeleton "y" adds anim/y.atlas as the extra atlas. The result can be null, so
// callers check it.
std::shared_ptr<tw::SkeletonAnimation> LFormationRoleItem::makeFigure(const json& entry, bool withWeapon) {
  const std::string spine = jf::textAt(entry, "spineName");
  std::optional<std::string> skin;
  if (withWeapon) {
    const std::string weapon = weaponSkeleton(entry);
    if (!weapon.empty()) skin = "anim/" + weapon + ".atlas";
  }
  auto sk = SpineUtil_createSkeletonAnimation("anim/stay_" + spine + ".json", "anim/stay_" + spine + ".atlas", 0.65f, skin);
  if (sk) sk->setAnimation(0, "stay", true);
  return sk;
}

// An empty id means an empty pad and is stored as "0". The mode is saved even when the id is
// unchanged, but the figure is rebuilt only for a new id.
void LFormationRoleItem::setRoleId(const std::string& id, int m) {
  const std::string next = id.empty() ? "0" : id;
  mode = m;
  if (next == roleId) return;
  roleId = next;
  update();
}

// Drops the old figure first, so a missing record or a skeleton that fails to load leaves the pad
// bare with figure null. In those cases roleId still holds the requested id.
void LFormationRoleItem::update() {
  if (figure) figure->removeFromParent();
  figure = nullptr;
  if (roleId == "0") return;
  LRoleEntry e = lookup_ ? lookup_(roleId) : nullptr;
  if (!e) return;
  // In these two modes makeFigure() skips the weapon lookup, and with it the loading of the weapon
  // conf.
  const bool weapon = mode != LFormationScene::TYPE_FIGHTSKILL && mode != LFormationScene::TYPE_ROGUELIKE;
  auto sk = makeFigure(*e, weapon);
  if (!sk) return;
  sk->setName("figure");
  const tw::Size s = roleAnimLayer->getContentSize();
  // Stands the figure at the bottom centre of its layer: a width of 200 puts it at x 100, y 0.
  sk->setPosition(tw::Vec2{s.width / 2, 0});
  roleAnimLayer->addChild(sk);
  // A raw pointer is enough because the layer owns the figure as its child. update() clears the
  // pointer whenever it removes that child.
  figure = sk.get();
}

void LFormationRoleItem::setLight(bool on) { baseLightImage->setVisible(on); }

// Gives the world position of the same bottom-centre point that update() uses, so a figure flown
// there lands where the pad's own figure stands.
tw::Vec2 LFormationRoleItem::getRoleAniLayerPosition() const {
  const tw::Size s = roleAnimLayer->getContentSize();
  return roleAnimLayer->convertToWorldSpace(tw::Vec2{s.width / 2, 0});
}

// ---- factories ----

std::shared_ptr<LFormationScene> LFormationScene::make(int mode, OkCallback cb) {
  // Leaves init() to the caller, so a factory can put a roster and a formation in place before
  // initData() reads them.
  auto s = std::make_shared<LFormationScene>();
  s->setName("LFormationScene");
  s->sceneType = mode;
  s->okCallback = std::move(cb);
  return s;
}

std::shared_ptr<LFormationScene> LFormationScene::createPVE(OkCallback cb) {
  auto s = make(TYPE_PVE, std::move(cb));
  s->init();
  return s;
}
std::shared_ptr<LFormationScene> LFormationScene::createPVEInMap(OkCallback cb) {
  auto s = make(TYPE_PVE_INMAP, std::move(cb));
  s->init();
  return s;
}
std::shared_ptr<LFormationScene> LFormationScene::createPVPAttack(OkCallback cb) {
  auto s = make(TYPE_PVP_ATTACK, std::move(cb));
  s->init();
  return s;
}
std::shared_ptr<LFormationScene> LFormationScene::createPVPDefence(OkCallback cb) {
  auto s = make(TYPE_PVP_DEFENCE, std::move(cb));
  s->init();
  return s;
}
std::shared_ptr<LFormationScene> LFormationScene::createColosseum(OkCallback cb) {
  auto s = make(TYPE_COLOSSEUM, std::move(cb));
  s->init();
  return s;
}
std::shared_ptr<LFormationScene> LFormationScene::createFightSkillsMatch(const json& roster, OkCallback cb) {
  auto s = make(TYPE_FIGHTSKILL, std::move(cb));
  s->fightSkillRoles = objectOr(roster);
  s->init();
  return s;
}
// The formation must come from the caller: for this mode initData() takes the heroes from the
// roster and leaves formationData as it was set here.
std::shared_ptr<LFormationScene> LFormationScene::createRoguelike(const json& roster, const json& formation, OkCallback cb) {
  auto s = make(TYPE_ROGUELIKE, std::move(cb));
  s->fightSkillRoles = objectOr(roster);
  s->formationData = objectOr(formation);
  s->init();
  return s;
}
// Sets neither roster nor formation, so it suits modes whose heroes come from the player's own
// data.
std::shared_ptr<LFormationScene> LFormationScene::createOfMode(int mode, OkCallback cb) {
  auto s = make(mode, std::move(cb));
  s->init();
  return s;
}

// ---- building ----

void LFormationScene::init() {
  // The scene must already be held by a shared_ptr here, since initUI() and initEvent() call
  // shared_from_this(), which throws otherwise. That rules out calling init() from a constructor.
  initUI();
  initData();
  initEvent();
}

void LFormationScene::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  addChild(r);
  root = r.get();
  // Centres a layout 1334 wide: a visible width of 1600 gives (1600 - 1334) / 2 = 133. The root
  // moves right by that much, and the back button, bag button and edit panel move left by the same
  // amount to stay at the screen's left side.
  const float shift = (director()->getVisibleSize().width - 1334.f) / 2;
  root->setPosition(root->getPosition() + tw::Vec2{shift, 0});
  backBtn = ref.require<tw::ui::Button>("backBtn");
  bagBtn = ref.require<tw::ui::Button>("bagBtn");
  editPanel = ref.require<tw::ui::Widget>("pnl_edit_role");
  for (tw::Node* n : {static_cast<tw::Node*>(backBtn), static_cast<tw::Node*>(bagBtn), static_cast<tw::Node*>(editPanel)})
    n->setPosition(n->getPosition() - tw::Vec2{shift, 0});
  auto* cart = ref.require<tw::ui::Button>("cartBtn");
  cart->setPosition(cart->getPosition() + tw::Vec2{shift, 0});
  cart->setVisible(false);
  titleImage = ref.require<tw::ui::ImageView>("titleImage");
  fightPoint = ref.require<tw::ui::Text>("fightPoint");
  startBtn = ref.require<tw::ui::Button>("startBtn");
  auto* textFight = ref.require<tw::ui::Widget>("startTextFight");
  auto* textOk = ref.require<tw::ui::Widget>("startTextOK");
  editBtn = ref.require<tw::ui::Button>("btn_edit_role");
  editCaption = ref.require<tw::ui::Text>("lbl_edit_role");
  followerImage = ref.require<tw::ui::Widget>("img_follower");
  auto* listLayer = ref.require<tw::ui::Widget>("listLayer");
  for (const char* n : {"btnLeftPage", "btnRightPage", "btn_tab_cat", "btn_tab_follower"})
    ref.require<tw::ui::Widget>(n)->setVisible(false);
  auto* editSkill = ref.require<tw::ui::Widget>("lb_editSkill");

  // Title, start text and bag button by mode (modes 1, 6 and 99 keep the layout's own).
  const char* title = nullptr;
  int start = 0;  // 0 layout, 1 OK, 2 fight
  bool bag = sceneType == TYPE_PVE;
  switch (sceneType) {
    case TYPE_PVE: title = "ui/formation/formation_title_maoxian.png"; break;
    case TYPE_PVE_INMAP: title = "ui/formation/formation_title_maoxian.png"; start = 1; break;
    case TYPE_PVP_ATTACK: title = "ui/formation/formation_title_jingong.png"; start = 1; break;
    case TYPE_PVP_DEFENCE: title = "ui/formation/formation_title_fangshou.png"; start = 1; break;
    case TYPE_COLOSSEUM: title = "ui/formation/formation_title_doushou.png"; start = 2; break;
    case TYPE_ENDLESS: title = "ui/formation/formation_title_wujin.png"; break;
    case TYPE_ENDLESS_INMAP: title = "ui/formation/formation_title_wujin.png"; start = 1; break;
    case TYPE_FIGHTSKILL: title = "ui/formation/formation_title_douji.png"; start = 1; break;
    default: break;
  }
  if (title) titleImage->loadTexture(title);
  if (start) {
    textOk->setVisible(start == 1);
    textFight->setVisible(start == 2);
  }
  // The backpack panel closes only for the modes it carries potions for.
  bagBtn->setVisible(bag);
  // With the edit button hidden, pnlStatus keeps its starting value in these modes, because that
  // button's handler is the one place here that changes it. Taps on heads therefore go on placing
  // heroes.
  const bool noEdit = sceneType == TYPE_PVE_INMAP || sceneType == TYPE_FIGHTSKILL;
  if (noEdit) editBtn->setVisible(false);
  if (sceneType == TYPE_FIGHTSKILL) editSkill->setVisible(false);
  editPanel->setVisible(false);

  // One grid holds every head, however many: it scrolls.
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 2);
  grid->setName("headGrid");
  grid->setContentSize(listLayer->getContentSize());
  grid->setItemMargin(0, -4);
  grid->setClippingEnabled(true);
  listLayer->addChild(grid);
  headGrid = grid.get();

  // The pads belong to the scene and keep this lookup, so a strong pointer in it would form a
  // cycle and the scene would never be freed.
  std::weak_ptr<LFormationScene> weak = std::static_pointer_cast<LFormationScene>(shared_from_this());
  for (int n = 1; n <= 4; ++n) {
    auto* holder = ref.require<tw::ui::Widget>("roleLayer" + std::to_string(n));
    auto pad = LFormationRoleItem::create(n, [weak](const std::string& id) -> LRoleEntry {
      auto self = weak.lock();
      return self ? self->entry(id) : nullptr;
    });
    holder->addChild(pad);
    // Pad n is stored at index n - 1, an offset used throughout the scene. The holder owns the
    // pad, so the raw pointer stays good while the layout stands.
    roleAnimLayers.push_back(pad.get());
  }
  auto layer = tw::Layer::create();
  layer->setName("drag_layer");
  addChild(layer, kDragZ);
  // Serves two purposes: it is the parent of dragged figures and the node whose place in the scene
  // graph ranks the touch listener.
  dragLayer = layer.get();
}

// Works in a fixed order: choose heroes and formation by mode, build uniform records, empty the
// slots of unusable heroes, then create heads and pad figures. The heads come after the slot check
// so that their first drawing already has the right isUp flag.
void LFormationScene::initData() {
  auto& gd = GameData::getInstance();
  auto player = gd.getPlayer();
  json source = json::object();  // hero id text -> hero record
  bool runHp = false;
  switch (sceneType) {
    case TYPE_PVE_INMAP: {
      auto& run = MapManager::getInstance();
      formationData = objectOr(run.teamFormation);
      // During a map run the follower in slot 5 is taken from the cart, replacing whatever the
      // run's formation holds there.
      if (auto cart = gd.getCartFighters(); cart && cart->drivers.is_object() && cart->drivers.contains("5"))
        formationData["5"] = cart->drivers["5"];
      const json team = run.teamData;
      // The team may be a list or a keyed table; both are re-keyed by the hero's own id. Rows
      // without a positive id are dropped.
      if (team.is_array() || team.is_object())
        for (const auto& r : team)
          if (r.is_object() && jf::wholeAt(r, "id") > 0) source[key(jf::wholeAt(r, "id"))] = r;
      runHp = true;
      break;
    }
    case TYPE_FIGHTSKILL:
      source = fightSkillRoles;
      formationData = player ? objectOr(player->battlePosition) : json::object();
      break;
    case TYPE_ROGUELIKE:
      source = fightSkillRoles;
      break;
    default: {
      if (auto roles = gd.getRoles()) source = objectOr(roles->roles);
      if (sceneType == TYPE_PVE) {
        if (auto cart = gd.getCartFighters()) formationData = objectOr(cart->drivers);
      } else if (player && sceneType == TYPE_PVP_ATTACK) {
        formationData = objectOr(player->arenaAtkPosition);
      } else if (player && sceneType == TYPE_PVP_DEFENCE) {
        formationData = objectOr(player->arenaDefPosition);
      } else if (player && sceneType == TYPE_COLOSSEUM) {
        formationData = objectOr(player->colosseumPosition);
        rolesStatus = player->colosseumRoleStatus;
      }
    }
  }
  roleData.clear();
  for (const auto& [k, r] : source.items()) {
    if (!r.is_object()) continue;
    // A record without an id of its own falls back to its key in the source table.
    const long long id = jf::wholeAt(r, "id", jf::whole(json(k)));
    if (id <= 0) continue;
    // Each record is built afresh from chosen fields, so marking a hero as in the squad does not
    // alter the player's data. Both ap values are 8 unless a map run supplies its own below.
    json e = {{"id", id},
              {"characterIcon", jf::get(r, "characterIcon", json(""))},
              {"hpMax", jf::get(r, "hpMax", json(0))},
              {"apMax", 8},
              {"ap", 8},
              {"isUp", false},
              {"weapon", jf::get(r, "weapon", json::object())},
              {"spineName", jf::get(r, "spineName", json(""))},
              {"lv", jf::get(r, "lv", json(1))}};
    // Only a map run keeps wounds: a hero with hpMax 120 and saved hp 30 has 30 there and 120 in
    // other modes. Without hp or hpMax the value is 0, and such a hero cannot be placed.
    e["hp"] = runHp && r.contains("hp") ? r["hp"] : e["hpMax"];
    if (runHp) {
      if (r.contains("ap")) e["ap"] = r["ap"];
      if (r.contains("apMax")) e["apMax"] = r["apMax"];
    }
    roleData[key(id)] = std::make_shared<json>(std::move(e));
  }
  // The status function takes one table of plain records, so they are copied out and then back by
  // key into the same shared objects. This comes before the slot check and the heads, so both read
  // the updated records.
  if (sceneType == TYPE_COLOSSEUM) {
    json records = json::object();
    for (auto& [k, e] : roleData) records[k] = *e;
    fm::applyColosseumStatus(records, rolesStatus);
    for (auto& [k, e] : roleData) *e = records[k];
  }
  for (int n = 1; n <= 4; ++n) {
    const long long id = fm::slotRole(formationData, n);
    if (id == 0) continue;
    auto e = entry(id);
    // A hero who is missing from the roster or has no hp loses the slot: hero 7 with hp 0 in slot
    // 2 leaves "2" set to 0. Slot 5 is not checked here.
    if (!e || jf::numAt(*e, "hp") <= 0) formationData[key(n)] = 0;
    else (*e)["isUp"] = true;
  }
  // This also decides where fallen heroes are marked, since drawMarks() looks at hp only when the
  // bars are on.
  const bool bars = sceneType == TYPE_COLOSSEUM || sceneType == TYPE_PVE_INMAP;
  for (auto& [k, e] : roleData) {
    auto head = LFormationHeadItem::create();
    head->setRoleData(e, bars);
    headGrid->pushBackCustomItem(head);
    roleHeadItems[k] = head.get();
  }
  headGrid->refreshView();
  followerImage->setVisible(fm::slotRole(formationData, 5) > 0);
  // The pads find their figures through entry(), so roleData must be filled and the bad slots
  // emptied before this.
  for (int n = 1; n <= 4; ++n) roleAnimLayers[n - 1]->setRoleId(key(fm::slotRole(formationData, n)), sceneType);
  updateFc();
}

void LFormationScene::initEvent() {
  std::weak_ptr<LFormationScene> weak = std::static_pointer_cast<LFormationScene>(shared_from_this());
  listener_ = tw::EventListenerTouchOneByOne::create();
  // Touches are not swallowed, so the grid below still receives them and can scroll or report a
  // selected head.
  listener_->setSwallowTouches(false);
  listener_->onTouchBegan = [weak](const tw::Touch& t, const tw::InputEvent&) {
    auto self = weak.lock();
    if (self) self->onTouchBegan(t.location);
    return self != nullptr;
  };
  listener_->onTouchMoved = [weak](const tw::Touch& t, const tw::InputEvent&) {
    if (auto self = weak.lock()) self->onTouchMoved(t.location);
  };
  listener_->onTouchEnded = [weak](const tw::Touch& t, const tw::InputEvent&) {
    if (auto self = weak.lock()) self->onTouchEnded(t.location);
  };
  listener_->onTouchCancelled = [weak](const tw::Touch&, const tw::InputEvent&) {
    if (auto self = weak.lock()) self->onTouchCancelled();
  };
  director()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, dragLayer);
  headGrid->addEventListener([weak](tw::ui::GridList*, tw::ui::GridListEvent e, long index) {
    if (auto self = weak.lock()) self->onGridEvent(static_cast<int>(e), index);
  });
  // Wraps a member function in a callback that does nothing once the scene is gone, so the buttons
  // do not keep the scene alive.
  auto act = [weak](void (LFormationScene::*fn)()) {
    return [weak, fn] {
      if (auto self = weak.lock()) ((*self).*fn)();
    };
  };
  onRelease(backBtn, act(&LFormationScene::onBack));
  onRelease(startBtn, act(&LFormationScene::onStart));
  onRelease(bagBtn, act(&LFormationScene::showBag));
  onRelease(editBtn, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Reads the state before switching: coming from role editing, skill is true, the panel opens
    // and the caption changes to the "finish editing" text. While that state lasts, tapping a head
    // opens the hero's page instead of placing the hero.
    const bool skill = self->pnlStatus == PNLSTATUS_EDIT_ROLE;
    self->pnlStatus = skill ? PNLSTATUS_EDIT_SKILL : PNLSTATUS_EDIT_ROLE;
    self->editPanel->setVisible(skill);
    self->editCaption->setString(skill ? "完成编辑" : "编辑角色");
  });
  onRelease(followerImage, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Changes just the draft. The model loses its slot 5 at the next commit that writes five
    // slots, because writeSlots() erases empty ones.
    self->formationData.erase("5");
    self->followerImage->setVisible(false);
    self->updateFc();
  });
}

// Zero and negative ids stand for an empty slot and give null without a lookup.
LRoleEntry LFormationScene::entry(long long id) const { return id > 0 ? entry(key(id)) : nullptr; }

// Hands out the live shared record, so a change made through it is seen by the head as well.
LRoleEntry LFormationScene::entry(const std::string& id) const {
  auto it = roleData.find(id);
  return it == roleData.end() ? nullptr : it->second;
}

// Sums slots 1 to 5, follower included; empty slots and heroes without data add nothing. Modes
// with a supplied roster compute from those records, since their heroes need not belong to the
// player.
void LFormationScene::updateFc() {
  long long sum = 0;
  const bool given = sceneType == TYPE_FIGHTSKILL || sceneType == TYPE_ROGUELIKE;
  auto roles = GameData::getInstance().getRoles();
  for (int n = 1; n <= 5; ++n) {
    const long long id = fm::slotRole(formationData, n);
    if (id <= 0) continue;
    if (given) {
      if (fightSkillRoles.contains(key(id))) sum += RolesModel::fightCapacity(fightSkillRoles[key(id)]);
    } else if (roles) {
      sum += roles->getRoleFcbyRoleId(id);
    }
  }
  fightPoint->setString(std::to_string(sum));
}

void LFormationScene::showTab(int) {
  // Both tab buttons are hidden: the heroes' tab is the one shown, with no page buttons.
}

// A result of 0 means no pad is free, which onGridEvent() answers by flashing the pads.
int LFormationScene::getCurLeftRolePos() const { return fm::freeSlotForTap(formationData, {}); }

// Returns 1 to 4, or 0 for no pad. The bounds are strict, so with a holder spanning x 100 to 300 a
// touch at exactly 100 misses. Comparing two converted corners works only while the holders are
// not rotated.
int LFormationScene::getRolePositionByLocation(tw::Vec2 world) const {
  for (int n = 1; n <= 4; ++n) {
    auto* holder = roleAnimLayers[n - 1]->getParent();
    if (!holder) continue;
    const tw::Size s = holder->getContentSize();
    const tw::Vec2 lo = holder->convertToWorldSpace({0, 0}), hi = holder->convertToWorldSpace({s.width, s.height});
    if (world.x > lo.x && world.x < hi.x && world.y > lo.y && world.y < hi.y) return n;
  }
  return 0;
}

// At most one figure is dragged at a time, so the old one goes first. If the skeleton cannot be
// made, an empty node takes its place and the drag carries on unseen.
void LFormationScene::addNewDragRole(LRoleEntry e, tw::Vec2 p) {
  removeDragRole();
  if (!e) return;
  auto sk = LFormationRoleItem::makeFigure(*e, true);
  std::shared_ptr<tw::Node> node = sk ? std::static_pointer_cast<tw::Node>(sk) : tw::Node::create();
  node->setName("drag_role");
  node->setPosition(p);
  dragLayer->addChild(node);
  dragFigure = node.get();
}

void LFormationScene::changeDragPosition(tw::Vec2 p) {
  if (dragFigure) dragFigure->setPosition(p);
}

void LFormationScene::removeDragRole() {
  if (dragFigure) dragFigure->removeFromParent();
  dragFigure = nullptr;
}

// Moves for 0.1 s, waits 0.1 s, runs the callback, then removes the figure. With nothing to move,
// the callback runs at once.
void LFormationScene::moveDragToPosition(tw::Vec2 p, std::function<void()> then) {
  if (!dragFigure) {
    if (then) then();
    return;
  }
  tw::Node* fig = dragFigure;
  // Let go of before the flight starts, so a new touch calling removeDragRole() cannot cut it
  // short. The action sequence removes the node itself.
  dragFigure = nullptr;
  fig->runAction(tw::Sequence::create(tw::MoveTo::create(0.1f, p), tw::DelayTime::create(0.1f),
                                      tw::CallFunc::create([then = std::move(then)] { if (then) then(); }),
                                      tw::RemoveSelf::create()));
}

void LFormationScene::lightsOff() {
  for (auto* pad : roleAnimLayers) pad->setLight(false);
}

// A hero with a head is changed through it so the picture is redrawn; without one, only the
// record's flag is set.
void LFormationScene::markHead(long long id, bool up) {
  auto it = roleHeadItems.find(key(id));
  if (it != roleHeadItems.end()) it->second->changeUp(up);
  else if (auto e = entry(id)) (*e)["isUp"] = up;
}

// Keeps slot table, head mark and pad figure in step. The pad must be 1 to 4. The hero must not
// hold another slot, and a displaced hero is the caller's job, through leaveSquad().
void LFormationScene::placeOnPad(int pad, long long id) {
  formationData[key(pad)] = id;
  markHead(id, true);
  roleAnimLayers[pad - 1]->setRoleId(key(id), sceneType);
}

// Clears the mark and drops cached textures whose name contains the hero's spine name. The slot
// and the pad are not touched, so the caller must have updated them.
void LFormationScene::leaveSquad(long long id) {
  markHead(id, false);
  if (auto e = entry(id)) {
    const std::string spine = jf::textAt(*e, "spineName");
    if (!spine.empty()) tw::TextureCache::getInstance().removeTexturesWithKeyword(spine);
  }
}

// ---- touches: the drag layer sees each phase before the grid ----

void LFormationScene::onTouchBegan(tw::Vec2 p) {
  isMoved = false;
  touchBegan = p;
  dragRoleData = nullptr;
  dragRolePosition = 0;
  const int pad = getRolePositionByLocation(p);
  const long long id = pad > 0 ? fm::slotRole(formationData, pad) : 0;
  // A slot whose hero has no record cannot be lifted; the touch then counts as no drag.
  if (id > 0 && entry(id)) {
    dragRoleData = entry(id);
    dragRolePosition = pad;
    addNewDragRole(dragRoleData, p);
    roleAnimLayers[pad - 1]->setRoleId("0", sceneType);
    // While lifted, the hero is in no slot, but its isUp flag stays true. Its head therefore stays
    // marked and is not free to pick, and dropping it back on a pad needs no new mark.
    formationData.erase(key(pad));
    dragMode = DRAG_MODE_ROLE;
  } else {
    dragMode = DRAG_MODE_NONE;
  }
}

void LFormationScene::onTouchMoved(tw::Vec2 p) {
  // Set before the mode check, so that dropLiftedRole() can tell a drag from a plain tap.
  isMoved = true;
  if (dragMode == DRAG_MODE_NONE) return;
  // A head turns into a visible drag only after a pull of more than 50 to the left: from x 900,
  // 850 is not enough but 849 is. Once shown, the figure stays visible even if the finger moves
  // back.
  if (dragMode == DRAG_MODE_HEAD && touchBegan.x - p.x > 50) {
    headGrid->setDirection(tw::ui::ScrollDirection::Horizontal);
    if (dragFigure) dragFigure->setVisible(true);
  }
  changeDragPosition(p);
  lightsOff();
  if (const int pad = getRolePositionByLocation(p)) roleAnimLayers[pad - 1]->setLight(true);
}

void LFormationScene::onTouchEnded(tw::Vec2 p) {
  lightsOff();
  removeDragRole();
  const int target = getRolePositionByLocation(p);
  if (dragMode == DRAG_MODE_ROLE && dragRoleData) {
    const long long id = jf::wholeAt(*dragRoleData, "id");
    // The result tells what to redraw. If hero 7 is lifted from pad 1 and the result has
    // placedSlot 3 and swappedRole 9, pad 3 shows 7 and pad 1 shows 9. A leftRole is a hero who
    // ended up outside the squad.
    const auto r = fm::dropLiftedRole(formationData, id, dragRolePosition, target, isMoved);
    if (r.placedSlot) roleAnimLayers[r.placedSlot - 1]->setRoleId(key(id), sceneType);
    if (r.swappedRole) roleAnimLayers[dragRolePosition - 1]->setRoleId(key(r.swappedRole), sceneType);
    if (r.leftRole) leaveSquad(r.leftRole);
  } else if (dragMode == DRAG_MODE_HEAD && dragRoleData && target > 0) {
    const long long id = jf::wholeAt(*dragRoleData, "id");
    // A hero who already has a slot is skipped, so the same id cannot stand on two pads.
    if (fm::positionOf(formationData, id) < 0) {
      const auto r = fm::dropStripHead(formationData, id, target);
      if (r.placedSlot) placeOnPad(r.placedSlot, id);
      if (r.leftRole) leaveSquad(r.leftRole);
    }
  }
  dragMode = DRAG_MODE_NONE;
  dragRoleData = nullptr;
  updateFc();
  // Undoes the switch to horizontal made by a head drag, whichever way the touch ended.
  headGrid->setDirection(tw::ui::ScrollDirection::Vertical);
}

void LFormationScene::onTouchCancelled() {
  headGrid->setDirection(tw::ui::ScrollDirection::Vertical);
  // A lifted hero goes back to its pad; the dragged figure goes.
  if (dragMode == DRAG_MODE_ROLE && dragRoleData && dragRolePosition > 0 && fm::slotRole(formationData, dragRolePosition) == 0)
    placeOnPad(dragRolePosition, jf::wholeAt(*dragRoleData, "id"));
  lightsOff();
  removeDragRole();
  dragRoleData = nullptr;
  dragMode = DRAG_MODE_NONE;
  updateFc();
}

void LFormationScene::onGridEvent(int e, long index) {
  const auto ev = static_cast<tw::ui::GridListEvent>(e);
  // A negative index, or an item that is not a head, gives null and the event is ignored.
  auto* head = index >= 0 ? dynamic_cast<LFormationHeadItem*>(headGrid->getItem(static_cast<std::size_t>(index))) : nullptr;
  if (!head || !head->getData()) return;
  LRoleEntry e2 = head->getData();
  curSelectRoleId = head->roleId;
  const long long id = jf::wholeAt(*e2, "id");
  // Only a hero outside the squad with hp left may be picked. After a head is dropped on a pad,
  // isUp is already true when the grid reports the end of the selection, so the hero is not placed
  // twice.
  const bool free = !jf::flagAt(*e2, "isUp") && jf::numAt(*e2, "hp") > 0;
  if (ev == tw::ui::GridListEvent::SelectStart) {
    uikit::playSound(uikit::kButtonSound);
    // The drag layer handles the press first, so this mode means a pad hero is already lifted and
    // must not be replaced.
    if (dragMode == DRAG_MODE_ROLE) return;
    if (free) {
      dragRoleData = e2;
      addNewDragRole(e2, tw::Vec2{0, 0});
      // The figure waits hidden at the origin until onTouchMoved() sees enough pull to the left. A
      // plain tap or a scroll thus never shows it.
      if (dragFigure) dragFigure->setVisible(false);
      dragMode = DRAG_MODE_HEAD;
    } else {
      dragMode = DRAG_MODE_NONE;
    }
    return;
  }
  if (ev != tw::ui::GridListEvent::SelectEnd) return;
  // Comes before the free check, so the page also opens for heroes who are fallen or already in
  // the squad.
  if (pnlStatus == PNLSTATUS_EDIT_SKILL) {
    if (sceneType == TYPE_ROGUELIKE) {
      if (auto layer = RLRoleLayer::create(id, {})) addChild(layer, kDragZ + 10);
    } else if (auto page = CartRoleLayer::create(json(id))) {
      addChild(page, kDragZ + 10);
    }
    return;
  }
  if (!free) return;
  const int pad = getCurLeftRolePos();
  if (pad == 0) {
    ++flashCount;
    // All pads light up for 0.1 s to show that the squad has no room. The scene may be gone by
    // then, hence the weak pointer.
    for (auto* p : roleAnimLayers) p->setLight(true);
    std::weak_ptr<LFormationScene> weak = std::static_pointer_cast<LFormationScene>(shared_from_this());
    runAction(tw::Sequence::create(tw::DelayTime::create(0.1f), tw::CallFunc::create([weak] {
                                     if (auto self = weak.lock()) self->lightsOff();
                                   })));
    return;
  }
  // The pad is taken at once, so a second tap finds the next one; the figure flies to it.
  placeOnPad(pad, id);
  updateFc();
  auto* padItem = roleAnimLayers[pad - 1];
  // Hides the pad's own figure during the flight, so the hero is not seen twice; the callback
  // below shows it again.
  if (padItem->figure) padItem->figure->setVisible(false);
  const tw::Vec2 to = padItem->getRoleAniLayerPosition();
  addNewDragRole(e2, to + tw::Vec2{roleMoveDis, 0});
  std::weak_ptr<LFormationScene> weak = std::static_pointer_cast<LFormationScene>(shared_from_this());
  moveDragToPosition(to, [weak, pad, id] {
    auto self = weak.lock();
    if (!self) return;
    auto* item = self->roleAnimLayers[pad - 1];
    // The pad may have changed during the 0.2 s flight. If hero 7 was lifted off or replaced by 9,
    // roleId no longer matches and the figure now there is left alone.
    if (item->roleId == key(id) && item->figure) item->figure->setVisible(true);
  });
}

// ---- buttons and commits ----

void LFormationScene::showBag() {
  auto weak = std::weak_ptr<LFormationScene>(std::static_pointer_cast<LFormationScene>(shared_from_this()));
  auto bag = BagLayer::create(sceneType, [weak](const json&) {
    if (auto self = weak.lock()) self->bagBtnIsShow = false;
  }, "NOUSE");
  addChild(bag, kDragZ + 10);
  bagBtnIsShow = true;
}

// Leaves without committing, so the draft is dropped. It is blocked while a request is pending.
// The running-scene check keeps the call from popping some other scene.
void LFormationScene::onBack() {
  if (committing) return;
  if (sceneType == TYPE_PVE_INMAP) MapManager::getInstance().loadCurrentScene(3);
  else if (director()->getRunningScene() == this) director()->popScene();
}

void LFormationScene::onStart() {
  if (committing) return;
  switch (sceneType) {
    case TYPE_PVE: commitPVEData(); break;
    case TYPE_PVE_INMAP: commitPVEInMapData(); break;
    case TYPE_PVP_ATTACK: commitPVPAttackData(); break;
    case TYPE_PVP_DEFENCE: commitPVPDefenceData(); break;
    case TYPE_COLOSSEUM: commitColosseumData(); break;
    case TYPE_FIGHTSKILL: commitFightSkillData(); break;
    case TYPE_ROGUELIKE: commitRoguelikeData(); break;
    default: break;
  }
}

bool LFormationScene::checkBeforeCommit() {
  if (fm::checkSlots(formationData)) return true;
  KindlyReminderLayer::show(kEmptyToast);
  return false;
}

// Copies slots 1 to count and erases the empty ones, so a draft with "2" set to 0 leaves no key
// "2" in the table. Keys above count stay as they are.
void LFormationScene::writeSlots(json& table, int count) const {
  if (!table.is_object()) table = json::object();
  for (int n = 1; n <= count; ++n) {
    const long long id = fm::slotRole(formationData, n);
    if (id > 0) table[key(n)] = id;
    else table.erase(key(n));
  }
}

// The table is passed as a function and looked up when the reply arrives, as the model may have
// changed or gone by then; null skips the write. The request must be one of the five names matched
// below, since committing is cleared by the reply.
void LFormationScene::sendCommit(const std::string& request, std::function<json*()> table, bool pop) {
  if (committing) return;
  const json team = fm::teamInfo(formationData, 5);
  // Strong on purpose, unlike the input handlers: the scene has to live until the reply, even if
  // nothing else holds it.
  auto self = std::static_pointer_cast<LFormationScene>(shared_from_this());
  // Set before sending, so that a reply delivered inside the call could not be followed by a flag
  // that stays up.
  committing = true;
  // The model is written once the server accepts; a refusal (its message in the toast)
  // leaves model, scene and callback as they were.
  auto done = [self, table, pop](const json&, bool ok) {
    self->committing = false;
    if (!ok) return;
    if (json* t = table()) self->writeSlots(*t, 5);
    if (pop && director()->getRunningScene() == self.get()) director()->popScene();
    if (self->okCallback) self->okCallback(self->formationData);
  };
  if (request == "ChangeTaskPosition") netRequest_ChangeTaskPosition(team, done);
  else if (request == "ChangeArenaAtkPosition") netRequest_ChangeArenaAtkPosition(team, done);
  else if (request == "ChangeArenaDefPosition") netRequest_ChangeArenaDefPosition(team, done);
  else if (request == "ChangeColosseumPosition") netRequest_ChangeColosseumPosition(team, done);
  else if (request == "ChangeBattlePosition") netRequest_ChangeBattlePosition(team, done);
}

void LFormationScene::commitPVEData() {
  if (!checkBeforeCommit()) return;
  sendCommit("ChangeTaskPosition", [] {
    // The returned address outlives this local pointer only because GameData goes on holding the
    // model.
    auto cart = GameData::getInstance().getCartFighters();
    // The false passed next keeps the scene open after the server accepts, so what follows is up
    // to okCallback.
    return cart ? &cart->drivers : nullptr;
  }, false);
}

void LFormationScene::commitPVEInMapData() {
  if (!checkBeforeCommit()) return;
  auto& run = MapManager::getInstance();
  // The comparison must run before writeSlots(), after which the two tables agree. One changed
  // slot, say 7 replaced by 9 in slot 2, is enough to clear the flag.
  for (int n = 1; n <= 5; ++n)
    if (fm::slotRole(formationData, n) != fm::slotRole(run.teamFormation, n)) run.specialTaskFlag_103 = false;
  // A map run takes the squad directly, with no server request, before the callback and the reload
  // of the map scene.
  writeSlots(run.teamFormation, 5);
  if (okCallback) okCallback(formationData);
  run.loadCurrentScene(3);
}

// Sends the draft and closes the scene once accepted. The other arena, colosseum and battle
// commits follow the same path and differ only in request name and target table.
void LFormationScene::commitPVPAttackData() {
  if (!checkBeforeCommit()) return;
  sendCommit("ChangeArenaAtkPosition", [] {
    auto p = GameData::getInstance().getPlayer();
    return p ? &p->arenaAtkPosition : nullptr;
  }, true);
}

void LFormationScene::commitPVPDefenceData() {
  if (!checkBeforeCommit()) return;
  sendCommit("ChangeArenaDefPosition", [] {
    auto p = GameData::getInstance().getPlayer();
    return p ? &p->arenaDefPosition : nullptr;
  }, true);
}

void LFormationScene::commitColosseumData() {
  if (!checkBeforeCommit()) return;
  sendCommit("ChangeColosseumPosition", [] {
    auto p = GameData::getInstance().getPlayer();
    return p ? &p->colosseumPosition : nullptr;
  }, true);
}

void LFormationScene::commitFightSkillData() {
  if (!checkBeforeCommit()) return;
  sendCommit("ChangeBattlePosition", [] {
    auto p = GameData::getInstance().getPlayer();
    return p ? &p->battlePosition : nullptr;
  }, true);
}

void LFormationScene::commitRoguelikeData() {
  if (!checkBeforeCommit()) return;
  // Writes four slots, so a key "5" already in this table is left alone.
  writeSlots(RLData::getInstance().formation, 4);
  // Popping the scene may release its last owner, and okCallback and formationData are still used
  // afterwards; this pointer keeps them alive to the end.
  auto self = std::static_pointer_cast<LFormationScene>(shared_from_this());
  if (director()->getRunningScene() == this) director()->popScene();
  if (okCallback) okCallback(formationData);
}
