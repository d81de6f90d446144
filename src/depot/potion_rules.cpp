/*
 * Works out what the hero level cap allows and keeps what is needed to undo one hold. The cap
 * functions load and unload their table on each call and keep nothing between calls; mayUse and
 * capStop take the cap as an argument. A ledger goes from begin through used, called before each
 * change, to either refuse or clear.
 */
#include "depot/potion_rules.h"

#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"

namespace potionrules {

std::optional<long long> levelCap() {
  auto player = GameData::getInstance().getPlayer();
  if (!player) return std::nullopt;
  PlayerExpConf table;
  if (!table.load() || !table.dictionary() || !table.has(ConfId(player->lv))) {
    table.unload();
    return std::nullopt;
  }
  const long long cap = jf::wholeAt(*table.get(ConfId(player->lv)), "levelMax", 0);
  table.unload();
  return cap > 0 ? std::optional<long long>(cap) : std::nullopt;
}

long long levelExperience(long long lv) {
  HunterExpConf table;
  long long out = 0;
  if (table.load() && table.dictionary() && table.has(ConfId(lv))) out = jf::wholeAt(*table.get(ConfId(lv)), "experience", 0);
  table.unload();
  return out;
}

bool mayUse(const json& hero, long long num, std::optional<long long> cap) {
  if (!cap) return true;
  const long long lv = jf::wholeAt(hero, "lv", 1), exp = jf::wholeAt(hero, "exp", 0);
  // Experience may still fill up at the cap: with cap 10 and 100 needed, a level 10 hero with 60
  // takes 30 but not 40. A level without a row needs 0, so a hero at the cap is refused.
  return !(lv >= *cap && exp + num >= levelExperience(lv));
}

TickStop capStop(const json& hero, long long num, std::optional<long long> cap) {
  if (!cap) return TickStop::None;
  const long long lv = jf::wholeAt(hero, "lv", 1), exp = jf::wholeAt(hero, "exp", 0);
  const long long need = levelExperience(lv);
  if (lv >= *cap && exp + num >= need) return TickStop::WithoutUse;
  // With cap 10 and 100 needed, a level 9 hero with 80 that gets 30 stops after this use.
  if (lv == *cap - 1 && exp < need && exp + num >= need) return TickStop::AfterUse;
  return TickStop::None;
}

void HoldLedger::begin(const json& heroId, const json& itemId) {
  heroId_ = heroId;
  itemId_ = itemId;
  before_.reset();
  count_ = 0;
  active_ = true;
}

void HoldLedger::used() {
  if (!active_) return;
  if (!before_) {
    if (auto roles = GameData::getInstance().getRoles()) before_ = roles->getRoleByID(heroId_);
  }
  ++count_;
}

void HoldLedger::refuse() {
  if (!active_) return;
  if (count_ > 0)
    if (auto others = GameData::getInstance().getOtherProps()) others->add(itemId_, count_);
  if (before_)
    if (auto roles = GameData::getInstance().getRoles()) {
      auto it = roles->roles.find(ConfId(heroId_).key());
      if (it != roles->roles.end()) *it = *before_;
    }
  // Leaves the ledger inactive, so a second refusal cannot add the potions twice.
  clear();
}

void HoldLedger::clear() {
  before_.reset();
  count_ = 0;
  active_ = false;
}

}  // namespace potionrules
