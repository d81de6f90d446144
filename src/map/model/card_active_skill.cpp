#include "map/model/card_active_skill.h"

#include <algorithm>
#include <cmath>

#include "data/json_fields.h"
#include "map/model/team.h"

using nlohmann::json;
using Callback = CardActiveSkill::Callback;

namespace {

void damage(Team* target, json& skill, const Callback& callback) {
  const double amount = std::floor(jf::numAt(skill, "damage"));
  if (target) target->hp -= amount;
  if (callback) callback(amount);
}

void heal(Team* target, json& skill, const Callback& callback) {
  const double amount = std::floor(jf::numAt(skill, "damage"));
  // Without a target there is nothing to heal, but the cast still goes on to its continuation.
  // Up to the cap (no tech part); hp already above it stays where it is.
  if (target) {
    const double cap = target->hpMax + target->hpMaxCardAdd;
    if (target->hp < cap) target->hp = std::min(target->hp + amount, cap);
  }
  if (callback) callback(-amount);
}

void nothing(Team*, json&, const Callback& callback) {
  if (callback) callback(std::nullopt);
}

}  // namespace

CardActiveSkill& CardActiveSkill::getInstance() {
  static CardActiveSkill instance;
  return instance;
}

CardActiveSkill::CardActiveSkill() {
  for (const char* name : {"none", "Flame", "Lightning", "Frozen", "Laser"}) processor[name] = damage;
  processor["Heal"] = heal;
  for (const char* name : {"Summon", "Transfer", "Blow"}) processor[name] = nothing;
}

bool CardActiveSkill::run(Team* target, json& skill, const Callback& callback) const {
  auto it = processor.find(jf::textAt(skill, "name"));
  if (it == processor.end()) return false;
  it->second(target, skill, callback);
  return true;
}
