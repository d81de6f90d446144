/*
 * Shows the heroes as a sideways list of cells and opens a CartRoleLayer for the one selected.
 * create loads the layout, fills the list, fits it to a wide screen and then runs the guide steps
 * 8, 15 and 22 that are due. In debug mode the heroes come from the given roster, and a skip
 * button leads to a battle. `ids` is filled in step with the list's items, so an item's index
 * finds its hero, and `leaving_` lets only the first request to leave the scene act.
 */
#include "heroes/role_list_scene.h"

#include "battle/scene/battle_scene.h"
#include "core/begin_scene.h"
#include "core/global_vars.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/conf/conf_rows.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "heroes/cart_role_layer.h"
#include "heroes/cart_role_rules.h"
#include "hub/main_scene.h"
#include "map/model/fighter.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/sys/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "run/task_system_model.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/ui_kit.h"

using nlohmann::json;
using tw::ui::Widget;

namespace {

// Turns a field into display text: a string stays as it is, a number goes through formatNumber,
// and other values are written as JSON, so true gives "true". A record that is no object, an
// absent key and null all give no text.
std::string textOf(const json& rec, const char* key) {
  if (!rec.is_object()) return "";
  auto it = rec.find(key);
  if (it == rec.end() || it->is_null()) return "";
  if (it->is_string()) return it->get<std::string>();
  if (jf::isNum(*it)) return formatNumber(jf::num(*it));
  return it->dump();
}

// One reader shared by all scenes, made on first use, so it can be set before any scene exists.
std::function<bool()>& advanceReader() {
  static std::function<bool()> r;
  return r;
}

}  // namespace

void RoleListScene::setAdvanceReader(std::function<bool()> reader) { advanceReader() = std::move(reader); }
// A reader that has been set takes the place of the stored login value; setting an empty function
// brings the stored value back.
bool RoleListScene::storedAdvance() {
  return advanceReader() ? advanceReader()() : loginStorage().getBool("advance", false);
}

std::shared_ptr<RoleListScene> RoleListScene::create(bool debug, json roster, TeamPtr leftTeam, TeamPtr rightTeam) {
  auto s = std::make_shared<RoleListScene>();
  s->setName("RoleListScene");
  s->isDebug = debug;
  // Anything but an object becomes an empty one, so initList can look ids up by key.
  s->roster = roster.is_object() ? std::move(roster) : json::object();
  s->leftTeam = std::move(leftTeam);
  s->rightTeam = std::move(rightTeam);
  // The mode and the roster must be set by now, because this call ends up in initList, which reads
  // both.
  s->createBgLayer();
  std::weak_ptr<RoleListScene> weak = std::static_pointer_cast<RoleListScene>(s->shared_from_this());
  if (debug) {
    s->skipButton = tw::ui::Button::create(kSkipImage, kSkipImage, kSkipImage);
    s->skipButton->setName("btn_skip");
    s->skipButton->setPosition({900, 600});
    s->skipButton->setZoomScale(0.1f);
    s->skipButton->setClickSound("");
    s->skipButton->addTouchEventListener([weak](Widget* w, tw::ui::TouchEventType t) {
      if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
      if (t != tw::ui::TouchEventType::Ended) return;
      // One release is enough: the button goes dead at once, and startDebugBattle guards itself
      // with `leaving_` as well.
      w->setTouchEnabled(false);
      if (auto sc = weak.lock()) sc->startDebugBattle();
    });
    s->layout->addChild(s->skipButton);
  }
  const float w = tw::Director::getInstance()->getVisibleSize().width - kDesignWidth;
  // Moves widgets that createBgLayer has looked up, so it must follow that call.
  s->applyWideScreen(w);
  s->addChild(s->bgLayer);
  for (long long n : {8LL, 15LL, 22LL})
    s->hooks.add(n, [weak, n] {
      auto sc = weak.lock();
      if (!sc) return;
      if (n == 8) sc->showTask_8();
      else if (n == 15) sc->showTask_15();
      else sc->showTask_22();
    });
  // Comes last because the guide steps look for the first cell's picture, which exists only once
  // the list is filled. Without a player no step runs.
  if (auto player = GameData::getInstance().getPlayer()) s->hooks.runFor(*player);
  return s;
}

void RoleListScene::createBgLayer() {
  tw::ui::LayoutRef ref(kLayout);
  bgLayer = ref.root();
  layout = ref.require("role_list_pnl_bg");
  btnBack = ref.require<tw::ui::Button>("role_list_btn_back");
  list = ref.require<tw::ui::ListView>("role_list_ltv_roles");
  leftHint = ref.require("role_list_img_icon4");
  rightHint = ref.require("role_list_img_icon3");
  paper = ref.require("role_list_paper_bg");
  ref.require("role_list_img_bg");
  ref.require("role_list_img_title_bg");
  Widget* templ = tw::ui::require(list, "role_list_pnl_mode");
  // The template sits inside the list, which initList empties, so a clone is kept as the model for
  // every cell.
  cellModel_ = templ->clone();
  cellModel_->setVisible(true);
  cellWidth = cellModel_->getContentSize().width;
  list->setItemModel(cellModel_);
  paper->setVisible(false);
  initCallback();
  initList();
  // Needs both `cellWidth` and the `ids` filled by initList to tell whether the cells overflow.
  setBlackVisible();
}

void RoleListScene::initCallback() {
  std::weak_ptr<RoleListScene> weak = std::static_pointer_cast<RoleListScene>(shared_from_this());
  btnBack->setClickSound("");
  btnBack->addTouchEventListener([weak](Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kBackSound);
    if (t != tw::ui::TouchEventType::Ended) return;
    auto s = weak.lock();
    // The same flag stops startDebugBattle, so back and skip cannot both replace the running
    // scene.
    if (!s || s->leaving_) return;
    s->leaving_ = true;
    uikit::replaceRunning(MainScene::create());
  });
}

void RoleListScene::initList() {
  list->removeAllItems();
  ids.clear();
  json source = json::object();
  if (isDebug) {
    // Debug mode offers these three heroes at most, and only those the roster holds as objects: a
    // roster with 1 and 9 lists just 1.
    for (const char* id : {"1", "3", "7"})
      if (roster.contains(id) && roster[id].is_object()) source[id] = roster[id];
  } else if (auto roles = GameData::getInstance().getRoles()) {
    source = roles->getAllRoles();
  }
  for (const std::string& id : heroes::sortedIdsAsText(source)) {
    // Skipped before anything is stored, so a malformed record adds neither an id nor a cell and
    // the two stay in step.
    if (!source[id].is_object()) continue;
    ids.push_back(id);
    auto cell = cellModel_->clone();
    cell->setName("role_" + id);
    list->pushBackCustomItem(cell);
    updateRoleItem(cell.get(), source[id]);
  }
  std::weak_ptr<RoleListScene> weak = std::static_pointer_cast<RoleListScene>(shared_from_this());
  list->addEventListener([weak](tw::ui::ListView* lv, tw::ui::ListViewEvent e) {
    auto s = weak.lock();
    if (!s) return;
    const long index = lv->getCurSelectedIndex();
    // The index is below 0 when nothing is selected; it is tested before the cast, which would
    // turn -1 into a huge position.
    Widget* cell = index >= 0 ? lv->getItem(static_cast<std::size_t>(index)) : nullptr;
    if (!cell) return;
    if (e == tw::ui::ListViewEvent::SelectedItemStart) {
      cell->setScale(1.02f);
      // The pressed cell is slightly larger than its slot, so it is raised to draw over its
      // neighbours.
      cell->setLocalZOrder(1);
      uikit::playSound(uikit::kButtonSound);
      uikit::playSound("sound/ui/tab.wav");
      return;
    }
    // Every event other than the start puts the cell back, so a press that ends without a
    // selection does not leave it enlarged.
    cell->setScale(1.f);
    cell->setLocalZOrder(0);
    // The page is found again by its name, so a second selection while it is open does not stack
    // another one.
    if (e != tw::ui::ListViewEvent::SelectedItemEnd || s->getChildByName("roleLayer")) return;
    if (auto page = CartRoleLayer::create(json(s->idAt(static_cast<std::size_t>(index))))) {
      page->setName("roleLayer");
      s->addChild(page);
    }
  });
  // The qualified call sets the base class's scroll listener, which is separate from the selection
  // listener above.
  list->ScrollView::addEventListener([weak](tw::ui::ScrollView*, tw::ui::ScrollEvent e) {
    auto s = weak.lock();
    if (!s) return;
    const bool wide = static_cast<float>(s->ids.size()) * s->cellWidth > kDesignWidth;
    if (e == tw::ui::ScrollEvent::ScrollToLeft) {
      s->leftHint->setVisible(false);
    } else if (e == tw::ui::ScrollEvent::ScrollToRight) {
      s->rightHint->setVisible(false);
    } else if (wide && (e == tw::ui::ScrollEvent::Scrolling || e == tw::ui::ScrollEvent::ContainerMoved)) {
      // While it scrolls both show, except at an end it stands on (a drag beyond an end keeps
      // scrolling there while it bounces).
      const float at = s->list->getScrolledPercentHorizontal();
      s->leftHint->setVisible(at > 0.5f);
      s->rightHint->setVisible(at < 99.5f);
    }
  });
}

// The state before any scrolling: the list stands at its left end, so there is nothing to hint at
// on the left, and the right hint shows only when the cells are wider than the design width.
void RoleListScene::setBlackVisible() {
  leftHint->setVisible(false);
  rightHint->setVisible(static_cast<float>(ids.size()) * cellWidth > kDesignWidth);
}

// Meant to run once on a fresh clone, since each call adds another picture. Parts that the layout
// lacks are passed over.
void RoleListScene::updateRoleItem(Widget* cell, const json& role) {
  const std::string pic = textOf(role, "listPic");
  if (pic.empty()) return;  // the template as it is
  if (Widget* holder = tw::ui::find(cell, "role_list_pnl_img")) {
    auto img = tw::ui::ImageView::create(pic);
    img->setAnchorPoint({0, 0});
    img->setPosition({0, 0});
    img->setName("imgRole");
    holder->addChild(img);
  }
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "lbl_lv")) t->setString("等级" + textOf(role, "lv"));
  // Static, so the class table is read on the first call and kept for the rest of the run.
  static const json classes = confRows<ClassConf>();
  const json clazz = jf::get(role, "clazz");
  std::string className;
  // A hero without a class, or with one the table does not know, shows the nickname alone;
  // otherwise the class name stands directly before it.
  if (!clazz.is_null() && classes.contains(ConfId(clazz).key())) className = textOf(classes[ConfId(clazz).key()], "name");
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "lbl_name")) t->setString(className + textOf(role, "nickName"));
}

// Dresses a cell for a hero the player does not have yet: it reads 未获得 instead of a level, has the
// dark cover on, and shows an unlock button with the item and the amount needed. The data comes
// from the hero table, since there is no player record to read.
void RoleListScene::setUnlockedRoleItem(Widget* cell, const json& heroId) {
  const json heroes = confRows<RoleInitAttrsConf>();
  const std::string key = ConfId(heroId).key();
  const json row = heroes.contains(key) ? heroes[key] : json::object();
  if (Widget* holder = tw::ui::find(cell, "role_list_pnl_img")) {
    auto img = tw::ui::ImageView::create(textOf(row, "listPic"));
    img->setAnchorPoint({0, 0});
    img->setPosition({0, 0});
    img->setName("imgRole");
    holder->addChild(img);
  }
  if (auto* b = tw::ui::find(cell, "role_list_pnl_blackbg")) b->setVisible(true);
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "lbl_lv")) t->setString("未获得");
  if (auto* t = tw::ui::find<tw::ui::Text>(cell, "lbl_name")) t->setString(textOf(row, "nickName"));
  const json items = jf::get(row, "itemsNum", json::array());
  // Only the first amount counts: an `itemsNum` of [10, 20] asks for 10. An empty list, or a value
  // that is no list, asks for 0.
  const json need = items.is_array() && !items.empty() ? items[0] : json(0);
  const json item = jf::get(row, "evolveItems");
  auto* unlock = tw::ui::find<tw::ui::Button>(cell, "btn_unlock");
  if (!unlock) return;
  unlock->setVisible(true);
  // textOf reads a field of a record, so the bare amount is wrapped in one to get the same number
  // format.
  if (auto* t = tw::ui::find<tw::ui::Text>(unlock, "lbl_num")) t->setString(textOf(json{{"n", need}}, "n"));
  if (auto* paperImg = tw::ui::find<tw::ui::ImageView>(unlock, "img_paper")) {
    const json others = confRows<OtherPropsConf>();
    const std::string itemKey = item.is_null() ? "" : ConfId(item).key();
    paperImg->loadTexture(others.contains(itemKey) ? textOf(others[itemKey], "icon") : "");
    paperImg->setScale(0.5f);
  }
  unlock->setClickSound("");
  // Item and amount are captured by value because the row they come from is local to this call.
  unlock->addTouchEventListener([item, need](Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kBackSound);
    if (t != tw::ui::TouchEventType::Ended) return;
    // The depot is asked at the moment of the release, so items gained since the cell was drawn
    // count. Holding exactly the amount is enough: with 10 needed, 10 passes and 9 brings the
    // toast.
    if (!item.is_null() && DepotManager::getCountById(item) >= jf::whole(need)) {
      tw::Audio::instance().playBackgroundMusic("music/newmember.mp3", false);
    } else {
      GameNotice::toast("所需物品不足");
    }
  });
}

// Works from the player's own role infos, or from an empty object without a roles model; the
// `leftTeam` given to create is not read here.
TeamPtr RoleListScene::getLeftTeam() const {
  auto roles = GameData::getInstance().getRoles();
  return heroes::debugLeftTeam(roles ? roles->getAllRoleInfos() : json::object());
}

void RoleListScene::startDebugBattle() {
  if (leaving_) return;
  leaving_ = true;
  auto left = getLeftTeam();
  for (auto& [slot, f] : left->fighters) {
    // A slot may hold no fighter.
    if (!f) continue;
    // A weapon type without a skeleton name leaves the fighter's skin as it was.
    if (auto name = heroes::weaponSkeletonName(f->weaponType)) f->weaponSkinName = *name;
  }
  auto right = rightTeam ? rightTeam : Team::create("right");
  auto battle = BattleScene::create(left, right);
  if (battle) uikit::replaceRunning(battle);
}

// Everything moved here lies under the background, which itself moves right by w / 2, so the
// shifts add up. With w = 200 the background moves 100: the back button and left hint move -100
// and stay at the left edge, while the paper and right hint move 100 more, 200 in all, to the
// right edge. The list starts at its old left edge and is 200 wider. A screen no wider than the
// design is left alone.
void RoleListScene::applyWideScreen(float w) {
  if (w <= 0) return;
  auto shift = [](Widget* n, float dx) {
    if (n) n->setPosition({n->getPosition().x + dx, n->getPosition().y});
  };
  shift(btnBack, -w / 2);
  shift(paper, w / 2);
  list->setContentSize({list->getContentSize().width + w, list->getContentSize().height});
  shift(list, -w / 2);
  shift(leftHint, -w / 2);
  shift(rightHint, w / 2);
  bgLayer->setPosition({w / 2, 0});
}

namespace {
// Gives the picture holder of the first hero, or null when the list is empty; the guide steps
// below then show nothing.
Widget* firstPicture(RoleListScene& s) {
  Widget* cell = s.list->getItems().empty() ? nullptr : s.list->getItem(0);
  return cell ? tw::ui::find(cell, "role_list_pnl_img") : nullptr;
}
}  // namespace

void RoleListScene::showTask_8() {
  auto player = GameData::getInstance().getPlayer();
  Widget* hole = firstPicture(*this);
  // No mask appears once the player's guide has this step marked or while the advance setting is
  // on.
  if (!player || !hole || player->getGuideStatusByStepName("task_8") || storedAdvance()) return;
  addChild(MaskLayer::create(hole), UI_ZORDER);
}

void RoleListScene::showTask_15() {
  auto player = GameData::getInstance().getPlayer();
  auto tasks = GameData::getInstance().getTask();
  Widget* hole = firstPicture(*this);
  if (!player || !hole || player->getGuideStatusByStepName("task_15") || ADVANCE) return;
  // This step also waits until the task model marks 10107 as complete, so without a task model it
  // does not show.
  if (!tasks || !jf::flagAt(tasks->completeEmergencyList, "10107")) return;
  // Unlike the other two steps, the mask gets a fixed position and takes only its size from the
  // picture, so it does not follow the cell if the layout moves.
  MaskArgs args;
  args.x = 270;
  args.y = 30;
  args.width = hole->getContentSize().width;
  args.height = hole->getContentSize().height;
  addChild(MaskLayer::create(args), UI_ZORDER);
}

// Follows the same conditions as showTask_8 under its own step name, so finishing one does not
// silence the other.
void RoleListScene::showTask_22() {
  auto player = GameData::getInstance().getPlayer();
  Widget* hole = firstPicture(*this);
  if (!player || !hole || player->getGuideStatusByStepName("task_22") || storedAdvance()) return;
  addChild(MaskLayer::create(hole), UI_ZORDER);
}
