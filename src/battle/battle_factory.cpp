/*
 * Sets up a squad battle for each game mode and decides what follows its end. A create function
 * fills a ModeSetup, has makeScene seed the generator and build the scene, and hands two closures
 * to install, the first for a win of the left side, the second for a loss. Those closures run long
 * after the create function has returned, so they hold the scene weakly and check through
 * isRunning that it is still on the stage before they open a result screen. Server replies update
 * the player record or the map point whether or not the scene is still there. The colosseum
 * helpers turn the battle's per-slot hp into lists that are both stored and sent.
 */
#include "battle/battle_factory.h"

#include <cmath>
#include <functional>
#include <utility>

#include "arena/arena_result_layers.h"
#include "arena/colosseum_result_layers.h"
#include "arena/fight_skills_result_layers.h"
#include "battle/scene/battle_scene.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/opening_scene.h"
#include "core/random.h"
#include "data/cart_models.h"
#include "data/conf/abstract_conf.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "devtools/demo_scenes.h"
#include "map/map_manager.h"
#include "map/model/map_point.h"
#include "map/model/team.h"
#include "platform/scene/director.h"
#include "run/battle_end_scenes.h"
#include "taskhall/task_self_result_scenes.h"

using json = nlohmann::json;

json BattleFactory::seed = nullptr;
json BattleFactory::rightTeamUp = nullptr;

namespace {

// The boss task and the hot-spring trial share this music and background, as their create
// functions take neither from the caller.
constexpr const char* kBossMusic = "music/battle_boss_loop.mp3";
constexpr const char* kBossBackground = "map/battlebg/battlebg_milin_1.png";
// Result layers lie over everything the battle scene shows.
constexpr int kResultLayerZ = UI_ZORDER * 2;

using WeakScene = std::weak_ptr<BattleScene>;
using SceneMaker = std::function<std::shared_ptr<tw::Scene>()>;

// The defaults fit a mode with the team-skill panel and no automatic skills. The arena, replay,
// test and roguelike modes turn both flags round.
struct ModeSetup {
  json modeData = nullptr;
  bool teamSkills = true;
  bool autoTeamSkill = false;
  /// The caller has seeded the generator already.
  bool seeded = false;
};

// Seeds the generator, builds the scene (a missing team fights as an empty one) and readies
// the mode's team skills. The seed text used is returned through `usedSeed`.
std::shared_ptr<BattleScene> makeScene(BattleFactory::TeamPtr left, BattleFactory::TeamPtr right,
                                       const std::string& music, const std::string& background,
                                       const json& seedValue, const ModeSetup& setup,
                                       std::string* usedSeed = nullptr) {
  // With `seeded` set, neither `seedValue` nor `usedSeed` is touched, so a caller that wants the
  // seed text back must leave the flag off.
  if (!setup.seeded) {
    const std::string used = random_init(seedValue);
    if (usedSeed) *usedSeed = used;
  }
  if (!left) left = Team::create("left");
  if (!right) right = Team::create("right");
  // The seeding has to come before this call, so that any number drawn while the scene and its
  // battle are built already belongs to the battle's seed.
  auto scene = BattleScene::create(std::move(left), std::move(right), music, background, setup.modeData);
  if (setup.teamSkills) scene->loadTeamSkills();
  if (setup.autoTeamSkill && scene->battle) scene->battle->isAutoTeamSkill = true;
  return scene;
}

void install(const std::shared_ptr<BattleScene>& scene, std::function<void()> win, std::function<void()> failed) {
  // The order of the two handlers matters: `win` answers a victory of the left team, whichever
  // side the viewer is on. A scene without a director gets no handlers.
  if (scene->director) scene->director->setResultHandlers(std::move(win), std::move(failed));
}

bool isRunning(const WeakScene& weak) {
  auto scene = weak.lock();
  // A scene can outlive its time on the stage while something still owns it, so a successful lock
  // is not enough and the pointer is compared with the running scene.
  return scene && tw::Director::getInstance()->getRunningScene() == scene.get();
}

// A result screen replaces the battle scene, made only while the battle is still on the stage
// (a reply that comes after it has gone opens nothing).
void replaceWith(const WeakScene& weak, const SceneMaker& make) {
  if (!isRunning(weak)) return;
  // `make` is called before this function returns, which is why callers may capture their locals
  // by reference in it. If it yields null, the battle scene stays on the stage.
  if (auto next = make()) tw::Director::getInstance()->replaceScene(next);
}

// A result layer is added over the battle scene while it runs.
void addLayer(const WeakScene& weak, const std::function<std::shared_ptr<tw::Node>()>& make) {
  if (!isRunning(weak)) return;
  auto scene = weak.lock();
  // Like replaceWith, this calls `make` at once and keeps no copy, so captures by reference are
  // fine here too. A null layer is not added.
  if (auto layer = make()) scene->addChild(layer, kResultLayerZ);
}

// A one-shot timer on the battle scene (so the fast mode speeds it up and it ends with it).
void after(const WeakScene& weak, float seconds, const std::string& key, std::function<void()> fn) {
  auto scene = weak.lock();
  if (!scene) return;
  // The scene stores `fn` until the timer fires, so callers must capture by value, and the scene
  // only weakly: a shared pointer held here would make the scene own itself until then.
  scene->scheduleOnce([fn = std::move(fn)](float) { fn(); }, seconds, key);
}

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }

// hp / hpMax x 10000; a fighter without hpMax or below 0 hp counts 0.
double hpPercentOf(const json& record) {
  const double hpMax = jf::numAt(record, "hpMax");
  // Written as a negation so that a NaN is caught along with zero and negative values, before the
  // division below.
  if (!(hpMax > 0)) return 0;
  // For example, hp 350 of hpMax 1400 gives 2500. There is no upper limit: hp above hpMax gives
  // more than 10000.
  const double share = jf::numAt(record, "hp") / hpMax * 10000;
  return share > 0 ? share : 0;
}

// The heroes' hp shares into the player record's colosseumRoleStatus, by class as text.
void keepHeroShares(const json& heroes) {
  auto p = player();
  if (!p) return;
  // A record that is not an object yet, such as null, is replaced by an empty one, since indexing
  // by text needs an object or null.
  if (!p->colosseumRoleStatus.is_object()) p->colosseumRoleStatus = json::object();
  for (const json& entry : heroes) {
    // Empty entries stand for empty slots in the list from colosseumStatusList. The entries that
    // pass must hold `id` and `hpPercent`, because reading a missing key with [] from a const json
    // is undefined.
    if (!entry.is_object() || entry.empty()) continue;
    json& status = p->colosseumRoleStatus[ConfId(entry["id"]).key()];
    // Only a hero without a record gets a new one, with ap 0. An existing record keeps its other
    // fields and just has its share overwritten below.
    if (!status.is_object()) status = {{"id", entry["id"]}, {"ap", 0}};
    status["hpPercent"] = entry["hpPercent"];
  }
}

// The monsters' hp shares into the current stage's team of colosseumMonsterTeams, by slot. Only
// a stage the record holds is written.
void keepMonsterShares(const json& monsters) {
  auto p = player();
  if (!p) return;
  json& teams = p->colosseumMonsterTeams;
  json* team = nullptr;
  const long long stage = p->curColosseumStage;
  // The bounds are checked while the stage is still signed, since a negative stage cast to size_t
  // would become a huge index. A stage outside the array leaves `team` null and nothing is
  // written.
  if (teams.is_array() && stage >= 0 && stage < static_cast<long long>(teams.size())) {
    team = &teams[static_cast<std::size_t>(stage)];
  } else if (teams.is_object() && teams.contains(std::to_string(stage))) {
    // The key was tested first because [] on a non-const object would insert a missing stage
    // instead of reporting it.
    team = &teams[std::to_string(stage)];
  }
  if (!team || !(team->is_array() || team->is_object())) return;
  for (std::size_t i = 0; i < monsters.size(); ++i) {
    // The position in the list is the slot, as colosseumStatusList keeps a placeholder for each
    // gap. The entry at i = 2 goes to index 2 of an array team or to key "3" of an object team.
    const json& entry = monsters[i];
    if (!entry.is_object() || entry.empty()) continue;
    json* slot = nullptr;
    // A short array is padded with null up to index i. The slot's address is taken only after the
    // padding, because push_back can move the elements.
    if (team->is_array()) {
      while (team->size() <= i) team->push_back(nullptr);
      slot = &(*team)[i];
    } else {
      slot = &(*team)[std::to_string(i + 1)];
    }
    // A padded or newly inserted slot is null at this point and gets a record with the monster's
    // id. A slot that already is an object keeps its other fields.
    if (!slot->is_object()) *slot = {{"id", entry["id"]}};
    (*slot)["hpPercent"] = entry["hpPercent"];
  }
}

// The chosen fight-skills enemy (the enemy number, from 1) is marked defeated.
void markChosenEnemyDefeated() {
  auto p = player();
  if (!p || !p->curChooseFighter) return;
  json& enemies = p->battleEnemies;
  // The number comes from the player record at the time the reply is handled, not from the
  // `enemyNumber` the battle was created with. Enemy 3 is index 2 of an array or key "3" of an
  // object.
  const long long n = *p->curChooseFighter;
  json* enemy = nullptr;
  if (enemies.is_array() && n >= 1 && n <= static_cast<long long>(enemies.size())) {
    enemy = &enemies[static_cast<std::size_t>(n - 1)];
  } else if (enemies.is_object() && enemies.contains(std::to_string(n))) {
    enemy = &enemies[std::to_string(n)];
  }
  if (enemy && enemy->is_object()) (*enemy)["defeated"] = true;
}

// An accepted trial: one more fight counted (up to the day's number) and the trial's heroes
// are the team slots' heroes, copied.
void countTrialFight() {
  GameData& data = GameData::getInstance();
  auto p = data.getPlayer();
  if (!p) return;
  // The count stops at the maximum, but the heroes below are stored even when it no longer rises.
  if (p->taskSelfCount < TASK_SELF_TIMES_MAX) ++p->taskSelfCount;
  // Built from empty so that no hero of an earlier trial remains. Empty slots get no key, and if
  // the slots or the heroes are not available the stored result is an empty object.
  json roles = json::object();
  auto slots = data.getCartFighters();
  auto heroes = data.getRoles();
  for (int slot = 1; slot <= 4 && slots && heroes; ++slot) {
    const std::string key = std::to_string(slot);
    const std::optional<json> id = slots->getFighterIDByPos(json(key));
    // A hero id of 0 marks an empty slot, just as a missing id does.
    if (!id || jf::num(*id) == 0) continue;
    if (auto role = heroes->getRoleByID(*id)) roles[key] = *role;
  }
  p->taskSelfRoles = std::move(roles);
}

}  // namespace

// ---------------------------------------------------------------- run result scenes

BattleFactory::ScenePtr BattleFactory::runWinScene(const std::shared_ptr<MapPoint>& point, const json& reply) {
  return BattleEndWinScene::create(0, point, reply);
}

BattleFactory::ScenePtr BattleFactory::runFailedScene() { return BattleEndFailedScene::create(nullptr); }

json BattleFactory::colosseumStatusList(const json& perSlot, bool monsters) {
  // Input that is not an object gives an empty list, so callers can iterate over the result
  // without a check.
  json list = json::array();
  if (!perSlot.is_object()) return list;
  int last = 0;
  // The first pass finds the highest slot present, so that gaps are kept but no empty tail is
  // added. With slots 1 and 3 filled, `last` is 3 and the list is entry, empty object, entry.
  for (int slot = 1; slot <= 4; ++slot)
    if (perSlot.contains(std::to_string(slot))) last = slot;
  for (int slot = 1; slot <= last; ++slot) {
    auto it = perSlot.find(std::to_string(slot));
    if (it == perSlot.end() || !it->is_object()) {
      // The placeholder keeps the later entries at their own slot positions, which
      // keepMonsterShares relies on.
      list.push_back(json::object());
      continue;
    }
    const json& r = *it;
    // `ap` is written as 0 whatever the battle record holds. A record without hpMax gets 0 for it,
    // and hpPercentOf then gives a share of 0 as well.
    json entry = {{"ap", 0}, {"hpMax", jf::get(r, "hpMax", json(0))},
                  {"id", jf::get(r, monsters ? "monsterId" : "clazz")},
                  {"hpPercent", jf::number(hpPercentOf(r))}};
    // A monster record without a level is listed as level 1.
    if (monsters) entry["lv"] = jf::get(r, "lv", json(1));
    list.push_back(std::move(entry));
  }
  return list;
}

// ---------------------------------------------------------------- modes

BattleFactory::ScenePtr BattleFactory::createPvEBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                                            const std::string& background,
                                                            const json& monsterTeam) {
  // The flag is global and is raised again for each map battle. The win handler lowers it before
  // sending, so a second call while the reply is under way returns at once.
  FIGHTBEGIN = true;
  auto scene = makeScene(std::move(left), std::move(right), music, background, seed, {});
  WeakScene weak = scene;
  auto win = [weak, monsterTeam] {
    // One report a battle: the flag goes off at once.
    if (!FIGHTBEGIN) return;
    FIGHTBEGIN = false;
    netRequest_FightCompleteNEW(monsterTeam, [weak](const json& reply, bool ok) {
      // The point is looked up when the reply arrives and then captured by value, so the timer
      // below opens the win scene for the same point that was updated here.
      MapPointPtr point = MapManager::getInstance().getCurrentBattlePoint();
      // This runs even when the battle scene has gone, so accepted progress is not lost. Without a
      // `status` in the reply the point's `master` stays as it was.
      if (ok && point && reply.is_object() && reply.contains("status")) point->master = reply;
      const json kept = ok ? reply : json();
      // The two seconds count from the reply, not from the end of the fight. If the scene no
      // longer exists, no timer is set.
      after(weak, 2.f, "pve_win", [weak, point, kept] {
        replaceWith(weak, [&] { return BattleFactory::runWinScene(point, kept); });
      });
    });
  };
  auto failed = [weak] {
    // A loss sends nothing to the server, so the delay starts right at the end of the fight.
    after(weak, 1.f, "pve_failed", [weak] { replaceWith(weak, [] { return BattleFactory::runFailedScene(); }); });
  };
  install(scene, win, failed);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createPvEBossBattleScene(const json& bossTask, const json& seedValue) {
  // Seeded before getBattleInfo prepares the teams, so that any draw made there comes from the
  // battle's seed too.
  random_init(seedValue);
  const json task = jf::obj(bossTask);
  const json teams = jf::get(task, "team", json::array());
  // This point is made for the one battle: it carries the monster team's id into getBattleInfo and
  // is later handed to the win scene. With no team listed, `partMonsterTeam` keeps its default.
  auto point = std::make_shared<MapPoint>();
  if (teams.is_array() && !teams.empty()) point->partMonsterTeam = ConfId(teams[0]).key();
  MapManager::BattleInfo info = MapManager::getInstance().getBattleInfo(*point);
  const json modeData = {{"level", jf::get(task, "level")}, {"dmgMin", jf::get(task, "dmgMin")},
                         {"dmgMax", jf::get(task, "dmgMax")}, {"team", jf::get(task, "team")}};
  ModeSetup setup;
  setup.modeData = modeData;
  // Keeps makeScene from seeding again, which would restart the number sequence after the teams
  // have been made. The seed passed to it below is therefore ignored.
  setup.seeded = true;
  auto scene = makeScene(info.left, info.right, kBossMusic, kBossBackground, seedValue, setup);
  WeakScene weak = scene;
  auto report = [weak, point] {
    after(weak, 1.f, "boss_result", [weak, point] {
      auto s = weak.lock();
      // The battle is read only when the timer fires. If the scene or its battle is gone by then,
      // nothing is reported and no screen opens.
      if (!s || !s->battle) return;
      double damage = 0;
      // Adds up the `damage` field of the records in the pair's second part: records of 1200 and
      // 800 report 2000.
      for (const json& stats : s->battle->getAllStatistics().second) damage += jf::numAt(stats, "damage");
      netRequest_TaskBossComplete(jf::number(damage), [weak, point](const json& reply, bool ok) {
        const json kept = ok ? reply : json();
        // No further delay is needed here, as the wait came before the request.
        replaceWith(weak, [&] { return BattleFactory::runWinScene(point, kept); });
      });
    });
  };
  // A boss task has one outcome path: the damage is what gets reported, so win and loss share the
  // handler and both lead to the win scene.
  install(scene, report, report);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createPvESelfBattleScene(TeamPtr left, TeamPtr right, const json& seedValue) {
  ModeSetup setup;
  // The extra record for the right team reaches the battle as mode data.
  setup.modeData = rightTeamUp;
  auto scene = makeScene(std::move(left), std::move(right), kBossMusic, kBossBackground, seedValue, setup);
  WeakScene weak = scene;
  auto win = [weak] {
    netRequest_TaskSelfComplete([weak](const json& reply, bool ok) {
      // Done before the scene is looked at, so an accepted trial counts even if the player has
      // left the battle. The heroes copied are those in the slots when the reply comes.
      if (ok) countTrialFight();
      const json kept = ok ? reply : json();
      after(weak, 1.f, "self_win", [weak, kept] {
        replaceWith(weak, [&] { return BattleEndWinTaskSelfScene::create(kept); });
      });
    });
  };
  auto failed = [weak] {
    after(weak, 1.f, "self_failed",
          [weak] { replaceWith(weak, [] { return BattleEndFailedTaskSelfScene::create(); }); });
  };
  install(scene, win, failed);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createPvPBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                                            const std::string& background, const json& seedValue,
                                                            const json& revengeRecordId) {
  ModeSetup setup;
  setup.teamSkills = false;
  setup.autoTeamSkill = true;
  std::string used;
  // `used` receives the seed text that random_init settled on, which is needed below when the
  // caller gave no seed.
  auto scene = makeScene(std::move(left), std::move(right), music, background, seedValue, setup, &used);
  // The identifying code is the seed the fight start gave (or the clock's, when none).
  const json code = seedValue.is_null() ? json(used) : seedValue;
  const json revenge = revengeRecordId.is_null() ? json(0) : revengeRecordId;
  WeakScene weak = scene;
  auto send = [weak, code, revenge](bool won) {
    auto s = weak.lock();
    // If the scene is gone, the result is still sent, with an empty action record.
    const json record = s && s->battle ? s->battle->fightRecord : json::array();
    netRequest_ArenaFightComplete(code, record, won, revenge, [weak, won](const json& reply, bool ok) {
      // A loss shows the same layer whatever the reply says, so `ok` and `reply` matter only for a
      // win.
      if (!won) {
        addLayer(weak, [] { return arena::FailLayer::create(); });
        return;
      }
      // The accepted reply is the new rank, a number.
      const json rank = ok && jf::isNum(reply) && !reply.is_object() ? reply : json();
      auto p = player();
      // True only if the reply gave a rank and the player had chosen one that equals it: a reply
      // of 15 with `chooseRank` 15 is a match, while 14 or a refused report is not.
      const bool chosen = !rank.is_null() && p && p->chooseRank && jf::whole(rank) == *p->chooseRank;
      addLayer(weak, [&] { return arena::WinLayer::create(chosen, rank, false); });
    });
  };
  install(scene, [send] { send(true); }, [send] { send(false); });
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createColosseumBattleScene(TeamPtr left, TeamPtr right,
                                                                  const std::string& music,
                                                                  const std::string& background,
                                                                  const json& seedValue) {
  auto scene = makeScene(std::move(left), std::move(right), music, background, seedValue, {});
  WeakScene weak = scene;
  auto win = [weak] {
    auto s = weak.lock();
    if (!s || !s->battle) return;
    // The hp is read and stored before the request goes out, so the heroes' shares are kept even
    // if the report fails.
    const json heroes = colosseumStatusList(s->battle->getLeftTeamHpAndAp(), false);
    keepHeroShares(heroes);
    netRequest_ColosseumFightWin(heroes, [weak](const json&, bool ok) {
      if (ok) {
        // Clearing the stage waits for the server's acceptance, while the win layer below appears
        // either way.
        if (auto p = player()) p->setCurColosseumClear();
      }
      addLayer(weak, [] { return colosseum::WinLayer::create(); });
    });
  };
  auto failed = [weak] {
    auto s = weak.lock();
    if (!s || !s->battle) return;
    const json monsters = colosseumStatusList(s->battle->getRightMonsterTeamHpAndAp(), true);
    // A loss keeps both sides' shares in the player record, but only the monsters' list is sent.
    keepMonsterShares(monsters);
    keepHeroShares(colosseumStatusList(s->battle->getLeftTeamHpAndAp(), false));
    netRequest_ColosseumFightLose(monsters, [weak](const json&, bool) {
      addLayer(weak, [] { return colosseum::FailLayer::create(); });
    });
  };
  install(scene, win, failed);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createFirsBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                                             const std::string& background, const json& seedValue) {
  auto scene = makeScene(std::move(left), std::move(right), music, background, seedValue, {});
  WeakScene weak = scene;
  auto end = [weak] {
    // The guide step is saved even if the scene has left the stage; only the move to the opening
    // scene depends on it still running.
    if (auto p = player()) p->saveGuideTask(1);
    // The opening scene puts the hub on the stage itself.
    if (isRunning(weak)) OpeningScene::create();
  };
  install(scene, end, end);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createFightSkillsBattleScene(TeamPtr left, TeamPtr right,
                                                                    const std::string& music,
                                                                    const std::string& background,
                                                                    const json& enemyNumber) {
  auto scene = makeScene(std::move(left), std::move(right), music, background, seed, {});
  WeakScene weak = scene;
  // The request counts enemies from 0: number 3 is sent as 2. Anything that is not a number is
  // sent as null.
  const json index = jf::isNum(enemyNumber) ? jf::number(jf::num(enemyNumber) - 1) : json();
  auto win = [weak, index] {
    netRequest_BattleWin(index, [weak](const json& reply, bool ok) {
      if (ok) markChosenEnemyDefeated();
      const json kept = ok ? reply : json();
      // After a refused or failed report the win layer gets null in place of the reply.
      addLayer(weak, [&] { return fightskills::FightSkillsWinLayer::create(kept); });
    });
  };
  // With no report and no timer, the failure layer appears as soon as the director calls the
  // handler.
  auto failed = [weak] { addLayer(weak, [] { return fightskills::FailLayer::create(); }); };
  install(scene, win, failed);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createTestBattleScene(TeamPtr left, TeamPtr right, const std::string& music,
                                                             const std::string& background) {
  ModeSetup setup;
  setup.teamSkills = false;
  setup.autoTeamSkill = true;
  auto scene = makeScene(std::move(left), std::move(right), music, background, seed, setup);
  WeakScene weak = scene;
  // Nothing is sent from the demo battle, so one handler serves both results and acts without
  // delay.
  auto back = [weak] { replaceWith(weak, [] { return demo::Test::create(); }); };
  install(scene, back, back);
  return scene;
}

BattleFactory::ScenePtr BattleFactory::createRoguelikeBattleScene(TeamPtr left, TeamPtr right,
                                                                  const std::string& music,
                                                                  const std::string& background) {
  ModeSetup setup;
  setup.teamSkills = false;
  setup.autoTeamSkill = true;
  auto scene = makeScene(std::move(left), std::move(right), music, background, seed, setup);
  WeakScene weak = scene;
  // Both handlers go straight to their screens, without a report or a timer.
  install(
      scene, [weak] { replaceWith(weak, [] { return RLBattleWinScene::create(); }); },
      [weak] { replaceWith(weak, [] { return RLBattleFailedScene::create(); }); });
  return scene;
}

// ---------------------------------------------------------------- arena replay

BattleFactory::ScenePtr BattleFactory::createBattleReplay(TeamPtr left, TeamPtr right, const std::string& music,
                                                          const std::string& background, const json& seedValue,
                                                          const json& /*actionList*/, bool viewerAttacked,
                                                          ReplaySides sides) {
  // These flags have to match those of createPvPBattleScene. The fight is computed anew from the
  // seed, so another skill setting could lead to a different course and result.
  ModeSetup setup;
  setup.teamSkills = false;
  setup.autoTeamSkill = true;
  auto scene = makeScene(std::move(left), std::move(right), music, background, seedValue, setup);
  WeakScene weak = scene;
  // The left side is the recorded fight's attacker: the viewer sees its own side's layer.
  // The win layer comes when the viewer's side won: the attacker when the viewer attacked.
  auto winLayer = [weak, sides, viewerAttacked] {
    addLayer(weak, [&] {
      // A replay changes no rank, so the layer is made with no rank and not as a chosen one; the
      // last argument asks for its replay form.
      auto layer = arena::WinLayer::create(false, nullptr, true);
      // This layer is shown only when the viewer's side won, so `viewerAttacked` also tells
      // whether the attacker won.
      if (layer) layer->showReplay(sides.attacker, sides.defender, viewerAttacked);
      return layer;
    });
  };
  auto failLayer = [weak] { addLayer(weak, [] { return arena::FailLayer::create(); }); };
  // The first handler runs when the left side, the attacker, wins. For a viewer who defended, that
  // is a defeat, so the two layers are swapped: the attacker's loss then brings the win layer.
  if (viewerAttacked) install(scene, winLayer, failLayer);
  else install(scene, failLayer, winLayer);
  return scene;
}
