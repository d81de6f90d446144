/*
 * Resolves a map fight completely inside one call to battle, which lowers both teams' hp directly
 * and leaves a list of steps for later playback. The opening side comes from monsterStrikesFirst,
 * and after that the turn alternates. A fallen monster leads to finish, which takes the battle
 * point from MapManager, so that point must already be current. The callback can therefore run
 * before battle returns or only once the reporter answers.
 */
#include "map/model/battle_new.h"

#include <cmath>
#include <utility>

#include "core/global_vars.h"
#include "core/random.h"
#include "map/map_manager.h"

using nlohmann::json;

namespace {

struct Anim {
  const char* name;
  int scale;
};
// By direction (1..4): squad strikes, monster is struck, squad is struck, monster strikes.
struct DirectionAnims {
  Anim squadStrikes, monsterStruck, squadStruck, monsterStrikes;
};

// Down directions swap the f_ and z_ prefixes of the up ones, and the monster's scale has the
// opposite sign to the squad's. A null result is how battle recognises an invalid direction.
const DirectionAnims* animsFor(int direction) {
  static const DirectionAnims leftUp{{"f_gongji", 1}, {"z_beida", -1}, {"f_beida", 1}, {"z_gongji", -1}};
  static const DirectionAnims rightUp{{"f_gongji", -1}, {"z_beida", 1}, {"f_beida", -1}, {"z_gongji", 1}};
  static const DirectionAnims rightDown{{"z_gongji", -1}, {"f_beida", 1}, {"z_beida", -1}, {"f_gongji", 1}};
  static const DirectionAnims leftDown{{"z_gongji", 1}, {"f_beida", -1}, {"z_beida", 1}, {"f_gongji", -1}};
  if (direction == DIRECTION.LEFT_UP) return &leftUp;
  if (direction == DIRECTION.RIGHT_UP) return &rightUp;
  if (direction == DIRECTION.RIGHT_DOWN) return &rightDown;
  if (direction == DIRECTION.LEFT_DOWN) return &leftDown;
  return nullptr;
}

}  // namespace

BattleNEW::BattleNEW(int r, Reporter reporter)
    : round(r), reporter_(reporter ? std::move(reporter) : fightCompleteReporter()) {}

double BattleNEW::monsterDamage(double monsterHp, double squadDef) {
  const double d = squadDef <= 0 ? 1 : squadDef;
  // With defence 100, hp 250 gives floor(2.5) = 2 and draws no random number; hp 25 gives chance
  // 25, so a draw of 25 still hurts for 1 and 26 gives 0.
  if (monsterHp >= d) return std::floor(monsterHp / d);
  const double chance = std::floor(monsterHp / d * 100);
  const long long draw = random_dice(100);
  return chance >= static_cast<double>(draw) ? 1 : 0;
}

bool BattleNEW::monsterStrikesFirst(Team& squad, Team& monster) const {
  // The squad is tested first, so when both are paralysed only its paralysis is used up and the
  // monster's remains.
  if (squad.paralysisRemainRound > 0) {
    squad.paralysisRemainRound = 0;
    return true;
  }
  if (monster.paralysisRemainRound > 0) {
    monster.paralysisRemainRound = 0;
    return false;
  }
  // The double modulo keeps a negative round in 0..9: -3 becomes 7, which is night.
  const int r = ((round % 10) + 10) % 10;
  const bool day = r >= 1 && r <= 5;
  return day ? monster.isDayFirst : !monster.isDayFirst;
}

bool BattleNEW::battle(const TeamPtr& squad, const TeamPtr& monster, int direction, Callback callback) {
  const DirectionAnims* anims = animsFor(direction);
  // Checked before monsterStrikesFirst, so a rejected call changes no paralysis and runs no
  // callback.
  if (!anims || !squad || !monster) return false;
  bool monsterTurn = monsterStrikesFirst(*squad, *monster);
  for (int blow = 0; blow < kMaxBlows; ++blow) {
    BattleStep step;
    if (monsterTurn) {
      step.damage = monsterDamage(monster->getHp(), squad->getDef());
      squad->hp -= step.damage;
      step.animSide = "left";
      step.attacker = monster;
      step.attacker_animation_name = anims->monsterStrikes.name;
      step.attacker_animation_scale = anims->monsterStrikes.scale;
      step.defender = squad;
      step.defender_animation_name = anims->squadStruck.name;
      step.defender_animation_scale = anims->squadStruck.scale;
    } else {
      step.damage = squad->getAtk();
      monster->hp -= step.damage;
      step.animSide = "right";
      step.attacker = squad;
      step.attacker_animation_name = anims->squadStrikes.name;
      step.attacker_animation_scale = anims->squadStrikes.scale;
      step.defender = monster;
      step.defender_animation_name = anims->monsterStruck.name;
      step.defender_animation_scale = anims->monsterStruck.scale;
    }
    battle_animation_data.push_back(std::move(step));
    monsterTurn = !monsterTurn;
    if (isFinish(*squad, *monster)) break;
  }
  if (monster->hp <= 0) {
    finish(std::move(callback));
  } else if (callback) {
    callback(true);  // the squad fell, or neither did within the bound: nothing is sent
  }
  return true;
}

void BattleNEW::finish(Callback callback) {
  MapPointPtr point = MapManager::getInstance().getCurrentBattlePoint();
  if (!point || point->isTellServerBattleFinish.value_or(false)) return;
  // Set before sending, so a second finish while the reply is pending returns early.
  point->isTellServerBattleFinish = true;
  std::weak_ptr<bool> alive = alive_;
  // The captured point stays alive until the reply, so its mark can be reset even when the fight
  // object is gone; `this` is used only after the alive check.
  reporter_(point->partMonsterTeam, [this, alive, point, callback = std::move(callback)](const json& reply, bool ok) {
    if (!ok) {
      // Refused: the point may be reported again and the caller leaves its fighting state.
      point->isTellServerBattleFinish.reset();
      if (!alive.expired() && callback) callback(false);
      return;
    }
    if (alive.expired()) return;
    loot_data = json::object();
    if (reply.is_object())
      for (const auto& [key, value] : reply.items())
        if (key != "status" && value.is_object()) loot_data[key] = value;
    if (callback) callback(true);
  });
}
