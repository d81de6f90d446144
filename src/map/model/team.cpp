/*
 * Keeps one side's fighters, totals, card charge and transformation state. Placing a fighter fills
 * two maps: fighters records who was placed at a position, targetsPool who is struck there, so a
 * wide fighter has one entry in the first and may have several in the second. Totals are summed
 * from the placed fighters, while tech bonuses are asked of GameData when attack, defence or step
 * charge is worked out. A card's charge lives in its own active_skill record. A transformation
 * must run as save, update, restore.
 */
#include "map/model/team.h"

#include <algorithm>
#include <string>

#include "core/global_vars.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/model/card_data.h"
#include "map/model/card_model.h"
#include "map/model/json_release.h"

using nlohmann::json;

namespace {

// The first decimal digit of a grid style ('0' for none above 0, as for a sign).
char leadingDigit(int gridStyle) {
  if (gridStyle <= 0) return '0';
  while (gridStyle >= 10) gridStyle /= 10;
  return static_cast<char>('0' + gridStyle);
}

// The further cells a fighter of this grid style covers from position p.
std::vector<int> furtherCells(int gridStyle, int p) {
  // The leading digit is the number of cells covered, the whole number says which. Style 32 at
  // position 3 adds cells 2 and 1. Results may fall outside 1 to 4, as style 31 at position 1
  // gives 0 and 2; addFighter drops those.
  switch (leadingDigit(gridStyle)) {
    case '2':
      return gridStyle == 21 ? std::vector<int>{p - 1} : std::vector<int>{p + 1};
    case '3':
      if (gridStyle == 31) return {p - 1, p + 1};
      if (gridStyle == 32) return {p - 1, p - 2};
      return {p + 1, p + 2};
    case '4':
      if (gridStyle == 41) return {p - 1, p + 1, p + 2};
      if (gridStyle == 42) return {p - 1, p - 2, p + 1};
      if (gridStyle == 43) return {p - 1, p - 2, p - 3};
      return {p + 1, p + 2, p + 3};
    default:
      return {};
  }
}

// Both placement orders end here: a part placed on a cell its body already covers, and a part
// already standing when the body arrives.
void makePart(const FighterPtr& body, const FighterPtr& part) {
  part->majorBody = body;
  part->buffList = body->buffList;
  body->parts.push_back(part);
}

// The learned value of a tech-tree skill for this team, or 0.
double techValue(Team* team, const char* name) {
  auto cards = GameData::getInstance().getCard();
  if (!cards) return 0;
  const auto answer = cards->usePassiveSkill(nullptr, team, name, {}, true);
  // A missing card object and an answer without the flag both count as 0, so callers can add the
  // result without a check.
  return passiveFlag(answer) ? passiveAmount(answer) : 0;
}

}  // namespace

Team::Team(std::string s) : side(std::move(s)) {}

Team::~Team() {
  releaseFlat(switch_info);
  releaseFlat(activeSkill);
  releaseFlat(passiveSkill);
}

json Team::freshSwitchInfo() {
  // Made field by field: an initializer list of pairs costs several times as much.
  json record(json::value_t::object);
  record.get_ref<json::object_t&>().emplace("reamin_rounds", 0);
  return record;
}

void Team::addFighter(FighterPtr fighter, int position) {
  if (!fighter) return;
  fighter->init();
  fighter->curPosition = position;
  // Has to read targetsPool before the slot is overwritten below, since that entry is the only
  // sign that a body covers this cell. The last condition keeps a fighter placed again from
  // becoming its own part.
  if (auto it = targetsPool.find(position); it != targetsPool.end() && it->second && it->second != fighter)
    makePart(it->second, fighter);
  fighters[position] = fighter;
  targetsPool[position] = fighter;
  for (int cell : furtherCells(fighter->gridStyle, position)) {
    if (cell < 1 || cell > 4) continue;
    // A fighter already standing on the cell keeps its targetsPool slot and becomes a part; an
    // empty cell points at the wide fighter. Style 22 placed at 1 with slot 2 empty is therefore
    // the target in both 1 and 2.
    if (auto it = fighters.find(cell); it != fighters.end() && it->second) makePart(fighter, it->second);
    else targetsPool[cell] = fighter;
  }
}

void Team::addTeamSkill(const json& skill) {
  if (skill.is_null()) return;
  teamSkills.push_back(skill);
  // Stable, so skills with equal ids stay in the order they were added.
  std::stable_sort(teamSkills.begin(), teamSkills.end(), [](const json& a, const json& b) {
    return jf::numAt(a, "id") > jf::numAt(b, "id");
  });
}

void Team::calculateTeamAttrs() {
  // Walks fighters, not targetsPool, so a wide fighter counts once. The sums are added to what the
  // totals already hold; a second call would count everyone again.
  for (const auto& [pos, f] : fighters) {
    if (!f) continue;
    pAtk += f->curAttrs.pAtk;
    def += f->curAttrs.def;
    hp += f->hp;
    hpMax += f->curAttrs.hpMax;
  }
  hpBase = hp;
  hpBuff = 0;
}

double Team::getAtk() {
  // Stores the fresh value, which is why this getter is not const; getPAtkTechAdd returns what the
  // last call here left.
  pAtkTechAdd = techValue(this, "AddRoleAtk");
  return pAtk + pAtkCardAdd + pAtkTechAdd;
}

double Team::getDef() {
  defTechAdd = techValue(this, "AddRoleDef");
  return def + defCardAdd + defTechAdd;
}

// The cap applies to the result, so hp already above the maximum drops to it even for n = 0.
void Team::addHp(double n) { hp = std::min(hp + n, getHpMax()); }

std::string Team::activeSkillNameOf(int skillType) {
  switch (skillType) {
    case SKILL_ICE: return "Frozen";
    case SKILL_FIRE: return "Flame";
    case SKILL_ELECTRIC: return "Lightning";
    case SKILL_TRANSFER: return "Transfer";
    case SKILL_TAUNT: return "Summon";
    case SKILL_HEAL: return "Heal";
    default: return "";
  }
}

double Team::risePower(double power, double rise, double cost) { return std::min(power + rise, cost); }

// ---- Cards ----

namespace {

double powerOf(const CardData& c) { return jf::numAt(c.active_skill, "power"); }
double costOf(const CardData& c) { return jf::numAt(c.active_skill, "energyCost"); }

// Writes into the card record itself, so whoever shares the card sees the new charge.
void setPower(CardData& c, double power) { c.active_skill["power"] = jf::number(power); }

// The tech skill that adds to a step's charge of the active skill, or nullptr.
const char* moveChargeTech(const std::string& activeSkill) {
  static const std::pair<const char*, const char*> table[] = {
      {"Flame", "MoveChargeFire"},         {"Frozen", "MoveChargeIce"},    {"Transfer", "MoveChargeTransfer"},
      {"Lightning", "MoveChargeElectric"}, {"Summon", "MoveChargeSummon"}, {"Heal", "MoveChargeHeal"}};
  // Skills outside the table, "Bomb" among them, get nullptr and rise by the plain step charge.
  for (const auto& [skill, tech] : table)
    if (activeSkill == skill) return tech;
  return nullptr;
}

}  // namespace

std::shared_ptr<CardData> Team::getAvaliableActiveSkillCard(int skillType) const {
  const std::string name = activeSkillNameOf(skillType);
  if (name.empty()) return nullptr;
  return lowestSlotCard(equip_cards, [&](const CardData& c) {
    return c.activeName() == name && c.hasPower() && powerOf(c) >= costOf(c);
  });
}

std::shared_ptr<CardData> Team::getAvaliablePassiveSkillCard(const std::string& name) const {
  return lowestSlotCard(equip_cards, [&](const CardData& c) { return c.passiveName() == name; });
}

std::shared_ptr<CardData> Team::getAvaliablePassiveSkillCardInAll(const std::string& name) const {
  // An equipped card wins over a carried one whatever their slots.
  if (auto card = getAvaliablePassiveSkillCard(name)) return card;
  return lowestSlotCard(depot_cards, [&](const CardData& c) { return c.passiveName() == name; });
}

void Team::addSkillPower() {
  for (auto& [sid, card] : equip_cards) {
    if (!card || !card->hasPower()) continue;
    double rise = PER_STEP_RECHARGE;
    if (const char* tech = moveChargeTech(card->activeName())) rise += techValue(this, tech);
    // With power 95, a cost of 100 and a rise of 8, the card ends at 100, not 103.
    setPower(*card, risePower(powerOf(*card), rise, costOf(*card)));
  }
}

void Team::addSkillPowerByType(int skillType, double amount) {
  if (skillType != SKILL_TAUNT) return;
  for (auto& [sid, card] : equip_cards)
    if (card && card->hasPower() && card->activeName() == "Bomb")
      setPower(*card, risePower(powerOf(*card), amount, costOf(*card)));
}

void Team::recoverExceptHealPower(double amount) {
  for (auto& [sid, card] : equip_cards)
    if (card && card->hasPower() && card->activeName() != "Heal")
      setPower(*card, risePower(powerOf(*card), amount, costOf(*card)));
}

void Team::chargeCarriedCards(const std::string& activeSkillName, double amount) {
  for (auto& [sid, card] : depot_cards)
    if (card && card->hasPower() && card->activeName() == activeSkillName)
      setPower(*card, risePower(powerOf(*card), amount, costOf(*card)));
}

// ---- Transformation ----

void Team::saveAttributes() {
  if (isSaveHeld) return;  // the first save stands until it is restored
  savedAttributes.def = def;
  savedAttributes.hitRateTime = hitRateTime;
  savedAttributes.hp = hp;
  savedAttributes.hpMax = hpMax;
  savedAttributes.mAtk = mAtk;
  savedAttributes.pAtk = pAtk;
  savedAttributes.exclusiveCard.reset();
  if (auto it = equip_cards.find(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID); it != equip_cards.end()) {
    savedAttributes.exclusiveCard = it->second;
    // Frees the slot for the form's own exclusive card and hides the saved one from passive
    // lookups until it is restored.
    equip_cards.erase(it);
  }
  isSaveHeld = true;
}

// Overwrites the values in place, so saveAttributes must have run first or the original ones are
// lost. hitRateTime and mAtk take no factor.
void Team::updateAttributes(const json& row, const json& factors) {
  def = jf::numAt(row, "def");
  hitRateTime = jf::numAt(row, "hitRateTime");
  hpMax = jf::numAt(row, "hpMax");
  mAtk = jf::numAt(row, "mAtk");
  pAtk = jf::numAt(row, "pAtk");
  // Settled before the factor, so both values are scaled once: a row with hpMax 200, no hp and
  // factorHp 1.5 gives 300 for each.
  hp = row.is_object() && row.contains("hp") && jf::isNum(row["hp"]) ? jf::num(row["hp"]) : hpMax;
  const double fHp = jf::numAt(factors, "factorHp", 1);
  hp *= fHp;
  hpMax *= fHp;
  pAtk *= jf::numAt(factors, "factorAtk", 1);
  def *= jf::numAt(factors, "factorDef", 1);
}

// Needs a held save: without one, the default record would set these values to 0. Damage or
// healing taken in the form is dropped, as hp returns to its saved value.
void Team::restoreAttributes() {
  // Erased first, so the form's card goes even when the team had no exclusive card to put back.
  equip_cards.erase(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID);
  def = savedAttributes.def;
  hitRateTime = savedAttributes.hitRateTime;
  hp = savedAttributes.hp;
  hpMax = savedAttributes.hpMax;
  mAtk = savedAttributes.mAtk;
  pAtk = savedAttributes.pAtk;
  if (savedAttributes.exclusiveCard) equip_cards[MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID] = savedAttributes.exclusiveCard;
  // Lets go of the held card; clearing the flag next allows a new save.
  savedAttributes = SavedAttributes{};
  isSaveHeld = false;
}
