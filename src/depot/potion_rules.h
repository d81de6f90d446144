// Rules of the experience and skill potions, apart from any screen: the hero level cap the
// player's level allows, the experience that completes a level, whether a potion may be used
// and when a hold's ticks stop at the cap, and the ledger of one hold, which can put the hold's
// potions back and the hero as it was when the server refuses the hold.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace potionrules {

using json = nlohmann::json;

/// `levelMax` of the player level's row; nullopt when the table has no row for it.
std::optional<long long> levelCap();
/// `experience` of the hero level's row (the experience that completes that level), 0 when none.
long long levelExperience(long long lv);

/// Whether a hero (`lv`, `exp`) may take a potion giving `num`: not when it stands at (or
/// above) the cap and the potion would complete its level.
bool mayUse(const json& hero, long long num, std::optional<long long> cap);

/// What the cap does to one tick of an experience hold.
enum class TickStop {
  None,        ///< use the potion, keep ticking
  AfterUse,    ///< use the potion, then stop (one level below the cap, this one completes it)
  WithoutUse,  ///< stop at once (at the cap, the potion would complete the level)
};
TickStop capStop(const json& hero, long long num, std::optional<long long> cap);

/// The client-side uses of one hold: the hero record and the stock before its first use.
class HoldLedger {
 public:
  /// Starts a hold on a hero with a potion (forgets any earlier hold).
  void begin(const json& heroId, const json& itemId);
  /// Records one potion about to be used on the client; call it before the use is applied (the
  /// first keeps the hero as it was).
  void used();
  long long count() const { return count_; }
  bool active() const { return active_; }
  /// The server refused the hold: the potions go back to the depot of other props and the
  /// hero record is put back as it was before the hold's first use.
  void refuse();
  /// The hold is over (accepted or sent nothing).
  void clear();

 private:
  json heroId_, itemId_;
  std::optional<json> before_;
  long long count_ = 0;
  bool active_ = false;
};

}  // namespace potionrules
