// Equipment, passive skills, potions, sales and the storehouse.
#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

namespace tw::localserver {

using nlohmann::json;
using namespace rules_detail;

bool PlayerRules::decidesItems(const std::string& name) {
  (void)name;
  return false;
}

std::optional<json> PlayerRules::answerItems(const std::string& name, const json& body, const json& file,
                                             PlayerState& s, long long nowMs) {
  (void)name;
  (void)body;
  (void)file;
  (void)s;
  (void)nowMs;
  return std::nullopt;
}

}  // namespace tw::localserver
