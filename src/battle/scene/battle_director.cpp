// The director's state, slot tables, registries and the filing of what the model records.
#include "battle/scene/battle_director.h"

#include "battle/model/battle.h"
#include "core/global_vars.h"
#include "map/model/team.h"
#include "platform/scene/director.h"
#include "platform/scene/scheduler.h"
#include "platform/skeleton/skeleton_animation.h"
#include "ui/ui_kit.h"

using json = nlohmann::json;

// While true, newClearBuffEvent and newTriggerEvent record nothing.
bool AI_MODE = false;

namespace btl {
const char* kindName(EventKind kind) {
  // No default case, so a compiler can warn when a new kind lacks a name; a value outside the enum
  // gives "".
  switch (kind) {
    case EventKind::Hit: return "HitEvent";
    case EventKind::SkillName: return "SkillNameEvent";
    case EventKind::Hp: return "HpEvent";
    case EventKind::Ap: return "ApEvent";
    case EventKind::Energy: return "EnergyEvent";
    case EventKind::Buff: return "BuffEvent";
    case EventKind::ClearBuff: return "ClearBuffEvent";
    case EventKind::Text: return "TextEvent";
    case EventKind::Combo: return "ComboEvent";
    case EventKind::Trigger: return "TriggerEvent";
  }
  return "";
}
}  // namespace btl

// ---------------------------------------------------------------- slot tables

const BattleSlotTables& BattleSlotTables::get() {
  // Built once, on the first call, and shared by every director afterwards.
  static const BattleSlotTables t = [] {
    BattleSlotTables s{};
    const double W = DESIGN_WIDTH, H = DESIGN_HEIGHT;
    // Index 0 is unused so that slots count from 1. Slots 1 to 4 stand a quarter of the design
    // width apart, and 5 and 6 share x 0.
    const double x[7] = {0, 0.124 * W, 0.374 * W, 0.624 * W, 0.874 * W, 0, 0};
    const double r = 500.0 / 3 + 10;
    auto v = [](double a, double b) { return tw::Vec2{static_cast<float>(a), static_cast<float>(b)}; };
    for (int n = 1; n <= 6; ++n) {
      s.leftArea[n] = v(x[n], r);
      s.rightArea[n] = v(x[n], H - r - 92);
      s.leftStatus[n] = v(x[n], 10);
      s.rightStatus[n] = v(x[n], H - 10);
      s.leftMoveSlot[n] = v(x[n], r + 120);
      s.rightMoveSlot[n] = v(x[n], H - r - 120);
    }
    // Places 7 and 8 lie between two slots, 1 with 2 and 3 with 4; place 9 is at the left edge.
    s.leftMoveSlot[7] = v((x[1] + x[2]) / 2, r);
    s.leftMoveSlot[8] = v((x[3] + x[4]) / 2, r);
    s.leftMoveSlot[9] = v(0, r);
    s.rightMoveSlot[7] = v((x[1] + x[2]) / 2, H - r);
    s.rightMoveSlot[8] = v((x[3] + x[4]) / 2, H - r);
    s.rightMoveSlot[9] = v(0, H - r);
    // k is the left slot of the pair a two-slot body covers: for k = 1, x is (0.124 + 0.374) / 2 =
    // 0.249 of the width.
    for (int k = 1; k <= 3; ++k) s.leftBigArea2[k] = v((x[k] + x[k + 1]) / 2, r);
    for (int k = 1; k <= 5; ++k) s.rightBigArea2[k] = v((x[k] + x[k + 1]) / 2, H - r);
    // A three-slot body rests on its middle slot's point, on the row of its side's bodies.
    for (int k = 1; k <= 2; ++k) {
      s.leftBigArea3[k] = v(x[k + 1], r);
      s.rightBigArea3[k] = v(x[k + 1], H - r);
    }
    // The mean of the four columns, 1.996 / 4 = 0.499 of the width, just left of the middle.
    s.leftCenter = v((x[1] + x[2] + x[3] + x[4]) / 4, r);
    s.rightCenter = v((x[1] + x[2] + x[3] + x[4]) / 4, H - r);
    return s;
  }();
  return t;
}

namespace {
template <size_t N>
tw::Vec2 entry(const std::array<tw::Vec2, N>& a, int n) {
  // The tables differ in length, so the bound comes from the array's type. A slot outside the
  // table gives a default point instead of reading past its end.
  return n >= 0 && static_cast<size_t>(n) < N ? a[static_cast<size_t>(n)] : tw::Vec2{};
}
}  // namespace

tw::Vec2 BattleDirector::areaPoint(const std::string& side, int slot) {
  const auto& t = BattleSlotTables::get();
  // Any side text other than "right" reads the left table; the other point look-ups choose the
  // same way.
  return entry(side == "right" ? t.rightArea : t.leftArea, slot);
}
tw::Vec2 BattleDirector::movePoint(const std::string& side, int slot) {
  const auto& t = BattleSlotTables::get();
  return entry(side == "right" ? t.rightMoveSlot : t.leftMoveSlot, slot);
}
tw::Vec2 BattleDirector::centerPoint(const std::string& side) {
  const auto& t = BattleSlotTables::get();
  return side == "right" ? t.rightCenter : t.leftCenter;
}
tw::Vec2 BattleDirector::bigArea2Point(const std::string& side, int slot) {
  const auto& t = BattleSlotTables::get();
  return entry(side == "right" ? t.rightBigArea2 : t.leftBigArea2, slot);
}
tw::Vec2 BattleDirector::bigArea3Point(const std::string& side, int slot) {
  const auto& t = BattleSlotTables::get();
  return entry(side == "right" ? t.rightBigArea3 : t.leftBigArea3, slot);
}

// ---------------------------------------------------------------- life

std::vector<BattleDirector::ChangeFighter> BattleDirector::isChangeFighter;

std::shared_ptr<BattleDirector> BattleDirector::create() { return std::make_shared<BattleDirector>(); }

BattleDirector::BattleDirector() {
  // A replaceable default, so a caller can put its own sound function in place.
  playSound = [](const std::string& file) { uikit::playSound(file); };
}

BattleDirector::~BattleDirector() {
  // Delayed calls are filed under this object's address, so they are withdrawn before that address
  // becomes free for another object.
  tw::Director::getInstance()->getScheduler().unscheduleAllForTarget(this);
  for (auto* side : {&leftAvatarCtrls, &rightAvatarCtrls})
    for (auto& [slot, ac] : *side)
      if (ac) ac->clearHandlers();
}

std::map<std::string, double>& BattleDirector::numberSpacing() {
  // One table for all directors, returned by reference, so a change made through it is seen
  // everywhere.
  static std::map<std::string, double> table;
  return table;
}

void BattleDirector::after(float delay, std::function<void()> fn) {
  // The director must already be owned by a shared_ptr. Called from the constructor, this link
  // would be empty and fn would never run.
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  tw::Director::getInstance()->getScheduler().scheduleOnce(
      [weak, fn = std::move(fn)](float) {
        // The locked pointer keeps the director alive until fn returns, even if fn drops the last
        // other owner.
        if (auto self = weak.lock()) fn();
      },
      this, delay);
}

void BattleDirector::setSlowMotion(double factor) {
  slowFactor_ = factor;
  applyTimeScale();
}

void BattleDirector::applyTimeScale() {
  auto s = scene();
  // The factors multiply: fast mode with a slow factor of 0.5 runs at 5 times TIMESCALE. Without a
  // scene the fast factor is 1. The result is set on the shared Director, so it is not limited to
  // this battle's nodes.
  const double fast = s && s->isFastMode() ? 10 : 1;
  tw::Director::getInstance()->setTimeScale(static_cast<float>(TIMESCALE * fast * slowFactor_));
}

// ---------------------------------------------------------------- registries

void BattleDirector::setStatusCtrl(const std::string& side, int slot, StatusPtr status) {
  auto& table = statuses(side);
  // A null status empties the slot, so the table holds no null entries set through here.
  if (!status) {
    table.erase(slot);
    return;
  }
  // Must come before the move below, which leaves status empty.
  status->setIndexPos(slot);
  table[slot] = std::move(status);
}

BattleDirector::StatusPtr BattleDirector::getStatusCtrlByPos(const std::string& side, int slot) const {
  const auto& table = side == "right" ? rightStatusCtrls : leftStatusCtrls;
  // A find, not the index operator, which would add an empty entry for each slot asked about.
  auto it = table.find(slot);
  return it == table.end() ? nullptr : it->second;
}

BattleDirector::AvatarPtr BattleDirector::getAvatarCtrl(const std::string& side, int slot) const {
  const auto& table = side == "right" ? rightAvatarCtrls : leftAvatarCtrls;
  auto it = table.find(slot);
  return it == table.end() ? nullptr : it->second;
}

tw::SkeletonAnimation* BattleDirector::getActor(const btl::Event& event) const {
  auto ac = getAvatarCtrl(event.actorSide, event.actorIndex);
  // Null both for an empty slot and for a fighter whose skeleton has been removed, so callers need
  // to check.
  return ac ? ac->getAvatar() : nullptr;
}

std::optional<tw::Vec2> BattleDirector::getActorOriginPosition(const btl::Event& event) const {
  auto ac = getAvatarCtrl(event.actorSide, event.actorIndex);
  if (!ac) return std::nullopt;
  return ac->originPos;
}

FighterPtr BattleDirector::holderOf(Fighter& f) const {
  // Looks for the team's own shared pointer to this very object, comparing addresses. Its copy
  // shares ownership, so an event holding it keeps the fighter alive until it is played.
  if (auto b = battle()) {
    for (const TeamPtr& team : {b->leftTeam, b->rightTeam}) {
      if (!team) continue;
      for (const auto* table : {&team->fighters, &team->targetsPool})
        for (const auto& [slot, p] : *table)
          if (p.get() == &f) return p;
      if (team->minion.get() == &f) return team->minion;
    }
  }
  // Not the battle's: a link that owns nothing.
  return FighterPtr(FighterPtr(), &f);
}

FighterPtr BattleDirector::fighterAt(const std::string& side, int slot) const {
  auto b = battle();
  TeamPtr team = b ? b->teamOf(side) : nullptr;
  if (!team) return nullptr;
  auto it = team->fighters.find(slot);
  return it == team->fighters.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- hit list

btl::Event* BattleDirector::getLastHitEvent() {
  auto& list = hitList();
  // The last entry of whatever kind, which can be a skill name and not a hit; asHit sorts that out
  // for the callers.
  return list.empty() ? nullptr : list.back().get();
}

namespace {
btl::HitEvent* asHit(btl::Event* e) {
  // The cast is unchecked, so the kind has to match the event's real class.
  return e && e->kind == btl::EventKind::Hit ? static_cast<btl::HitEvent*>(e) : nullptr;
}
bool isRunning(const std::string& stage) {
  return stage == BattleStageText::Proposing || stage == BattleStageText::SuperProposing;
}
}  // namespace

btl::EventList* BattleDirector::getCurExtraEventGroup() {
  // After showSkillName the last entry is no hit, so this gives null and the recorders that use it
  // drop their events until the next hit is added.
  auto* hit = asHit(getLastHitEvent());
  return hit ? hit->getLastEventGroup() : nullptr;
}

btl::EventList* BattleDirector::getCurSkillEndEvent() {
  auto* hit = asHit(getLastHitEvent());
  return hit ? &hit->skillEndEvent : nullptr;
}

std::optional<bool> BattleDirector::isNextHitCombo() {
  auto& list = hitList();
  if (list.empty()) return std::nullopt;
  // The front entry counts as the one being played, so the next is the second. With a single entry
  // left, that entry itself is asked. An empty list gives no answer, which differs from false.
  auto* hit = asHit(list.size() >= 2 ? list[1].get() : list[0].get());
  return hit ? hit->isCombo : false;
}

std::optional<bool> BattleDirector::isNextEventSameActor(const btl::Event& event) {
  auto& list = hitList();
  if (list.empty()) return std::nullopt;
  // With one entry left the answer is false; unlike isNextHitCombo, this does not fall back to the
  // front entry.
  return list.size() >= 2 && list[1]->actorSide == event.actorSide && list[1]->actorIndex == event.actorIndex;
}

void BattleDirector::recordHitEvent(Fighter& fighter, const std::string& animation, std::optional<int> slot) {
  addHit(fighter, animation, slot);
}

btl::HitEvent& BattleDirector::addHit(Fighter& fighter, const std::string& animation, std::optional<int> slot) {
  std::string side = fighter.teamSide;
  int at = fighter.curPosition;
  // A part strikes in its body's name, so the hit is filed under the body's side and slot. If the
  // body is gone, the part's own values stand.
  if (fighter.isPart())
    if (auto body = fighter.majorBody.lock()) {
      side = body->teamSide;
      at = body->curPosition;
    }
  // Applied last, so a slot given by the caller wins over the body's slot too.
  if (slot) at = *slot;
  auto hit = std::make_shared<btl::HitEvent>(at, side, animation);
  hitList().push_back(hit);
  // The list owns the event through a shared pointer, so this reference stays good when the list
  // grows, but not once the entry is taken out.
  return *hit;
}

void BattleDirector::newSuperHitEvent(Fighter& fighter, const std::string& animation, const std::string& skillName) {
  // The entry is added first and filled in through the reference; the slot is left to addHit.
  btl::HitEvent& hit = addHit(fighter, animation, std::nullopt);
  hit.isSuper = true;
  hit.roleId = fighter.clazz;
  hit.skillName = skillName;
}

void BattleDirector::recordHitTargets(const std::vector<Fighter*>& targets, std::optional<int> targetIndex) {
  auto* hit = asHit(getLastHitEvent());
  // Targets belong to the newest hit, so the hit has to be recorded before them.
  if (!hit) return;
  std::vector<FighterPtr> held;
  for (Fighter* f : targets)
    if (f) held.push_back(holderOf(*f));
  hit->setTargets(std::move(held), targetIndex);
}

void BattleDirector::showSkillName(const std::string& skillName, const std::string& side, int slot,
                                   const std::string& iconPath) {
  hitList().push_back(std::make_shared<btl::SkillNameEvent>(skillName, side, slot, iconPath));
}

void BattleDirector::newExtraEventGroup() {
  // Closes the current group in effect: events recorded after this go into the new one.
  if (auto* hit = asHit(getLastHitEvent())) hit->extraEventGroups.emplace_back();
}

// ---------------------------------------------------------------- filing

std::shared_ptr<HpEvent> BattleDirector::newHpEvent(HpEvent event) {
  return fileHpEvent(std::make_shared<HpEvent>(std::move(event)));
}

std::shared_ptr<HpEvent> BattleDirector::fileHpEvent(std::shared_ptr<HpEvent> data) {
  if (!data) return data;
  auto rec = std::make_shared<btl::HpEvent>(data);
  const bool loss = data->change < 0;
  // The stage decides where the record goes. Before a proposal it waits in beforeProposeEvents,
  // during auto release it joins the newest trigger, and during a running action or its end it
  // joins the newest hit. At other stages the data is returned without being filed.
  if (curStage == BattleStageText::BeforePropose) {
    // A direct hit is left out of the queue, yet the caller still gets its data back.
    if (!data->directHit) beforeProposeEvents.push_back(rec);
    return data;
  }
  if (curStage == BattleStageText::AutoRelease) {
    if (!triggerEvents.empty()) triggerEvents.back()->addSubEvent(rec);
    return data;
  }
  const bool running = isRunning(curStage);
  if (running || curStage == BattleStageText::ActionEnd) {
    auto* hit = asHit(getLastHitEvent());
    // A loss with no hit to carry it is refused with null, while a gain in the same position is
    // returned unfiled. Callers can thus tell the two apart.
    if (loss && !hit) return nullptr;
    if (!hit) return data;
    // Set for losses only. A change of -30 marks the hit as landed; a change of 30 or 0 does not.
    if (loss) hit->isHit = true;
    if (running) {
      // While the action runs, the record joins the hit's latest group; at its end it joins the
      // list for the skill's end instead.
      if (auto* group = hit->getLastEventGroup()) group->push_back(rec);
    } else {
      hit->skillEndEvent.push_back(rec);
    }
  }
  return data;
}

void BattleDirector::newBuffEvent(const std::string& side, int position, const std::string& buffTypeName,
                                  std::optional<double> amount, bool loop, int zOrder) {
  // A missing amount becomes JSON null, so it stays distinct from an amount of 0.
  auto rec = std::make_shared<btl::BuffEvent>(side, position, buffTypeName, amount ? json(*amount) : json(), loop,
                                              zOrder);
  if (curStage == BattleStageText::BeforePropose) beforeProposeEvents.push_back(rec);
  else if (curStage == BattleStageText::AutoRelease) {
    // Attached to the newest trigger, so newTriggerEvent has to come first; with no trigger
    // recorded the buff event is dropped.
    if (!triggerEvents.empty()) triggerEvents.back()->addSubEvent(rec);
  } else if (curStage == BattleStageText::ActionEnd) {
    if (auto* end = getCurSkillEndEvent()) end->push_back(rec);
  } else if (isRunning(curStage)) {
    if (auto* group = getCurExtraEventGroup()) group->push_back(rec);
  }
}

void BattleDirector::newClearBuffEvent(const std::string& side, int position, const std::string& buffTypeName) {
  // Tested before anything is built, so no record is made at any stage in this mode.
  if (AI_MODE) return;
  auto rec = std::make_shared<btl::ClearBuffEvent>(side, position, buffTypeName);
  if (curStage == BattleStageText::BeforePropose) beforeProposeEvents.push_back(rec);
  else if (curStage == BattleStageText::AutoRelease) {
    if (!triggerEvents.empty()) triggerEvents.back()->addSubEvent(rec);
  } else if (curStage == BattleStageText::ActionEnd) {
    if (auto* end = getCurSkillEndEvent()) end->push_back(rec);
  } else if (isRunning(curStage)) {
    if (auto* group = getCurExtraEventGroup()) group->push_back(rec);
  }
}

void BattleDirector::newApEvent(const std::string& side, int position, double change) {
  if (curStage == BattleStageText::AutoRelease) {
    // Keyed by position, and a later change replaces an earlier one: 10 and then 5 leaves 5, not
    // 15.
    apEvents[position] = change;
    return;
  }
  // Outside auto release the stage is not looked at; the change goes to the newest hit's group, or
  // nowhere when there is none.
  if (auto* group = getCurExtraEventGroup()) group->push_back(std::make_shared<btl::ApEvent>(side, position, change));
}

void BattleDirector::newEnergyEvent(const std::string& side, int position, double diff) {
  // Energy changes during auto release are not recorded, whereas pressure changes are kept in
  // apEvents.
  if (curStage == BattleStageText::AutoRelease) return;
  if (auto* group = getCurExtraEventGroup())
    group->push_back(std::make_shared<btl::EnergyEvent>(side, position, diff));
}

void BattleDirector::newTextEvent(int position, const std::string& side, const std::string& text,
                                  const std::string& font) {
  if (auto* group = getCurExtraEventGroup())
    group->push_back(std::make_shared<btl::TextEvent>(side, position, text, font));
}

void BattleDirector::newComboEvent(const std::string& side, int position, int comboLv) {
  // This is the flag isNextHitCombo reads. It is set on its own, so the hit counts as a combo even
  // when it has no group to take the event below.
  if (auto* hit = asHit(getLastHitEvent())) hit->isCombo = true;
  if (auto* group = getCurExtraEventGroup())
    group->push_back(std::make_shared<btl::ComboEvent>(side, position, comboLv));
}

std::shared_ptr<btl::TriggerEvent> BattleDirector::newTriggerEvent(int slot, const std::string& skillName) {
  // Callers get null in this mode and have to check before adding to the trigger.
  if (AI_MODE) return nullptr;
  auto t = std::make_shared<btl::TriggerEvent>();
  t->setSkillName(skillName);
  t->actorIndex = slot;
  // Being last in the list makes this trigger the one that later hp and buff records of the auto
  // release attach to.
  triggerEvents.push_back(t);
  return t;
}

void BattleDirector::setPropursal(int place, const json& proposal, bool disabled) {
  // Each place holds one entry, so a new proposal replaces the earlier one together with its
  // disabled flag.
  propursals[place] = {{"proposal", proposal}, {"disabled", disabled}};
}
