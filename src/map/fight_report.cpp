// The bump fight's default kill report: the "pass.FightComplete" request with the monster team
// id. Kept outside the fight's rules, which hold no network.
#include "core/net_wrappers.h"
#include "map/model/battle_new.h"

BattleNEW::Reporter fightCompleteReporter() {
  return [](const std::string& teamId, std::function<void(const nlohmann::json&, bool)> done) {
    netRequest_FightCompleteNEW(nlohmann::json(teamId), [done = std::move(done)](const nlohmann::json& reply, bool ok) {
      if (done) done(reply, ok);
    });
  };
}
