// The one way a hub screen (favour gifts, mail attachments, the daily sign-in) credits a
// reward. The run manager's addSpoils keeps items other than the currencies and gifts as run
// spoils, which the next run's start throws away; outside a run those items go to their depot
// instead.
#pragma once

#include <nlohmann/json.hpp>

/// Credits `count` of `itemId` (number or text). Premium ("50002") through addPremium of the
/// player model; coins and lucky coins as addSpoils credits them, followed by the model's
/// update listeners, so the counters on screen redraw at once. Inside a run (a map is loaded)
/// every other id goes to addSpoils of the run manager; outside a run knowledge points and
/// the gift ids as addSpoils takes them, every other id through DepotManager::add. False when
/// an item found no depot (it is then reported and not credited).
bool addHubReward(const nlohmann::json& itemId, const nlohmann::json& count);
