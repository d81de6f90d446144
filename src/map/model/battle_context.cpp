/*
 * Holds the two global pointers to the current battle and presenter, the scope guard that swaps
 * them, and the battle's default behaviours.
 */
#include "map/model/battle_context.h"

#include "map/model/team.h"

BattleContext* BATTLE = nullptr;
BattlePresenter* BATTLE_DIRECTOR = nullptr;

std::shared_ptr<Team> BattleContext::teamOf(const std::string& side) const {
  if (side == "left") return leftTeam;
  if (side == "right") return rightTeam;
  return nullptr;
}

nlohmann::json BattleContext::newCommAtk(double factor) const {
  return {{"accuracy", 100}, {"dmgValue", 0}, {"target", ""}, {"atkFactor", factor},
          {"triggers", nlohmann::json::array()}};
}

bool BattleContext::processTriggers(Fighter&, Fighter*, int) { return false; }

// The old pointers are saved before the body overwrites them; nested scopes must therefore end in
// reverse order.
ScopedBattle::ScopedBattle(BattleContext* battle, BattlePresenter* presenter)
    : savedBattle_(BATTLE), savedPresenter_(BATTLE_DIRECTOR) {
  BATTLE = battle;
  BATTLE_DIRECTOR = presenter;
}

ScopedBattle::~ScopedBattle() {
  BATTLE = savedBattle_;
  BATTLE_DIRECTOR = savedPresenter_;
}
