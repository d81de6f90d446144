// The one way a hub screen (favour gifts, mail attachments, the daily sign-in) credits a
// reward. The run manager's addSpoils keeps items other than the currencies and gifts as run
// spoils, which the next run's start throws away; outside a run those items go to their depot
// instead.
#pragma once

#include <nlohmann/json.hpp>

/// Credits `count` of `itemId` (number or text). Inside a run (a map is loaded): addSpoils of
/// the run manager. Outside a run: the currencies "50001" to "50004" and the gift ids as
/// addSpoils takes them, every other id through DepotManager::add. False when an item found no
/// depot (it is then reported and not credited).
bool addHubReward(const nlohmann::json& itemId, const nlohmann::json& count);
