// The entry into the game after "Login": the data root built from the reply, the music and
// sound switches, then the tutorial's first map run or the hub.
#pragma once

#include <nlohmann/json.hpp>

/// Guide steps below this send a new player (not on the quick-start account) into the first run.
inline constexpr long long kTutorialGuideLimit = 35;

/// Builds the data root from `loginReply` and goes on into the game. The second "Login" of the
/// tutorial branch carries `type` and `reset` unless they are null (the run's failure screen
/// calls without them). A refused or missing step leaves the player where they are.
void enterGame(const nlohmann::json& loginReply, const nlohmann::json& type = nullptr,
               const nlohmann::json& reset = nullptr);
