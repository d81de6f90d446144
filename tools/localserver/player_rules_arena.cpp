// The arena's shops, its fight reports and rewards.
#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

namespace tw::localserver {

using nlohmann::json;
using namespace rules_detail;

bool PlayerRules::decidesArena(const std::string& name) {
  (void)name;
  return false;
}

std::optional<json> PlayerRules::answerArena(const std::string& name, const json& body, const json& file,
                                             PlayerState& s, long long nowMs) {
  (void)name;
  (void)body;
  (void)file;
  (void)s;
  (void)nowMs;
  return std::nullopt;
}

}  // namespace tw::localserver
