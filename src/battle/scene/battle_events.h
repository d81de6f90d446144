// The records the shown battle director files while the battle model computes an action, and
// plays afterwards: ten kinds, told apart by `kind`. Every record names the side and slot it
// belongs to (a trigger record only its slot). Sub-events are the hp, pressure, energy, buff,
// buff-removal, text and combo records that hits, groups, skill ends and triggers hold.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/battle_context.h"
#include "map/model/fighter.h"

namespace btl {

enum class EventKind { Hit, SkillName, Hp, Ap, Energy, Buff, ClearBuff, Text, Combo, Trigger };

/// The kind's name ("HitEvent", ...), for messages and tests.
const char* kindName(EventKind kind);

struct Event {
  explicit Event(EventKind k) : kind(k) {}
  Event(EventKind k, std::string side, int slot) : kind(k), actorSide(std::move(side)), actorIndex(slot) {}
  virtual ~Event() = default;
  const EventKind kind;
  std::string actorSide;
  int actorIndex = 0;
};
using EventPtr = std::shared_ptr<Event>;
using EventList = std::vector<EventPtr>;

struct HitEvent : Event {
  HitEvent(int slot, std::string side, std::string animation)
      : Event(EventKind::Hit, std::move(side), slot), animName(std::move(animation)) {}
  std::string animName;
  /// Groups of sub-events, oldest first; the hit points of the animation take them from the front.
  std::vector<EventList> extraEventGroups;
  /// Sub-events of the action's end, played once with the last group.
  EventList skillEndEvent;
  /// The targets (owning pointers of the battle's fighters where it holds them).
  std::vector<FighterPtr> targets;
  std::optional<int> targetIndex;
  bool isCombo = false;
  bool isHit = false;
  bool isSuper = false;
  nlohmann::json roleId;
  std::string skillName;
  void setTargets(std::vector<FighterPtr> t, std::optional<int> index) {
    targets = std::move(t);
    targetIndex = index;
  }
  /// The newest group, or null.
  EventList* getLastEventGroup() { return extraEventGroups.empty() ? nullptr : &extraEventGroups.back(); }
  /// The slot the hit aims at: the intercepted slot, else the first target's, else the actor's.
  int targetSlot() const {
    if (targetIndex) return *targetIndex;
    if (!targets.empty() && targets.front()) return targets.front()->curPosition;
    return actorIndex;
  }
};

struct SkillNameEvent : Event {
  SkillNameEvent(std::string name, std::string side, int slot, std::string icon)
      : Event(EventKind::SkillName, std::move(side), slot), skillName(std::move(name)), skillIconPath(std::move(icon)) {}
  std::string skillName;
  std::string skillIconPath;
};

/// An hp ("p") or pressure ("m") change; the values live in the combat core's record, which
/// the reporter may still add part slots to.
struct HpEvent : Event {
  explicit HpEvent(std::shared_ptr<::HpEvent> d)
      : Event(EventKind::Hp, d->side, d->position), data(std::move(d)) {}
  std::shared_ptr<::HpEvent> data;
  const std::string& atkType() const { return data->kind; }
  double diff() const { return data->change; }
  double max() const { return data->maximum; }
  const std::string& dmgSourceName() const { return data->text; }
  bool isFatal() const { return data->killed; }
  bool isPart() const { return data->part; }
  bool isCritical() const { return data->critical; }
  const std::vector<int>& hideParts() const { return data->hideParts; }
};

struct ApEvent : Event {
  ApEvent(std::string side, int slot, double delta) : Event(EventKind::Ap, std::move(side), slot), apDiff(delta) {}
  double apDiff;
};

struct EnergyEvent : Event {
  EnergyEvent(std::string side, int slot, double d) : Event(EventKind::Energy, std::move(side), slot), diff(d) {}
  double diff;
};

struct BuffEvent : Event {
  BuffEvent(std::string side, int slot, std::string name, nlohmann::json v, bool loop, int z)
      : Event(EventKind::Buff, std::move(side), slot), buffType(std::move(name)), value(std::move(v)), isLoop(loop),
        buffEffectZOrder(z) {}
  std::string buffType;
  nlohmann::json value;
  bool isLoop;
  int buffEffectZOrder;
};

struct ClearBuffEvent : Event {
  ClearBuffEvent(std::string side, int slot, std::string name)
      : Event(EventKind::ClearBuff, std::move(side), slot), buffType(std::move(name)) {}
  std::string buffType;
};

struct TextEvent : Event {
  TextEvent(std::string side, int slot, std::string t, std::string font)
      : Event(EventKind::Text, std::move(side), slot), text(std::move(t)), fontName(std::move(font)) {}
  std::string text;
  std::string fontName;
};

/// The combo display: made from (side, slot, combo level), in that order.
struct ComboEvent : Event {
  ComboEvent(std::string side, int slot, int level) : Event(EventKind::Combo, std::move(side), slot), comboLv(level) {}
  int comboLv;
};

struct TriggerEvent : Event {
  TriggerEvent() : Event(EventKind::Trigger) {}
  /// The triggered skill's animation; "" for none.
  std::string skillName;
  EventList subEvents;
  void setSkillName(std::string name) { skillName = std::move(name); }
  void addSubEvent(EventPtr e) { subEvents.push_back(std::move(e)); }
};

}  // namespace btl
