/*
 * Runs the arena screen, from the three offered opponents to the start of a battle. The layout is
 * bound first, then the model's fight count and cooldown are read, the opponents are requested and
 * the player's own team is drawn. The fight button follows from shared state: leftIsEmpty and
 * rightIsEmpty tell whether both sides are filled, isFiveMinAgo whether the cooldown is over, and
 * useAllTimes runs last because a used-up day overrides both. Choosing a card fills the enemy
 * side, and onFight then either asks the server for a fight or opens a purchase. The cooldown
 * timer belongs to the game data, not to the scene, so it keeps counting while other screens are
 * shown.
 */
#include "arena/pvp_scene.h"

#include <algorithm>

#include "arena/arena_purchases.h"
#include "arena/arena_teams.h"
#include "arena/fight_record_scene.h"
#include "arena/pvp_menu_scene.h"
#include "battle/battle_factory.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "data/constants.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "economy/common_shop_layer.h"
#include "formation/formation_scene.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
#include "ui/fighter_figures.h"
#include "ui/kindly_reminder_layer.h"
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
// The same tag is passed to figures::blink for starting and for stopping, so both calls concern
// the same effect on a node.
constexpr int kBlinkTag = 4242;

// May be null, so callers test the result before reading the model.
std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

std::string text(const json& v) { return uikit::leastFormText(v); }

}  // namespace

std::shared_ptr<PvpScene> PvpScene::create() {
  // build() calls shared_from_this(), which needs an owning shared_ptr to exist already; that is
  // why the work is not done in a constructor.
  auto s = std::make_shared<PvpScene>();
  s->build();
  return s;
}

// Cancels the timers that have this scene as target, such as the choice flash. The cooldown timer
// is scheduled with a null target and therefore survives.
PvpScene::~PvpScene() { tw::Director::getInstance()->getScheduler().unscheduleAllForTarget(this); }

PvpScene* PvpScene::running() {
  // Null whenever another kind of scene is on stage, for example while the formation screen is
  // pushed over the arena.
  return dynamic_cast<PvpScene*>(tw::Director::getInstance()->getRunningScene());
}

tw::ui::Widget* PvpScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

void PvpScene::build() {
  setName("PvpScene");
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  auto p = player();

  // Wider screens: the content keeps to the centre, the edge controls to the edges.
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  // Half of the surplus width: a view 200 wider than DESIGN_WIDTH gives 100, so the content and
  // the right-hand controls move 100 right and the left-hand ones 100 left. A narrower view is
  // clamped to 0 and nothing moves.
  if (extra > 0) {
    ref.require("pnl_content")->setPositionX(ref.require("pnl_content")->getPositionX() + extra);
    for (const char* n : {"pvp_btn_back", "img_attendant_1"}) ref.require(n)->setPositionX(ref.require(n)->getPositionX() - extra);
    for (const char* n : {"pvp_btn_help", "pvp_img_fightNum", "img_attendant_2"})
      ref.require(n)->setPositionX(ref.require(n)->getPositionX() + extra);
  }

  for (int k = 1; k <= 3; ++k) cards_[k - 1] = ref.require("pvp_img_layer" + std::to_string(k));
  fightButton_ = ref.require<tw::ui::Button>("pvp_btn_fight");
  fightImage_ = tw::ui::require<tw::ui::ImageView>(fightButton_, "pvp_fight");
  fightIcon_ = tw::ui::require(fightButton_, "pvp_icon");
  timeImage_ = ref.require<tw::ui::ImageView>("pvp_img_time");
  timeLabel_ = tw::ui::require<tw::ui::Text>(timeImage_, "pvp_lbl_time");
  attendant1_ = ref.require<tw::ui::ImageView>("img_attendant_1");
  attendant2_ = ref.require<tw::ui::ImageView>("img_attendant_2");

  // Working copies of the two formations; without a player they are empty objects, which the later
  // lookups read as four empty slots.
  curArenaAtkPosition = p ? p->arenaAtkPosition : json::object();
  curArenaDefPosition = p ? p->arenaDefPosition : json::object();

  // The widget pointers above must be set before these calls. Both sides still count as empty
  // here, so the fight button stays hidden until a team is drawn and an opponent is chosen.
  updateFightTimes();
  setBtnFightUnVisible();
  updateCurFightTime();
  updatePlayers();
  initVsTwoTeamsData();
  updateCurFc();

  std::weak_ptr<PvpScene> weak = std::static_pointer_cast<PvpScene>(shared_from_this());
  // Wraps a handler so that it holds the scene only weakly. The widgets belong to the scene, so a
  // strong pointer in their listeners would form a cycle and keep it alive; once the scene is gone
  // the handler does nothing.
  auto self = [weak](auto fn) {
    return [weak, fn] {
      if (auto s = weak.lock()) fn(*s);
    };
  };
  onRelease(ref.require("pvp_btn_back"), [] {
    replaceRunning(PvpColosseumAndFightSkillsScene::create());
    tw::Audio::instance().playBackgroundMusic("music/village_loop.mp3", true);
  }, kBackSound);
  onRelease(ref.require("pvp_btn_help"), self([](PvpScene& s) { s.addChild(RuleLayer::create(RuleLayer::TYPE_PVP)); }),
            kButtonSound);
  onRelease(ref.require("pvp_btn_leaderboard"), self([](PvpScene& s) {
    if (auto l = makeRankListLayer(1)) s.addChild(l);
  }), kButtonSound);
  onRelease(ref.require("pvp_btn_fightRecord"), [] { replaceRunning(FightRecordScene::create()); }, kButtonSound);
  onRelease(ref.require("pvp_btn_shop"), self([](PvpScene& s) { s.addChild(CommonShopLayer::create(CommonShopLayer::TYPE_PVP)); }),
            kButtonSound);
  onRelease(ref.require("pvp_btn_refresh"), self([](PvpScene& s) { s.refresh(); }), kButtonSound);
  onRelease(ref.require("pvp_btn_defteam"), self([weak](PvpScene& s) {
    // Takes the model's defence slots again before the formation screen opens; the callback
    // replaces them only when that screen reports ok.
    if (auto pl = player()) s.curArenaDefPosition = pl->arenaDefPosition;
    tw::Director::getInstance()->pushScene(FormationScene::createPVPDefence([weak](bool ok, const json& slots, const json*) {
      if (auto s2 = weak.lock(); s2 && ok) s2->curArenaDefPosition = slots;
    }));
  }), kButtonSound);
  onRelease(ref.require("pvp_btn_formation"), self([weak](PvpScene&) {
    tw::Director::getInstance()->pushScene(FormationScene::createPVPAttack([weak](bool ok, const json& slots, const json*) {
      auto s2 = weak.lock();
      if (!s2 || !ok) return;
      // The new slots must be stored first, as both the attack power and the redrawn team are
      // worked out from curArenaAtkPosition.
      s2->curArenaAtkPosition = slots;
      s2->updateCurFc();
      s2->initVsTwoTeamsData();
    }));
  }), kButtonSound);
  for (int k = 1; k <= 3; ++k)
    onRelease(cards_[k - 1], self([k](PvpScene& s) { s.chooseFighter(k); }), kButtonSound);
  onRelease(fightButton_, self([](PvpScene& s) { s.onFight(); }), kButtonSound);

  tw::Audio::instance().playBackgroundMusic(kMusic, true);
}

void PvpScene::updateFightTimes() {
  auto p = player();
  const long long used = p ? p->arenaFightCount : 0;
  // Each mark has a plain and a grey picture, and exactly one is shown: with 2 fights used, marks
  // 1 and 2 are grey and those from 3 on are plain.
  for (long long i = 1; i <= PVPFIGHT_TIMES_MAX; ++i) {
    const std::string n = "pvp_num1_" + std::to_string(i);
    auto* plain = widget(n);
    auto* grey = widget(n + "_g");
    if (plain) plain->setVisible(i > used);
    if (grey) grey->setVisible(i <= used);
  }
}

void PvpScene::setBtnFightLight() {
  fightButton_->setVisible(true);
  fightButton_->loadTextures("ui/pvp/pvp_btn_fight.png");
  fightImage_->loadTexture("ui/pvp/pvp_shuangjian.png");
  fightIcon_->setVisible(true);
  // The visibility of the time image doubles as state: onFight reads it to tell a fight from a
  // purchase, so it has to be hidden whenever the button is lit.
  timeImage_->setVisible(false);
}

void PvpScene::setBtnFightGray() {
  fightButton_->setVisible(true);
  fightButton_->loadTextures("ui/pvp/pvp_btn_fighted.png");
  fightImage_->loadTexture("ui/pvp/pvp_shuangjian_hui.png");
  fightIcon_->setVisible(false);
  // A shown time image makes onFight open a purchase layer, so the grey button still reacts to a
  // press.
  timeImage_->setVisible(true);
}

void PvpScene::setBtnFightUnVisible() {
  fightButton_->setVisible(false);
  timeImage_->setVisible(false);
}

// A count past the limit (a revenge on the day's last fight) is used up as well.
void PvpScene::useAllTimes() {
  // Does nothing while fights remain. Callers run it after setting the button for the teams,
  // because the lit or cooldown look they chose must give way to the used-up one.
  auto p = player();
  if (!p || p->arenaFightCount < PVPFIGHT_TIMES_MAX) return;
  setBtnFightGray();
  // setBtnFightGray has just shown the button, so it is hidden again when a side is missing.
  if (leftIsEmpty || rightIsEmpty) fightButton_->setVisible(false);
  timeLabel_->setString("次数用完");
}

void PvpScene::updateCurFightTime() {
  auto p = player();
  if (!p) return;
  // Used-up fights take precedence over the cooldown, so no timer is started and isFiveMinAgo is
  // left as it was.
  if (p->arenaFightCount >= PVPFIGHT_TIMES_MAX) {
    useAllTimes();
    return;
  }
  // An empty result means that no cooldown is running; otherwise it holds the time left, which
  // becomes the model's countdown value.
  auto left = arena::cooldownLeft(arena::nowSeconds(), p->lastArenaFightTime, PVPFIGHT_TIME);
  if (!left) {
    isFiveMinAgo = true;
    return;
  }
  isFiveMinAgo = false;
  p->theTime = *left;
  setBtnFightGray();
  timeLabel_->setString(arena::fightTimeText(p->theTime));
  if (leftIsEmpty || rightIsEmpty) fightButton_->setVisible(false);
  auto& gd = GameData::getInstance();
  auto& sched = tw::Director::getInstance()->getScheduler();
  // A running countdown is kept when the scene is opened again, as a second one would take off two
  // seconds per second. A new timer is made only if there is no handle, the lock is not held, or
  // the scheduler no longer knows the handle.
  if (gd.fiveMinReduce == 0 || !p->timeLock || !sched.isScheduled(gd.fiveMinReduce)) {
    if (gd.fiveMinReduce) sched.unschedule(gd.fiveMinReduce);
    // The null target keeps the timer out of the destructor's clean-up, and the static tick
    // captures no scene, so it can outlive this one.
    gd.fiveMinReduce = sched.schedule([](float) { PvpScene::countdownTick(); }, nullptr, 1.f);
    p->timeLock = true;
  }
}

void PvpScene::countdownTick() {
  auto p = player();
  auto& gd = GameData::getInstance();
  auto& sched = tw::Director::getInstance()->getScheduler();
  // Without a player there is nothing to count, so the timer removes itself and clears its handle,
  // letting a later scene start afresh.
  if (!p) {
    if (gd.fiveMinReduce) sched.unschedule(gd.fiveMinReduce);
    gd.fiveMinReduce = 0;
    return;
  }
  p->theTime -= 1;
  // The model's time goes down even when no arena scene is on stage; only the widget updates
  // depend on s.
  PvpScene* s = running();
  if (p->theTime <= 0) {
    if (s) {
      s->timeImage_->setVisible(false);
      s->fightButton_->loadTextures("ui/pvp/pvp_btn_fight.png");
      s->fightImage_->loadTexture("ui/pvp/pvp_shuangjian.png");
      s->fightIcon_->setVisible(true);
      s->isFiveMinAgo = true;
    }
    // Handle and lock are cleared together, since updateCurFightTime reads both when it decides
    // whether to start a new timer. The count goes back to 300 for the next use.
    if (gd.fiveMinReduce) sched.unschedule(gd.fiveMinReduce);
    gd.fiveMinReduce = 0;
    p->timeLock = false;
    p->theTime = 300;
  }
  // With the day's fights used up the label keeps its "used up" text.
  if (s && p->arenaFightCount < PVPFIGHT_TIMES_MAX) s->timeLabel_->setString(arena::fightTimeText(p->theTime));
}

void PvpScene::fillCard(int k, const json& entry) {
  auto* c = card(k);
  tw::ui::require<tw::ui::Text>(c, "pvp_lbl_layerName")->setString(jf::textAt(entry, "name"));
  tw::ui::require<tw::ui::Text>(c, "pvp_lbl_player_lv")->setString("Lv." + text(jf::get(entry, "lv", 0)));
  tw::ui::require<tw::ui::Text>(c, "pvp_lbl_fc")->setString(text(jf::get(entry, "combatPoint", 0)));
  tw::ui::require<tw::ui::Text>(c, "pvp_lbl_ranking")->setString("排名:" + text(jf::get(entry, "rank", 0)));
  const std::string icon = jf::textAt(entry, "icon");
  // An icon that is empty or fails isSafeHeadImage is not loaded, and the card keeps the picture
  // it already shows.
  if (!icon.empty() && arena::isSafeHeadImage(icon))
    tw::ui::require<tw::ui::ImageView>(c, "pvp_img_player")->loadTexture(icon);
}

void PvpScene::updatePlayers() {
  // One request at a time: a call made while a reply is awaited returns at once, and the flag is
  // set only when a player exists to ask for.
  if (enemiesOut_) return;
  auto p = player();
  if (!p) return;
  enemiesOut_ = true;
  std::weak_ptr<PvpScene> weak = std::static_pointer_cast<PvpScene>(shared_from_this());
  netRequest_GetArenaEnemys(p->id, [weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    // Cleared before the reply is judged, so a failed request does not block the next one.
    s->enemiesOut_ = false;
    if (!ok || !reply.is_object()) return;
    const json arr = jf::get(reply, "enemyArr", json::array());
    // Anything but an array becomes an empty one, so the size checks here and in chooseFighter can
    // rely on the type.
    s->threePlayersData = arr.is_array() ? arr : json::array();
    const json rank = jf::get(reply, "rank");
    s->widget("pvp_lbl_myRank")->setVisible(true);
    if (auto* myRank = tw::ui::find<tw::ui::TextBMFont>(s->root_.get(), "pvp_lbl_myRank")) myRank->setString(text(rank));
    // The label takes the rank in whatever form it came, but the model is updated only from a
    // numeric one.
    if (auto pl = player(); pl && jf::isNum(rank)) pl->setCurRank(jf::whole(rank));
    for (int k = 1; k <= 3; ++k) {
      // The size is tested before the index. With two entries, cards 1 and 2 are filled and card 3
      // is hidden; an entry that is not an object hides its card too.
      const bool has = static_cast<int>(s->threePlayersData.size()) >= k && s->threePlayersData[k - 1].is_object();
      s->card(k)->setVisible(has);
      if (has) s->fillCard(k, s->threePlayersData[k - 1]);
    }
    s->widget("pnl_refreshed")->setVisible(true);
    s->widget("pnl_refreshing")->setVisible(false);
  });
}

void PvpScene::clearPanels(int from, int to) {
  // Panels 1 to 4 hold the player's team and 5 to 8 the opponent's; both bounds are inclusive.
  for (int i = from; i <= to; ++i)
    if (auto* pnl = widget("pvp_pnl_player" + std::to_string(i))) pnl->removeAllChildren();
}

void PvpScene::blink(tw::Node* n, bool on) {
  figures::blink(n, on, kBlinkTag);
}

void PvpScene::showButtonForTeams() {
  // Called only when both sides are filled; the cooldown alone decides between the lit and the
  // grey look.
  if (isFiveMinAgo)
    setBtnFightLight();
  else
    setBtnFightGray();
  blink(fightIcon_, true);
}

void PvpScene::chooseFighter(int k) {
  if (k < 1 || k > 3) return;
  // The card's mark is also the record that it is raised. Mark and height must change together, or
  // a card would climb or sink by kRise with each choice.
  auto* mark = tw::ui::find(card(k), "pvp_img_right");
  if (mark && mark->isVisible()) return;  // already chosen
  for (int j = 1; j <= 3; ++j) {
    auto* m = tw::ui::find(card(j), "pvp_img_right");
    if (j != k && m && m->isVisible()) {  // only a raised card drops
      m->setVisible(false);
      card(j)->setPositionY(card(j)->getPositionY() - kRise);
    }
  }
  // Going from card 2 to card 3 lowers card 2 by 15 and raises card 3 by 15, so a single card
  // stands out.
  card(k)->setPositionY(card(k)->getPositionY() + kRise);
  if (mark) mark->setVisible(true);
  curChooseFighter = k;
  if (auto p = player()) p->curChooseFighter = k;
  if (!threePlayersData.is_array() || static_cast<int>(threePlayersData.size()) < k ||
      !threePlayersData[k - 1].is_object()) {
    KindlyReminderLayer::show(kRefreshFailed);
    return;
  }
  chooseFighterData = threePlayersData[k - 1];
  if (auto p = player(); p && jf::isNum(jf::get(chooseFighterData, "rank")))
    p->chooseRank = jf::whole(chooseFighterData["rank"]);
  clearPanels(5, 8);
  attendant2_->setVisible(false);
  setRightTeamHeadFile();
  // Set before the button is chosen, because setLeftTeamHeadFile reads the same flag later when
  // the formation changes.
  rightIsEmpty = false;
  if (!leftIsEmpty)
    showButtonForTeams();
  else
    setBtnFightUnVisible();
  // Must come last: on a used-up day it replaces the look set just above.
  useAllTimes();
}

void PvpScene::setRightTeamHeadFile() {
  const json roles = jf::get(chooseFighterData, "roles");
  if (!roles.is_object()) return;
  // The role table is loaded once for the whole loop and unloaded after it; the row pointers taken
  // from it are used only in between.
  RoleInitAttrsConf table;
  const bool loaded = table.load();
  std::weak_ptr<PvpScene> weak = std::static_pointer_cast<PvpScene>(shared_from_this());
  for (const auto& [key, record] : roles.items()) {
    // Only slots 1 to 4 are drawn, each four panels further on: the record under "2" goes to
    // pvp_pnl_player6. Other keys are skipped.
    if (!jf::isNum(key) || jf::whole(key) < 1 || jf::whole(key) > 4 || !record.is_object()) continue;
    const int slot = static_cast<int>(jf::whole(key));
    const json id = jf::get(record, "id");
    if (!jf::isNum(id) || !loaded || !table.has(std::to_string(jf::whole(id)))) continue;  // no row: not drawn
    const json* row = table.get(std::to_string(jf::whole(id)));
    auto* pnl = widget("pvp_pnl_player" + std::to_string(slot + 4));
    if (!pnl || !row) continue;
    figures::drawStanding(pnl, jf::textAt(*row, "spineName"), arena::enemyWeaponSkin(id, jf::get(record, "weapon")), true);
    // The completed record is captured by value, so a touch on the figure can still open the skill
    // tip after this method has returned and the reply is gone.
    json full = RolesModel::completeRoleData(jf::whole(id), record);
    figures::addHeroTouch(pnl, [weak, full] {
      auto s = weak.lock();
      if (!s) return;
      auto tip = TipRoleSkills::create(full);
      tip->setData(full);  // the tip shows what it is given only through setData
      s->addChild(tip);
    });
  }
  if (loaded) table.unload();
  // The choice's flash on the enemy's hero slots, gone 0.2 s later.
  for (int s = 5; s <= 8; ++s) {
    auto* show = widget("pvp_pnl_showAni" + std::to_string(s));
    if (!show) continue;
    show->removeAllChildren();
    // Flash panels 5 to 8 map back to roles 1 to 4, so an empty enemy slot gets no flash.
    if (!jf::get(roles, std::to_string(s - 4)).is_object()) continue;
    auto sk = SpineUtil_createSkeletonAnimation("frame_anim/UI4.json", "frame_anim/UI4.atlas", 1.f);
    if (!sk) continue;
    sk->setAnimation(0, "animation", true);
    show->addChild(sk);
  }
  tw::Director::getInstance()->getScheduler().scheduleOnce([weak](float) {
    auto s = weak.lock();
    if (!s) return;
    for (int i = 5; i <= 8; ++i)
      if (auto* show = s->widget("pvp_pnl_showAni" + std::to_string(i))) show->removeAllChildren();
  }, this, 0.2f, "choice_flash");
}

void PvpScene::refresh() {
  // The panels are switched before the request, so the reply can only turn them back afterwards.
  widget("pnl_refreshed")->setVisible(false);
  widget("pnl_refreshing")->setVisible(true);
  updatePlayers();
  if (curChooseFighter) {
    auto* c = card(*curChooseFighter);
    auto* m = tw::ui::find(c, "pvp_img_right");
    if (m && m->isVisible()) {  // only a raised card drops
      m->setVisible(false);
      c->setPositionY(c->getPositionY() - kRise);
    }
  }
  clearPanels(5, 8);
  attendant2_->setVisible(false);
  setBtnFightUnVisible();
  // With the enemy side marked empty, a formation change made before the next choice keeps the
  // fight button hidden.
  rightIsEmpty = true;
}

void PvpScene::onFight() {
  auto p = player();
  if (!p) return;
  // The shown time image has two causes, told apart by the count: below the limit the player is
  // waiting, so waiting time is offered; at the limit more fights are offered.
  if (timeImage_->isVisible()) {
    if (p->arenaFightCount < PVPFIGHT_TIMES_MAX)
      addChild(BuyWaitTimeLayer::create());
    else
      addChild(BuyPvpTimesLayer::create());
    return;
  }
  // fightOut_ stops a second press from starting another fight while the first reply is awaited.
  if (!curChooseFighter || fightOut_ || !chooseFighterData.is_object()) return;
  fightOut_ = true;
  std::weak_ptr<PvpScene> weak = std::static_pointer_cast<PvpScene>(shared_from_this());
  netRequest_StartArenaFight(jf::get(chooseFighterData, "name", ""), [weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->fightOut_ = false;
    if (!ok || !reply.is_object() || !jf::get(reply, "enemyArenaPlayerBrief").is_object()) return;
    auto pl = player();
    if (!pl) return;
    // Passed on in milliseconds: second 1000 is handed over as 1000000.
    pl->setLastArenaFightTime(arena::nowSeconds() * 1000.0);
    s->fightSeed = jf::get(reply, "identifyingCode");
    // The opponent's data from this reply replaces the card's. It and the seed must be stored
    // before createToFightScene, which reads both.
    s->chooseFighterData = reply["enemyArenaPlayerBrief"];
    pl->addArenaFightCount();
    s->createToFightScene();
  });
}

void PvpScene::initVsTwoTeamsData() {
  leftTeam = arena::initPvpBattleLeftInfo(curArenaAtkPosition);
  setLeftTeamHeadFile();
}

void PvpScene::setLeftTeamHeadFile() {
  clearPanels(1, 4);
  auto* hint = widget("img_txt_formation");
  auto* icon = widget("img_icon");
  // A missing team and one without fighters are treated alike: the formation hint is shown, its
  // icon blinks and the fight button is hidden.
  if (leftTeam && !leftTeam->fighters.empty()) {
    leftIsEmpty = false;
    if (!rightIsEmpty)
      showButtonForTeams();
    else
      setBtnFightUnVisible();
    if (hint) hint->setVisible(false);
    blink(icon, false);
  } else {
    leftIsEmpty = true;
    if (hint) hint->setVisible(true);
    setBtnFightUnVisible();
    blink(icon, true);
  }
  if (leftTeam)
    for (const auto& [pos, f] : leftTeam->fighters)
      if (f) figures::drawStanding(widget("pvp_pnl_player" + std::to_string(pos)), f->spineName, f->weaponSpineName, false);
  if (leftTeam && leftTeam->minion && !leftTeam->minion->icon.empty()) {
    attendant1_->loadTexture(leftTeam->minion->icon);
    attendant1_->setVisible(true);
  } else {
    attendant1_->setVisible(false);
  }
  // Last for the same reason as in chooseFighter: the branches above do not look at the day's
  // count.
  useAllTimes();
}

void PvpScene::updateCurFc() {
  long long fc = 0;
  auto roles = GameData::getInstance().getRoles();
  if (roles && curArenaAtkPosition.is_object())
    for (int i = 1; i <= 4; ++i) {
      // An empty slot reads as 0 and adds nothing, nor does a role the player does not own. Two
      // owned roles of 1200 and 900 beside two empty slots give 2100.
      const json id = jf::get(curArenaAtkPosition, std::to_string(i), 0);
      if (jf::isNum(id) && jf::whole(id) > 0 && roles->isHaveTheRoleByRoleId(jf::whole(id)))
        fc += roles->getRoleFcbyRoleId(jf::whole(id));
    }
  tw::ui::require<tw::ui::Text>(root_.get(), "pvp_lbl_myFc")->setString(std::to_string(fc));
}

void PvpScene::createToFightScene() {
  // Both teams are built anew from the current slots and the brief of the latest reply. With no
  // fighter on the player's side, or no battle from the factory, the arena stays on stage.
  leftTeam = arena::initPvpBattleLeftInfo(curArenaAtkPosition);
  rightTeam = arena::buildEnemyTeam(chooseFighterData);
  if (!leftTeam || leftTeam->fighters.empty()) return;
  auto battle = BattleFactory::createPvPBattleScene(leftTeam, rightTeam, kBattleMusic, kBackground, fightSeed, 0);
  if (!battle) return;
  replaceRunning(battle);
  tw::Audio::instance().playBackgroundMusic(kBossMusic, true);
}
