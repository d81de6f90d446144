// Every configuration table class of the client, the tables that choose their files when
// made, their own look-ups, the weapon-mould cache and the item look-up ConfManager.
// Plain tables: `Class t; t.load(); t.get(id); t.unload();` or `Class::shared()`.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/conf/abstract_conf.h"
#include "data/conf/conf_catalogue_list.h"

/// A JSON number, or a text that is wholly a decimal number, as a double; otherwise nullopt.
std::optional<double> confNumber(const nlohmann::json& v);

#define TW_DECLARE_PLAIN_CONF(Class, Title, Path)                                          \
  class Class : public AbstractConf, public SharedConf<Class> {                            \
   public:                                                                                 \
    Class() : AbstractConf(ConfEntry{Title, Path}) {}                                      \
    Class(std::string title, std::string path, nlohmann::json constFields = nullptr)       \
        : AbstractConf(ConfEntry{Title, Path},                                             \
                       ConfEntry{std::move(title), std::move(path), std::move(constFields)}) {} \
    static std::unique_ptr<Class> create() { return std::make_unique<Class>(); }           \
  };
TW_PLAIN_CONFS(TW_DECLARE_PLAIN_CONF)
TW_FIXED_CREATE_CONFS(TW_DECLARE_PLAIN_CONF)
#undef TW_DECLARE_PLAIN_CONF

// Names under which readers reach some tables.
using PropsConf = PropConf;
using MaskItem = MaskItemConf;
using GeneralResource = GeneralResourceConf;
using PassiveSkillExp = PassiveSkillExpConf;
using BattleHunterAttributes = BattleHunterAttributesConf;
using AltarEffect = AltarEffectConf;
using TaskStep = TaskStepConf;
using SideTask = SideTaskConf;
using TaskCollectConf = HandBookDefaultConf;

/// Base of the tables that pick their files in create(); made without an entry of their own.
class ChoosingConf : public AbstractConf {
 protected:
  void choose(std::string title, std::string path) {
    addBaseEntry(ConfEntry{std::move(title), std::move(path)});
  }
};

/// Amulets of one weapon class (1..8); ids 60000 + 100*(class-1) ...
class AmuletConf : public ChoosingConf {
 public:
  static std::unique_ptr<AmuletConf> create(const nlohmann::json& weaponClass);
  /// Class 1..8 of an amulet id (60000..60799), else nullopt.
  static std::optional<int> getClassById(const nlohmann::json& amuletId);
  /// On a loaded object: each row's `gemsData` := its `gems`, and `gems` := [].
  void completeGemsData();
};

/// Equipment tables chosen by equipment id (anything below 31000, class numbers included,
/// selects the main-hand table).
class WeaponsConfNew : public ChoosingConf {
 public:
  static std::unique_ptr<WeaponsConfNew> create(const nlohmann::json& equipmentId);
  /// The value to hand to create() for an equipment id 30000..39999: the id itself.
  static std::optional<double> getClassById(const nlohmann::json& equipmentId);
};

/// Gem tables of one weapon class; gem ids 70000 + 100*(class-1) ...
class GemsConf : public ChoosingConf {
 public:
  static std::unique_ptr<GemsConf> create(const nlohmann::json& weaponClass);
  static std::optional<int> getClassById(const nlohmann::json& gemId);
};

/// Weapon crafting by class; the argument must be the number itself (a text selects nothing).
class WeaponsMakeConf : public ChoosingConf {
 public:
  static std::unique_ptr<WeaponsMakeConf> create(const nlohmann::json& weaponClass);
};

class WeaponsMouldConf : public ChoosingConf {
 public:
  static std::unique_ptr<WeaponsMouldConf> create(const nlohmann::json& weaponClass);
  static std::optional<int> getClassByMouldId(const nlohmann::json& mouldId);
};

class WeaponsSkillConf : public ChoosingConf {
 public:
  static std::unique_ptr<WeaponsSkillConf> create(const nlohmann::json& weaponClass);
  static std::unique_ptr<WeaponsSkillConf> createBySkillId(const nlohmann::json& skillId);
  /// Class whose skill-id band holds the id; 1 for ids from 60800 on.
  static int getClassIdBySkillId(const nlohmann::json& skillId);
};

class RoleTalentConf : public ChoosingConf {
 public:
  static std::unique_ptr<RoleTalentConf> create(const nlohmann::json& weaponClass);
};

/// "conf/map_N.json".
class MapConf : public ChoosingConf {
 public:
  static std::unique_ptr<MapConf> create(const nlohmann::json& n);
};

class TaskEliteConf : public ChoosingConf {
 public:
  static std::unique_ptr<TaskEliteConf> create(const nlohmann::json& n);
};

/// Main tasks of N, then the important tasks of N with `emergency` true in each row.
class TasksConf : public ChoosingConf {
 public:
  static std::unique_ptr<TasksConf> create(const nlohmann::json& n);
};

class MonstersConf : public ChoosingConf {
 public:
  static std::unique_ptr<MonstersConf> create(const nlohmann::json& monsterId = nullptr);
};

class MonsterTeamConf : public ChoosingConf {
 public:
  static std::unique_ptr<MonsterTeamConf> create(const nlohmann::json& teamId = nullptr);
};

class MonsterSkillConf : public ChoosingConf {
 public:
  static std::unique_ptr<MonsterSkillConf> create(const nlohmann::json& any = nullptr);
};

/// Loaded weapon-mould tables by class text, kept until purge().
class WeaponsMouldConfCache {
 public:
  static WeaponsMouldConfCache& getInstance();
  WeaponsMouldConf& getConf(const nlohmann::json& weaponClass);
  void purge();

 private:
  std::map<std::string, std::unique_ptr<WeaponsMouldConf>> confs_;
};

/// Finds the table that holds an item by the item's id.
class ConfManager {
 public:
  static ConfManager& getInstance();
  /// A fresh, unloaded table object for the id's band, or nullptr outside every band.
  static std::unique_ptr<AbstractConf> getConfById(const nlohmann::json& itemId);
  /// A copy of the item's row, or nullopt (no band, missing row, or a file that fails).
  static std::optional<nlohmann::json> getItemById(const nlohmann::json& itemId);
};
