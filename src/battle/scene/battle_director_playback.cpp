// The director's playback: the turn chain with its one-shot timers, the hit list on the
// avatars' skeletons and their events, sub-events, floating numbers, deaths, effects, and the
// default result handlers.
//
// Handing on. Each played hit carries a run record; the run back (its "back_start" event, or
// the end of its animation without one, or its actor's removal) hands the turn on through
// that record once, whatever comes later. Trigger animations do the same.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battle/battle_factory.h"
#include "battle/model/battle.h"
#include "battle/scene/battle_director.h"

#include "platform/audio/audio.h"
#include "battle/scene/battle_names.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "core/widget_helpers.h"
#include "map/map_manager.h"
#include "map/model/buff_library.h"
#include "map/model/team.h"
#include "map/scene/battle_director_new.h"
#include "platform/audio/audio.h"
#include "platform/render/label.h"
#include "platform/render/sprite.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/widget.h"
#include "run/battle_end_scenes.h"

using json = nlohmann::json;

// The director lists these runs in runs_ through weak pointers. The strong ones sit in the
// closures given to the avatar, the camera move and the posted calls, so a run lasts as long as
// something can still report on it.
struct BattleDirector::HitRun {
  std::shared_ptr<btl::HitEvent> hit;
  // Weak, because the avatar's handlers hold the run: a strong pointer back would tie the two into
  // a cycle that never frees itself.
  std::weak_ptr<AvatarController> ac;
  /// Records remained in the hit list when this hit started.
  bool more = false;
  // The gate of the whole hit: runBack sets it first, and late events, animation ends and posted
  // calls return when they see it.
  bool handedOn = false;
  /// A super hit's spotlight (mask, flag, camera) is on; its animation's "bisha_ready" and
  /// "bisha_end" take it down, or the run back does for the ones that did not come.
  bool spotlight = false;
  // Set by "bisha_ready" and "bisha_end" in turn, so that runBack closes just the half of the
  // spotlight that is still open.
  bool cameraBack = false;
  bool maskBack = false;
};

// The trigger's counterpart of HitRun. A trigger has a single list of sub-events instead of
// groups, so `played` is enough to keep a second "hit_point" from showing them again.
struct BattleDirector::TriggerRun {
  std::shared_ptr<btl::TriggerEvent> trigger;
  std::weak_ptr<AvatarController> ac;
  bool played = false;
  bool handedOn = false;
};

namespace {

// Matches anywhere in the name, so "hit_point_2" counts as "hit_point". In the event chains below
// the first matching branch wins, which makes the order of the branches matter for a name that
// holds two of the words.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }

// The removal is queued as an action instead of done in place, because effects call this from
// their own completion listener, while the node is still in use.
void hideAndRemove(tw::Node* n) {
  if (n) n->runAction(tw::Sequence::create(tw::Hide::create(), tw::RemoveSelf::create()));
}

// A null node or one of another type matches neither cast and is left as it is, so callers can
// pass the result of a child lookup directly.
void greyNode(tw::Node* n) {
  if (auto* iv = dynamic_cast<tw::ui::ImageView*>(n)) greyUIImageView(iv);
  else if (auto* sp = dynamic_cast<tw::Sprite*>(n)) greySprite(sp);
}

// The kind is tested before the static cast; a null record or another kind gives null.
std::shared_ptr<btl::HitEvent> hitOf(const btl::EventPtr& e) {
  return e && e->kind == btl::EventKind::Hit ? std::static_pointer_cast<btl::HitEvent>(e) : nullptr;
}

}  // namespace

// Runs already released stay in runs_ as expired entries until the next hit is started, so both
// the lock and the flag have to be tested here.
size_t BattleDirector::runningHits() const {
  size_t n = 0;
  for (const auto& w : runs_)
    if (auto r = w.lock(); r && !r->handedOn) ++n;
  return n;
}

// ---------------------------------------------------------------- turn chain

void BattleDirector::executeBuffEventsBeforePropose() { playBeforeProposeRecords(); }

// Calls itself until nothing is left, then goes on to the triggers. With three records waiting,
// all three play after 0.5 s, the list is found empty, and the triggers start 0.4 s later, 0.9 s
// in all.
void BattleDirector::playBeforeProposeRecords() {
  if (!beforeProposeEvents.empty()) {
    after(0.5f, [this] {
      btl::EventList records;
      // The list is emptied before it is played: a record filed meanwhile lands in the fresh list
      // and is taken up by the next pass, and the loop over the local copy is not disturbed.
      records.swap(beforeProposeEvents);
      executeSubEvents(nullptr, records);
      playBeforeProposeRecords();
    });
    return;
  }
  after(0.4f, [this] { processAutoReleaseTriggers(); });
}

void BattleDirector::executeBeforeProposeEvents() {
  // The status panels of both sides come back when the left side is about to act; on the right
  // side's turn they are left as they are.
  if (curActiveSide == "left")
    for (auto* side : {&leftStatusCtrls, &rightStatusCtrls})
      for (auto& [slot, sc] : *side)
        if (sc) sc->showAll();
  playBeforeProposeRecords();
}

// Takes one trigger per call. The end of its animation (triggerDone) calls this again, so triggers
// play one after another in the order they were filed; with none left the model goes on through
// proceedAfterRoundBuff.
void BattleDirector::processAutoReleaseTriggers() {
  if (!triggerEvents.empty()) {
    auto t = triggerEvents.front();
    triggerEvents.erase(triggerEvents.begin());
    playTrigger(t);
    return;
  }
  auto b = battle();
  if (!b) return;
  b->proceedAfterRoundBuff();
}

// Two ways out: with records on the active side's hit list the chain ends in nextFight, and with
// an empty list it goes through the triggers to proceedAfterRoundBuff.
void BattleDirector::excutePropose() {
  if (!hitList().empty()) {
    playNextRecord();
    return;
  }
  after(0.2f, [this] { processAutoReleaseTriggers(); });
}

void BattleDirector::passTurn() { callNextFight(); }

// The one place that calls the model's nextFight. The counter goes up even when there is no battle
// to call.
void BattleDirector::callNextFight() {
  ++nextFightCalls_;
  if (auto b = battle()) b->nextFight();
}

// The actor is looked up on the side acting now, with the slot taken from the trigger. A name that
// is empty or "0", or an actor without a skeleton, gives nothing to wait for, so the next trigger
// follows after 0.4 s.
void BattleDirector::playTrigger(const std::shared_ptr<btl::TriggerEvent>& trigger) {
  auto ac = getAvatarCtrl(curActiveSide, trigger->actorIndex);
  const std::string& anim = trigger->skillName;
  if (anim.empty() || anim == "0" || !ac || !ac->getAvatar()) {
    after(0.4f, [this] { processAutoReleaseTriggers(); });
    return;
  }
  auto run = std::make_shared<TriggerRun>();
  run->trigger = trigger;
  run->ac = ac;
  // Kept so that ensureDeathFree can find the running trigger when its actor dies.
  triggerRun_ = run;
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  ac->registerCustomEventListener([weak, run](const tw::SkeletonEvent& e) {
    auto self = weak.lock();
    if (!self || run->handedOn) return;
    if (has(e.name, "hit_point")) {
      if (run->played) return;
      run->played = true;
      self->executeSubEvents(nullptr, run->trigger->subEvents);
    } else if (has(e.name, "sound")) {
      self->eventSound(e.stringValue);
    } else if (has(e.name, "back_start")) {
      self->triggerDone(run);
    }
  });
  // The name is compared because "stay" is queued behind the trigger's animation and its end must
  // not count. This handler covers animations that have no "back_start".
  ac->setCompleteHandler([weak, run, anim](const std::string& name) {
    auto self = weak.lock();
    if (self && name == anim) self->triggerDone(run);
  });
  // Started after both handlers are in place, so that an event on the very first frame is heard.
  ac->setSkeletonAnim(anim, false);
  ac->addSkeletonAnim("stay", true);
}

void BattleDirector::triggerDone(const std::shared_ptr<TriggerRun>& run) {
  // "back_start", the end of the animation and the actor's death can all arrive here; the first
  // one continues the chain and the others stop at this line. Without it
  // processAutoReleaseTriggers would be scheduled twice.
  if (run->handedOn) return;
  run->handedOn = true;
  if (auto ac = run->ac.lock()) ac->clearHandlers();
  // Compared first, so that a late call for an old run cannot drop the record of a newer trigger.
  if (triggerRun_ == run) triggerRun_.reset();
  after(0.4f, [this] { processAutoReleaseTriggers(); });
}

// ---------------------------------------------------------------- the hit list

void BattleDirector::playNextRecord() {
  // The front record is taken off before it is played, since playing may come back into this
  // method. Skill names and hits without an animation are used up by recursion; an animated hit
  // stops the recursion, and its runBack takes the chain up again.
  auto& list = hitList();
  if (list.empty()) return;
  btl::EventPtr rec = list.front();
  list.erase(list.begin());
  if (rec->kind == btl::EventKind::SkillName) {
    auto s = scene();
    if (!s || !s->hasShowCurSkill()) return;
    playSkillName(static_cast<const btl::SkillNameEvent&>(*rec));
    playNextRecord();
    return;
  }
  auto hit = hitOf(rec);
  if (!hit) {
    playNextRecord();
    return;
  }
  auto run = std::make_shared<HitRun>();
  run->hit = hit;
  // Read after this record was taken off the list. With two animated hits waiting, the first gets
  // true and its run back plays the second; the second gets false and its run back calls
  // nextFight.
  run->more = !list.empty();
  auto ac = getAvatarCtrl(hit->actorSide, hit->actorIndex);
  run->ac = ac;
  if (hit->animName.empty()) {
    if (!hit->extraEventGroups.empty()) {
      btl::EventList group = std::move(hit->extraEventGroups.front());
      hit->extraEventGroups.erase(hit->extraEventGroups.begin());
      executeSubEvents(hit, group);
    }
    playNextRecord();
    return;
  }
  // Drops the entries of finished hits, which would otherwise pile up by one per hit over the
  // battle.
  runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [](const auto& w) { return w.expired(); }), runs_.end());
  runs_.push_back(run);
  if (!ac || !ac->getAvatar()) {
    // No avatar at the actor's slot (an intercepted target's slot, or a fighter gone): what the
    // hit carries is shown all at once and the battle goes on.
    while (!hit->extraEventGroups.empty()) onHitPoint(run);
    // No walk home and no duration, so the turn is handed on within this call. The loop before it
    // ends because onHitPoint removes one group per call, and the last group brings the skill end
    // records with it.
    runBack(run, false, 0, 0);
    return;
  }
  startHit(run);
}

// The caller has checked that there is a scene, so it is used here without a test.
void BattleDirector::playSkillName(const btl::SkillNameEvent& e) {
  auto s = scene();
  s->showCurSkill(e.skillName, e.skillIconPath);
  auto ac = getAvatarCtrl(e.actorSide, e.actorIndex);
  const bool left = e.actorSide != "right";
  tw::Vec2 offset = left ? tw::Vec2{70, 230} : tw::Vec2{70, -250};
  float flip = 1;
  // From slot 3 on the panel goes to the other side of the fighter and its background is mirrored.
  // Left slot 4 gives an offset of (-90, 230), right slot 2 one of (70, -250).
  if (e.actorIndex >= 3) {
    offset.x = -90;
    flip = -1;
  }
  if (auto* panel = s->currentSkillName()) {
    // The avatar's present position is preferred to its slot's point, as it may have been moved;
    // the slot's point serves when there is no avatar.
    const tw::Vec2 at = ac && ac->container ? ac->container->getPosition() : areaPoint(e.actorSide, e.actorIndex);
    panel->setPosition(at + offset);
  }
  if (auto* bg = s->currentSkillNameBackground()) {
    const std::string file =
        left ? "ui/battle/bg_fighting_skillmessage.png" : "ui/battle/bg_fighting_skillmessage_1.png";
    if (auto* sp = dynamic_cast<tw::Sprite*>(bg)) sp->setTexture(file);
    else if (auto* iv = dynamic_cast<tw::ui::ImageView*>(bg)) iv->loadTexture(file);
    bg->setScaleX(flip);
  }
}

// The start of the animation is wrapped in `listen` because a super hit has to wait for the
// camera: it runs when the camera has arrived, or at once for a normal hit or without a scene.
void BattleDirector::startHit(const std::shared_ptr<HitRun>& run) {
  auto ac = run->ac.lock();
  const auto& hit = run->hit;
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  auto listen = [weak, run, ac] {
    auto self = weak.lock();
    // The hit may have been handed on while the camera was moving, for instance because the actor
    // died. Starting the animation then would play a hit whose turn is over.
    if (!self || run->handedOn) return;
    ac->registerCustomEventListener([weak, run](const tw::SkeletonEvent& e) {
      if (auto self2 = weak.lock()) self2->onActorEvent(run, e);
    });
    const std::string anim = run->hit->animName;
    ac->setCompleteHandler([weak, run, anim](const std::string& name) {
      // The animation ended without its run back: as if "back_start" had come.
      auto self2 = weak.lock();
      // runBack counts in frames of 1/30 s: 0.2 * 30 = 6 frames, which it turns back into 0.2 s.
      // The name is compared so that the end of some other animation does not close this hit.
      if (self2 && name == anim) self2->runBack(run, true, 0.2f * 30, 0);
    });
    ac->setSkeletonAnim(anim, false);
  };
  if (hit->isSuper) {
    auto s = scene();
    // Without a scene no mask, flag or camera was turned on, so runBack must have nothing to take
    // down.
    run->spotlight = s != nullptr;
    if (s) s->showSuperMask(0.2f);
    // The actor and the targets are raised to the same height for the spotlight. "bisha_end" or
    // the run back returns them to 100 times their slot.
    ac->container->setLocalZOrder(UI_ZORDER + 10);
    for (const auto& t : hit->targets)
      if (t)
        if (auto tac = getAvatarCtrl(t->teamSide, t->curPosition); tac && tac->container)
          tac->container->setLocalZOrder(UI_ZORDER + 10);
    if (s) {
      s->showSuperRoleFlag(0.2f, hit->roleId, hit->skillName);
      s->moveCamera(0.2f, ac->container->getPosition(), 1.5f, [weak, listen] {
        auto self = weak.lock();
        if (!self) return;
        self->setSlowMotion(1);
        listen();
      });
    } else {
      listen();
    }
    return;
  }
  listen();
}

// Turns the skeleton's named events into the steps of the hit. Where an event carries a duration,
// floatValue counts frames at 30 per second (15 gives 0.5 s) and intValue is the move type for
// moveNode.
void BattleDirector::onActorEvent(const std::shared_ptr<HitRun>& run, const tw::SkeletonEvent& e) {
  if (run->handedOn) return;
  auto ac = run->ac.lock();
  const auto& hit = run->hit;
  const std::string& side = hit->actorSide;
  const std::string& n = e.name;
  // Raises or lowers the targets together. The resting order is 100 times the slot, the same rule
  // the run back uses, so higher slots are drawn in front.
  auto targetsTo = [this, &hit](bool raise) {
    for (const auto& t : hit->targets)
      if (t)
        if (auto tac = getAvatarCtrl(t->teamSide, t->curPosition); tac && tac->container)
          tac->container->setLocalZOrder(raise ? UI_ZORDER + 10 : 100 * t->curPosition);
  };
  if (has(n, "sound")) {
    eventSound(e.stringValue);
  } else if (has(n, "forward_start")) {
    if (!ac || !ac->container) return;
    // Above the UI_ZORDER + 10 of a raised target, so the attacker is drawn over the one it runs
    // up to.
    ac->container->setLocalZOrder(UI_ZORDER + 500);
    moveNode(ac->container.get(), movePoint(opposite(side), hit->targetSlot()), e.floatValue / 30.f, e.intValue);
  } else if (has(n, "hit_point")) {
    onHitPoint(run);
  } else if (has(n, "slow_in")) {
    setSlowMotion(0.4);
  } else if (has(n, "slow_out")) {
    setSlowMotion(1);
  } else if (has(n, "shock")) {
  } else if (has(n, "effect")) {
    // The false leaves out place 3, which is reserved for the events of the beaten animation.
    eventEffect(side, hit->actorIndex, e, false);
  } else if (has(n, "back_start")) {
    runBack(run, e.stringValue == "yes", e.floatValue, e.intValue);
  } else if (has(n, "bisha_ready")) {
    // Noted before the delayed reset below, so that a run back arriving in between does not reset
    // the camera a second time.
    run->cameraBack = true;
    setSlowMotion(0.01);
    // The tiny times go with the factor 0.01 set just before: 0.002 / 0.01 = 0.2, the figure
    // runBack uses for the same reset. Changing the factor means changing these times as well.
    after(0.002f, [this] {
      if (auto s = scene()) {
        std::weak_ptr<BattleDirector> weak = weak_from_this();
        s->resetCamera(0.002f, [weak] {
          if (auto self = weak.lock()) self->setSlowMotion(1);
        });
        s->hideSuperRoleFlag(0.002f, nullptr);
      } else {
        // Without a scene there is no camera callback to restore the speed, and the battle would
        // stay at a hundredth of it.
        setSlowMotion(1);
      }
    });
  } else if (has(n, "bisha_end")) {
    run->maskBack = true;
    if (auto s = scene()) s->hideSuperMask(0.2f);
    if (ac && ac->container) ac->container->setLocalZOrder(100 * hit->actorIndex);
    targetsTo(false);
  } else if (has(n, "beidong_ready")) {
    // The mask and the raised figures of a super hit, without its flag and camera move; time runs
    // at 0.4 until "beidong_end".
    if (auto s = scene()) s->showSuperMask(0.2f);
    if (ac && ac->container) ac->container->setLocalZOrder(UI_ZORDER + 10);
    targetsTo(true);
    setSlowMotion(0.4);
  } else if (has(n, "beidong_end")) {
    if (auto s = scene()) s->hideSuperMask(0.2f);
    if (ac && ac->container) ac->container->setLocalZOrder(100 * hit->actorIndex);
    setSlowMotion(1);
    targetsTo(false);
  }
}

// The first hit point plays the first group, the second the next one, and so on. With two groups,
// the second hit point also plays the skill end records, and a third one finds nothing and
// returns.
void BattleDirector::onHitPoint(const std::shared_ptr<HitRun>& run) {
  auto& hit = run->hit;
  if (hit->extraEventGroups.empty()) return;
  btl::EventList group = std::move(hit->extraEventGroups.front());
  hit->extraEventGroups.erase(hit->extraEventGroups.begin());
  executeSubEvents(hit, group);
  if (hit->extraEventGroups.empty()) {
    btl::EventList end;
    // Swapped out before playing, so the skill end records are shown once even if another hit
    // point follows.
    end.swap(hit->skillEndEvent);
    executeSubEvents(hit, end);
  }
}

// Ends a hit: closes the spotlight, puts the actor back to rest and passes the turn on. The third
// argument is in frames of 1/30 s, not in seconds.
void BattleDirector::runBack(const std::shared_ptr<HitRun>& run, bool goHome, float frames, int moveType) {
  if (run->handedOn) return;
  // Set before any of the steps below, since these can lead back into the director, and a second
  // pass would hand the same turn on twice.
  run->handedOn = true;
  // A super skill whose animation lacks the spotlight's closing events does not leave the
  // screen dark and zoomed: the run back closes what they would have.
  if (run->spotlight) {
    if (auto s = scene()) {
      if (!run->cameraBack) {
        std::weak_ptr<BattleDirector> weak = weak_from_this();
        s->resetCamera(0.2f, [weak] {
          if (auto self = weak.lock()) self->setSlowMotion(1);
        });
        s->hideSuperRoleFlag(0.2f, nullptr);
      }
      if (!run->maskBack) {
        s->hideSuperMask(0.2f);
        for (const auto& t : run->hit->targets)
          if (t)
            if (auto tac = getAvatarCtrl(t->teamSide, t->curPosition); tac && tac->container)
              tac->container->setLocalZOrder(100 * t->curPosition);
      }
    }
  }
  if (auto ac = run->ac.lock()) {
    // Done before "stay" is started, so that the events and loop ends of the resting animation are
    // not taken for those of the hit.
    ac->clearHandlers();
    if (ac->container) {
      // An actor that never left its place gets no move action.
      if (goHome && ac->container->getPosition() != ac->originPos)
        moveNode(ac->container.get(), ac->originPos, frames / 30.f, moveType);
      // A dead fighter must not get up again into its resting animation.
      if (!ac->isDead()) ac->setSkeletonAnim("stay", true);
      ac->showAllLoopEffects();
      ac->container->setLocalZOrder(100 * run->hit->actorIndex);
    }
  }
  // Nothing here waits for the walk home: the next record or the model's next step starts while
  // the actor may still be gliding back.
  if (run->more) {
    playNextRecord();
    return;
  }
  callNextFight();
}

// A missing node is ignored. The test on the duration is written so that zero, negative and NaN
// values all place the node at once instead of starting an action.
void BattleDirector::moveNode(tw::Node* node, tw::Vec2 to, float duration, int moveType) {
  if (!node) return;
  // Type 3 jumps there at once; type 0 and every other type glide.
  if (moveType == 3 || !(duration > 0)) {
    node->setPosition(to);
    return;
  }
  node->runAction(tw::MoveTo::create(duration, to));
}

void BattleDirector::eventSound(const std::string& text) {
  // A text that maps to no file is silent. The player is tested too, because calling an empty
  // std::function throws.
  auto file = btlnames::fightSound(text);
  if (file && playSound) playSound(*file);
}

// The event's intValue picks the place: 0 the fighter's slot, 1 the centre of its side, 2 the
// centre of the other side, 3 slot 5 of its own side for beaten animations. Other values show
// nothing, and effects of the right side are mirrored.
void BattleDirector::eventEffect(const std::string& side, int slot, const tw::SkeletonEvent& e, bool beatenTable) {
  if (e.stringValue.empty()) return;
  tw::Vec2 at;
  switch (e.intValue) {
    case 0: at = areaPoint(side, slot); break;
    case 1: at = centerPoint(side); break;
    case 2: at = centerPoint(opposite(side)); break;
    case 3:
      if (!beatenTable) return;
      at = areaPoint(side, 5);
      break;
    default: return;
  }
  showHitEffect(e.stringValue, at, side == "right");
}

// ---------------------------------------------------------------- sub-events

void BattleDirector::executeSubEvents(const std::shared_ptr<btl::HitEvent>& hit, const btl::EventList& records) {
  // The records are played in one go without pauses. What keeps several numbers over one fighter
  // apart is the wait that showNumber works out for each.
  for (const auto& rec : records) {
    if (!rec) continue;
    auto ac = getAvatarCtrl(rec->actorSide, rec->actorIndex);
    if (!ac) return;
    auto sc = getStatusCtrl(*rec);
    switch (rec->kind) {
      case btl::EventKind::Hp: {
        const auto& e = static_cast<const btl::HpEvent&>(*rec);
        executeHpEvent(e, 0);
        // A fighter losing health through its own hit shows no beaten animation: that would clear
        // the tracks and cut off the attack whose "back_start" hands the turn on.
        const bool isActor = hit && hit->actorSide == e.actorSide && hit->actorIndex == e.actorIndex;
        if (e.diff() < 0 && !isActor) {
          if (!ac->isDead()) {
            beaten(ac, hit, e);
            // A fatal blow starts the fall; otherwise "stay" is queued behind "beaten" so that the
            // figure returns to rest.
            if (e.isFatal()) executeDeathHpEvent(ac, e);
            else if (!ac->isDead()) ac->addSkeletonAnim("stay", true);
          } else if (e.isFatal()) {
            // An avatar already counted as dead is not beaten again, but a fatal record still
            // reaches the death handling, which decides by isDeading whether there is anything
            // left to do.
            executeDeathHpEvent(ac, e);
          }
        } else if (e.diff() < 0 && e.isFatal()) {
          executeDeathHpEvent(ac, e);
        }
        break;
      }
      case btl::EventKind::Ap: {
        const auto& e = static_cast<const btl::ApEvent&>(*rec);
        apDisplay(e, 0);
        if (sc) sc->changeEnergy(e.apDiff);
        break;
      }
      case btl::EventKind::Combo: playCombo(static_cast<const btl::ComboEvent&>(*rec)); break;
      case btl::EventKind::Buff: {
        const auto& e = static_cast<const btl::BuffEvent&>(*rec);
        ac->showBuffEffect(e.buffType, e.isLoop, e.buffEffectZOrder, e.actorSide);
        if (sc) sc->buffAdd(e.buffType, e.value);
        break;
      }
      case btl::EventKind::ClearBuff: {
        const auto& e = static_cast<const btl::ClearBuffEvent&>(*rec);
        ac->clearLoopEffect(e.buffType);
        if (sc) sc->buffClear(e.buffType);
        break;
      }
      case btl::EventKind::Text: playText(static_cast<const btl::TextEvent&>(*rec)); break;
      case btl::EventKind::Energy:
        if (sc) sc->changeEnergy(static_cast<const btl::EnergyEvent&>(*rec).diff);
        break;
      default: break;
    }
  }
}

void BattleDirector::beaten(const AvatarPtr& ac, const std::shared_ptr<btl::HitEvent>& hit, const btl::HpEvent& e) {
  // Applies to a hit with a single target whose own slot differs from the one aimed at. Aimed at
  // slot 2 with the target from slot 5, the avatar slides to the point of slot 2 within 1/15 s and
  // its health layout jumps there.
  if (hit && hit->targets.size() == 1 && hit->targets.front() &&
      hit->targetSlot() != hit->targets.front()->curPosition && ac->container) {
    // The blow was intercepted: the one who took it stands in the aimed-at slot.
    const tw::Vec2 to = areaPoint(opposite(hit->actorSide), hit->targetSlot());
    ac->container->runAction(tw::MoveTo::create(1.f / 15, to));
    if (ac->hpLayout) ac->hpLayout->setPosition(to);
  }
  // Drops what is playing or queued, such as a "stay" from an earlier blow, so that "beaten" is
  // seen at once.
  if (auto* sk = ac->getAvatar()) sk->clearTracks();
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  // The avatar keeps these handlers, so they may hold it just weakly; the same goes for the
  // director.
  std::weak_ptr<AvatarController> weakAc = ac;
  const std::string side = e.actorSide;
  const int slot = e.actorIndex;
  ac->registerCustomEventListener([weak, side, slot](const tw::SkeletonEvent& ev) {
    auto self = weak.lock();
    if (!self) return;
    if (has(ev.name, "sound")) {
      self->eventSound(ev.stringValue);
    } else if (has(ev.name, "slow_in")) {
      if (auto s = self->scene(); s && s->sceneNode()) {
        const std::string name = "effect_death_scence";
        if (btlnames::fileExists(btlnames::effectData(name)))
          if (auto fx = tw::SkeletonAnimation::createWithFiles(btlnames::effectData(name),
                                                               btlnames::effectAtlas(name), 1.f)) {
            fx->setPosition(480, 320);
            // A plain pointer, since the listener is stored in the effect itself: a shared one
            // would keep the effect alive through its own listener.
            tw::Node* raw = fx.get();
            fx->setCompleteListener([raw](int, const std::string&, int) { hideAndRemove(raw); });
            fx->setAnimation(0, "animation", false);
            s->sceneNode()->addChild(fx, 9999);
          }
      }
      self->setSlowMotion(0.4);
    } else if (has(ev.name, "slow_out")) {
      self->setSlowMotion(1);
    } else if (has(ev.name, "effect")) {
      self->eventEffect(side, slot, ev, true);
    }
  });
  // Once "beaten" has ended the listeners go, so the "stay" queued behind it does not set off
  // sounds or effects through them.
  ac->setCompleteHandler([weakAc](const std::string& name) {
    if (name != "beaten") return;
    if (auto a = weakAc.lock()) a->clearHandlers();
  });
  ac->setSkeletonAnim("beaten", false);
  showHitEffect(e.isCritical() ? "effect_criticalBeaten" : "effect_beaten",
                ac->container ? ac->container->getPosition() : areaPoint(side, slot), side == "right");
  // Before a combo's next hit the figure is tossed up by 30 and brought back to its resting point,
  // 0.2 s each way. Running actions are stopped first, because two moves on one node would pull
  // against each other.
  if (isNextHitCombo().value_or(false) && ac->container) {
    ac->container->stopAllActions();
    ac->container->runAction(tw::Sequence::create(tw::MoveBy::create(0.2f, tw::Vec2{0, 30}),
                                                  tw::MoveTo::create(0.2f, ac->originPos)));
  }
}

void BattleDirector::apDisplay(const btl::ApEvent& e, double spacing) {
  // The pressure gauge moves by the amount, and a change shows as a blue number.
  if (auto sc = getStatusCtrl(e)) sc->apIncr(e.apDiff);
  // Zero and values that are not finite move the gauge above but show no number.
  if (e.apDiff == 0 || !std::isfinite(e.apDiff)) return;
  auto ac = getAvatarCtrl(e.actorSide, e.actorIndex);
  if (!ac) return;
  if (ac->isPart)
    if (auto major = ac->majorAc.lock()) ac = major;
  // The sign is dropped and the amount rounded up: -12.3 is shown as 13, in blue like a gain.
  showNumber(ac, e.actorSide, e.actorIndex, BattleDirectorNEW::numberText(std::ceil(std::fabs(e.apDiff))),
             "ui/fonts/font_battle_blue.fnt", false, spacing, nullptr);
}

void BattleDirector::playText(const btl::TextEvent& e) {
  auto ac = getAvatarCtrl(e.actorSide, e.actorIndex);
  if (!ac) return;
  // Parts of a larger body show their texts over the main body, as long as that one still exists.
  if (ac->isPart)
    if (auto major = ac->majorAc.lock()) ac = major;
  tw::Node* box = ac->hpEventContainer ? ac->hpEventContainer : ac->container.get();
  if (!box) return;
  auto text = createBattleInfoText(e.text, e.fontName);
  if (!text) return;
  // Each child already in the box delays the text by 0.2 s: with three of them it starts to rise
  // after 0.6 s, which keeps texts from covering each other.
  const float wait = 0.2f * static_cast<float>(box->getChildrenCount());
  const float rise = 110;
  text->setPosition(0, belowTheBar(*box, tw::Vec2{0, 200}, rise + text->getContentSize().height));
  box->addChild(text);
  text->runAction(tw::Sequence::create(tw::DelayTime::create(wait), tw::MoveBy::create(0.75f, tw::Vec2{0, rise}),
                                       tw::RemoveSelf::create()));
}

float BattleDirector::belowTheBar(const tw::Node& box, tw::Vec2 at, float reach) const {
  auto s = scene();
  tw::Node* bar = s ? s->progressLayer() : nullptr;
  // The limit when there is no usable bar: the top edge of the design area.
  float limit = static_cast<float>(DESIGN_HEIGHT);
  // The bar is a strip along the top (a layer the size of the screen is no bar).
  if (bar && bar->getContentSize().height > 0 && bar->getContentSize().height < DESIGN_HEIGHT / 2) {
    // The bar's lower edge on the screen.
    const tw::Size size = bar->getContentSize();
    // Both edges are converted and the smaller taken, so the lower one is found even if the layer
    // is drawn upside down.
    const float a = bar->convertToWorldSpace(tw::Vec2{0, 0}).y, b = bar->convertToWorldSpace(tw::Vec2{0, size.height}).y;
    limit = std::min(a, b);
  }
  const tw::Vec2 start = box.convertToWorldSpace(at);
  // The height on screen of one unit of the box, measured by converting a point one unit higher;
  // this picks up the scaling of all its parents.
  const float perPoint = box.convertToWorldSpace(tw::Vec2{at.x, at.y + 1}).y - start.y;
  // A scale of zero, a flipped box or a NaN leaves the height alone and keeps the division below
  // from being reached.
  if (!(perPoint > 0)) return at.y;
  // Example: a start at 500 on screen, scale 1, reach 150 and limit 600 give 50 too much, so at.y
  // drops from 200 to 150. At scale 0.5 the top is 575 and nothing changes.
  const float over = start.y + perPoint * reach - limit;
  return over > 0 ? at.y - over / perPoint : at.y;
}

void BattleDirector::playCombo(const btl::ComboEvent& e) {
  auto s = scene();
  tw::Node* ui = s ? s->uiLayer() : nullptr;
  if (!ui) return;
  const std::string name = "effect_common_combo";
  if (!btlnames::fileExists(btlnames::effectData(name))) return;
  auto fx = tw::SkeletonAnimation::createWithFiles(btlnames::effectData(name), btlnames::effectAtlas(name), 1.f);
  if (!fx) return;
  const double W = DESIGN_WIDTH, H = DESIGN_HEIGHT;
  fx->setPosition(static_cast<float>((e.actorSide == "right" ? 0.75 : 0.25) * W), static_cast<float>(0.7 * H));
  fx->setAnimation(0, "animation", false);
  ui->addChild(fx);
  char file[64];
  std::snprintf(file, sizeof file, "ui/battle/%d.png", e.comboLv);
  auto image = tw::Sprite::create(file);
  tw::Node* raw = fx.get();
  // Without the picture for this combo level the effect is taken away again, since the action that
  // would remove it runs on that picture.
  if (!image) {
    hideAndRemove(raw);
    return;
  }
  image->setPosition(100, 0);
  fx->addChild(image);
  // The picture swells with the level, to 2.5 times its size at level 3, and settles at normal
  // size. After 0.9 s in all it removes the effect it sits on, and itself with it.
  image->runAction(tw::Sequence::create(tw::ScaleTo::create(0.22f, 0.5f * static_cast<float>(e.comboLv) + 1),
                                        tw::ScaleTo::create(0.18f, 1.f), tw::DelayTime::create(0.5f),
                                        tw::CallFunc::create([raw] { hideAndRemove(raw); })));
}

// ---------------------------------------------------------------- numbers

void BattleDirector::executeHpEvent(const btl::HpEvent& e, double spacing) {
  auto ac = getAvatarCtrl(e.actorSide, e.actorIndex);
  auto sc = getStatusCtrl(e);
  // The change as a signed share of the maximum; a maximum of 0 counts as no change instead of
  // dividing by it.
  const double frac = e.max() != 0 ? e.diff() / e.max() : 0;
  if (e.isFatal() && sc) sc->dead = true;
  const bool loss = e.diff() < 0;
  const bool hp = e.atkType() != "m";
  std::string font;
  // Example: a loss of 30 out of 120 gives -0.25, so the bar loses 0.25 and a red 30 appears.
  // Records of type "m" move the energy bar by the signed share, whether loss or gain, and show in
  // blue.
  if (loss && hp) {
    if (sc) sc->hpLose(-frac);
    font = "ui/fonts/font_battle_red.fnt";
  } else if (hp) {
    if (sc) sc->hpIncr(frac);
    font = "ui/fonts/font_battle_green.fnt";
  } else {
    if (sc) sc->changeEnergy(frac);
    font = "ui/fonts/font_battle_blue.fnt";
  }
  // The bars have moved by now; without an avatar there is just no place for a number.
  if (!ac) return;
  AvatarPtr shown = ac;
  if (ac->isPart)
    if (auto major = ac->majorAc.lock()) shown = major;
  const double value = std::ceil(loss ? -e.diff() : e.diff());
  showNumber(shown, e.actorSide, e.actorIndex, BattleDirectorNEW::numberText(value), font, loss && e.isCritical(),
             spacing, e.isPart() ? &e : nullptr);
  if (loss && e.isCritical()) {
    tw::Node* box = shown->criticalEventContainer ? shown->criticalEventContainer : shown->container.get();
    if (box)
      if (auto mark = tw::Sprite::create("ui/battle/baoji.png")) {
        const float wait = 0.2f * static_cast<float>(box->getChildrenCount());
        const tw::Vec2 at{e.actorSide == "right" ? -150.f : 150.f, 200.f};
        // 0.75 is half of the peak scale 1.5: the share of the swollen picture that stands above
        // its centre.
        mark->setPosition(at.x, belowTheBar(*box, at, 0.75f * mark->getContentSize().height));
        box->addChild(mark, 9999);
        mark->runAction(tw::Sequence::create(tw::DelayTime::create(wait), tw::ScaleTo::create(0.12f, 1.5f),
                                             tw::ScaleTo::create(0.08f, 1.f), tw::DelayTime::create(0.5f),
                                             tw::RemoveSelf::create()));
      }
  }
  // A loss can name parts whose status displays are to vanish with it; slots without a display are
  // passed over.
  if (loss)
    for (int slot : e.hideParts())
      if (auto part = getStatusCtrlByPos(e.actorSide, slot)) part->hideAll();
}

void BattleDirector::showNumber(const AvatarPtr& ac, const std::string& side, int slot, const std::string& text,
                                const std::string& font, bool critical, double spacing, const btl::HpEvent* part) {
  tw::Node* box = ac->hpEventContainer ? ac->hpEventContainer : ac->container.get();
  if (!box) return;
  auto label = tw::BitmapLabel::create(text, font);
  if (!label) return;
  std::shared_ptr<tw::Node> number = label;
  if (critical)
    if (auto bg = tw::Sprite::create("ui/battle/critical_bg.png")) {
      // The digits become a child of the critical background, so the actions below move, scale and
      // fade the two as one node.
      label->setAnchorPoint({0.5f, 0.5f});
      label->setPosition(65, 45);
      bg->addChild(label);
      number = bg;
    }
  number->setName("battle_number");
  // Numbers queue by the children already in the box, 0.2 s for each. A part's number replaces
  // this with a fixed 0.2 s, as it has a place of its own.
  float wait = 0.2f * static_cast<float>(box->getChildrenCount());
  tw::Vec2 at{0, 200};
  if (part) {
    // A part's number stands at its own status place in the body's container.
    wait = 0.2f;
    at = {};
    FighterPtr f = fighterAt(side, slot);
    tw::Node* mark = nullptr;
    // The id may be a string or a number. A string is taken as it is, because dump() would put
    // quotes around it and the child's name would not match.
    const std::string id = f ? (f->mid.is_string() ? f->mid.get<std::string>() : f->mid.dump()) : "";
    if (f && ac->container) mark = ac->container->getChildByName(id + "statusLayout");
    if (f && mark) at = mark->getPosition();
    box = ac->container ? ac->container.get() : box;
  }
  const std::string key = side + std::to_string(slot);
  auto& sched = tw::Director::getInstance()->getScheduler();
  auto& table = numberSpacing();
  // Applies when the caller asks for a spacing. With a spacing of 0.5 s and the last number of
  // this fighter shown 0.2 s ago, the wait grows by 0.3 s.
  if (auto it = table.find(key); it != table.end() && spacing > 0) {
    const double since = sched.now() - it->second;
    if (since < spacing) wait += static_cast<float>(spacing - since);
  }
  const float f30 = 1.f / 30;
  const float big = critical ? 2.2f : 1.8f;
  const float rise = 110;
  // The number grows from its foot, then rises at scale 1.2: its top stays below the bar.
  const float height = number->getContentSize().height;
  // The larger of the two peaks counts. A normal number 40 high reaches 72 while swelling and 110
  // + 48 = 158 after its rise, so 158 has to fit under the bar.
  at.y = belowTheBar(*box, at, std::max(big * height, rise + 1.2f * height));
  number->setAnchorPoint({0.5f, 0.f});
  number->setPosition(at);
  // Already in the box, and so counted by the numbers that follow, but hidden until its wait is
  // over.
  number->setVisible(false);
  number->setGlobalZOrder(120);
  number->setOpacity(255);
  box->addChild(number);
  tw::Node* raw = number.get();
  number->runAction(tw::Sequence::create(
      tw::DelayTime::create(wait), tw::Show::create(), tw::CallFunc::create([key] {
        // The time is noted when the number appears, not when it is made, because the spacing is
        // measured between visible numbers.
        numberSpacing()[key] = tw::Director::getInstance()->getScheduler().now();
      }),
      tw::Spawn::create(
          tw::Sequence::create(tw::DelayTime::create(13 * f30), tw::MoveBy::create(4 * f30, tw::Vec2{0, rise})),
          tw::Sequence::create(tw::ScaleTo::create(2 * f30, big), tw::DelayTime::create(2 * f30),
                               tw::ScaleTo::create(2 * f30, 1.2f)),
          tw::Sequence::create(tw::FadeTo::create(2 * f30, 255), tw::DelayTime::create(0.4f),
                               tw::FadeTo::create(2 * f30, 150))),
      tw::Hide::create(), tw::CallFunc::create([raw] { raw->runAction(tw::RemoveSelf::create()); })));
}

// ---------------------------------------------------------------- deaths and effects

namespace {

/// The fall starts with the figure's "death" when it has one; the skeleton is taken away at
/// once for the grey picture, so a figure without it (the shipped ones) loses nothing.
void playFall(AvatarController& ac) {
  if (ac.avatar && ac.avatar->hasAnimation("death")) ac.setSkeletonAnim("death", false);
}

}  // namespace

void BattleDirector::executeDeathHpEvent(const AvatarPtr& ac, const btl::HpEvent& e) {
  // Several fatal records can reach one avatar, for example from later groups of the same hit; the
  // flag lets the first one through.
  if (!ac || ac->isDeading) return;
  ac->isDeading = true;
  // Read before incrDeadCnt() below, so that it tells the state before this death.
  const bool wasDead = ac->isDead();
  ac->clearAllLoopEffects();
  ac->incrDeadCnt();
  // A figure without a role is handled as a plain monster.
  const std::string role = ac->role.empty() ? "monster" : ac->role;
  auto s = scene();
  if (role == "cat") {
    ac->hideAllLoopEffects();
    playFall(*ac);
  } else if (role == "boss" || role == "boss_part") {
    if (ac->isPart) {
      // A broken part gets a short close-up in slow motion. The speed comes back when the camera
      // has returned, so each way through the callbacks that still has a director ends in
      // setSlowMotion(1).
      setSlowMotion(0.4);
      if (s && ac->container) {
        std::weak_ptr<BattleDirector> weak = weak_from_this();
        s->moveCamera(0.1f, ac->container->getPosition(), 1.5f, [weak] {
          auto self = weak.lock();
          if (!self) return;
          if (auto s2 = self->scene())
            s2->resetCamera(0.002f, [weak] {
              if (auto self2 = weak.lock()) self2->setSlowMotion(1);
            });
          else
            self->setSlowMotion(1);
        });
      } else {
        // No camera move will call back here, so the slow motion is ended at once.
        setSlowMotion(1);
      }
      ac->partBroken();
    } else if (!wasDead) {
      ac->setAllDead();
      playFall(*ac);
    }
  } else {
    if (ac->isPart) {
      ac->partBroken();
    } else {
      showHitEffect("effect_death", ac->container ? ac->container->getPosition() : areaPoint(e.actorSide, e.actorIndex),
                    e.actorSide == "right");
      playFall(*ac);
    }
  }
  if (ac->teamSkillHinter) {
    // Made invisible and also disabled, since a widget that is merely transparent could still be
    // pressed.
    ac->teamSkillHinter->setOpacity(0);
    if (auto* w = dynamic_cast<tw::ui::Widget*>(ac->teamSkillHinter.get())) w->setEnabled(false);
  }
  ac->hideAllLoopEffects();
  // Names the side and slot, such as "left3", and leads to the scene's nodes "bordercard_left3"
  // and "posbg_left3".
  const std::string key = e.actorSide + std::to_string(e.actorIndex);
  if (s) {
    if (auto* ui = s->uiLayer()) greyNode(ui->getChildByName("bordercard_" + key));
    if (auto* fl = s->fighterLayer())
      if (auto* field = fl->getChildByName("fieldLayer")) greyNode(field->getChildByName("posbg_" + key));
  }
  FighterPtr f = fighterAt(e.actorSide, e.actorIndex);
  // The hit this avatar acts in cannot wait for its run back any more.
  ensureDeathFree(ac);
  std::shared_ptr<tw::Sprite> image;
  // The picture is optional: without a fighter or an image name, addDeathSpirit is still called,
  // with null.
  if (f && !f->fightImage.empty()) image = tw::Sprite::create(f->fightImage);
  if (image) greySprite(image.get());
  ac->addDeathSpirit(image);
  // Fades out the fighter's head on the turn-order bar. Its name uses `pos`, or the present slot
  // when `pos` is 0, for instance "left2_head"; a missing step in the lookup just leaves the bar
  // unchanged.
  if (f && s)
    if (auto* pl = s->progressLayer())
      if (auto* bar = pl->getChildByName("btl_sts_img_hp"))
        if (auto* head = bar->getChildByName(f->teamSide + std::to_string(f->pos ? f->pos : f->curPosition) + "_head"))
          head->runAction(tw::Sequence::create(tw::FadeOut::create(0.3f), tw::RemoveSelf::create()));
  auto sc = getStatusCtrl(e);
  if (f && f->buffList)
    for (const json& buff : *f->buffList) {
      const std::string name = getBuffTypeName(buff);
      ac->clearLoopEffect(name);
      if (sc) sc->buffClear(name);
    }
  // The fighter's buffs stay in the model: the presentation changes no fighter.
  if (sc) sc->hideAll();
}

// A dying actor's "back_start" may never come, so its hit or trigger is handed on from here. That
// is posted instead of called, because the death is being played inside a list of sub-events and
// the next record would start in the middle of it.
void BattleDirector::ensureDeathFree(const AvatarPtr& ac) {
  for (const auto& w : runs_) {
    auto run = w.lock();
    if (!run || run->handedOn || run->ac.lock() != ac) continue;
    std::weak_ptr<BattleDirector> weak = weak_from_this();
    tw::Director::getInstance()->post([weak, run] {
      if (auto self = weak.lock()) self->runBack(run, false, 0, 0);
    });
  }
  // The same for a trigger. If its normal end comes before the posted call, handedOn makes that
  // call do nothing.
  if (triggerRun_ && !triggerRun_->handedOn && triggerRun_->ac.lock() == ac) {
    auto run = triggerRun_;
    std::weak_ptr<BattleDirector> weak = weak_from_this();
    tw::Director::getInstance()->post([weak, run] {
      if (auto self = weak.lock()) self->triggerDone(run);
    });
  }
}

tw::Node* BattleDirector::showHitEffect(const std::string& name, tw::Vec2 point, bool flip) {
  auto s = scene();
  tw::Node* parent = s ? s->sceneNode() : nullptr;
  // The name can come from skeleton event data, so it is checked before a path is built from it.
  if (!parent || !btlnames::isSafeName(name)) return nullptr;
  const std::string data = btlnames::effectData(name);
  if (!btlnames::fileExists(data)) return nullptr;
  auto fx = tw::SkeletonAnimation::createWithFiles(data, btlnames::effectAtlas(name), 1.f);
  if (!fx) return nullptr;
  fx->setAnchorPoint({0.5f, 0.5f});
  fx->setPosition(point);
  if (flip) fx->setScaleX(-1);
  fx->setName("hit_effect_" + name);
  tw::Node* raw = fx.get();
  fx->setCompleteListener([raw](int, const std::string&, int) { hideAndRemove(raw); });
  fx->setAnimation(0, "animation", false);
  parent->addChild(fx, 9999);
  // A borrowed pointer: the scene owns the effect and drops it after its animation, so callers
  // must not keep it.
  return raw;
}

// ---------------------------------------------------------------- results

void BattleDirector::stopBattleMusic() { tw::Audio::instance().stopBackgroundMusic(); }

void BattleDirector::showTurnsRanOut() {
  if (auto s = scene()) s->showTurnsRanOut();
}

void BattleDirector::ownWinResult() {
  if (!FIGHTBEGIN) return;
  // Cleared before the request goes out, so a second win report while the reply is pending does
  // not send another.
  FIGHTBEGIN = false;
  MapPointPtr point = MapManager::getInstance().getCurrentBattlePoint();
  const std::string teamId = point ? point->partMonsterTeam : "";
  // Weak, because the reply may arrive after the battle scene has been closed.
  std::weak_ptr<BattleSceneOps> weakScene = curScene;
  netRequest_FightCompleteNEW(json(teamId), [point, weakScene](const json& reply, bool ok) {
    // A refusal leaves the battle on screen (the request layer shows the server's message).
    if (!ok) return;
    auto s = weakScene.lock();
    // The scene must still be the one on screen; otherwise a late reply would replace whatever the
    // player has opened since.
    if (!s || !s->sceneNode() || tw::Director::getInstance()->getRunningScene() != s->sceneNode()) return;
    if (point) point->master = reply;
    // The level-cleared scene as the map-run battles open it (no steps, the point, the reply).
    if (auto win = BattleFactory::runWinScene(point, reply)) tw::Director::getInstance()->replaceScene(win);
  });
}

// Needs no reply from the server: the failed scene opens at once, and if none can be made the
// battle stays on screen.
void BattleDirector::ownFailedResult() {
  // No knowledge points are lost by a battle shown on its own.
  if (auto failed = BattleFactory::runFailedScene()) tw::Director::getInstance()->replaceScene(failed);
}
