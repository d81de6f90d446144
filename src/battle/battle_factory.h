// The one door into the squad battle for the other subsystems: a battle set up for each game
// mode. Every create function seeds the battle generator, builds the battle scene (which makes
// the battle and its director, BATTLE and BATTLE_DIRECTOR), adds the team-skill panel where the
// mode has one, and installs the mode's result handlers on the new director: they report the
// result to the game server and lead on to the mode's result screen (replacing the battle
// scene) or result layer (added over it). A refused or lost report still leads on, without the
// reply. The scene is returned, not put on the stage: the caller replaces the running scene
// with it (or runs it first when none runs).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/battle_validation.h"

namespace tw {
class Scene;
}
class Team;
struct MapPoint;

struct BattleFactory {
  using json = nlohmann::json;
  using TeamPtr = std::shared_ptr<Team>;
  using ScenePtr = std::shared_ptr<tw::Scene>;

  /// The global battle seed of the modes that take none (null: a clock seed); nothing sets it.
  static json seed;
  /// The trial mode's extra record for its right team (null); nothing sets it.
  static json rightTeamUp;

  /// A battle of the map run: FIGHTBEGIN on, `seed`. Win (reported once while FIGHTBEGIN):
  /// "pass.FightComplete" with `monsterTeam`; an accepted reply with a `status` becomes the
  /// current battle point's `master`; after 2 s the level-cleared scene. Loss: after 1 s the
  /// level-failed scene.
  static ScenePtr createPvEBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                       const std::string& background, const json& monsterTeam);
  /// A boss task of the task hall (`level`, `dmgMin`, `dmgMax`, `team` read): the map run's
  /// squad against the first monster of the first team of `team`. Win or loss: after 1 s
  /// "TaskBossComplete" with the damage the boss side took, then the level-cleared scene.
  static ScenePtr createPvEBossBattleScene(const json& bossTask, const json& seed = nullptr);
  /// A hot-spring trial. Win: "TaskSelfComplete"; an accepted reply counts the fight (up to
  /// TASK_SELF_TIMES_MAX) and keeps copies of the team's heroes as `taskSelfRoles`; after 1 s
  /// the trial's win screen. Loss: nothing sent, after 1 s the trial's failure screen.
  static ScenePtr createPvESelfBattleScene(TeamPtr left, TeamPtr right, const json& seed = nullptr);
  /// An arena fight (the seed is the fight start's identifying code; automatic team skills, no
  /// panel). Win or loss: "ArenaFightComplete" (seed, the action record, win, the revenge record
  /// id or 0), then the arena's win layer (with whether the new rank is `chooseRank`, and the
  /// rank) or failure layer.
  static ScenePtr createPvPBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                       const std::string& background, const json& seed,
                                       const json& revengeRecordId = 0);
  /// A colosseum fight. Win: "ColosseumFightWin" with the heroes' state list, the stage marked
  /// cleared on an accepted reply, the colosseum win layer. Loss: "ColosseumFightLose" with the
  /// monsters' state list, the failure layer. Both keep the fighters' hp shares in the player
  /// record first.
  static ScenePtr createColosseumBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                             const std::string& background, const json& seed = nullptr);
  /// The scripted first battle: win or loss, guide step 1 is saved and the opening scene leads
  /// on to the hub.
  static ScenePtr createFirsBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                        const std::string& background, const json& seed = nullptr);
  /// A fight-skills fight against enemy number `enemyNumber` (from 1), `seed`. Win: "BattleWin"
  /// with enemyNumber - 1; an accepted reply marks the chosen enemy defeated; the win layer with
  /// the reply. Loss: nothing sent, the failure layer.
  static ScenePtr createFightSkillsBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                               const std::string& background, const json& enemyNumber);
  /// The developer demo (automatic team skills, `seed`): win or loss leads back to the
  /// player-list demo scene.
  static ScenePtr createTestBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                        const std::string& background);
  /// The roguelike demo (automatic team skills, `seed`): its win and defeat screens.
  static ScenePtr createRoguelikeBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                             const std::string& background);

  /// Runs an arena fight again without a screen to check its reported result. `text` is the
  /// validator's message {atkRoles, defRoles, randomSeed, gameClientHash} (checked first, see
  /// battle_validation.h); the answer is the hash as text, ":" and "WIN" when the attacking
  /// (left) side won, else "LOSE". The run is the headless one of a shown battle: before-battle
  /// triggers, then turn steps while the end check does not hold (none when it holds at once: an
  /// empty right side wins). It has its own battle and AI-mode director, and the running
  /// battle's BATTLE, BATTLE_DIRECTOR, AI_MODE and the seeded generator are as before on return.
  /// A refused message is reported on stderr and gets no answer (nullopt).
  static std::optional<std::string> validate(const std::string& text);
  /// A recorded arena fight shown again: seeded with `seedValue` (the fight's identifying code),
  /// automatic team skills, no panel, nothing sent. The action list is not used: the battle is
  /// fought again from the teams and the seed. At its end the viewer's layer is added: the
  /// arena's win layer in its replay form when the viewer's side won (the left side is the
  /// fight's attacker), else its failure layer. The replay form names the two sides (the
  /// attacker's and the defender's player names) and which of them won.
  struct ReplaySides {
    std::string attacker, defender;
  };
  static ScenePtr createBattleReplay(TeamPtr left, TeamPtr right, const std::string& music,
                                     const std::string& background, const json& seedValue,
                                     const json& actionList, bool viewerAttacked, ReplaySides sides = {});

  /// The run's result scenes as the map-run and boss battles (and the director's own handlers)
  /// open them, with what their create functions take: the level-cleared scene with no steps
  /// (a battle walks none), the battle point and the reply (null when there is none), and the
  /// level-failed scene without lost points.
  static ScenePtr runWinScene(const std::shared_ptr<MapPoint>& point, const json& reply);
  static ScenePtr runFailedScene();

  /// A colosseum state list from the battle's per-slot records ({ap, clazz | monsterId, hpMax,
  /// hp[, lv]}): slot 1 first, an empty entry for an empty slot up to the last filled one;
  /// entries {ap 0, hpMax, id, hpPercent = hp / hpMax x 10000} (plus `lv` for monsters).
  static json colosseumStatusList(const json& perSlot, bool monsters);
};
