/*
 * Runs the menu that leads to the arena, the colosseum and the fight-skills mode, and its tutorial
 * steps. The first two entries open at once when the player model says they are unlocked;
 * otherwise they ask the server, store the answer in the player model and then change scene. The
 * third asks on every visit, and the reply decides between a layer over the menu and a new scene.
 * create() reads the tutorial step once and schedules the matching showTask_ hook, which checks
 * its conditions and hands over to runGuideHook(). The pvpmenu functions supply the simple scenes,
 * layers and task checks used along the way.
 */
#include "arena/pvp_menu_scene.h"

#include <algorithm>

#include "arena/pvp_scene.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "data/cart_models.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "run/task_system_model.h"
#include "economy/common_shop_layer.h"
#include "hub/main_scene.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "ui/least_form.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/ui_kit.h"

namespace {

using uikit::replaceRunning;

using json = nlohmann::json;

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

/// An entry: the button sound and a grow to 1.1 on press, back to 1 on release or cancel.
void wireEntry(tw::ui::Widget* w, std::function<void()> fn, const char* sound) {
  if (!w) return;
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget* self, tw::ui::TouchEventType type) {
    if (type == tw::ui::TouchEventType::Began) {
      uikit::playSound(sound);
      self->setScale(1.1f);
    } else if (type == tw::ui::TouchEventType::Canceled) {
      self->setScale(1.f);
    } else if (type == tw::ui::TouchEventType::Ended) {
      self->setScale(1.f);
      fn();
    }
  });
}

// Only an ImageView can be tinted; a null or another kind of widget is left alone.
void tint(tw::ui::Widget* w, bool grey) {
  auto* img = dynamic_cast<tw::ui::ImageView*>(w);
  if (!img) return;
  if (grey)
    greyUIImageView(img);
  else
    originalUIImageView(img);
}

std::shared_ptr<tw::Scene> leastScene(const std::string& name, const std::string& title,
                                      const std::vector<std::string>& lines) {
  auto s = tw::Scene::create();
  s->setName(name);
  uikit::buildLeastForm(*s, title, lines, [] { replaceRunning(PvpColosseumAndFightSkillsScene::create()); });
  return s;
}

std::shared_ptr<tw::Layer> leastLayer(const std::string& name, const std::string& title,
                                      const std::vector<std::string>& lines) {
  auto l = tw::Layer::create();
  l->setName(name);
  // The layer's own form holds this callback, so a strong pointer here would keep the layer alive
  // after its removal.
  std::weak_ptr<tw::Node> weak = l;
  uikit::buildLeastForm(*l, title, lines, [weak] {
    if (auto n = weak.lock()) n->removeFromParent();
  });
  return l;
}

}  // namespace

namespace pvpmenu {

// Gives one line for each team. {"10": {"1": 7}, "2": {"3": 0}} gives team 2 first, with its
// heading alone because id 0 is skipped, then team 10 with monster 7 in slot 1. Input that is not
// an object gives the single fallback line.
std::vector<std::string> colosseumTeamLines(const json& teams) {
  // Teams and slots in their numeric order; each monster by its name in the monster table.
  auto ordered = [](const json& o) {
    std::vector<std::pair<long long, json>> out;
    if (!o.is_object()) return out;
    for (const auto& [k, v] : o.items())
      if (jf::isNum(k)) out.emplace_back(jf::whole(k), v);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
  };
  std::vector<std::string> lines;
  auto monsters = MonstersConf::create();
  const bool loaded = monsters && monsters->load() && monsters->dictionary();
  for (const auto& [team, slots] : ordered(teams)) {
    std::string line = "第" + std::to_string(team) + "队:";
    for (const auto& [slot, id] : ordered(slots)) {
      if (!jf::isNum(id) || jf::whole(id) <= 0) continue;
      const std::string key = std::to_string(jf::whole(id));
      // Stays as the label when the table didn't load, has no such id or holds an empty name, so
      // an occupied slot is still listed.
      std::string name = "怪物" + key;
      if (loaded && monsters->has(ConfId(key))) {
        const std::string n = jf::textAt(*monsters->get(ConfId(key)), "name");
        if (!n.empty()) name = n;
      }
      line += " " + std::to_string(slot) + "号位 " + name;
    }
    lines.push_back(line);
  }
  // Pairs with the load() above, and runs only after the last name has been copied out.
  if (loaded) monsters->unload();
  if (lines.empty()) lines.push_back("对手队伍: -");
  return lines;
}

std::shared_ptr<tw::Scene> createColosseumScene() {
  auto p = player();
  // Without a player the scene still opens, with stage 1 and the fallback team line.
  std::vector<std::string> lines{"关卡: " + std::to_string(p ? p->curColosseumStage : 1)};
  for (std::string& l : colosseumTeamLines(p ? p->colosseumMonsterTeams : json())) lines.push_back(std::move(l));
  return leastScene("ColosseumScene", "斗兽场", lines);
}
std::shared_ptr<tw::Scene> createFightSkillsMatchScene() { return leastScene("FightSkillsMatchScene", "大决斗会", {}); }
std::shared_ptr<tw::Layer> createFightSkillsWinLayer(const json& rewards) {
  return leastLayer("FightSkillsWinLayer", "大决斗会胜利", {"奖励技能: " + uikit::leastFormText(rewards)});
}
std::shared_ptr<tw::Layer> createFightSkillsBeginLayer(bool flag, const json& reply) {
  std::vector<std::string> lines{flag ? "已有对手" : "开始新的挑战"};
  if (flag) lines.push_back(uikit::leastFormText(reply));
  return leastLayer("FightSkillsBeginLayer", "大决斗会", lines);
}
// False when the task model, the task or its flag is missing. The flag has to be the boolean true:
// a json number 1 does not equal it.
bool isTaskCompleted(const std::string& taskId) {
  auto tasks = GameData::getInstance().getTask();
  if (!tasks) return false;
  auto it = tasks->taskList.find(taskId);
  return it != tasks->taskList.end() && it->is_object() && it->value("isCompleted", json(false)) == true;
}
// Here the list maps a task id straight to its flag, with no task object between them as in
// taskList.
bool isEmergencyTaskCompleted(const std::string& taskId) {
  auto tasks = GameData::getInstance().getTask();
  return tasks && tasks->completeEmergencyList.is_object() &&
         tasks->completeEmergencyList.value(taskId, json(false)) == true;
}

}  // namespace pvpmenu

std::shared_ptr<PvpColosseumAndFightSkillsScene> PvpColosseumAndFightSkillsScene::create() {
  auto s = std::make_shared<PvpColosseumAndFightSkillsScene>();
  // Needs the shared_ptr made above, because build() calls shared_from_this().
  s->build();
  auto p = player();
  // 9999 stands for "no player": it starts no hook and lies above both limits in applyTints().
  const long long step = p ? p->DoWhichGuideAction() : 9999;
  // The hooks lay their masks over the running scene: they start on its first step.
  std::weak_ptr<PvpColosseumAndFightSkillsScene> weak = s;
  if (step == 30 || step == 33 || step == 41)
    s->scheduleOnce([weak, step](float) {
      auto m = weak.lock();
      if (!m) return;
      if (step == 30) m->showTask_30();
      if (step == 33) m->showTask_33();
      if (step == 41) m->showTask_41();
    }, 0, "guide_hook");
  return s;
}

tw::ui::Widget* PvpColosseumAndFightSkillsScene::widget(const std::string& name) const {
  return tw::ui::find(root_.get(), name);
}

void PvpColosseumAndFightSkillsScene::build() {
  setName("PvpColosseumAndFightSkillsScene");
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  std::weak_ptr<PvpColosseumAndFightSkillsScene> weak =
      std::static_pointer_cast<PvpColosseumAndFightSkillsScene>(shared_from_this());
  wireEntry(ref.require("btn_jjc"), [weak] {
    if (auto s = weak.lock()) s->openArena();
  }, shopkit::kButtonSound);
  wireEntry(ref.require("btn_dsc"), [weak] {
    if (auto s = weak.lock()) s->openColosseum();
  }, shopkit::kButtonSound);
  wireEntry(ref.require("btn_djdh"), [weak] {
    if (auto s = weak.lock()) s->openFightSkills();
  }, shopkit::kButtonSound);
  // Wired through shopkit::onRelease and not wireEntry(), so the back button doesn't get the
  // entries' grow effect from here.
  shopkit::onRelease(ref.require("btn_back"), [] { replaceRunning(MainScene::create(true)); }, shopkit::kBackSound);
  applyTints();
  // Half of the surplus width, so 200 units more shift the layout's direct children right by 100.
  // The background and the back button keep their places.
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  if (extra > 0) {
    for (auto& c : root_->getChildren())
      if (c->getName() != "btn_back" && c->getName() != "img_bg") c->setPositionX(c->getPositionX() + extra);
  }
}

// An entry is grey until the tutorial has passed its step, unless ADVANCE is set. Step 30 greys
// both the arena and the colosseum, step 33 only the colosseum, and step 34 neither. The tint is
// only a look: the entries' handlers don't check it.
void PvpColosseumAndFightSkillsScene::applyTints() {
  auto p = player();
  const long long step = p ? p->DoWhichGuideAction() : 9999;
  tint(widget("btn_jjc"), !ADVANCE && step < 31);
  tint(widget("btn_dsc"), !ADVANCE && step < 34);
  tint(widget("btn_djdh"), false);
}

void PvpColosseumAndFightSkillsScene::openArena() {
  auto p = player();
  if (!p) return;
  if (p->arenaUnlocked) {
    replaceRunning(PvpScene::create());
    return;
  }
  // Stops a second tap from sending the request again while the first is out.
  if (arenaOut_) return;
  arenaOut_ = true;
  std::weak_ptr<PvpColosseumAndFightSkillsScene> weak =
      std::static_pointer_cast<PvpColosseumAndFightSkillsScene>(shared_from_this());
  // The unlock belongs to the player model, not to this scene, so it is recorded even if the scene
  // is gone when the reply comes.
  netRequest_ArenaInitial([weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (s) s->arenaOut_ = false;
    auto pl = player();
    // The reply is the player's rank as a bare number; anything else unlocks nothing.
    if (!ok || !pl || !jf::isNum(reply) || reply.is_object()) return;
    pl->setPvpUnlocked();
    // The cart's current drivers become the first defence line-up.
    if (auto cart = GameData::getInstance().getCartFighters()) pl->changeArenaDefPosition(json(cart->drivers));
    pl->setHighestRank(jf::whole(reply));
    replaceRunning(PvpScene::create());
  });
}

void PvpColosseumAndFightSkillsScene::openColosseum() {
  auto p = player();
  if (!p) return;
  if (p->colosseumUnlocked) {
    replaceRunning(pvpmenu::createColosseumScene());
    return;
  }
  if (colosseumOut_) return;
  colosseumOut_ = true;
  std::weak_ptr<PvpColosseumAndFightSkillsScene> weak =
      std::static_pointer_cast<PvpColosseumAndFightSkillsScene>(shared_from_this());
  netRequest_ColosseumInitial([weak](const json& reply, bool ok) {
    auto s = weak.lock();
    if (s) s->colosseumOut_ = false;
    auto pl = player();
    if (!ok || !pl) return;
    pl->setColosseumUnlocked();
    // Stored before the scene is created, because createColosseumScene() reads the teams from the
    // player model.
    pl->setColosseumMonsterTeams(reply);
    replaceRunning(pvpmenu::createColosseumScene());
  });
}

void PvpColosseumAndFightSkillsScene::openFightSkills() {
  if (rewardsOut_) return;
  rewardsOut_ = true;
  std::weak_ptr<PvpColosseumAndFightSkillsScene> weak =
      std::static_pointer_cast<PvpColosseumAndFightSkillsScene>(shared_from_this());
  // The reply has three forms. True means a battle has ended: with exactly four skills in
  // battleRewardSkill the win layer opens, otherwise the match scene. False opens the begin layer
  // for a new challenge. Any other value is treated as an existing opponent and printed in the
  // begin layer.
  netRequest_GetBattleRewards([weak](const json& reply, bool ok) {
    auto s = weak.lock();
    // Unlike the two unlock requests, this one stores nothing on the player, and its layers need
    // this scene as parent.
    if (!s) return;
    s->rewardsOut_ = false;
    if (!ok) return;
    if (reply.is_boolean() && reply.get<bool>()) {
      auto data = GameData::getInstance().playerData();
      const json list = data ? jf::get(*data, "battleRewardSkill") : json();
      if (list.is_array() && list.size() == 4)
        s->addChild(pvpmenu::createFightSkillsWinLayer(list));
      else
        replaceRunning(pvpmenu::createFightSkillsMatchScene());
    } else if (reply.is_boolean()) {
      s->addChild(pvpmenu::createFightSkillsBeginLayer(false));
    } else {
      s->addChild(pvpmenu::createFightSkillsBeginLayer(true, reply));
    }
  });
}

namespace {

// A tutorial mask with its hole over one entry, over the whole scene; a tap through it runs
// `tapped`.
std::shared_ptr<MaskLayer> maskOver(tw::Node* scene, tw::Node* target, std::function<void()> tapped = {}) {
  auto mask = MaskLayer::create(target);
  if (tapped) mask->setEndCallBack([tapped = std::move(tapped)](std::any) { tapped(); });
  scene->addChild(mask, 100);
  return mask;
}

}  // namespace

// The three menu hooks share one road: a mask over the entry, the entry's pulse with its normal
// tint, the village chief's line with the entry lit, then what each step leaves behind.
void PvpColosseumAndFightSkillsScene::runGuideHook(long long step, const std::string& entry, const std::string& side,
                                                   const std::string& line) {
  tw::Node* target = widget(entry);
  // Without the entry there is nothing to point at, so no mask is laid and no progress is saved.
  if (!target) return;
  auto mask = maskOver(this, target);
  std::weak_ptr<PvpColosseumAndFightSkillsScene> weak =
      std::static_pointer_cast<PvpColosseumAndFightSkillsScene>(shared_from_this());
  std::weak_ptr<tw::Node> weakMask = mask;
  auto afterPulse = [weak, weakMask, step, entry, side, line] {
    auto s = weak.lock();
    if (!s) return;
    // The steps save their progress at different moments: 30 here, before the dialogue; 33 when
    // the player taps through the second mask; 41 when the dialogue ends.
    if (step == 30)
      if (auto p = player()) p->saveGuideTask(30);
    // The first mask only covers the pulse; it goes before the dialogue brings its own colour
    // layer.
    if (auto m = weakMask.lock()) m->removeFromParent();
    auto d = DramaDialogue::create();
    d->addColorLayer(s->widget(entry));
    d->addDialogueText(side, "村长阿斑图", "", line);
    if (!d->layout) return;
    d->layout->setName("dialogue_task_" + std::to_string(step));
    // Order 200 puts the dialogue above the masks, which are added at 100.
    s->addChild(d->layout, 200);
    // d is local to this callback; the member holds on to the dialogue after it returns.
    s->dialogue_ = d;
    d->setEndCallBack([weak, step](std::any) {
      auto m = weak.lock();
      if (!m) return;
      m->dialogue_.reset();
      // This mask needs no callback, because step 30 is already saved.
      if (step == 30) maskOver(m.get(), m->widget("btn_jjc"));
      if (step == 33)
        maskOver(m.get(), m->widget("btn_dsc"), [] {
          if (auto p = player()) p->saveGuideTask(33);
        });
      if (step == 41)
        if (auto p = player()) p->saveGuideTask(41);
    });
    // Started last, when the layout is in the scene and the end callback is set.
    d->nextDialogue();
  };
  // The entry grows for 0.25 s, loses its grey at full size and shrinks for 0.25 s, so the mask
  // and the dialogue change over after half a second.
  target->runAction(tw::Sequence::create(
      {tw::ScaleTo::create(0.25f, 1.1f), tw::CallFunc::create([weak, entry] {
         if (auto s = weak.lock())
           if (auto* w = dynamic_cast<tw::ui::ImageView*>(s->widget(entry))) originalUIImageView(w);
       }),
       tw::ScaleTo::create(0.25f, 1.f), tw::CallFunc::create(std::move(afterPulse))}));
}

// Runs only with ADVANCE off, the step not yet saved and task 10207 completed. The saved status
// keeps a finished step from playing again.
void PvpColosseumAndFightSkillsScene::showTask_30() {
  auto p = player();
  if (ADVANCE || !p || p->getGuideStatusByStepName("task_30") || !pvpmenu::isTaskCompleted("10207")) return;
  runGuideHook(30, "btn_jjc", "left", "可以从这和全服玩家一决公母~");
}

void PvpColosseumAndFightSkillsScene::showTask_33() {
  auto p = player();
  if (ADVANCE || !p || p->getGuideStatusByStepName("task_33") || !pvpmenu::isTaskCompleted("10222")) return;
  runGuideHook(33, "btn_dsc", "right", "每过一关会给予奖励，后面的关会越来越强哟~~");
}

// Differs from the other two hooks in its condition: task 10329 is looked up in the emergency
// list, not in taskList.
void PvpColosseumAndFightSkillsScene::showTask_41() {
  auto p = player();
  if (ADVANCE || !p || p->getGuideStatusByStepName("task_41") || !pvpmenu::isEmergencyTaskCompleted("10329")) return;
  runGuideHook(41, "btn_djdh", "left", "随机给一些技能，战胜了队伍会奖励技能哦");
}
