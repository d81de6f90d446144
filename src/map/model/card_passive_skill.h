// Passive skills of the run's cards by name. The tech form turns the player's tech level of a
// skill into a value and a chance and runs that skill's processor; a skill that is not learned
// answers (false, 0) without running anything. The map form (card passives and monster skills)
// runs the processors of its own table, only while a map world is registered, and for a
// monster only within the squad's reach of skills; the card passives with no actor (they touch
// only the team they are given) run with or without a world.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/map_cell.h"

class Team;
class MapWorld;
struct MapMonsterInfo;
class techModel;
class CardModel;

class CardPassiveSkill {
 public:
  /// A processor's answer: usually a flag and an amount; one value for some; none at all when
  /// nothing ran.
  using Results = std::vector<nlohmann::json>;
  /// What a tech processor is given by the dispatch.
  struct TechCall {
    const nlohmann::json& actor;
    Team* team;
    double value;
    double probability;
    const std::function<void()>& callback;
    bool kill;
  };
  using TechProcessor = std::function<Results(CardPassiveSkill&, const TechCall&)>;
  /// What a map processor is given by the dispatch.
  struct MapCall {
    const nlohmann::json& actor;
    Team* team;
    const nlohmann::json& skill;
    const std::function<void()>& callback;
    int direction;
    /// The registered world.
    MapWorld& world;
    /// The acting monster (monster skills), else nullptr.
    const MapMonsterInfo* monster;
    /// The target cells (monster skills), counted from 1.
    const std::vector<GridPos>& targets;
  };
  using MapProcessor = std::function<Results(CardPassiveSkill&, const MapCall&)>;
  /// What a card passive with no actor is given: the team, the skill record and the callback.
  struct CardCall {
    Team* team;
    const nlohmann::json& skill;
    const std::function<void()>& callback;
  };
  using CardProcessor = std::function<Results(const CardCall&)>;

  CardPassiveSkill();
  static std::shared_ptr<CardPassiveSkill> create() { return std::make_shared<CardPassiveSkill>(); }

  /// Runs the processor of the skill's name (`skill` is the name text or a record with
  /// `name`). With `tech` true: the tech entry of the name gives value = defaultValue +
  /// growValue x level and chance = defaultProb + growProb x level, and the processor runs
  /// only when the skill is learned (else (false, 0)); `kill` is the kill form of
  /// "UltimateFire". Otherwise the map processor of the name runs. A name without a processor
  /// answers nothing.
  Results processors(const nlohmann::json& actor, Team* team, const nlohmann::json& skill,
                     const std::function<void()>& callback = {}, bool tech = false, int direction = 0,
                     bool kill = false);
  /// Map mode for a monster skill: the acting monster, the target cells (counted from 1), the
  /// skill record (its `name` names the processor) and the facing. Runs only while a world is
  /// registered and the monster's cell lies within the squad's reach; else answers nothing.
  Results processors(const MapMonsterInfo& actor, const std::vector<GridPos>& targets, const nlohmann::json& skill,
                     int direction);
  /// Has no effect.
  void createTile() {}

  /// Whether a roll of `draw` (1..100) succeeds at the chance `probability` (a fraction of
  /// 1): draw < 100 x chance, the percentage taken to six decimals so that 0.3 means 30.
  static bool rollSucceeds(long long draw, double probability);
  /// The 58 tech-tree names, in the table's order.
  static const std::vector<std::string>& techProcessorNames();

  /// The tech-tree processors by name.
  std::map<std::string, TechProcessor> processor;
  /// The map-form processors by name (card passives and monster skills).
  std::map<std::string, MapProcessor> mapProcessor;
  /// The card passives that need no world (also in mapProcessor): called with no actor, they
  /// run whether a world is registered or not (the run's squad is built before its scene).
  std::map<std::string, CardProcessor> cardProcessor;
  /// Set at the start of every dispatch from the data root and the registered map world (the
  /// world unregisters itself when it goes, so this is never left dangling past a dispatch).
  std::weak_ptr<CardModel> cardModel;  // the card model owns this object
  std::shared_ptr<::techModel> techModel;
  MapWorld* currentScene = nullptr;

 private:
  Results techAnswer(const std::string& name) const;
  Results runMap(const nlohmann::json& actor, Team* team, const MapMonsterInfo* monster,
                 const std::vector<GridPos>& targets, const nlohmann::json& skill,
                 const std::function<void()>& callback, int direction);
};

/// The flag of an answer: its first value when that is true (false for none).
bool passiveFlag(const CardPassiveSkill::Results& r);
/// The amount of an answer: its second value as a number (0 when absent or not a number).
double passiveAmount(const CardPassiveSkill::Results& r);
