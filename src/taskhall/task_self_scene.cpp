/*
 * Shows the trial screen and starts its fight. build loads the layout, completes the stored
 * records, draws both sides and their power, then connects the buttons. ownFormation is the source
 * for the left side: a changed formation sets it, then the power and figures are worked out again
 * from it. The stored side is read from the player model's taskSelfRoles. onFight asks the server
 * first and only builds the battle when the reply is good. Callbacks hold the scene weakly and do
 * nothing once it is gone.
 */
#include "taskhall/task_self_scene.h"

#include <algorithm>

#include "battle/battle_factory.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "data/cart_models.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "formation/formation_scene.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/scene/scene.h"
#include "platform/scene/scheduler.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
#include "run/task_hall_link.h"
#include "taskhall/task_self_rules.h"
#include "ui/fighter_figures.h"
#include "ui/least_form.h"
#include "ui/screen_hooks.h"
#include "ui/skill_tips.h"
#include "ui/small_layers.h"
#include "ui/ui_kit.h"

namespace {

using uikit::onRelease;
using uikit::replaceRunning;

using json = nlohmann::json;
using uikit::kButtonSound;
using uikit::kBackSound;
// Passed to figures::blink both when a blink is started and when it is stopped, so the two calls
// must use the same tag.
constexpr int kBlinkTag = 4343;

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

// Without cart fighters, or when drivers isn't an object, the result is an empty object, which
// names no heroes.
json taskFormation() {
  auto slots = GameData::getInstance().getCartFighters();
  return slots && slots->drivers.is_object() ? slots->drivers : json::object();
}

}  // namespace

// build runs after make_shared because it calls shared_from_this, which needs an owning shared_ptr
// to exist already.
std::shared_ptr<TaskSelfScene> TaskSelfScene::create() {
  auto s = std::make_shared<TaskSelfScene>();
  s->build();
  return s;
}

// drawStoredSide schedules its clean-up with this scene as target, so the scheduler must drop that
// entry before the pointer dies.
TaskSelfScene::~TaskSelfScene() { tw::Director::getInstance()->getScheduler().unscheduleAllForTarget(this); }

tw::ui::Widget* TaskSelfScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

// Without a player the attempts count as not used up.
bool TaskSelfScene::usedUp() const {
  auto p = player();
  return p && p->taskSelfCount >= TASK_SELF_TIMES_MAX;
}

void TaskSelfScene::build() {
  setName("TaskSelfScene");
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);

  // Half of the width beyond the design width; a narrower screen gives 0 and nothing moves. If the
  // screen is 200 points wider, extra is 100: the content, help button and fight number go 100
  // right, the back button 100 left.
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  if (extra > 0) {
    auto* content = ref.require("pnl_content");
    content->setPositionX(content->getPositionX() + extra);
    auto* back = ref.require("pvp_btn_back");
    back->setPositionX(back->getPositionX() - extra);
    for (const char* n : {"pvp_btn_help", "pvp_img_fightNum"})
      ref.require(n)->setPositionX(ref.require(n)->getPositionX() + extra);
  }
  tw::Audio::instance().playBackgroundMusic(kMusic, true);

  fightButton_ = ref.require<tw::ui::Button>("pvp_btn_fight");
  fightImage_ = tw::ui::require<tw::ui::ImageView>(fightButton_, "pvp_fight");
  fightIcon_ = tw::ui::require(fightButton_, "pvp_icon");
  timeImage_ = ref.require("pvp_img_time");
  timeLabel_ = tw::ui::require<tw::ui::Text>(timeImage_, "pvp_lbl_time");
  ref.require("pvp_lbl_myRank");

  // Completed in place before anything reads them, so the stored side's drawing and storedPower
  // both work from the filled records.
  if (auto p = player()) trial::completeStored(p->taskSelfRoles);
  updateDigits();
  // Hidden only until drawOwnSide, a few lines below, picks the light or grey state and shows the
  // button again.
  fightButton_->setVisible(false);
  timeImage_->setVisible(false);
  ownFormation = taskFormation();
  drawOwnSide();
  drawStoredSide();
  updatePower();

  std::weak_ptr<TaskSelfScene> weak = std::static_pointer_cast<TaskSelfScene>(shared_from_this());
  netRequest_TaskSelfCurRank([weak](const json& reply, bool ok) {
    auto s = weak.lock();
    // Only a plain value is shown as the rank. A failed request, an object or an array leaves the
    // label with its layout text.
    if (!s || !ok || reply.is_object() || reply.is_array()) return;
    if (auto* rank = dynamic_cast<tw::ui::TextBMFont*>(s->widget("pvp_lbl_myRank")))
      rank->setString(uikit::leastFormText(reply));
  });

  onRelease(ref.require("pvp_btn_back"), [] {
    replaceRunning(createTaskMainScene());
    tw::Audio::instance().playBackgroundMusic("music/village_loop.mp3", true);
  }, kBackSound);
  // The listeners are kept by widgets inside this scene, so a strong pointer here would make the
  // scene own itself and never be freed.
  onRelease(ref.require("pvp_btn_help"), [weak] {
    if (auto s = weak.lock()) s->addChild(RuleLayer::create(RuleLayer::TYPE_HOTWELL));
  }, kButtonSound);
  onRelease(ref.require("pvp_btn_leaderboard"), [weak] {
    auto s = weak.lock();
    if (!s) return;
    if (auto l = makeRankListLayer(3)) s->addChild(l);
  }, kButtonSound);
  onRelease(ref.require("pvp_btn_formation"), [weak] {
    if (auto s = weak.lock()) s->onFormation();
  }, kButtonSound);
  onRelease(fightButton_, [weak] {
    if (auto s = weak.lock()) s->onFight();
  }, kButtonSound);
  if (usedUp()) fightButton_->setTouchEnabled(false);
}

// Each attempt has a plain and a grey digit, of which one is visible. With 2 attempts used, digits
// 1 and 2 are grey and 3 onward are plain; with no player all are plain.
void TaskSelfScene::updateDigits() {
  auto p = player();
  const long long used = p ? p->taskSelfCount : 0;
  for (long long i = 1; i <= TASK_SELF_TIMES_MAX; ++i) {
    const std::string n = "pvp_num1_" + std::to_string(i);
    if (auto* plain = widget(n)) plain->setVisible(i > used);
    if (auto* grey = widget(n + "_g")) grey->setVisible(i <= used);
  }
}

void TaskSelfScene::blink(tw::Node* n, bool on) {
  figures::blink(n, on, kBlinkTag);
}

// Both ends are included. Panels 1 to 4 belong to the own side, 5 to 8 to the stored side.
void TaskSelfScene::clearPanels(int from, int to) {
  for (int i = from; i <= to; ++i)
    if (auto* pnl = widget("pvp_pnl_player" + std::to_string(i))) pnl->removeAllChildren();
}

// Sets back every property that setFightGrey changes, except the label text, which is hidden along
// with timeImage_. A property added to one of the two needs its counterpart in the other.
void TaskSelfScene::setFightLight() {
  fightButton_->setVisible(true);
  fightButton_->loadTextures("ui/pvp/pvp_btn_fight.png");
  fightImage_->loadTexture("ui/pvp/pvp_shuangjian.png");
  fightIcon_->setVisible(true);
  timeImage_->setVisible(false);
  fightButton_->setTouchEnabled(true);
}

void TaskSelfScene::setFightGrey() {
  fightButton_->setVisible(true);
  fightButton_->loadTextures("ui/pvp/pvp_btn_fighted.png");
  fightImage_->loadTexture("ui/pvp/pvp_shuangjian_hui.png");
  fightIcon_->setVisible(false);
  timeImage_->setVisible(true);
  timeLabel_->setString("次数用完");
  fightButton_->setTouchEnabled(false);
}

// Rebuilds the left team from ownFormation and sets ownFilled, which onFight relies on. The panels
// are cleared first so that a redraw doesn't stack new figures on the old ones.
void TaskSelfScene::drawOwnSide() {
  leftTeam = trial::buildOwnTeam(ownFormation);
  clearPanels(1, 4);
  auto* hint = widget("img_txt_formation");
  auto* icon = widget("img_icon");
  ownFilled = leftTeam && !leftTeam->fighters.empty();
  // The light state comes first as the default; the usedUp check at the end overrides it, so that
  // check must stay after this call.
  setFightLight();
  if (hint) hint->setVisible(true);
  if (ownFilled) {
    blink(fightIcon_, true);
    blink(icon, false);
    blink(hint, false);
  } else {
    // With no fighters the formation icon and hint blink instead of the fight icon. The fight
    // button still looks lit, but onFight returns early because ownFilled is false.
    blink(icon, true);
    blink(hint, true);
  }
  if (leftTeam)
    for (const auto& [pos, f] : leftTeam->fighters)
      if (f) figures::drawStanding(widget("pvp_pnl_player" + std::to_string(pos)), f->spineName, f->weaponSpineName, false);
  if (usedUp()) setFightGrey();
}

void TaskSelfScene::drawStoredSide() {
  auto p = player();
  // Gives the reference below something to bind to when there is no player; it must outlive every
  // use of stored.
  json none = json::object();
  json& stored = p ? p->taskSelfRoles : none;
  clearPanels(5, 8);
  RoleInitAttrsConf table;
  const bool loaded = table.load();
  std::weak_ptr<TaskSelfScene> weak = std::static_pointer_cast<TaskSelfScene>(shared_from_this());
  for (int slot = 1; slot <= 4; ++slot) {
    if (!stored.is_object()) break;
    auto it = stored.find(std::to_string(slot));
    if (it == stored.end() || !it->is_object() || !jf::isNum(jf::get(*it, "id"))) continue;
    json& record = *it;
    const long long heroId = jf::whole(record["id"]);
    const std::string skin = trial::storedWeaponSkin(record);
    // Written into the player model's own record through the reference, and before
    // completeRoleData, so that the completed copy is made from a record that has the skin.
    record["weaponSpineName"] = skin;
    // Stored slot 1 stands in panel 5, slot 4 in panel 8.
    auto* pnl = widget("pvp_pnl_player" + std::to_string(slot + 4));
    const json* row = loaded && table.has(std::to_string(heroId)) ? table.get(std::to_string(heroId)) : nullptr;
    if (!pnl || !row) continue;
    figures::drawStanding(pnl, jf::textAt(*row, "spineName"), skin, true);
    json full = RolesModel::completeRoleData(heroId, record);
    // The completed record is captured by value, so the tip needs neither the table, which is
    // unloaded below, nor the player's record.
    figures::addHeroTouch(pnl, [weak, full] {
      auto s = weak.lock();
      if (!s) return;
      auto tip = TipRoleSkills::create(full);
      tip->setData(full);
      s->addChild(tip);
    });
  }
  // Comes after the loop because row points to data obtained from the table.
  if (loaded) table.unload();
  // The appearance effect on every stored hero's place, gone 0.2 s later.
  for (int s = 5; s <= 8; ++s) {
    auto* place = widget("pvp_pnl_showAni" + std::to_string(s));
    if (!place) continue;
    place->removeAllChildren();
    if (!stored.is_object() || !jf::get(stored, std::to_string(s - 4)).is_object()) continue;
    auto sk = SpineUtil_createSkeletonAnimation("frame_anim/UI4.json", "frame_anim/UI4.atlas", 1.f);
    if (!sk) continue;
    sk->setName("appearance");
    // The animation loops and won't end by itself; the scheduled call below removes it.
    sk->setAnimation(0, "animation", true);
    place->addChild(sk);
  }
  tw::Director::getInstance()->getScheduler().scheduleOnce([weak](float) {
    auto s = weak.lock();
    if (!s) return;
    for (int i = 5; i <= 8; ++i)
      if (auto* place = s->widget("pvp_pnl_showAni" + std::to_string(i))) place->removeAllChildren();
  }, this, 0.2f, "appearance");
}

void TaskSelfScene::updatePower() {
  auto p = player();
  tw::ui::require<tw::ui::Text>(root_.get(), "lb_currentBP")->setString(std::to_string(trial::ownPower(ownFormation)));
  tw::ui::require<tw::ui::Text>(root_.get(), "lb_historyBP")
      ->setString(std::to_string(p ? trial::storedPower(p->taskSelfRoles) : 0));
}

// The chosen slots come back through the callback. If the choice failed or isn't an object, the
// old formation and drawing stay. ownFormation is set first because updatePower and drawOwnSide
// both read it.
void TaskSelfScene::onFormation() {
  std::weak_ptr<TaskSelfScene> weak = std::static_pointer_cast<TaskSelfScene>(shared_from_this());
  tw::Director::getInstance()->pushScene(FormationScene::createPVESelf([weak](bool ok, const json& slots, const json*) {
    auto s = weak.lock();
    if (!s || !ok || !slots.is_object()) return;
    s->ownFormation = slots;
    s->updatePower();
    s->drawOwnSide();
  }));
}

void TaskSelfScene::onFight() {
  // fightOut blocks a second tap while a request is out, so one fight can't be requested twice at
  // once.
  if (fightOut || !ownFilled || usedUp()) return;
  fightOut = true;
  std::weak_ptr<TaskSelfScene> weak = std::static_pointer_cast<TaskSelfScene>(shared_from_this());
  netRequest_TaskSelfStart([weak](const json&, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    // Cleared for failed replies too, otherwise the button would stay dead after one network
    // error.
    s->fightOut = false;
    if (!ok) return;
    auto p = player();
    // Both teams are built anew from the current data, so the battle gets fighters with full hp
    // and zero ap, not the objects made for drawing.
    s->leftTeam = trial::buildOwnTeam(s->ownFormation);
    s->rightTeam = trial::buildStoredTeam(p ? p->taskSelfRoles : json::object());
    if (!s->leftTeam || s->leftTeam->fighters.empty()) return;
    auto battle = BattleFactory::createPvESelfBattleScene(s->leftTeam, s->rightTeam, nullptr);
    if (!battle) return;
    replaceRunning(battle);
    tw::Audio::instance().playBackgroundMusic(kBattleMusic, true);
  });
}
