// The director's slots: placing avatars, swaps, the closing up of a side, the hp layouts of
// multi-slot bodies, the change-fighter list, the hinters and selecters of a target choice.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "battle/scene/battle_director.h"
#include "core/global_vars.h"
#include "map/model/team.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

/// The leading digit of a grid style: how many slots the body covers (-1 for -1).
int sizeClass(int gridStyle) {
  if (gridStyle < 0) return -1;
  // Dividing by ten until one digit is left turns 32 into 3, while a plain 4 passes through as 4.
  int v = gridStyle;
  while (v >= 10) v /= 10;
  return v;
}

/// How far the cell of a grid style lies from its body's first cell.
int cellOffset(int gridStyle) {
  // Subtracting this offset from a cell's slot gives the slot of the body's first cell: style 32
  // in slot 4 leads back to slot 2.
  switch (gridStyle) {
    case 21: case 31: return 1;
    case 32: return 2;
    default: return 0;
  }
}

}  // namespace

// Works on its own copy, so the caller's list stays as it was. {4, 5} with n = 2 becomes {2, 3};
// nothing stops a result below 1, so the caller has to limit n.
std::vector<int> bodyPosSubbOne(std::vector<int> slots, int n) {
  for (int& s : slots) s -= n;
  return slots;
}

// Registers the avatar under the slot and puts it at rest there. With firstCell set, the slot is
// read as the cell's own and shifted back to the body's first cell; otherwise it is used
// unchanged. An entry the avatar holds under another slot is not removed here, so a caller that
// moves it must clear or overwrite that one.
void BattleDirector::addAvatarController(const std::string& side, int slot, const AvatarPtr& ac, int gridStyle,
                                         bool firstCell) {
  if (!ac) return;
  ac->gridStyle = gridStyle;
  avatars(side)[slot] = ac;
  ac->setSkeletonAnim("stay", true);
  const int c = sizeClass(gridStyle);
  tw::Vec2 rest;
  if (gridStyle == -1) rest = {};
  else if (c == 2) rest = bigArea2Point(side, slot - (firstCell ? cellOffset(gridStyle) : 0));
  else if (c == 3) rest = bigArea3Point(side, slot - (firstCell ? cellOffset(gridStyle) : 0));
  else if (c == 4) rest = areaPoint(side, 3);
  else rest = areaPoint(side, slot);
  if (ac->container) {
    ac->container->setPosition(rest);
    // Slot 2 gets order 200 and slot 3 gets 300, which leaves room between neighbours.
    ac->container->setLocalZOrder(100 * slot);
  }
  if (ac->hpLayout) ac->hpLayout->setPosition(rest);
  // sortFighters compares against this point to decide whether the figure has to move.
  ac->originPos = rest;
}

// The status controllers change places at once, the avatars only when their 0.2 second moves end,
// through addAvatarController. The next record starts from the mover's callback, so playback waits
// for the swap.
void BattleDirector::swapPosition(const std::string& side, int fromSlot, int toSlot) {
  auto& table = avatars(side);
  // Both controllers are fetched before either is written back; otherwise the second write would
  // read the entry the first had just replaced.
  auto fromSc = getStatusCtrlByPos(side, fromSlot);
  auto toSc = getStatusCtrlByPos(side, toSlot);
  setStatusCtrl(side, toSlot, fromSc);
  setStatusCtrl(side, fromSlot, toSc);
  AvatarPtr mover = getAvatarCtrl(side, fromSlot);
  AvatarPtr other = getAvatarCtrl(side, toSlot);
  // The callbacks hold the director and the avatars weakly, so a pending move does not keep them
  // alive.
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  if (other && other->container) {
    std::weak_ptr<AvatarController> w = other;
    other->container->runAction(tw::Sequence::create(
        tw::MoveTo::create(0.2f, areaPoint(side, fromSlot)), tw::CallFunc::create([weak, w, side, fromSlot] {
          auto self = weak.lock();
          auto ac = w.lock();
          if (self && ac) self->addAvatarController(side, fromSlot, ac, ac->gridStyle);
        })));
  } else {
    // With no partner arriving to overwrite this entry, it is erased here, or the mover would end
    // up registered under both slots.
    table.erase(fromSlot);
  }
  if (!mover || !mover->container) {
    // Nothing to move: the playback goes on.
    playNextRecord();
    return;
  }
  std::weak_ptr<AvatarController> w = mover;
  mover->container->runAction(tw::Sequence::create(
      tw::MoveTo::create(0.2f, areaPoint(side, toSlot)), tw::CallFunc::create([weak, w, side, toSlot] {
        auto self = weak.lock();
        if (!self) return;
        if (auto ac = w.lock()) self->addAvatarController(side, toSlot, ac, ac->gridStyle);
        // Runs even if the avatar has gone meanwhile, so that playback does not stall.
        self->playNextRecord();
      })));
}

void BattleDirector::fighterSortedMoveAction(tw::Node* node, tw::Vec2 point, bool slow) {
  if (node) node->runAction(tw::MoveTo::create(slow ? 1.f / 6 : 1.f / 15, point));
}

// Closes up one side after applying its pending location changes. Living fighters are renumbered
// without gaps in the fighter, target, avatar and status tables, and dead ones are taken out. Use
// the returned team, since swapAndSort may hand back a different one from the one given.
TeamPtr BattleDirector::sortFighters(const std::string& side, const TeamPtr& given) {
  TeamPtr team = given;
  if (!team) return team;
  deleteRepeatChangeFighter();
  for (size_t k = 0; k < isChangeFighter.size();) {
    if (isChangeFighter[k].side == side && isChangeFighter[k].isChangeLocation) {
      // The entry is copied before the erase, because swapAndSort still needs it. The index stays
      // put afterwards, as the next entry has slid into its place.
      ChangeFighter entry = isChangeFighter[k];
      isChangeFighter.erase(isChangeFighter.begin() + static_cast<long>(k));
      if (swapAndSort) team = swapAndSort(team, entry);
      // Entries still waiting get their slots refreshed, since the swap may have moved their
      // fighters.
      if (team) updateChangeFighterLastPos(*team);
      continue;
    }
    ++k;
  }
  if (!team) return team;
  auto& acs = avatars(side);
  auto& scs = statuses(side);
  // Looks up without inserting; operator[] would leave null entries behind for empty slots.
  auto at = [](auto& m, int i) -> decltype(m.begin()->second) {
    auto it = m.find(i);
    return it == m.end() ? nullptr : it->second;
  };
  // n is the last slot filled so far, i the slot being read. With single-slot fighters living in
  // 1, 3 and 4, n runs 1, 2, 3, so 3 moves to 2 and 4 to 3.
  int n = 0;
  for (int i = 1; i <= 5; ++i) {
    FighterPtr f = at(team->fighters, i);
    FighterPtr p = at(team->targetsPool, i);
    AvatarPtr ac = at(acs, i);
    StatusPtr sc = at(scs, i);
    if (!f || !ac) continue;
    // One fighter may stand in two adjoining slots; it is placed only once.
    if (f == at(team->fighters, i - 1)) continue;
    FighterPtr body = f->majorBody.lock();
    // Bodies of size 4 and their parts keep their places and do not advance n.
    if (sizeClass(f->gridStyle) == 4 || (body && sizeClass(body->gridStyle) == 4)) continue;
    // A part with no hp of its own still counts as living while its major body has hp.
    const bool alive = f->hp > 0 || (f->isPart() && body && body->hp > 0);
    if (alive) {
      ++n;
      const int c = sizeClass(f->gridStyle);
      tw::Vec2 rest = areaPoint(side, n);
      // Parts share their body's resting point: style 21 landing in slot 3 uses the point for slot
      // 2.
      if (c == 2) rest = bigArea2Point(side, n - cellOffset(f->gridStyle));
      else if (c == 3) rest = bigArea3Point(side, n - cellOffset(f->gridStyle));
      if (!f->isPart()) ++SortDone;
      // Must come before originPos is overwritten below, or the comparison would always find the
      // figure in place.
      if (ac->container && !(ac->originPos == rest)) fighterSortedMoveAction(ac->container.get(), rest, true);
      if (ac->hpLayout) ac->hpLayout->setPosition(rest);
      ac->originPos = rest;
      if (ac->container) ac->container->setLocalZOrder(100 * n);
      if (n != i) {
        // The old entries go first and the new ones are written under n, so the fighter is never
        // left listed twice.
        team->fighters.erase(i);
        team->targetsPool.erase(i);
        acs.erase(i);
        scs.erase(i);
        team->fighters[n] = f;
        if (p) team->targetsPool[n] = p;
        acs[n] = ac;
        if (sc) setStatusCtrl(side, n, sc);
      }
      f->curPosition = n;
      // A wide body without separate parts reserves its remaining slots here. One of size 3 placed
      // at 1 takes n to 3, its target entry also fills 2 and 3, and the next fighter lands in 4.
      // Bodies with parts skip this, because each part is counted in its own slot.
      if (c > 1 && f->parts.empty())
        for (int k = 1; k < c; ++k) {
          ++n;
          if (p) team->targetsPool[n] = p;
        }
      continue;
    }
    // A dead fighter leaves: its entries go now, its figure blinks and fades out.
    acs.erase(i);
    scs.erase(i);
    team->fighters.erase(i);
    team->targetsPool.erase(i);
    if (sc) sc->hideAll();
    // The lambda holds the avatar by shared pointer, which keeps it alive through the fade
    // although the tables have already dropped it.
    auto leave = [ac] {
      if (ac->container) ac->container->setVisible(false);
      if (ac->hpEventContainer) {
        ac->hpEventContainer->setVisible(false);
        ac->hpEventContainer->removeFromParent();
        ac->hpEventContainer = nullptr;
      }
    };
    // Two blinks of 0.25 seconds and a fade of 0.5 make one second, the same time the plain delay
    // below waits when there is no skeleton.
    if (auto* sk = ac->getAvatar()) {
      sk->runAction(tw::Sequence::create(
          tw::Repeat::create(tw::Sequence::create(tw::FadeOut::create(0.125f), tw::FadeIn::create(0.125f)), 2),
          tw::FadeOut::create(0.5f), tw::CallFunc::create(leave)));
    } else if (ac->container) {
      ac->container->runAction(tw::Sequence::create(tw::DelayTime::create(1.f), tw::CallFunc::create(leave)));
    }
  }
  return team;
}

// Places the hp display of one component. Slot and index are shifted by the same amount, so both
// keep naming the same cell: style 32 with slot 4 and index 3 gives slot 2 and index 1.
void BattleDirector::setMonsterPartsPosition(const std::string& side, const Fighter& fighter, const json&,
                                             const std::vector<AvatarPtr>& components, int index, int slot) {
  tw::Vec2 point = areaPoint(side, slot);
  const int gs = fighter.gridStyle;
  const int c = sizeClass(gs);
  if (c == 2) {
    const int d = gs == 21 ? -1 : gs == 20 ? 1 : 0;
    slot += d;
    index += d;
    point = bigArea2Point(side, slot);
  } else if (c == 3) {
    const int d = gs == 31 ? -1 : gs == 32 ? -2 : gs == 30 ? 1 : 0;
    slot += d;
    index += d;
    point = bigArea3Point(side, slot);
  }
  // The shift can carry the index past either end of the list, so it is checked only now.
  if (index < 0 || static_cast<size_t>(index) >= components.size()) return;
  const AvatarPtr& comp = components[static_cast<size_t>(index)];
  if (comp && comp->hpEventContainer && comp->hpEventContainer->getParent())
    comp->hpEventContainer->getParent()->setPosition(point);
}

// Keeps the first entry for each pair of slot and side, in the original order. Entries without a
// fighter count as slot 0, so at most one of them survives per side.
void BattleDirector::deleteRepeatChangeFighter() {
  std::vector<ChangeFighter> kept;
  std::set<std::pair<int, std::string>> seen;
  for (auto& e : isChangeFighter) {
    const int slot = e.fighter ? e.fighter->curPosition : 0;
    if (seen.insert({slot, e.side}).second) kept.push_back(std::move(e));
  }
  isChangeFighter = std::move(kept);
}

void BattleDirector::updateChangeFighterLastPos(const Team& team) {
  for (auto& e : isChangeFighter)
    for (const auto& [slot, f] : team.fighters) {
      if (!f) continue;
      auto ac = getAvatarCtrl(f->teamSide, f->curPosition);
      // An entry belongs to a fighter when it refers to the same container node.
      if (!ac || !ac->container || ac->container != e.ctrl) continue;
      // place1 is the body's first cell and lastPos the fighter's own slot: style 21 in slot 3
      // gives 2 and 3.
      e.place1 = slot - cellOffset(f->gridStyle);
      e.lastPos = slot;
    }
}

// Keeps the first fighter for each position and drops nulls. Only the position is compared, so the
// list should come from one side.
std::vector<FighterPtr> BattleDirector::repeatTargets(const std::vector<FighterPtr>& fighters) {
  std::vector<FighterPtr> out;
  std::set<int> seen;
  for (const auto& f : fighters)
    if (f && seen.insert(f->curPosition).second) out.push_back(f);
  return out;
}

// Slides the marked slots down until the last one lies on a living avatar of the right side. {4,
// 5} with the nearest living avatar in slot 3 becomes {2, 3}.
std::vector<int> BattleDirector::checkHinterHasFighter(std::vector<int> slots) const {
  if (slots.empty()) return slots;
  auto livingAt = [this](int slot) {
    auto ac = getAvatarCtrl("right", slot);
    return ac && !ac->isDeading;
  };
  const int last = slots.back();
  if (livingAt(last)) return slots;
  const int c = static_cast<int>(slots.size());
  int s = 0;
  for (int slot = last; slot >= 1; --slot) {
    // Stops the slide once the last slot has come down to the number of slots, which keeps a
    // consecutive run from going below 1. If nobody lives, {4, 5} ends as {1, 2}.
    if (last - s <= c) return bodyPosSubbOne(std::move(slots), s);
    if (!livingAt(slot)) {
      ++s;
      continue;
    }
    return bodyPosSubbOne(std::move(slots), s);
  }
  return slots;
}

// Limits a sideways shift to the background left over beyond the screen edge. For a scaled
// background 2000 wide, a design width of 1000 and x = 100, the room is 400 to the right and 600
// to the left, so a shift of 500 becomes 400 and one of -700 becomes -600.
double BattleDirector::checkIsOutOfScreen(double shift, const tw::Node& layer) {
  const double x = layer.getPositionX();
  const tw::Node* bg = layer.getChildByName("BattleBg");
  const double b = bg ? bg->getContentSize().width * std::fabs(bg->getScaleX()) : 0;
  const double W = DESIGN_WIDTH;
  const double right = b / 2 - W / 2 - x;
  const double left = b / 2 - W / 2 + x;
  if (shift <= 0 && left - std::fabs(shift) <= 0) return -left;
  if (shift > 0 && right - shift <= 0) return right;
  return shift;
}

void BattleDirector::highLightPart(const std::string& side, int slot) {
  auto ac = getAvatarCtrl(side, slot);
  if (!ac || !ac->isPart || !ac->teamSkillHinter) return;
  // Six flashes of 2/15 second last 0.8 seconds and end faded out.
  ac->teamSkillHinter->runAction(tw::Repeat::create(
      tw::Sequence::create(tw::FadeIn::create(1.f / 15), tw::FadeOut::create(1.f / 15)), 6));
}

void BattleDirector::initPositionHinter(std::vector<std::shared_ptr<tw::Node>> nodes) {
  // Index k serves slot k + 1. Null nodes are kept in the list so that the later ones still match
  // their slots.
  for (size_t k = 0; k < nodes.size(); ++k)
    if (nodes[k]) nodes[k]->setPosition(areaPoint("right", static_cast<int>(k) + 1));
  hinterList = std::move(nodes);
}

void BattleDirector::initPositionHintSelecter(std::vector<std::shared_ptr<tw::Node>> nodes) {
  for (size_t k = 0; k < nodes.size(); ++k)
    if (nodes[k]) nodes[k]->setPosition(areaPoint("right", static_cast<int>(k) + 1) + tw::Vec2{0, 100});
  hinterSelectList = std::move(nodes);
}

namespace {
tw::Node* nth(const std::vector<std::shared_ptr<tw::Node>>& list, int n) {
  // n counts from 1; anything outside the list gives null, which the callers check for.
  return n >= 1 && static_cast<size_t>(n) <= list.size() ? list[static_cast<size_t>(n) - 1].get() : nullptr;
}
}  // namespace

void BattleDirector::showHint(int n) {
  if (n < 1 || n > 5) return;
  tw::Node* h = nth(hinterList, n);
  if (!h) return;
  h->setVisible(true);
  std::weak_ptr<BattleDirector> weak = weak_from_this();
  h->runAction(tw::Sequence::create(tw::EaseBackOut::create(tw::ScaleTo::create(0.4f, 1.f)),
                                    tw::CallFunc::create([weak, n] {
                                      if (auto self = weak.lock()) self->hideHint(n);
                                    })));
}

void BattleDirector::hideHint(int n) {
  if (n < 1 || n > 6) return;
  if (tw::Node* h = nth(hinterList, n)) h->stopAllActions();
}

void BattleDirector::showSelecter(int n) {
  if (n < 1 || n > 5) return;
  tw::Node* s = nth(hinterSelectList, n);
  if (!s) return;
  s->setVisible(true);
  s->runAction(tw::EaseBackOut::create(tw::ScaleTo::create(0.4f, 1.f)));
}

// Hides the selecters of slots 1 to 5. The chosen one first plays its other animation for half a
// second; a number outside that range hides them all at once.
void BattleDirector::hideSelecters(int chosen) {
  for (int n = 1; n <= 5; ++n) {
    tw::Node* s = nth(hinterSelectList, n);
    if (!s) continue;
    auto* sk = dynamic_cast<tw::SkeletonAnimation*>(s);
    if (n == chosen) {
      if (sk) sk->setAnimation(0, "animation2", true);
      s->runAction(tw::Sequence::create(tw::DelayTime::create(0.5f), tw::CallFunc::create([s] {
                                          // The usual animation is restored before hiding, so the
                                          // next showSelecter does not begin with the chosen look.
                                          if (auto* k = dynamic_cast<tw::SkeletonAnimation*>(s))
                                            k->setAnimation(0, "animation", true);
                                          s->setVisible(false);
                                        })));
      continue;
    }
    if (sk) sk->setAnimation(0, "animation", true);
    s->setVisible(false);
  }
}
